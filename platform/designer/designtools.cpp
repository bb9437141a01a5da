/*
 * Singleton that owns the designer's shared tool windows — component palette, object inspector
 * with property and event tabs, code editor and alignment palette — and binds them to whichever
 * FormDesigner is attached. The windows are built lazily on first request and then kept. attach
 * points them at a designer, shows the undocked ones and installs an application-wide event
 * filter; detach hides them and clears what they showed. selectionChanged and the inspector
 * model's signals refresh the event list, collection buttons, editor bar and shown class names.
 * The event filter supplies hover hints, double-click editing, palette restrictions, caption
 * painting and deferred column fitting.
 */
#include "designtools.h"

#include "alignpalette.h"
#include "codeeditor.h"
#include "componenticon.h"
#include "componentregistry.h"
#include "designcore.h"
#include "formdesigner.h"
#include "palettebar.h"
#include "scriptengine.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QToolTip>
#include <QTimer>
#include <QTreeView>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerObjectInspectorInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QHeaderView>
#include <QPushButton>
#include <QMetaMethod>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Created on the first call; the constructor parents it to the application object, which then
// deletes it.
DesignTools *DesignTools::instance()
{
    static DesignTools *tools = new DesignTools;
    return tools;
}

DesignTools::DesignTools()
    : QObject(QCoreApplication::instance())
{
}

namespace {
// A top-level Qt::Tool window with no parent and a margin-free vertical layout that the callers
// add to.
QWidget *toolWindow(const QString &title, const QString &name)
{
    auto *w = new QWidget(nullptr, Qt::Tool);
    w->setObjectName(name);
    w->setWindowTitle(title);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}
} // namespace

// Built once: a stacked widget holding Qt Designer's widget box as page 0 and the compact
// PaletteBar strip as page 1. The event filter picks the page from the window's height on every
// resize.
QWidget *DesignTools::paletteWindow()
{
    if (!m_palette) {
        m_palette = toolWindow(tr("Component Palette"), QStringLiteral("ComponentPalette"));
        m_paletteViews = new QStackedWidget(m_palette);
        m_paletteViews->addWidget(DesignCore::instance()->widgetBox());
        m_paletteBar = new PaletteBar(m_paletteViews);
        m_paletteBar->setCategories(DesignCore::instance()->shownCategories());
        m_paletteViews->addWidget(m_paletteBar);
        showPaletteView(0);
        m_palette->layout()->addWidget(m_paletteViews);
        // Keeps the strip's categories in step with the palette filter of the designer core.
        connect(DesignCore::instance(), &DesignCore::paletteChanged, m_paletteBar, [this] {
            m_paletteBar->setCategories(DesignCore::instance()->shownCategories());
        });
        // the strip where there is little height, the page tree elsewhere
        m_palette->installEventFilter(this);
        // The resize event this causes, delivered by the time the window is shown, reaches the
        // filter installed above and picks the page that fits.
        m_palette->resize(220, 480);
    }
    return m_palette;
}

// Builds the palette window if needed, so the returned bar is not null.
PaletteBar *DesignTools::paletteBar()
{
    paletteWindow();
    return m_paletteBar;
}

// Built once: the object inspector above a tab widget. Tab 0 holds the editor bar over the
// property editor and tab 1 the event list; attach relies on that index when hiding the Events
// tab. A hidden column of collection buttons sits below the splitter.
QWidget *DesignTools::inspectorWindow()
{
    if (!m_inspector) {
        m_inspector = toolWindow(tr("Object Inspector"), QStringLiteral("ObjectInspector"));
        auto *split = new QSplitter(Qt::Vertical, m_inspector);
        split->addWidget(DesignCore::instance()->objectInspector());
        m_tabs = new QTabWidget(split);
        auto *properties = new QWidget(m_tabs);
        auto *propertiesLayout = new QVBoxLayout(properties);
        propertiesLayout->setContentsMargins(0, 0, 0, 0);
        propertiesLayout->setSpacing(2);
        propertiesLayout->addWidget(editorBar());
        propertiesLayout->addWidget(DesignCore::instance()->propertyEditor(), 1);
        m_tabs->addTab(properties, tr("Properties"));
        m_events = new QTreeWidget(m_tabs);
        m_events->setObjectName(QStringLiteral("EventList"));
        m_events->setColumnCount(2);
        m_events->setHeaderLabels({tr("Event"), tr("Handler")});
        m_events->setRootIsDecorated(false);
        m_events->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        // The item carries the object name in its user data, so the handler is sought for the
        // component the list was filled for, even if the selection moved since.
        connect(m_events, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
            goToHandler(item->data(0, Qt::UserRole).toString(), item->text(0));
        });
        m_tabs->addTab(m_events, tr("Events"));
        split->addWidget(m_tabs);
        // A 1:2 ratio gives the tabs two thirds of any extra height.
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 2);
        m_inspector->layout()->addWidget(split);
        m_collections = new QWidget(m_inspector);
        m_collections->setObjectName(QStringLiteral("CollectionButtons"));
        new QVBoxLayout(m_collections);
        m_collections->hide();
        m_inspector->layout()->addWidget(m_collections);
        m_inspector->resize(300, 560);
    }
    return m_inspector;
}

