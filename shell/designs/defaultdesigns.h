#pragma once

#include <QList>
#include <QString>

class TqvMainForm;

// The designs shipped for the forms that the main window's commands open when
// the design store holds none of their own. Each is made from a real window:
// the form opens over a database, gets its query and caption, and its designer
// stores the design exactly as design mode does.
class DefaultDesigns
{
public:
    enum Kind { DataForm, PlainForm, RegistrationForm };
    struct Form
    {
        QString name;    // the form name, also the design file's name
        Kind kind = DataForm;
        QString caption;
        QString sql;     // data forms: the query, opened with the design
        int regType = 0; // registration windows: the registration type
    };

    static QList<Form> forms();

    // Opens the form in the main window, stores its design and returns the
    // stored bytes. The main window's shared connection must be open for a
    // data form with a query.
    static bool build(TqvMainForm &mainForm, const Form &form, QByteArray *design, QString *error);

    // Builds every form over a small sample database in a scratch design
    // store and writes <folder>/<form name>.qvd for each; the registration
    // windows host the control of the given library.
    static bool writeAll(const QString &folder, const QString &controlLibrary, QString *error);
};
