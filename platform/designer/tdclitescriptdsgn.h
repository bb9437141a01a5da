#pragma once

#include "designercomponent.h"

// The light designer with a script code editor, as a design component.
class TDCLiteScriptDsgn : public DesignerComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDCLiteScriptDsgn(QObject *parent = nullptr)
        : DesignerComponent(parent)
    {
    }
};
