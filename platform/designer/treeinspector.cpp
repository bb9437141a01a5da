/*
 * Shows one shared inspector window that open creates on first use, rebuilds and brings to the
 * front. Each tree node holds a guarded pointer to its object. When the current node changes,
 * showProperties reads that object's properties through its meta-object and lists them as text. A
 * node whose object has been deleted shows no properties. The status panes are labels that the
 * host reads and writes by index.
 */
#include "treeinspector.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMetaProperty>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The QPointer becomes null when the window, deleted on close, goes away, so the next open builds
// a new one.
QPointer<TreeInspector> s_inspector;
// The data role under which every node stores a QPointer to its object.
constexpr int ObjectRole = Qt::UserRole + 1;
} // namespace

TreeInspector::TreeInspector(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_tree(new QTreeWidget(this))
    , m_properties(new QTreeWidget(this))
    , m_button(new QToolButton(this))
    , m_status(new QStatusBar(this))
{
    setObjectName(QStringLiteral("TreeInspector"));
    setWindowTitle(QStringLiteral("IDE Inspector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tools = new QToolBar(this);
    m_button->setObjectName(QStringLiteral("ExplorerButton"));
    m_button->setText(tr("Explorer"));
    m_button->setAutoRaise(true);
    tools->addWidget(m_button);
    layout->addWidget(tools);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree->setObjectName(QStringLiteral("ObjectTree"));
    m_tree->setHeaderLabel(tr("Objects"));
    m_properties->setObjectName(QStringLiteral("PropertyInspector"));
    m_properties->setColumnCount(2);
    m_properties->setHeaderLabels({tr("Property"), tr("Value")});
    m_properties->setRootIsDecorated(false);
    m_properties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_properties->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    split->addWidget(m_tree);
    split->addWidget(m_properties);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    for (int i = 0; i < StatusPanes; ++i) {
        auto *pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        m_panes.append(pane);
        // Only the last pane gets stretch 1: with two panes, pane 0 keeps its natural width and
        // pane 1 takes the rest of the bar.
        m_status->addWidget(pane, i == StatusPanes - 1 ? 1 : 0);
    }
    layout->addWidget(m_status);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TreeInspector::showProperties);
    resize(640, 480);
}

TreeInspector *TreeInspector::open()
{
    if (!s_inspector) {
        s_inspector = new TreeInspector;
        s_inspector->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The tree is rebuilt on every open, so objects created since the last open appear.
    s_inspector->refresh();
    s_inspector->show();
    s_inspector->raise();
    return s_inspector;
}

TreeInspector *TreeInspector::existing()
{
    return s_inspector;
}

void TreeInspector::refresh()
{
    m_tree->clear();
    // The inspector's own window is skipped, and windows that have a parent widget are left to
    // appear under that parent through children().
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && !w->parentWidget())
            addObject(w, nullptr);
}

void TreeInspector::addObject(QObject *object, QTreeWidgetItem *parent)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    const QString cls = QString::fromLatin1(object->metaObject()->className());
    // a node reads like the object: its name, or its class when it has none
    item->setText(0, object->objectName().isEmpty() ? cls : object->objectName());
    item->setToolTip(0, cls);
    item->setData(0, ObjectRole, QVariant::fromValue(QPointer<QObject>(object)));
    // A child whose name starts with "qt_" is skipped together with its whole subtree; unnamed
    // children are kept.
    for (QObject *child : object->children())
        if (!child->objectName().startsWith(QLatin1String("qt_")))
            addObject(child, item);
}

QObject *TreeInspector::objectOf(const QTreeWidgetItem *item) const
{
    // The stored QPointer is null once its object is destroyed, so a stale node yields null rather
    // than a dangling pointer.
    return item ? item->data(0, ObjectRole).value<QPointer<QObject>>().data() : nullptr;
}

void TreeInspector::showProperties()
{
    m_properties->clear();
    QObject *object = objectOf(m_tree->currentItem());
    if (!object)
        return;
    const QMetaObject *mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QVariant v = p.read(object);
        QString text = v.toString();
        // A value with no text form shows its type name in parentheses instead of an empty cell.
        if (text.isEmpty() && v.isValid() && !v.canConvert<QString>())
            text = QStringLiteral("(%1)").arg(QLatin1String(v.typeName()));
        auto *item = new QTreeWidgetItem(m_properties);
        item->setText(0, QString::fromLatin1(p.name()));
        item->setText(1, text);
    }
}

void TreeInspector::setStatusText(int pane, const QString &text)
{
    // An out-of-range pane index is ignored here, and statusText returns an empty string for it.
    if (pane >= 0 && pane < m_panes.size())
        m_panes.at(pane)->setText(text);
}

QString TreeInspector::statusText(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane)->text() : QString();
}
