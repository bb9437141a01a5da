#pragma once

#include "designercomponent.h"

// The designer with a script code editor, as a design component.
class TDCScriptDsgn : public DesignerComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDCScriptDsgn(QObject *parent = nullptr)
        : DesignerComponent(parent)
    {
    }
};
