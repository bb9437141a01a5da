#pragma once

#include "designfile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What a design file would change that the user must agree to before it is
// imported, and how the question names the forms concerned.
//
// Besides scripts (DesignFile::formsWithScripts), a design can redirect what
// a registration control writes: its table and key fields, the texts through
// which it appends and deletes assignments, the texts whose first column gives
// the keys of the rows it deletes or edits, and the like. A window's design
// keeps those settings as properties of its registration control; the forms
// whose control differs from the shipped design in any of them are named.
class DesignFileReview
{
public:
    // The registration control's properties that decide which database,
    // table, rows or columns its writes (and its window's writes) touch.
    static const QStringList &registrationWriteProperties();

    // The forms of the entries (designs that read as such) whose registration
    // controls differ from the form's shipped design in a property of
    // registrationWriteProperties, in the order of the entries. A control
    // that the shipped design does not hold is compared with a newly placed
    // control.
    static QStringList formsRedirectingRegistration(const QList<DesignFile::Entry> &entries);

    // The registration controls of a form text: for each control by name,
    // the properties it sets, as text.
    using ControlProperties = QHash<QString, QHash<QString, QString>>;
    static ControlProperties registrationControls(const QString &ui);

    // The caption a form text gives its window (empty when none).
    static QString formCaption(const QString &ui);

    // The forms as a user knows them: each by its caption (the one of its
    // design in use here, else of its shipped design, else of its design in
    // the entries), with the form name after it where two of the forms
    // share a caption; a form without a caption by its name.
    static QStringList shownNames(const QStringList &forms, const QList<DesignFile::Entry> &entries);
};