QTreeWidget *DesignTools::eventList()
{
    inspectorWindow();
    return m_events;
}

// Built as a top-level tool window; attach and goToHandler check whether a host has since given it
// a parent.
CodeEditor *DesignTools::codeEditor()
{
    if (!m_editor) {
        m_editor = new CodeEditor(nullptr);
        m_editor->setWindowFlag(Qt::Tool);
        m_editor->resize(520, 400);
    }
    return m_editor;
}

// inspectorWindow runs before m_tabs is touched, because the tab widget exists only once the
// inspector is built. Windows that a host has given a parent are left to that host; only floating
// ones get the on-top flag and are shown.
void DesignTools::attach(FormDesigner *designer)
{
    m_designer = designer;
    CodeEditor *editor = codeEditor();
    editor->setEngine(designer->scriptEngine());
    editor->setPlainText(designer->script());
    editor->setWindowTitle(tr("%1 - Code").arg(designer->host()->objectName()));
    inspectorWindow();
    m_tabs->setTabVisible(1, !designer->inspectorHidesEvents());
    DesignCore::instance()->setPaletteFilter(designer->paletteOwnItemsOnly(), designer->paletteItems());
    for (QWidget *w : {paletteWindow(), inspectorWindow(), static_cast<QWidget *>(editor)}) {
        if (w->parentWidget()) // docked by the host
            continue;
        // Changing a window flag hides a visible window, so show follows every time.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, designer->toolsOnTop());
        w->show();
    }
    if (designer->showAlignPalette()) {
        alignPalette()->setWindowFlag(Qt::WindowStaysOnTopHint, designer->toolsOnTop());
        alignPalette()->show();
    } else if (m_align) {
        m_align->hide();
    }
    // Installed application-wide so tooltips, double-clicks, paints and drops over any widget
    // reach eventFilter; detach removes it again.
    qApp->installEventFilter(this); // hints over the designed components
    if (auto *view = DesignCore::instance()->objectInspector()->findChild<QTreeView *>()) {
        // A dynamic property marks a model that is already connected, so attaching again does not
        // connect it twice. Resets, layout changes, inserts and data changes can all rewrite the
        // class column that showComponentClasses corrects.
        if (QAbstractItemModel *model = view->model(); model && !model->property("_qv_classes").toBool()) {
            model->setProperty("_qv_classes", true);
            connect(model, &QAbstractItemModel::modelReset, this, &DesignTools::showComponentClasses);
            connect(model, &QAbstractItemModel::layoutChanged, this, &DesignTools::showComponentClasses);
            connect(model, &QAbstractItemModel::rowsInserted, this, &DesignTools::showComponentClasses);
            connect(model, &QAbstractItemModel::dataChanged, this, &DesignTools::showComponentClasses);
        }
    }
    // long property names are shown whole (the values keep the larger part)
    for (QTreeView *view : DesignCore::instance()->propertyEditor()->findChildren<QTreeView *>()) {
        QAbstractItemModel *model = view->model();
        if (!model || model->property("_qv_fitNames").toBool())
            continue;
        model->setProperty("_qv_fitNames", true);
        // Many signals in one event-loop pass collapse into a single deferred fitPropertyNames
        // call; that call clears m_fitPending.
        const auto fit = [this] {
            if (!m_fitPending) {
                m_fitPending = true;
                QTimer::singleShot(0, this, &DesignTools::fitPropertyNames);
            }
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, fit);
        connect(model, &QAbstractItemModel::modelReset, this, fit);
        // Viewport resizes also schedule a fit, through the first check in eventFilter.
        view->viewport()->installEventFilter(this);
    }
    // Searched only until found. The caption is recognised by its exact class and margins; if
    // several widgets match, the last one is kept, and if none does, no caption is repainted.
    if (!m_classCaption) {
        // Qt Designer's caption line above the properties: a plain widget with a 3,2,3,2 margin
        for (QWidget *w : DesignCore::instance()->propertyEditor()->findChildren<QWidget *>())
            if (w->metaObject() == &QWidget::staticMetaObject && w->contentsMargins() == QMargins(3, 2, 3, 2))
                m_classCaption = w;
    }
    showComponentClasses();
    fillEvents();
    fillCollections();
    fillEditors();
}

