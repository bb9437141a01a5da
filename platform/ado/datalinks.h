#pragma once

#include <QString>

#include <functional>
#include <memory>

class AdoConnection;
class DataLinkDialog;

// The data-link dialog service: edits a connection's text, or builds a new
// connection, in a DataLinkDialog.
class DataLinks
{
public:
    // Shows the dialog filled from the connection's text. True when the user
    // confirms; the edited text is then written into the connection. A
    // title replaces the dialog's own.
    bool promptEdit(AdoConnection &connection, const QString &title = {});
    // Shows an empty dialog; the new (closed) connection, or nullptr on cancel.
    std::shared_ptr<AdoConnection> promptNew();

    // Replaces showing the dialog modally: the hook receives the filled
    // dialog and returns whether the user confirmed (tests). nullptr restores
    // the modal dialog. Returns the previous hook.
    using Hook = std::function<bool(DataLinkDialog &)>;
    static Hook setHook(Hook hook);

private:
    static bool run(DataLinkDialog &dialog);
};
