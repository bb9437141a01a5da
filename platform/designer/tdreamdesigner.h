#pragma once

#include "designercomponent.h"

// The full designer, as a design component.
class TDreamDesigner : public DesignerComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDreamDesigner(QObject *parent = nullptr)
        : DesignerComponent(parent)
    {
    }
};