// Only the attached designer can detach, so a late detach from another designer leaves the current
// one in place. The windows are kept and only hidden. With m_designer cleared, the fills empty and
// hide the collection buttons and the editor bar.
void DesignTools::detach(FormDesigner *designer)
{
    if (m_designer != designer)
        return;
    m_designer = nullptr;
    qApp->removeEventFilter(this);
    for (QWidget *w : {paletteWindow(), inspectorWindow(), static_cast<QWidget *>(codeEditor())})
        if (!w->parentWidget())
            w->hide();
    if (m_align)
        m_align->hide();
    if (m_editor)
        m_editor->setEngine(nullptr);
    if (QDesignerPropertyEditorInterface *pe = DesignCore::instance()->propertyEditor())
        pe->setObject(nullptr);
    if (m_events)
        m_events->clear();
    fillCollections();
    fillEditors();
}

void DesignTools::selectionChanged(FormDesigner *designer)
{
    if (designer == m_designer) {
        fillEvents();
        fillCollections();
        fillEditors();
        showComponentClasses();
    }
}

QWidget *DesignTools::collectionButtons()
{
    inspectorWindow();
    return m_collections;
}

// Runs from inside a button's own click handler after a collection edit, so the old buttons are
// hidden, taken out of the layout and deleted later rather than at once. Clearing their object
// names means a search by property name finds only the new buttons.
void DesignTools::fillCollections()
{
    if (!m_collections)
        return;
    // the buttons go once the event that may have come from one of them is over
    for (QPushButton *old : m_collections->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        old->setObjectName(QString());
        old->hide();
        m_collections->layout()->removeWidget(old);
        old->deleteLater();
    }
    QWidget *current = nullptr;
    if (m_designer && m_designer->formWindow())
        current = m_designer->formWindow()->cursor()->current();
    // properties is empty unless m_designer and current are set, so the loop below may use
    // m_designer without a check.
    const QStringList properties = m_designer && current ? m_designer->collectionProperties(current) : QStringList();
    for (const QString &property : properties) {
        auto *button = new QPushButton(m_collections);
        button->setObjectName(property);
        const int count = m_designer->collectionCount(current, property);
        button->setText(count == 1 ? tr("%1 (1 item) ...").arg(property)
                                   : tr("%1 (%2 items) ...").arg(property).arg(count));
        // Guarded pointers: if the designer or component is gone by the time the button is
        // clicked, the click does nothing.
        QPointer<FormDesigner> designer = m_designer;
        QPointer<QWidget> object = current;
        connect(button, &QPushButton::clicked, this, [this, designer, object, property] {
            if (designer && object && designer->editCollection(object, property, m_inspector))
                fillCollections();
        });
        m_collections->layout()->addWidget(button);
    }
    m_collections->setVisible(!properties.isEmpty());
}

