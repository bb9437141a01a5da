#pragma once

#include <QDialog>
#include <functional>

// Runs modal dialogs. Normally a plain QDialog::exec(); tests install a hook
// that drives the open dialog instead, so nothing ever blocks. While a hook
// is installed the dialog is shown (not modal), handed to the hook, and its
// result is what the dialog was closed with (Rejected if still open).
class DialogRunner
{
public:
    using Hook = std::function<void(QDialog *)>;

    static int exec(QDialog *dialog);

    // Replaces the hook (an empty one restores exec()); returns the previous one.
    static Hook setHook(Hook hook);
};
