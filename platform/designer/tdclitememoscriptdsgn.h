#pragma once

#include "designercomponent.h"

// The light designer with a plain-text script editor, as a design component.
class TDCLiteMemoScriptDsgn : public DesignerComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDCLiteMemoScriptDsgn(QObject *parent = nullptr)
        : DesignerComponent(parent)
    {
    }
};
