#pragma once

#include "designercomponent.h"

// The designer with a plain-text script editor, as a design component.
class TDCMemoScriptDsgn : public DesignerComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDCMemoScriptDsgn(QObject *parent = nullptr)
        : DesignerComponent(parent)
    {
    }
};
