/*
 * Adds a class browser to an inspector window. augment() prunes the object tree and creates at
 * most one explorer per window, which places its own tree and list beside the object tree and
 * property inspector and takes over the tool button. Toggling swaps which pair is shown and fills
 * the classes the first time; expanding a class adds its members lazily, and choosing a member
 * fills the list through describe(), which reads the global ScriptRegistry.
 */
#include "classexplorer.h"

#include "componentregistry.h"
#include "scriptregistry.h"
#include "tqvmainform.h"
#include "treeinspector.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Object name that of() looks for among the inspector's direct children, so each window finds its
// explorer again.
const char *const ExplorerName = "ClassExplorer";
const char *const ShowClassesHint = "Show Class Explorer";
const char *const ShowObjectsHint = "Show Object Explorer";

// The designer's own windows, which the object tree does not show.
const char *const HiddenNodes[] = {"TreeInspForm", "TwwIntl",     "TMultiCaster",
                                   "CompPalFrm",   "InspectForm", "TDataModuleWrapper"};

// Appends the node and then its descendants depth-first, so every parent comes before its children
// in nodes.
void collect(QTreeWidgetItem *node, QList<QTreeWidgetItem *> &nodes)
{
    nodes.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), nodes);
}

// Puts `widget` beside `place` in its splitter (or its layout), so that it
// takes the same room when shown.
void putInPlaceOf(QWidget *place, QWidget *widget)
{
    // In a splitter the widget gets its own pane right after place; otherwise it is parented to
    // the same widget and laid over place's geometry.
    if (auto *splitter = qobject_cast<QSplitter *>(place->parentWidget())) {
        splitter->insertWidget(splitter->indexOf(place) + 1, widget);
        return;
    }
    widget->setParent(place->parentWidget());
    widget->setGeometry(place->geometry());
}

// True when the class has at least one named method; it decides whether a class node shows an
// expand indicator.
bool hasMethods(const ScriptRegistry &registry, const QString &className)
{
    const QList<const ScriptRegistry::Entry *> members = registry.members(className);
    for (const ScriptRegistry::Entry *entry : members) {
        if (entry->kind == ScriptRegistry::Kind::Method && !entry->name.isEmpty())
            return true;
    }
    return false;
}
} // namespace

QStringList ClassExplorer::memberLines(const MemberInfo &info)
{
    // Indexed by MethodKind and by ParameterFlag bit number, so both tables must follow the enum
    // orders.
    static const char *const kinds[] = {"Procedure", "Method",     "Class Method",
                                        "Constructor", "Destructor", "Script Procedure"};
    static const char *const flagWords[] = {"Var ", "Const ", "Array ", "Address ", "Reference ", "Out "};
    QStringList lines;
    lines << QLatin1String("Type : ") + QLatin1String(kinds[info.kind])
                 + QLatin1String(info.ofObject ? " (Of Object)" : " (Global)");
    lines << QLatin1String("Parameter Count : ") + QString::number(info.parameters.size());
    for (qsizetype k = 0; k < info.parameters.size(); ++k) {
        const Parameter &parameter = info.parameters.at(k);
        lines << QLatin1String("Parameter ") + QString::number(k + 1) + QLatin1String(" :");
        if (parameter.flags != 0) {
            QString flags = QStringLiteral("   Flags : ");
            // Each set bit of the six flags adds its word, e.g. flags 0x03 gives "   Flags : Var
            // Const "; a parameter without flags gets no Flags line.
            for (int bit = 0; bit < 6; ++bit) {
                if (parameter.flags & (1 << bit))
                    flags += QLatin1String(flagWords[bit]);
            }
            lines << flags;
        }
        lines << QLatin1String("   Type : ") + parameter.typeName;
    }
    if (!info.resultType.isEmpty())
        lines << QLatin1String("Return Type : ") + info.resultType;
    return lines;
}

bool ClassExplorer::methodInfo(const ScriptRegistry &registry, const QString &className, const QString &member,
                               MemberInfo *info)
{
    const QList<const ScriptRegistry::Entry *> members = registry.members(className);
    for (const ScriptRegistry::Entry *entry : members) {
        // The member name matches case-insensitively, and the first matching method wins.
        if (entry->kind != ScriptRegistry::Kind::Method
            || entry->name.compare(member, Qt::CaseInsensitive) != 0)
            continue;
        // The registry's methods are called on the instance the script names.
        info->kind = Method;
        info->ofObject = true;
        info->parameters.clear();
        for (const ScriptParameter &parameter : entry->parameters) {
            // Only Var and Const can come from the registry: byRef maps to Var, readOnly to Const.
            int flags = 0;
            if (parameter.byRef)
                flags |= Var;
            if (parameter.readOnly)
                flags |= Const;
            info->parameters.append(Parameter{flags, parameter.typeName});
        }
        info->resultType = entry->resultType;
        return true;
    }
    return false;
}

QStringList ClassExplorer::describe(const ScriptRegistry &registry, const QString &className,
                                    const QString &member)
{
    MemberInfo info;
    // Any name that is not a method of the class, an unknown name included, is reported as a
    // property.
    if (!methodInfo(registry, className, member, &info))
        return {QStringLiteral("Type : Property")};
    return memberLines(info);
}

QStringList ClassExplorer::explorableClasses(const ScriptRegistry &registry)
{
    QStringList classes;
    const QStringList names = registry.classNames();
    for (const QString &name : names) {
        const ScriptRegistry::Entry *entry = registry.classEntry(name);
        // A class counts only with a registry entry and either a meta-object or a component of
        // that name.
        if (entry && (entry->metaObject || ComponentRegistry::instance().find(name)))
            classes.append(name);
    }
    return classes;
}

