/*
 * Turns the designer settings' field definitions into rules and applies them to a data set's
 * fields, for either a grid or a record view. definitions copies each configured field control
 * into a FieldRule, and helperRules adds rules derived from the query text and settings. apply
 * walks the fields in order, setting captions, visibility and edit masks, and builds the
 * tab-separated layout lines and the control-type lines that assign check boxes and the editors
 * made by makeEditors. setDefaultValues writes defaults through the fields' text, and
 * fixTimeFields rebuilds the fields so that chosen ones are typed as times.
 */
#include "fieldcustomiser.h"

#include "adodataset.h"
#include "asciiupper.h"
#include "dbmessage.h"
#include "qvsettings.h"
#include "tadoquery.h"
#include "twwdbcombobox.h"
#include "twwdbspinedit.h"

#include <QSet>
#include <QWidget>

namespace {
// Appended after a field name and ';' to make a control-type line, for example
// "Active;CheckBox;True;False".
const QString CheckBoxValues = QStringLiteral("CheckBox;True;False");
// Record-view fields narrower than this are widened to it; grid fields keep their widths.
constexpr int NarrowestRecordViewWidth = 5;
} // namespace

QList<FieldRule> FieldCustomiser::definitions()
{
    QList<FieldRule> rules;
    const TqvFieldControls *items = TqvDesignerSettings::current()->FieldDefinitions();
    // A null definitions list gives no rules, and null items are skipped.
    const int count = items ? items->count() : 0;
    for (int i = 0; i < count; ++i) {
        const TqvFieldControl *item = items->Items(i);
        if (!item)
            continue;
        FieldRule rule;
        rule.fieldName = item->FieldName();
        rule.displayName = item->DisplayName();
        rule.editMask = item->EditMask();
        rule.defaultValue = item->DefaultValue();
        rule.items = item->Items();
        rule.minVal = item->MinVal();
        rule.maxVal = item->MaxVal();
        rule.isVisible = item->IsVisible();
        rule.isLocked = item->IsLocked();
        rule.isTimeField = item->IsTimeField();
        rules.append(rule);
    }
    return rules;
}

FieldCustomiser::Editors FieldCustomiser::makeEditors(QWidget *owner)
{
    Editors editors;
    // Combos named wwDBComboBox1 upwards, then spins named wwDBSpinEdit1 upwards, all hidden;
    // apply refers to them in control-type lines by these object names.
    for (int n = 1; n <= EditorCount; ++n) {
        auto *combo = new TwwDBComboBox(owner);
        combo->setObjectName(QStringLiteral("wwDBComboBox%1").arg(n));
        combo->setStyle(TwwDBComboBox::csDropDown);
        combo->setShowButton(true);
        combo->setDropDownCount(8);
        combo->setSorted(false);
        combo->hide();
        editors.combos.append(combo);
    }
    for (int n = 1; n <= EditorCount; ++n) {
        auto *spin = new TwwDBSpinEdit(owner);
        spin->setObjectName(QStringLiteral("wwDBSpinEdit%1").arg(n));
        spin->setIncrement(1);
        spin->hide();
        editors.spins.append(spin);
    }
    return editors;
}

QList<FieldRule> FieldCustomiser::helperRules(const AdoDataSet &dataSet)
{
    QList<FieldRule> rules;
    const TqvDesignerSettings *settings = TqvDesignerSettings::current();
    const auto *query = qobject_cast<const TADOQuery *>(&dataSet);
    // Upper-cased so that the flag test below ignores the case of ASCII letters; a data set that
    // is not a TADOQuery has empty SQL and gets no hidden-flag rules.
    const QString sql = asciiUpper(query ? query->sqlText() : QString());
    for (const QString &flag : {settings->SubSuperEventField(), settings->SubSuperParticipantField()}) {
        if (flag.isEmpty() || !dataSet.findField(flag))
            continue;
        const QString upper = asciiUpper(flag);
        // A flag is hidden only when the query fixes its value, written with single spaces around
        // '='; for example, with the flag named SuperParticipant, "SuperParticipant = False" hides
        // it but "SuperParticipant=False" does not.
        if (sql.contains(upper + QLatin1String(" = TRUE")) || sql.contains(upper + QLatin1String(" = FALSE"))) {
            FieldRule hidden;
            hidden.fieldName = flag;
            hidden.isVisible = false;
            rules.append(hidden);
        }
    }
    const QString stamp = settings->CurrentCheckField();
    // The stamp field gets only a readable caption, for example DateLastUpdated becomes "Date Last
    // Updated".
    if (!stamp.isEmpty() && dataSet.findField(stamp)) {
        FieldRule captioned;
        captioned.fieldName = stamp;
        captioned.displayName = readableCaption(stamp);
        rules.append(captioned);
    }
    return rules;
}

