/*
 * Keeps one process-wide hook in a function-local static. exec() uses the hook instead of
 * QDialog::exec() when one is set, presetting Rejected so that a dialog the hook leaves open
 * counts as rejected.
 */
#include "modalrunner.h"

namespace {
ModalRunner::Hook &hook()
{
    static ModalRunner::Hook h;
    return h;
}
} // namespace

int ModalRunner::exec(QDialog *dialog)
{
    if (!hook())
        return dialog->exec();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    // Copying the hook lets it replace itself through setHook() while it runs.
    const Hook h = hook();
    h(dialog);
    const int result = dialog->result();
    dialog->hide();
    return result;
}

ModalRunner::Hook ModalRunner::setHook(Hook h)
{
    Hook previous = hook();
    hook() = std::move(h);
    return previous;
}
