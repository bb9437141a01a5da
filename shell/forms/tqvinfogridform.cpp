/*
 * Shows a data source's rows in a grid laid out by field rules. CustomiseInfoPwrGrid rebuilds the
 * rules, fixes time fields, applies control types and column selection, and installs an
 * after-insert defaults handler only when the data set has none. FormClose removes that handler,
 * whether the form closes or is freed first.
 */
#include "tqvinfogridform.h"

#include "adodataset.h"
#include "tdatasource.h"
#include "twwdbgrid.h"

#include <QCloseEvent>
#include <QVBoxLayout>

// Reached from other code, such as the "InfoForm" script object; the destructor clears it only
// when it still points to this form.
TqvInfoGridForm *qvInfoGridForm = nullptr;

TqvInfoGridForm::TqvInfoGridForm(QWidget *parent)
    : QWidget(parent)
    , m_grid(new TwwDBGrid(this))
    , m_editors(FieldCustomiser::makeEditors(this))
{
    setObjectName(QStringLiteral("qvInfoGridForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid->setObjectName(QStringLiteral("qvDBGrid"));
    m_grid->setTitleColor(palette().color(QPalette::Button));
    m_grid->setFixedCols(0);
    m_grid->setScrollBars(TwwDBGrid::ssHorizontal);
    m_grid->setTitleAlignment(TwwDBGrid::taLeftJustify);
    m_grid->setTitleLines(1);
    m_grid->setTitleButtons(false);
    layout->addWidget(m_grid);
}

TqvInfoGridForm::~TqvInfoGridForm()
{
    // Freed without a close (its host went first): no handler may outlive it.
    FormClose();
    if (qvInfoGridForm == this)
        qvInfoGridForm = nullptr;
}

void TqvInfoGridForm::CustomiseInfoPwrGrid(TDataSource *DataSource)
{
    // Rebuilt from the definitions each call, so helper rules from earlier data sets never pile
    // up.
    m_rules = FieldCustomiser::definitions();
    m_grid->setDataSource(DataSource);
    // Cleared before the data-set check, so a null or empty source leaves no stale columns.
    m_grid->setSelected({});
    m_grid->setControlType({});
    AdoDataSet *dataSet = DataSource ? DataSource->dataSet() : nullptr;
    if (!dataSet)
        return;
    m_rules += FieldCustomiser::helperRules(*dataSet);
    FixTimeFields(*dataSet);
    const FieldCustomiser::Layout layout = FieldCustomiser::apply(*dataSet, m_rules, FieldCustomiser::Grid, m_editors);
    m_grid->setControlType(layout.controlTypes);
    m_grid->setSelected(layout.selected);
    // An existing AfterInsert handler is never replaced; m_defaultsOn records which data set to
    // detach later.
    if (!dataSet->handlesEvent(AdoDataSet::AfterInsert)) {
        dataSet->setAfterInsert([this](AdoDataSet &d) { SetDefaultValues(d); });
        m_defaultsOn = dataSet;
        FDefaultsInstalled = true;
    }
}

void TqvInfoGridForm::FixTimeFields(AdoDataSet &DataSet)
{
    FieldCustomiser::fixTimeFields(DataSet, m_rules);
}

void TqvInfoGridForm::SetDefaultValues(AdoDataSet &DataSet)
{
    FieldCustomiser::setDefaultValues(DataSet, m_rules);
}

void TqvInfoGridForm::FormClose()
{
    // A second call, as from the destructor after a close, returns here.
    if (!FDefaultsInstalled)
        return;
    if (m_defaultsOn)
        m_defaultsOn->setAfterInsert(nullptr);
    m_defaultsOn.clear();
    FDefaultsInstalled = false;
}

void TqvInfoGridForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}