QString FieldCustomiser::readableCaption(const QString &name)
{
    QString out;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        // Underscores become one space that never leads, so "_Event__Number" gives "Event Number".
        if (c == QLatin1Char('_')) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
            continue;
        }
        if (i > 0 && c.isUpper() && !out.isEmpty() && !out.endsWith(QLatin1Char(' '))) {
            const QChar before = name.at(i - 1);
            const bool after = i + 1 < n && name.at(i + 1).isLower();
            // "dateLast": a new word; "IDNumber": "ID Number"; "ID" stays one.
            if (before.isLower() || before.isDigit() || (before.isUpper() && after))
                out += QLatin1Char(' ');
        }
        out += c;
    }
    // trimmed drops the space left by a final underscore, so "Hours_" gives "Hours".
    return out.trimmed();
}

void FieldCustomiser::captionRawFields(AdoDataSet &dataSet)
{
    for (DataField *field : dataSet.fields()) {
        // Only fields whose label is still the raw name are changed; labels already set elsewhere
        // are kept.
        if (field->displayLabel() != field->fieldName())
            continue;
        const QString caption = readableCaption(field->fieldName());
        if (!caption.isEmpty() && caption != field->fieldName())
            field->setDisplayLabel(caption);
    }
}

const FieldRule *FieldCustomiser::match(const QList<FieldRule> &rules, const QString &fieldName)
{
    // The first rule with the exact, case-sensitive name wins; a later duplicate is never used.
    for (const FieldRule &rule : rules)
        if (rule.fieldName == fieldName)
            return &rule;
    return nullptr;
}

FieldCustomiser::Layout FieldCustomiser::apply(AdoDataSet &dataSet, const QList<FieldRule> &rules, Target target,
                                               const Editors &editors)
{
    Layout layout;
    int spin = 1;
    int combo = 1;
    // Each selected line holds name, width, caption and T or F for locked, separated by tabs.
    const auto line = [](const QString &name, int width, const QString &caption, bool locked) -> QString {
        return name + QLatin1Char('\t') + QString::number(width) + QLatin1Char('\t') + caption + QLatin1Char('\t')
               + (locked ? QLatin1Char('T') : QLatin1Char('F'));
    };
    // Widening a record-view field changes the field itself, not only the width reported.
    const auto widthOf = [target](DataField *field) {
        if (target == RecordView && field->displayWidth() < NarrowestRecordViewWidth)
            field->setDisplayWidth(NarrowestRecordViewWidth);
        return field->displayWidth();
    };
    for (DataField *field : dataSet.fields()) {
        const FieldRule *rule = match(rules, field->fieldName());
        // A field without a rule is listed unlocked under its own label, and a boolean field gets
        // a check box.
        if (!rule) {
            layout.selected.append(line(field->fieldName(), widthOf(field), field->displayLabel(), false));
            if (field->isBoolean())
                layout.controlTypes.append(field->fieldName() + QLatin1Char(';') + CheckBoxValues);
            continue;
        }
        // A hidden rule leaves the field out of the selected lines for both targets; only a grid
        // also makes the field invisible.
        if (!rule->isVisible) {
            if (target == Grid)
                field->setVisible(false);
            continue;
        }
        // Only the grid writes the rule's caption into the field; a record view uses it in its
        // line alone.
        if (target == Grid && !rule->displayName.isEmpty())
            field->setDisplayLabel(rule->displayName);
        const QString caption = rule->displayName.isEmpty() ? field->displayLabel() : rule->displayName;
        layout.selected.append(line(rule->fieldName, widthOf(field), caption, rule->isLocked));
        const QString editorLine = rule->fieldName + QStringLiteral(";CustomEdit;");
        // Items come first: a rule with items gets the next combo; otherwise a range with min <
        // max gets the next spin (equal bounds such as 0 and 0 mean no range), else a boolean
        // field gets a check box. Once all editors of a kind are used, further rules of that kind
        // get no control-type line.
        if (rule->items.isEmpty()) {
            if (rule->minVal < rule->maxVal) {
                if (spin <= EditorCount && spin <= editors.spins.size()) {
                    TwwDBSpinEdit *editor = editors.spins.at(spin - 1);
                    editor->setMinValue(rule->minVal);
                    editor->setMaxValue(rule->maxVal);
                    layout.controlTypes.append(editorLine + editor->objectName());
                    ++spin;
                }
            } else if (field->isBoolean()) {
                layout.controlTypes.append(rule->fieldName + QLatin1Char(';') + CheckBoxValues);
            }
        } else if (combo <= EditorCount && combo <= editors.combos.size()) {
            TwwDBComboBox *editor = editors.combos.at(combo - 1);
            editor->setItems(rule->items);
            layout.controlTypes.append(editorLine + editor->objectName());
            ++combo;
        }
        // The edit mask applies to any visible ruled field, whichever editor it got.
        if (!rule->editMask.isEmpty())
            field->setEditMask(rule->editMask);
    }
    return layout;
}

