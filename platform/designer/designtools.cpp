#include "designtools.h"

#include "codeeditor.h"
#include "componenticon.h"
#include "componentregistry.h"
#include "designcore.h"
#include "formdesigner.h"
#include "scriptengine.h"

#include <QCoreApplication>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerObjectInspectorInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QHeaderView>
#include <QPushButton>
#include <QMetaMethod>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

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

QWidget *DesignTools::paletteWindow()
{
    if (!m_palette) {
        m_palette = toolWindow(tr("Component Palette"), QStringLiteral("ComponentPalette"));
        QDesignerWidgetBoxInterface *box = DesignCore::instance()->widgetBox();
        m_palette->layout()->addWidget(box);
        m_palette->resize(220, 480);
    }
    return m_palette;
}

QWidget *DesignTools::inspectorWindow()
{
    if (!m_inspector) {
        m_inspector = toolWindow(tr("Object Inspector"), QStringLiteral("ObjectInspector"));
        auto *split = new QSplitter(Qt::Vertical, m_inspector);
        split->addWidget(DesignCore::instance()->objectInspector());
        m_tabs = new QTabWidget(split);
        m_tabs->addTab(DesignCore::instance()->propertyEditor(), tr("Properties"));
        m_events = new QTreeWidget(m_tabs);
        m_events->setObjectName(QStringLiteral("EventList"));
        m_events->setColumnCount(2);
        m_events->setHeaderLabels({tr("Event"), tr("Handler")});
        m_events->setRootIsDecorated(false);
        m_events->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        connect(m_events, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
            goToHandler(item->data(0, Qt::UserRole).toString(), item->text(0));
        });
        m_tabs->addTab(m_events, tr("Events"));
        split->addWidget(m_tabs);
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

CodeEditor *DesignTools::codeEditor()
{
    if (!m_editor) {
        m_editor = new CodeEditor(nullptr);
        m_editor->setWindowFlag(Qt::Tool);
        m_editor->resize(520, 400);
    }
    return m_editor;
}

void DesignTools::attach(FormDesigner *designer)
{
    m_designer = designer;
    CodeEditor *editor = codeEditor();
    editor->setEngine(designer->scriptEngine());
    editor->setPlainText(designer->script());
    editor->setWindowTitle(tr("%1 - Code").arg(designer->host()->objectName()));
    inspectorWindow();
    m_tabs->setTabVisible(1, !designer->inspectorHidesEvents());
    for (QWidget *w : {paletteWindow(), inspectorWindow(), static_cast<QWidget *>(editor)}) {
        if (w->parentWidget()) // docked by the host
            continue;
        w->setWindowFlag(Qt::WindowStaysOnTopHint, designer->toolsOnTop());
        w->show();
    }
    fillEvents();
    fillCollections();
}

void DesignTools::detach(FormDesigner *designer)
{
    if (m_designer != designer)
        return;
    m_designer = nullptr;
    for (QWidget *w : {paletteWindow(), inspectorWindow(), static_cast<QWidget *>(codeEditor())})
        if (!w->parentWidget())
            w->hide();
    if (m_editor)
        m_editor->setEngine(nullptr);
    if (QDesignerPropertyEditorInterface *pe = DesignCore::instance()->propertyEditor())
        pe->setObject(nullptr);
    if (m_events)
        m_events->clear();
    fillCollections();
}

void DesignTools::selectionChanged(FormDesigner *designer)
{
    if (designer == m_designer) {
        fillEvents();
        fillCollections();
    }
}

QWidget *DesignTools::collectionButtons()
{
    inspectorWindow();
    return m_collections;
}

void DesignTools::fillCollections()
{
    if (!m_collections)
        return;
    qDeleteAll(m_collections->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly));
    QWidget *current = nullptr;
    if (m_designer && m_designer->formWindow())
        current = m_designer->formWindow()->cursor()->current();
    const QStringList properties = m_designer && current ? m_designer->collectionProperties(current) : QStringList();
    for (const QString &property : properties) {
        auto *button = new QPushButton(m_collections);
        button->setObjectName(property);
        const int count = m_designer->collectionCount(current, property);
        button->setText(count == 1 ? tr("%1 (1 item) ...").arg(property)
                                   : tr("%1 (%2 items) ...").arg(property).arg(count));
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

void DesignTools::fillEvents()
{
    if (!m_events)
        return;
    m_events->clear();
    if (!m_designer || !m_designer->formWindow())
        return;
    QDesignerFormWindowInterface *fw = m_designer->formWindow();
    QWidget *current = fw->cursor()->current();
    if (!current)
        current = fw->mainContainer();
    if (!current)
        return;
    const QString name = current == fw->mainContainer() ? m_designer->host()->objectName() : current->objectName();
    // a non-visual component lists the events of its own class, not of its icon
    const QMetaObject *mo = current->metaObject();
    if (auto *icon = qobject_cast<ComponentIcon *>(current)) {
        const auto *c = ComponentRegistry::instance().find(icon->componentClass());
        mo = c && c->metaObject ? c->metaObject : &QObject::staticMetaObject;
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

void DesignTools::goToHandler(const QString &objectName, const QString &eventName)
{
    codeEditor()->goToHandler(objectName, eventName);
    fillEvents();
}