// Lists the signals declared after QObject's own methods, so QObject's signals are left out.
// Private and _q_-prefixed signals are skipped, and an overloaded signal is listed once. The
// Handler column shows name_event when the code editor finds a handler for that pair.
void DesignTools::fillEvents()
{
    if (!m_events)
        return;
    m_events->clear();
    if (!m_designer || !m_designer->formWindow())
        return;
    QDesignerFormWindowInterface *fw = m_designer->formWindow();
    QWidget *current = currentComponent();
    if (!current)
        return;
    // The form itself is named after the host object, the same name hints and handler names use.
    const QString name = current == fw->mainContainer() ? m_designer->host()->objectName() : current->objectName();
    // a non-visual component lists the events of its own class, not of its icon
    const QMetaObject *mo = current->metaObject();
    if (auto *icon = qobject_cast<ComponentIcon *>(current)) {
        const QMetaObject *own = icon->componentMetaObject();
        // An icon with no known component class falls back to QObject, which lists no events given
        // the loop's start index.
        mo = own ? own : &QObject::staticMetaObject;
    }
    QStringList seen;
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Signal || m.access() == QMetaMethod::Private)
            continue;
        const QString event = QString::fromLatin1(m.name());
        if (event.startsWith(QLatin1String("_q_")) || seen.contains(event))
            continue;
        seen.append(event);
        auto *item = new QTreeWidgetItem(m_events);
        item->setText(0, event);
        item->setData(0, Qt::UserRole, name);
        if (codeEditor()->handlerLine(name, event))
            item->setText(1, name + QLatin1Char('_') + event);
    }
}

// codeWanted lets a host that docks the editor bring it forward; a floating editor is raised here
// instead. The list is refilled afterwards so the Handler column matches the editor's script.
void DesignTools::goToHandler(const QString &objectName, const QString &eventName)
{
    CodeEditor *editor = codeEditor();
    emit codeWanted();
    if (editor->isWindow()) {
        editor->show();
        editor->raise();
        editor->activateWindow();
    }
    editor->goToHandler(objectName, eventName);
    fillEvents();
}

// The selected widget, or the form's main container when nothing is selected; null when no
// designer or form window is attached.
QWidget *DesignTools::currentComponent() const
{
    QDesignerFormWindowInterface *fw = m_designer ? m_designer->formWindow() : nullptr;
    if (!fw)
        return nullptr;
    QWidget *current = fw->cursor()->current();
    return current ? current : fw->mainContainer();
}

// Parentless until inspectorWindow puts it in the properties tab. Buttons are inserted before the
// trailing stretch, which keeps them at the left.
QWidget *DesignTools::editorBar()
{
    if (!m_editorBar) {
        m_editorBar = new QWidget;
        m_editorBar->setObjectName(QStringLiteral("EditorBar"));
        auto *layout = new QHBoxLayout(m_editorBar);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(4);
        layout->addStretch(1);
        m_editorBar->hide();
    }
    return m_editorBar;
}

// Rebuilds all buttons on every call. The registry may give the current class property editors,
// one button each, and a component editor with one button per verb, or a single Edit... button
// when it lists no verbs. at counts the buttons and places each before the stretch; the bar is
// shown only when one was added.
void DesignTools::fillEditors()
{
    QWidget *bar = editorBar();
    // Only direct tool-button children are removed; the stretch is a layout item and stays.
    for (QToolButton *b : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        delete b;
    QWidget *current = currentComponent();
    if (!current) {
        bar->hide();
        return;
    }
    const ComponentRegistry &registry = ComponentRegistry::instance();
    const QString cls = FormDesigner::componentClass(current);
    auto *layout = static_cast<QHBoxLayout *>(bar->layout());
    int at = 0;
    // run is a template parameter so each caller's lambda goes to connect as it is.
    const auto add = [&](const QString &name, const QString &text, const QString &tip, auto run) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, run);
        layout->insertWidget(at++, b);
    };
    // a property with an editor has a dialog button
    for (const QString &property : registry.editedProperties(cls))
        add(QStringLiteral("edit_") + property, property + QStringLiteral("..."), tr("Edit %1").arg(property),
            [this, property] { editProperty(property); });
    if (const ComponentRegistry::ComponentEditor *editor = registry.componentEditor(cls)) {
        for (int i = 0; i < editor->verbs.size(); ++i)
            add(QStringLiteral("verb_%1").arg(i), editor->verbs.at(i), QString(), [this, i] { executeVerb(i); });
        if (editor->verbs.isEmpty()) // the editor's one edit
            add(QStringLiteral("verb_0"), tr("Edit..."), tr("Edit %1").arg(current->objectName()),
                [this] { executeVerb(0); });
    }
    bar->setVisible(at > 0);
}

// False when there is no component; a component is only found while m_designer is set.
bool DesignTools::editProperty(const QString &property)
{
    QWidget *current = currentComponent();
    return current && m_designer->runPropertyEditor(current, property, inspectorWindow());
}

