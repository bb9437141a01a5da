/*
 * Dialog that edits a three-part edit mask (mask, save-literals flag, blank character).
 * setEditMask() splits a mask into the three controls and editMask() joins them back. Changing the
 * mask or blank rebuilds the test line's QLineEdit mask through EditMask, and picking a sample
 * loads it through setEditMask(). The static edit() runs the dialog through ModalRunner against a
 * named string property and writes back only a changed value.
 */
#include "editmaskeditor.h"

#include "editmask.h"
#include "modalrunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {
struct Sample
{
    const char *name;
    const char *mask;
};
// The names are only marked for translation here; tr(s.name) in the constructor translates them.
constexpr Sample Samples[] = {
    {QT_TRANSLATE_NOOP("EditMaskEditor", "Short Date"), "!99/99/0000;1;_"},
    {QT_TRANSLATE_NOOP("EditMaskEditor", "Short Time"), "!90:00;1;_"},
    {QT_TRANSLATE_NOOP("EditMaskEditor", "Long Time"), "!90:00:00;1;_"},
    {QT_TRANSLATE_NOOP("EditMaskEditor", "Phone"), "!\\(999\\) 000-0000;1;_"},
    {QT_TRANSLATE_NOOP("EditMaskEditor", "Postal Code"), "00000;1;_"},
};
} // namespace

EditMaskEditor::EditMaskEditor(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Input Mask Editor"));
    m_mask = new QLineEdit(this);
    m_mask->setObjectName(QStringLiteral("InputMask"));
    m_blank = new QLineEdit(QStringLiteral("_"), this);
    m_blank->setObjectName(QStringLiteral("BlankCharacter"));
    m_blank->setMaxLength(1);
    // Wide enough for about three 'W' characters plus a margin, since the field holds one
    // character.
    m_blank->setMaximumWidth(m_blank->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3 + 12);
    m_saveLiterals = new QCheckBox(tr("&Save Literal Characters"), this);
    m_saveLiterals->setObjectName(QStringLiteral("SaveLiterals"));
    m_saveLiterals->setChecked(true);
    m_test = new QLineEdit(this);
    m_test->setObjectName(QStringLiteral("TestInput"));
    m_samples = new QListWidget(this);
    m_samples->setObjectName(QStringLiteral("SampleMasks"));
    for (const Sample &s : Samples) {
        // The list shows the name and mask separated by a tab. The raw mask is kept in UserRole so
        // that selection does not have to parse the display text.
        auto *item = new QListWidgetItem(tr(s.name) + QLatin1Char('\t') + QString::fromLatin1(s.mask), m_samples);
        item->setData(Qt::UserRole, QString::fromLatin1(s.mask));
    }

    auto *form = new QFormLayout;
    form->addRow(tr("Input &Mask:"), m_mask);
    form->addRow(tr("Character for &Blanks:"), m_blank);
    form->addRow(QString(), m_saveLiterals);
    form->addRow(tr("&Test Input:"), m_test);
    auto *left = new QWidget(this);
    left->setLayout(form);
    auto *right = new QVBoxLayout;
    auto *samplesLabel = new QLabel(tr("Sample Ma&sks:"), this);
    samplesLabel->setBuddy(m_samples);
    right->addWidget(samplesLabel);
    right->addWidget(m_samples);
    auto *columns = new QHBoxLayout;
    columns->addWidget(left, 1);
    columns->addLayout(right, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The literals box is not connected because toInputMask() ignores the second part, so the test
    // line would not change.
    connect(m_mask, &QLineEdit::textChanged, this, &EditMaskEditor::updateTest);
    connect(m_blank, &QLineEdit::textChanged, this, &EditMaskEditor::updateTest);
    // Selecting a sample replaces all three parts. A null item, as when the list is cleared, is
    // ignored.
    connect(m_samples, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            setEditMask(item->data(Qt::UserRole).toString());
    });
}

// A missing or empty blank part falls back to '_'. For example, "00000" gives mask "00000",
// literals checked, blank "_".
void EditMaskEditor::setEditMask(const QString &mask)
{
    const QStringList parts = mask.split(QLatin1Char(';'));
    m_mask->setText(parts.value(0));
    // literals are saved unless the second part says "0"
    m_saveLiterals->setChecked(parts.size() < 2 || parts.at(1).trimmed() != QLatin1String("0"));
    m_blank->setText(parts.size() > 2 && !parts.at(2).isEmpty() ? parts.at(2).left(1) : QStringLiteral("_"));
    updateTest();
}

// An empty mask yields an empty string, which clears the property. An empty blank field is written
// as a space, so mask "90:00", unchecked, empty blank gives "90:00;0; ".
QString EditMaskEditor::editMask() const
{
    if (m_mask->text().isEmpty())
        return {};
    const QString blank = m_blank->text().isEmpty() ? QStringLiteral(" ") : m_blank->text().left(1);
    return m_mask->text() + QLatin1Char(';') + (m_saveLiterals->isChecked() ? QLatin1Char('1') : QLatin1Char('0'))
         + QLatin1Char(';') + blank;
}

void EditMaskEditor::updateTest()
{
    m_test->setInputMask(EditMask::toInputMask(editMask()));
}

// The property is read and written as a string under its Latin-1 name. Cancelling, or accepting an
// unchanged mask, returns false without writing.
bool EditMaskEditor::edit(QObject *component, const QString &property, QWidget *parent)
{
    if (!component)
        return false;
    const QByteArray name = property.toLatin1();
    const QString before = component->property(name.constData()).toString();
    EditMaskEditor dialog(parent);
    dialog.setEditMask(before);
    if (ModalRunner::exec(&dialog) != QDialog::Accepted)
        return false;
    const QString after = dialog.editMask();
    if (after == before)
        return false;
    component->setProperty(name.constData(), after);
    // Reading the value back makes a property that rejects or alters the value report false.
    return component->property(name.constData()).toString() == after;
}
