/*
 * Docks one window into a frame panel and keeps it filling the panel. A FormPanel helper is made a
 * direct child of the panel, filters the panel's events and holds the docked window through a
 * guarded pointer that clears when the window is deleted. Helpers are found again by searching the
 * panel's direct children, so a panel made without one gets one on its first dock.
 */
#include "formpanel.h"

#include "designbuilder.h"

#include <QEvent>
#include <QFrame>

FormPanel::FormPanel(QWidget *panel) : QObject(panel)
{
    setObjectName(QStringLiteral("qt_formPanel"));
    panel->installEventFilter(this);
}

FormPanel *FormPanel::of(const QWidget *panel)
{
    return panel ? panel->findChild<FormPanel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QFrame *FormPanel::create(const QString &name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    new FormPanel(panel);
    return panel;
}

QWidget *FormPanel::form(const QWidget *panel)
{
    const FormPanel *self = of(panel);
    return self ? self->m_form.data() : nullptr;
}

void FormPanel::dock(QWidget *panel, QWidget *form)
{
    if (!panel || !form)
        return;
    FormPanel *self = of(panel);
    if (!self)
        self = new FormPanel(panel);
    if (self->m_form && self->m_form != form)
        self->m_form->hide(); // still the panel's: it goes with it
    self->m_form = form;
    DesignBuilder::setExcluded(form);
    form->setParent(panel, Qt::Widget);
    form->setGeometry(panel->rect());
    // beneath what the design placed on the panel, whenever it comes
    form->lower();
    form->show();
}

bool FormPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Each resize of the panel refits the docked window to the panel's new rect, and the event
    // still passes on.
    if (event->type() == QEvent::Resize && m_form)
        m_form->setGeometry(static_cast<QWidget *>(watched)->rect());
    return QObject::eventFilter(watched, event);
}
