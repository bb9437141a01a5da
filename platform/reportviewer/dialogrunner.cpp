/*
 * Keeps one process-wide hook in a function-local static: without a hook, exec() runs the dialog
 * modally; with one, it shows the dialog, passes it to the hook and rejects it if still open.
 */
#include "dialogrunner.h"

namespace {

DialogRunner::Hook &currentHook()
{
    static DialogRunner::Hook hook;
    return hook;
}

} // namespace

int DialogRunner::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    const Hook hook = currentHook();
    if (!hook)
        return dialog->exec();

    // Preset so that a hook which hides the dialog without calling done() still reads as Rejected.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    hook(dialog);
    if (dialog->isVisible())
        dialog->done(QDialog::Rejected);
    return dialog->result();
}

DialogRunner::Hook DialogRunner::setHook(Hook hook)
{
    Hook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}
