// The main window's form commands: the form name of a command, finding the
// application's components by name and the order of the child windows.
#include "tqvmainform.h"

#include "baritem.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// Names compare without regard to case, and a null object never matches.
bool sameName(const QObject *object, const QString &name)
{
    return object && object->objectName().compare(name, Qt::CaseInsensitive) == 0;
}
} // namespace

QString TqvMainForm::GetFormName(QObject *Sender) const
{
    // For the three custom form commands the name comes from the clicked caption, or else the
    // caption, with spaces made underscores: the caption "Sales Report" gives "Sales_Report".
    if (auto *button = qobject_cast<BarItem *>(Sender)) {
        for (const char *custom : {"mnuCustomADOForm", "mnuCustomForm", "mnuCustomRegForm"}) {
            if (button->name().compare(QLatin1String(custom), Qt::CaseInsensitive) == 0) {
                QString name = button->clickedCaption().isEmpty() ? button->caption() : button->clickedCaption();
                name.replace(QLatin1Char(' '), QLatin1Char('_'));
                return name;
            }
        }
    }
    // Any other sender gives "frm" and its object name, so "Orders" gives "frmOrders"; without a
    // sender the default designer form is used.
    if (Sender)
        return QLatin1String("frm") + Sender->objectName();
    return QStringLiteral("DefaultADODesignerForm");
}

QObject *TqvMainForm::findComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // The first match wins, in this order: the main window, its workspace children, the top-level
    // windows, then the application object's direct children.
    if (sameName(this, name))
        return const_cast<TqvMainForm *>(this);
    const QList<QWidget *> children = mdiChildren();
    for (QWidget *child : children) {
        if (sameName(child, name))
            return child;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (sameName(window, name))
            return window;
    }
    if (QCoreApplication *application = QCoreApplication::instance()) {
        const QObjectList owned = application->children();
        for (QObject *object : owned) {
            if (sameName(object, name))
                return object;
        }
    }
    return nullptr;
}

QList<QWidget *> TqvMainForm::childFormsInStackingOrder() const
{
    QList<QWidget *> children;
    // StackingOrder lists the topmost window last, so the result goes from back to front.
    // Sub-windows with no widget are left out.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow *window : windows) {
        if (window->widget())
            children.append(window->widget());
    }
    return children;
}
