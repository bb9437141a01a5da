#pragma once

#include <QObject>
#include <QPointer>

class QFrame;
class QWidget;

// A panel that holds one docked window (a form) filling it. The docked
// window is no part of the host's design: designing the host leaves it out.
class FormPanel : public QObject
{
    Q_OBJECT
public:
    // A borderless panel named `name` on `parent`.
    static QFrame *create(const QString &name, QWidget *parent);
    // The window docked in the panel (nullptr when none).
    static QWidget *form(const QWidget *panel);
    // Docks a window into the panel: it loses its frame, fills the panel
    // and is shown with it. A window docked before is hidden.
    static void dock(QWidget *panel, QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FormPanel(QWidget *panel);
    static FormPanel *of(const QWidget *panel);

    QPointer<QWidget> m_form;
};
