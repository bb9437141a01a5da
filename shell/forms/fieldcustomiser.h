#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AdoDataSet;
class QWidget;
class TwwDBComboBox;
class TwwDBSpinEdit;

// One field definition of the settings as read for one use: the values of
// a TqvFieldControl item.
struct FieldRule
{
    QString fieldName;
    QString displayName;
    QString editMask;
    QString defaultValue;
    QStringList items;
    int minVal = 0;
    int maxVal = 0;
    bool isVisible = true;
    bool isLocked = false;
    bool isTimeField = false;
};

// What the field definitions make of a data set's fields in the record-view
// dialog and in the customised grid: the field-list lines, the special
// editors (check box, one of twenty combo boxes, one of twenty spin
// editors), captions, masks, hidden fields, time fields and the default
// values of a new row. A definition shapes a field whose name it gives
// exactly, case included (the first such definition counts); default
// values find their field without regard to case.
class FieldCustomiser
{
public:
    enum Target { RecordView, Grid };
    static constexpr int EditorCount = 20;

    // The definitions of the settings in force, read now.
    static QList<FieldRule> definitions();

    // The twenty combo boxes "wwDBComboBox1".. and twenty spin editors
    // "wwDBSpinEdit1".. of a form, hidden; a grid or record view copies
    // them by name.
    struct Editors
    {
        QList<TwwDBComboBox *> combos;
        QList<TwwDBSpinEdit *> spins;
    };
    static Editors makeEditors(QWidget *owner);

    // The field-list lines and the special-editor lines ("name;CheckBox;True;False",
    // "name;CustomEdit;editor") for every field in field order. The record
    // view raises display widths below 5 and leaves hidden fields out; the
    // grid keeps widths, takes captions as the fields' labels and makes
    // hidden fields invisible.
    struct Layout
    {
        QStringList selected;
        QStringList controlTypes;
    };
    static Layout apply(AdoDataSet &dataSet, const QList<FieldRule> &rules, Target target, const Editors &editors);

    // What the program itself makes of the columns that saving a row relies
    // on, after the definitions of the settings (a definition naming such a
    // column comes first and wins): a flag column that the data set's query
    // fixes to one value (its SQL asks for "flag = True" or "flag = False",
    // as saving finds it) is the same on every row and is set when a row is
    // saved, so it is hidden; it stays in the query. The last-update stamp
    // shows under a caption.
    static QList<FieldRule> helperRules(const AdoDataSet &dataSet);

    // A caption a user reads for a column shown under its name in the
    // database: the words of the name ("DateLastUpdated": "Date Last
    // Updated", "Event_Number": "Event Number", "RegistrationID":
    // "Registration ID"). A name that already reads as words stays.
    static QString readableCaption(const QString &name);
    // Gives every field that has no caption of its own (its label is its
    // name) the readable caption of its name.
    static void captionRawFields(AdoDataSet &dataSet);

    // The first definition naming the field exactly (nullptr when none).
    static const FieldRule *match(const QList<FieldRule> &rules, const QString &fieldName);

    // The after-insert step: each non-empty default value into the field it
    // names (any case), converted by the field's type; a value that does not
    // convert is reported and left out.
    static void setDefaultValues(AdoDataSet &dataSet, const QList<FieldRule> &rules);

    // When a time definition names one of the data set's columns: reopens
    // the data set with its fields made again, those columns as times in the
    // short time format, on the row that was current (a pending change is
    // saved first; one that cannot be is reported and nothing is reopened).
    // True when it reopened.
    static bool fixTimeFields(AdoDataSet &dataSet, const QList<FieldRule> &rules);
};