// False when there is no component; verb is passed on as the index the button was built with.
bool DesignTools::executeVerb(int verb)
{
    QWidget *current = currentComponent();
    return current && m_designer->runComponentEditor(current, verb, inspectorWindow());
}

// Qt Designer's object inspector shows ComponentIcon as the class of each non-visual component.
// This walks the inspector's item model breadth first and replaces that text with the icon's
// componentClass, finding the icon by object name under the main container. m_fixingClasses stops
// the dataChanged signals this causes from re-entering the walk.
void DesignTools::showComponentClasses()
{
    // the object inspector names a non-visual component by its own class, not its icon's
    if (m_fixingClasses || !m_designer || !m_designer->formWindow())
        return;
    auto *view = DesignCore::instance()->objectInspector()->findChild<QTreeView *>();
    QAbstractItemModel *shown = view ? view->model() : nullptr;
    // Unwraps any chain of proxy models to reach the source model.
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(shown))
        shown = proxy->sourceModel();
    // If the source is not a QStandardItemModel, the classes stay as Qt Designer shows them.
    auto *model = qobject_cast<QStandardItemModel *>(shown);
    QWidget *main = m_designer->formWindow()->mainContainer();
    if (!model || !main)
        return;
    m_fixingClasses = true;
    const QString iconClass = QString::fromLatin1(ComponentIcon::staticMetaObject.className());
    QList<QStandardItem *> parents{model->invisibleRootItem()};
    while (!parents.isEmpty()) {
        QStandardItem *parent = parents.takeFirst();
        for (int row = 0; row < parent->rowCount(); ++row) {
            QStandardItem *nameItem = parent->child(row, 0);
            QStandardItem *classItem = parent->child(row, 1);
            if (nameItem)
                parents.append(nameItem);
            if (!nameItem || !classItem || classItem->text() != iconClass)
                continue;
            // An icon with an empty componentClass keeps the text already shown.
            if (auto *icon = main->findChild<ComponentIcon *>(nameItem->text()); icon && !icon->componentClass().isEmpty()) {
                classItem->setText(icon->componentClass());
                classItem->setToolTip(icon->componentClass());
            }
        }
    }
    m_fixingClasses = false;
}

// Returns true when the tooltip event is consumed. Over the palette or form with hints off, every
// tooltip is suppressed. Over the form with hints on, the hovered widget is walked up to its
// managed component and shown as "name: class". eventFilter calls this only while a designer is
// attached, so m_designer is set.
bool DesignTools::hint(QWidget *widget, QEvent *event)
{
    QDesignerFormWindowInterface *fw = m_designer ? m_designer->formWindow() : nullptr;
    QWidget *main = fw ? fw->mainContainer() : nullptr;
    const bool overPalette = m_palette && (widget == m_palette || m_palette->isAncestorOf(widget));
    const bool overForm = main && (widget == main || main->isAncestorOf(widget));
    if (!overPalette && !overForm)
        return false;
    if (!m_designer->showHints()) {
        QToolTip::hideText();
        return true; // no hints while designing
    }
    if (!overForm)
        return false;
    // Climbs from an internal child widget to the component the form manages; the loop ends at
    // main at the latest, since the widget lies inside it.
    QWidget *component = widget;
    while (component != main && !fw->isManaged(component))
        component = component->parentWidget();
    if (qobject_cast<ComponentIcon *>(component))
        return false; // the icon gives its own
    const QString name = component == main ? m_designer->host()->objectName() : component->objectName();
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                       name + QStringLiteral(": ") + FormDesigner::componentClass(component), widget);
    return true;
}