void FieldCustomiser::setDefaultValues(AdoDataSet &dataSet, const QList<FieldRule> &rules)
{
    for (const FieldRule &rule : rules) {
        // Each default goes in through the field's text, so it is parsed by the field's type;
        // rules for fields missing from the data set are skipped without a message.
        if (rule.defaultValue.isEmpty())
            continue;
        // A value the field cannot take is said, and the other values still go in.
        DataField *field = dataSet.findField(rule.fieldName);
        if (field && !field->setText(rule.defaultValue))
            DbMessage::error(dataSet.errorText());
    }
}

bool FieldCustomiser::fixTimeFields(AdoDataSet &dataSet, const QList<FieldRule> &rules)
{
    QSet<QString> timeNames;
    for (const FieldRule &rule : rules)
        if (rule.isTimeField)
            timeNames.insert(rule.fieldName);
    const QList<AdoDataSet::FieldDef> defs = dataSet.fieldDefs();
    // Nothing is reopened unless some current field is marked as a time field; false tells the
    // caller nothing changed.
    const bool any = std::any_of(defs.begin(), defs.end(), [&](const AdoDataSet::FieldDef &d) {
        return timeNames.contains(d.name);
    });
    if (!any)
        return false;
    // Reopening must neither lose a change being typed nor leave the row
    // the user is on: the change is saved first (when it cannot be, it is
    // said and nothing is reopened), and the same row is current afterwards.
    if (dataSet.isEditing() && !dataSet.post()) {
        DbMessage::error(dataSet.errorText());
        return false;
    }
    // The row number is taken before closing and restored after reopening only when it is past the
    // first row.
    const int row = dataSet.recNo();
    dataSet.close();
    // Fields are rebuilt from the saved definitions in their original order: marked ones as Time
    // with display format "t", the others with their own type and read-only flag.
    dataSet.clearFields();
    for (const AdoDataSet::FieldDef &def : defs) {
        if (timeNames.contains(def.name)) {
            if (DataField *field = dataSet.addField(def.name, DataField::Time))
                field->setDisplayFormat(QStringLiteral("t"));
        } else if (DataField *field = dataSet.addField(def.name, def.type)) {
            field->setReadOnly(def.readOnly);
        }
    }
    if (dataSet.open() && row > 1)
        dataSet.setRecNo(row);
    // True means the fields were rebuilt, even when reopening fails.
    return true;
}
