// The main window's form commands: the form name of a command, finding the
// application's components by name and the order of the child windows.
#include "tqvmainform.h"

#include "baritem.h"
#include "quorvmdimain.h"
#include "tqvdesignedhost.h"
#include "tqvmodalform.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// Case-insensitive name match. A null object never matches, so callers can pass host->form()
// without checking it.
bool sameName(const QObject *object, const QString &name)
{
    return object && object->objectName().compare(name, Qt::CaseInsensitive) == 0;
}
} // namespace

// For the three custom links, the form name comes from the clicked caption, or else the caption,
// with spaces turned into underscores; "Sales Report" gives "Sales_Report". Any other sender gives
// "frm" plus its object name. A null sender gives the default name.
QString TqvMainForm::GetFormName(QObject *Sender) const
{
    if (auto *button = qobject_cast<BarItem *>(Sender)) {
        for (const char *custom : {"mnuCustomADOForm", "mnuCustomForm", "mnuCustomRegForm"}) {
            if (button->name().compare(QLatin1String(custom), Qt::CaseInsensitive) == 0) {
                QString name = button->clickedCaption().isEmpty() ? button->caption() : button->clickedCaption();
                name.replace(QLatin1Char(' '), QLatin1Char('_'));
                // a link without a caption keeps the default name: a form
                // name is never empty, so one window stands for it
                return name.isEmpty() ? QStringLiteral("DefaultADODesignerForm") : name;
            }
        }
    }
    if (Sender)
        return QLatin1String("frm") + Sender->objectName();
    return QStringLiteral("DefaultADODesignerForm");
}

// Searches in this order: the main window, its MDI children, top-level windows (including forms
// inside modal hosts), then direct children of the application object. The first case-insensitive
// match wins, and an empty name finds nothing.
QObject *TqvMainForm::findComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    if (sameName(this, name))
        return const_cast<TqvMainForm *>(this);
    const QList<QWidget *> children = mdiChildren();
    for (QWidget *child : children) {
        if (sameName(child, name))
            return child;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // a workspace frame taken out of the workspace is no component
        if (sameName(window, name) && !qobject_cast<QMdiSubWindow *>(window))
            return window;
        // A form opened from a script, in its modal host.
        if (auto *host = qobject_cast<TqvModalForm *>(window); host && sameName(host->form(), name))
            return host->form();
    }
    // instance() is null when no application object exists, and then this last step is skipped.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        const QObjectList owned = application->children();
        for (QObject *object : owned) {
            if (sameName(object, name))
                return object;
        }
    }
    return nullptr;
}

// Returns the widgets inside the subwindows from bottom to top, skipping frames without a widget.
// Callers treat the last entry as the topmost form.
QList<QWidget *> TqvMainForm::childFormsInStackingOrder() const
{
    QList<QWidget *> children;
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow *window : windows) {
        if (window->widget())
            children.append(window->widget());
    }
    return children;
}

// Walks from the topmost form down and gives each designed host a script object called Name that
// is bound to Form. A host whose own object name equals Name is skipped, so a form is not added to
// its own scripts.
void TqvMainForm::AddFormToScripts(QObject *Form, const QString &Name)
{
    const QList<QWidget *> children = childFormsInStackingOrder();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto *host = qobject_cast<TqvDesignedHost *>(children.at(i));
        if (host && host->objectName() != Name)
            host->addScriptObject(Name, Form);
    }
}

// Uses the same walk as AddFormToScripts, but removes Name from the other hosts' scripts before
// Form itself is let go.
void TqvMainForm::RemoveFromScripts(QObject *Form, const QString &Name)
{
    const QList<QWidget *> children = childFormsInStackingOrder();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto *host = qobject_cast<TqvDesignedHost *>(children.at(i));
        if (host && host->objectName() != Name)
            host->removeScriptObject(Name);
    }
    // Released once the close handling that asked for it has finished (a
    // designed window also once its own script has finished); the settings
    // window lives for the whole run.
    if (!Form || Form->objectName() == QLatin1String("qvSettingsForm"))
        return;
    // A designed host is released through releaseWhenIdle instead of being deleted at once. Any
    // other form is deleted later by the event loop.
    if (auto *host = qobject_cast<TqvDesignedHost *>(Form))
        host->releaseWhenIdle();
    else
        Form->deleteLater();
}

// Brings an existing component forward and returns true, or returns false when no component has
// that name so the caller can create one. A component that is not a widget counts as found but is
// not raised.
bool TqvMainForm::raiseComponent(const QString &name)
{
    QObject *component = findComponent(name);
    if (!component)
        return false;
    auto *form = qobject_cast<QWidget *>(component);
    if (!form)
        return true;
    // A form inside a workspace frame is restored, made the active subwindow and raised. Otherwise
    // its own top-level window is restored, raised and activated.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        if (frame->isMinimized())
            frame->showNormal();
        m_mdiArea->setActiveSubWindow(frame);
        frame->raise();
        return true;
    }
    QWidget *window = form->window();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

void TqvMainForm::OpenADOForm(QObject *Sender)
{
    const QString name = GetFormName(Sender);
    if (!raiseComponent(name))
        ShowADOForm(objectName(), name);
}

void TqvMainForm::OpenPlainForm(QObject *Sender)
{
    // The shared default name is swapped for this kind's own default, so an ADO, plain and
    // registration default form each get their own window.
    QString name = GetFormName(Sender);
    if (name == QLatin1String("DefaultADODesignerForm"))
        name = QStringLiteral("DefaultDesignerForm");
    if (!raiseComponent(name))
        ShowForm(objectName(), name);
}

// RegType is passed through to ShowRegForm. The handlers below pass 0, 1 or 2, and the custom
// registration form uses 0.
void TqvMainForm::OpenRegForm(QObject *Sender, qint32 RegType)
{
    QString name = GetFormName(Sender);
    if (name == QLatin1String("DefaultADODesignerForm"))
        name = QStringLiteral("DefaultRegDesignerForm");
    if (!raiseComponent(name))
        ShowRegForm(objectName(), name, RegType);
}

// The four participant and event commands differ only by their sender. For example, a sender named
// mnuEvent gives the form name "frmmnuEvent".
void TqvMainForm::mnuParticipantClick(QObject *Sender)
{
    OpenADOForm(Sender);
}

void TqvMainForm::mnuSuperParticipantClick(QObject *Sender)
{
    OpenADOForm(Sender);
}

void TqvMainForm::mnuEventClick(QObject *Sender)
{
    OpenADOForm(Sender);
}

void TqvMainForm::mnuSuperEventClick(QObject *Sender)
{
    OpenADOForm(Sender);
}

void TqvMainForm::mnuCustomADOFormClick(QObject *Sender)
{
    OpenADOForm(Sender);
}

void TqvMainForm::mnuCustomFormClick(QObject *Sender)
{
    OpenPlainForm(Sender);
}

void TqvMainForm::mnuRegSubEventClick(QObject *Sender)
{
    OpenRegForm(Sender, 0);
}

void TqvMainForm::mnuRegSuperEventClick(QObject *Sender)
{
    OpenRegForm(Sender, 1);
}

void TqvMainForm::mnuRegSubSuperEventClick(QObject *Sender)
{
    OpenRegForm(Sender, 2);
}

void TqvMainForm::mnuCustomRegFormClick(QObject *Sender)
{
    OpenRegForm(Sender, 0);
}
