#pragma once

#include "designercomponent.h"

// The light designer, as a design component.
class TDCLiteDesigner : public DesignerComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDCLiteDesigner(QObject *parent = nullptr)
        : DesignerComponent(parent)
    {
    }
};
