#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ScriptRegistry;
class TqvMainForm;
class TreeInspector;

// The class explorer of the IDE Inspector: the classes that scripts can use,
// with their methods and properties, and for a chosen member its kind, its
// parameters and its result. It lives in the inspector window, in a tree
// "tView" over the object tree and a list "lMethodList" over the object
// inspector, and the window's tool button switches between the two.
class ClassExplorer : public QObject
{
    Q_OBJECT

public:
    enum MethodKind { Procedure, Method, ClassMethod, Constructor, Destructor, ScriptProcedure };
    enum ParameterFlag { Var = 0x01, Const = 0x02, Array = 0x04, Address = 0x08, Reference = 0x10, Out = 0x20 };

    struct Parameter
    {
        int flags = 0;
        QString typeName;
    };
    struct MemberInfo
    {
        MethodKind kind = Procedure;
        bool ofObject = false;
        QList<Parameter> parameters;
        QString resultType; // empty: no result
    };

    // The lines that describe a method.
    static QStringList memberLines(const MemberInfo &info);
    // The method `member` of the registered class; false when the class has
    // no method of that name.
    static bool methodInfo(const ScriptRegistry &registry, const QString &className, const QString &member,
                           MemberInfo *info);
    // The lines shown for a member node: a method's, else "Type : Property".
    static QStringList describe(const ScriptRegistry &registry, const QString &className, const QString &member);
    // The classes shown, in registration order: registered for scripts and
    // known to the program (with its class description or as a component class).
    static QStringList explorableClasses(const ScriptRegistry &registry);

    // Prepares an inspector window: drops the designer's own windows from its
    // object tree, makes its object inspector read-only and, once per window,
    // adds the explorer and gives it the window's tool button.
    static ClassExplorer *augment(TreeInspector *inspector, TqvMainForm *mainForm);
    static ClassExplorer *of(const TreeInspector *inspector);

    QTreeWidget *tView() const { return m_view; }
    QListWidget *lMethodList() const { return m_list; }
    bool isShown() const;

    void ToggleClassExplorer();
    void ExpandClassNode(QTreeWidgetItem *node);
    void ShowMemberInfo(QTreeWidgetItem *node);

private:
    ClassExplorer(TreeInspector *inspector, TqvMainForm *mainForm);
    void fillClasses();

    QPointer<TreeInspector> m_inspector;
    QPointer<TqvMainForm> m_mainForm;
    QTreeWidget *m_view = nullptr;
    QListWidget *m_list = nullptr;
};
