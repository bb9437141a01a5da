#pragma once

#include <QString>

// What the change store keeps of one designed window: its components (visible
// and non-visual), layout and changed properties as Qt Designer form text,
// and the window's VBScript code.
struct DesignData
{
    QString formName;
    QString ui;     // Qt Designer form (.ui) text of the window
    QString script; // VBScript code of the window

    bool operator==(const DesignData &other) const = default;
};
