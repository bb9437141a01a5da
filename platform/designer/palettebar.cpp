/*
 * Shows the designer's widget box categories as a tabbed palette, with one tab per category and
 * each tab a tool bar of buttons named after the entry's class. setCategories rebuilds every page
 * and keeps the tab whose title matches the one shown before. A click on a button drops the
 * component at the centre of the active designer's form. The event filter turns a left-button drag
 * past the start-drag distance into a drag of the entry through FormDesigner::dragComponent.
 */
#include "palettebar.h"

#include "componenticon.h"
#include "componentregistry.h"
#include "designcore.h"
#include "formdesigner.h"

#include <QApplication>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <QtDesigner/private/iconloader_p.h>

PaletteBar::PaletteBar(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PaletteBar"));
    setDocumentMode(true);
    setUsesScrollButtons(true);
    tabBar()->setExpanding(false);
}

namespace {
// Qt's own widgets show their picture from the designer's widget database,
// the program's classes their picture when they have one, else their name.
void showEntry(QToolButton *b, const QDesignerWidgetBoxInterface::Widget &entry)
{
    // the entry's class is its form text's widget (Qt's entries have names of their own)
    static const QRegularExpression widgetClass(QStringLiteral("<widget\\s+class=\"([^\"]+)\""));
    // Only the first widget element of the form text counts; without one, the entry's own name is
    // taken as the class.
    const QRegularExpressionMatch m = widgetClass.match(entry.domXml());
    const QString className = m.hasMatch() ? m.captured(1) : entry.name();
    QDesignerWidgetDataBaseInterface *db = DesignCore::instance()->core()->widgetDataBase();
    const int index = db->indexOfClassName(className);
    const QDesignerWidgetDataBaseItemInterface *item = index >= 0 ? db->item(index) : nullptr;
    const QIcon qtIcon = entry.iconName().isEmpty() ? QIcon() : qdesigner_internal::createIconSet(entry.iconName());
    // Qt's icon is used only for a class the database knows, that is not custom, and whose icon
    // was created; otherwise the registry icon for the entry name, and failing that the short name
    // as text.
    if (item && !item->isCustom() && !qtIcon.isNull()) {
        b->setIcon(qtIcon);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else if (const QIcon own = ComponentRegistry::instance().icon(entry.name()); !own.isNull()) {
        b->setIcon(own);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setText(ComponentIcon::shortName(entry.name()));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}
} // namespace

void PaletteBar::setCategories(const QList<QDesignerWidgetBoxInterface::Category> &categories)
{
    // The title is kept rather than the index, since the pages are all replaced and the index
    // would point elsewhere.
    const QString current = currentIndex() >= 0 ? tabText(currentIndex()) : QString();
    while (count() > 0) {
        QWidget *page = widget(0);
        removeTab(0);
        // removeTab does not delete the page, so it is deleted here, and its buttons go with it as
        // children.
        delete page;
    }
    for (const QDesignerWidgetBoxInterface::Category &category : categories) {
        auto *row = new QToolBar(this);
        row->setObjectName(category.name());
        row->setIconSize(QSize(24, 24));
        row->setMovable(false);
        for (int i = 0; i < category.widgetCount(); ++i) {
            const QString cls = category.widget(i).name();
            auto *b = new QToolButton(row);
            // The object name is the class, which button() looks up and the event filter passes to
            // dragComponent.
            b->setObjectName(cls);
            showEntry(b, category.widget(i));
            b->setToolTip(cls);
            b->setAutoRaise(true);
            b->installEventFilter(this);
            // The click handler captures the class by value, so it still works after the loop
            // variable changes.
            connect(b, &QToolButton::clicked, this, [cls] {
                // a click puts the component in the middle of the form
                FormDesigner *designer = DesignCore::instance()->activeDesigner();
                // Without an active designer that has a form and a main container, a click does
                // nothing.
                if (designer && designer->formWindow() && designer->formWindow()->mainContainer())
                    designer->dropComponent(cls, designer->formWindow()->mainContainer()->rect().center());
            });
            row->addWidget(b);
        }
        addTab(row, category.name());
    }
    // With several tabs of the same title, the last one wins; with none, QTabWidget keeps whatever
    // index it chose.
    for (int i = 0; i < count(); ++i)
        if (tabText(i) == current)
            setCurrentIndex(i);
}

QStringList PaletteBar::pages() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << tabText(i);
    return out;
}

QToolButton *PaletteBar::button(const QString &className) const
{
    // findChild searches every page, so with the same class in two categories only one of the
    // buttons is returned.
    return findChild<QToolButton *>(className);
}

bool PaletteBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QToolButton *>(watched);
    if (!b)
        return QTabWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        // With a start distance of 10, a press at (5,5) and a move to (12,9) give 7+4=11 and start
        // the drag.
        if (move->buttons().testFlag(Qt::LeftButton)
            && (move->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            // The button is released first; returning true keeps this move from reaching the
            // button, and dragComponent's result is not used.
            b->setDown(false);
            FormDesigner::dragComponent(b->objectName());
            return true;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}