// Sees every application event while a designer is attached, and palette and viewport events at
// all times. The two resize checks therefore come before the designer check.
bool DesignTools::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of a property-editor viewport schedules one deferred column fit, unless one is
    // already pending.
    if (event->type() == QEvent::Resize && !m_fitPending && qobject_cast<QTreeView *>(watched->parent())
        && DesignCore::instance()->propertyEditor()->isAncestorOf(static_cast<QWidget *>(watched))) {
        m_fitPending = true;
        QTimer::singleShot(0, this, &DesignTools::fitPropertyNames);
    }
    if (watched == m_palette && event->type() == QEvent::Resize && m_paletteViews) {
        // A height at or below PaletteBar::MaximumHeight shows the strip (page 1); a greater
        // height shows the widget box (page 0).
        const bool strip = static_cast<QResizeEvent *>(event)->size().height() <= PaletteBar::MaximumHeight;
        showPaletteView(strip ? 1 : 0);
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_designer)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip:
        return hint(widget, event);
    case QEvent::Paint:
        // True only when the caption was painted here, which keeps Qt Designer from painting its
        // own text over it.
        return widget == m_classCaption && paintClassCaption(widget);
    case QEvent::MouseButtonDblClick:
        return editOnDoubleClick(widget);
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // a palette that may not be customised takes no menu and no drops
        if (!m_designer->paletteCustomizable() && m_palette && m_palette->isAncestorOf(widget)) {
            // ignore tells a drag source the drop is refused, and returning true keeps the palette
            // from seeing the event at all.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Created on first use only, so detach checks m_align instead of calling this.
AlignPalette *DesignTools::alignPalette()
{
    if (!m_align)
        m_align = new AlignPalette;
    return m_align;
}

// Object name and component class of what the property editor shows, or empty when it shows
// nothing.
QString DesignTools::classCaption() const
{
    QObject *object = DesignCore::instance()->propertyEditor()->object();
    return object ? object->objectName() + QStringLiteral(" : ") + FormDesigner::componentClass(object) : QString();
}

// Paints only while the property editor shows a ComponentIcon; for any other object it returns
// false and Qt Designer paints its own caption. The text is elided to the caption's width.
bool DesignTools::paintClassCaption(QWidget *label)
{
    // the caption names a non-visual component's own class, not its icon's
    if (!qobject_cast<ComponentIcon *>(DesignCore::instance()->propertyEditor()->object()))
        return false;
    QPainter p(label);
    const QRect r = label->contentsRect();
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label->fontMetrics().elidedText(classCaption(), Qt::ElideRight, r.width()));
    return true;
}

// Consumes the double-click only for a managed component inside the form whose class has a
// component editor; the form itself never opens one.
bool DesignTools::editOnDoubleClick(QWidget *widget)
{
    // a double-click on a component with a component editor runs its first verb
    QDesignerFormWindowInterface *fw = m_designer ? m_designer->formWindow() : nullptr;
    QWidget *main = fw ? fw->mainContainer() : nullptr;
    if (!main || !main->isAncestorOf(widget))
        return false;
    QWidget *component = widget;
    while (component != main && !fw->isManaged(component))
        component = component->parentWidget();
    if (component == main || !ComponentRegistry::instance().componentEditor(FormDesigner::componentClass(component)))
        return false;
    QPointer<FormDesigner> designer = m_designer;
    QPointer<QWidget> target = component;
    // after the click has been handled: the editor may be modal
    QTimer::singleShot(0, this, [this, designer, target] {
        if (designer && target)
            designer->runComponentEditor(target, 0, inspectorWindow());
    });
    return true;
}

namespace {
// What the values keep of the property editor's width when the names are widened.
constexpr int MinimumValueWidth = 64;
} // namespace

// Widens the name column of each visible property view to fit its names plus the header margin,
// capped so the values keep MinimumValueWidth pixels; e.g. a 300-pixel viewport with names needing
// 260 gets 236. A column is only ever widened, never narrowed. Views whose first section the user
// cannot resize are skipped.
void DesignTools::fitPropertyNames()
{
    m_fitPending = false;
    for (QTreeView *view : DesignCore::instance()->propertyEditor()->findChildren<QTreeView *>()) {
        if (!view->isVisible() || view->header()->sectionResizeMode(0) != QHeaderView::Interactive)
            continue;
        const int most = view->viewport()->width() - MinimumValueWidth;
        // Called through QAbstractItemView, where sizeHintForColumn is public; QTreeView's
        // override is protected.
        const int names = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(0);
        const int wanted = qMin(names + view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view), most);
        if (wanted > view->columnWidth(0))
            view->setColumnWidth(0, wanted);
    }
}

// Both pages' size policies are set on every switch so that only the shown page's size hint counts
// toward the stacked widget's size.
void DesignTools::showPaletteView(int index)
{
    // the view not shown asks for no room (the strip is wide, the tree tall)
    for (int i = 0; i < m_paletteViews->count(); ++i)
        m_paletteViews->widget(i)->setSizePolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                                 i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_paletteViews->setCurrentIndex(index);
}
