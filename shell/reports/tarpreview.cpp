/*
 * Hosts an automation report viewer inside a widget. The constructor asks the object broker for
 * the control by its fixed class id and, when the control is a widget, fills the whole area with
 * it. Each typed property pair goes through get and put, which pass a dispatch id to OleControl,
 * so the wrapper itself keeps no property values. A failed creation leaves the control null and
 * the error in m_creationError.
 */
#include "tarpreview.h"

#include "automation.h"
#include "objectbroker.h"
#include "olecontrol.h"

#include <QVBoxLayout>

QUuid TARPreview::classId()
{
    return QUuid(QStringLiteral("{5FAF8215-70BF-11D4-BFDD-000000000000}"));
}

TARPreview::TARPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // On failure m_control stays null and m_creationError is filled; later property calls then
    // hand a null control to OleControl.
    m_control = ObjectBroker::createByClsid(classId(), &m_creationError);
    if (auto *widget = qobject_cast<QWidget *>(m_control.data())) {
        widget->setParent(this);
        layout->addWidget(widget);
    } else if (m_control) {
        m_control->setParent(this);
    }
}

TARPreview::~TARPreview() = default;

QVariant TARPreview::get(int dispId) const
{
    return OleControl::getById(m_control, dispId);
}

void TARPreview::put(int dispId, const QVariant &value)
{
    OleControl::putById(m_control, dispId, value);
}

bool TARPreview::reportLoaded() const
{
    return Automation::toBool(get(DispReportLoaded));
}

void TARPreview::setReportLoaded(bool on)
{
    put(DispReportLoaded, QVariant::fromValue(Automation::fromBool(on)));
}

QString TARPreview::provider() const
{
    return get(DispProvider).toString();
}

void TARPreview::setProvider(const QString &value)
{
    put(DispProvider, value);
}

QString TARPreview::connectionString() const
{
    return get(DispConnectionString).toString();
}

void TARPreview::setConnectionString(const QString &value)
{
    put(DispConnectionString, value);
}

QString TARPreview::reportName() const
{
    return get(DispReportName).toString();
}

void TARPreview::setReportName(const QString &value)
{
    put(DispReportName, value);
}

QString TARPreview::reportCaption() const
{
    return get(DispReportCaption).toString();
}

void TARPreview::setReportCaption(const QString &value)
{
    put(DispReportCaption, value);
}