ClassExplorer *ClassExplorer::of(const TreeInspector *inspector)
{
    return inspector ? inspector->findChild<ClassExplorer *>(QString::fromLatin1(ExplorerName),
                                                             Qt::FindDirectChildrenOnly)
                     : nullptr;
}

ClassExplorer *ClassExplorer::augment(TreeInspector *inspector, TqvMainForm *mainForm)
{
    QTreeWidget *tree = inspector->objectTree();
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), nodes);
    // Walking the list backwards deletes descendants before their ancestors, so no node is touched
    // after deleting its parent has already freed it.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        QTreeWidgetItem *node = nodes.at(i);
        for (const char *hidden : HiddenNodes) {
            if (node->text(0) == QLatin1String(hidden)) {
                delete node;
                break;
            }
        }
    }
    // The pruning and the read-only setting run on every call, even when the explorer already
    // exists.
    inspector->propertyInspector()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    if (ClassExplorer *existing = of(inspector))
        return existing;
    return new ClassExplorer(inspector, mainForm);
}

ClassExplorer::ClassExplorer(TreeInspector *inspector, TqvMainForm *mainForm)
    : QObject(inspector), m_inspector(inspector), m_mainForm(mainForm)
{
    setObjectName(QString::fromLatin1(ExplorerName));

    m_view = new QTreeWidget;
    m_view->setObjectName(QStringLiteral("tView"));
    m_view->setHeaderHidden(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->hide();
    putInPlaceOf(inspector->objectTree(), m_view);
    connect(m_view, &QTreeWidget::itemExpanded, this, &ClassExplorer::ExpandClassNode);
    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { ShowMemberInfo(current); });

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("lMethodList"));
    m_list->hide();
    putInPlaceOf(inspector->propertyInspector(), m_list);

    QToolButton *button = inspector->toolButton();
    button->setToolTip(QString::fromLatin1(ShowClassesHint));
    connect(button, &QToolButton::clicked, this, &ClassExplorer::ToggleClassExplorer);
}

bool ClassExplorer::isShown() const
{
    // isHidden() reflects the toggle's explicit hide and show, so the answer holds even while the
    // inspector window itself is not visible.
    return !m_view->isHidden();
}

void ClassExplorer::ToggleClassExplorer()
{
    // The inspector is held weakly and may already be gone.
    if (!m_inspector)
        return;
    if (isShown()) {
        m_view->hide();
        m_list->hide();
        m_inspector->objectTree()->show();
        m_inspector->propertyInspector()->show();
        m_inspector->toolButton()->setToolTip(QString::fromLatin1(ShowClassesHint));
        return;
    }
    m_view->show();
    m_list->show();
    m_inspector->setStatusText(0, QString());
    m_inspector->objectTree()->hide();
    m_inspector->propertyInspector()->hide();
    // Repaints at once so the swap is seen before the possibly long first fill of the class tree.
    m_inspector->repaint();
    // Classes are read only while the tree is still empty, i.e. the first time it is shown.
    if (m_view->topLevelItemCount() == 0)
        fillClasses();
    m_inspector->toolButton()->setToolTip(QString::fromLatin1(ShowObjectsHint));
}

void ClassExplorer::fillClasses()
{
    if (m_mainForm)
        m_mainForm->SetBusyCursor(QStringLiteral("Initialising Classes."), true);
    // Runs on every way out of the function, clearing the busy cursor and putting the status back
    // to designing.
    auto cleanUp = qScopeGuard([this] {
        if (m_mainForm) {
            m_mainForm->UnSetBusyCursor();
            m_mainForm->SetBusyCursor(QStringLiteral("Designing."), false);
        }
    });
    const ScriptRegistry &registry = *ScriptRegistry::global();
    const QStringList classes = explorableClasses(registry);
    for (const QString &name : classes) {
        auto *node = new QTreeWidgetItem(m_view, QStringList{name});
        // The indicator lets a class node be expanded before it has children; ExpandClassNode adds
        // them then.
        node->setChildIndicatorPolicy(hasMethods(registry, name) ? QTreeWidgetItem::ShowIndicator
                                                                 : QTreeWidgetItem::DontShowIndicator);
    }
}

void ClassExplorer::ExpandClassNode(QTreeWidgetItem *node)
{
    // Only top-level class nodes without children are filled, so expanding a class again adds no
    // duplicates.
    if (!node || node->parent() || node->childCount() > 0)
        return;
    const ScriptRegistry &registry = *ScriptRegistry::global();
    if (!registry.classEntry(node->text(0)))
        return;
    const QList<const ScriptRegistry::Entry *> members = registry.members(node->text(0));
    // Two passes over the members list all methods first, then all properties, each in registry
    // order.
    for (const ScriptRegistry::Kind kind : {ScriptRegistry::Kind::Method, ScriptRegistry::Kind::Property}) {
        for (const ScriptRegistry::Entry *entry : members) {
            if (entry->kind == kind && !entry->name.isEmpty())
                new QTreeWidgetItem(node, QStringList{entry->name});
        }
    }
}

void ClassExplorer::ShowMemberInfo(QTreeWidgetItem *node)
{
    m_list->clear();
    // The list is cleared first, so selecting a class node or nothing leaves it empty.
    if (!node || !node->parent())
        return;
    m_list->addItems(describe(*ScriptRegistry::global(), node->parent()->text(0), node->text(0)));
}
