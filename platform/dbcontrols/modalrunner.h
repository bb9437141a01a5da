#pragma once

#include <QDialog>
#include <functional>

// Runs the control pack's modal dialogs: QDialog::exec(), or, while a test
// hook is installed, the dialog is shown, handed to the hook, and its
// result is what the hook closed it with (Rejected when still open).
class ModalRunner
{
public:
    using Hook = std::function<void(QDialog *)>;

    static int exec(QDialog *dialog);
    // Replaces the hook (an empty one restores exec()); returns the previous one.
    static Hook setHook(Hook hook);
};
