#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "IDE Inspector": the application's object tree, a read-only inspector
// of the selected object's properties, a tool button the host may take over,
// and status panes the host writes to.
class TreeInspector : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StatusPanes = 2;

    explicit TreeInspector(QWidget *parent = nullptr);

    // Opens the one inspector window (made on first use) over the application.
    static TreeInspector *open();
    static TreeInspector *existing();

    // Rebuilds the object tree from the application's top-level windows.
    void refresh();

    QTreeWidget *objectTree() const { return m_tree; }
    QTreeWidget *propertyInspector() const { return m_properties; }
    QToolButton *toolButton() const { return m_button; }
    QStatusBar *statusBar() const { return m_status; }
    void setStatusText(int pane, const QString &text);
    QString statusText(int pane) const;

    // The object a node stands for (null when it is gone).
    QObject *objectOf(const QTreeWidgetItem *item) const;

private:
    void addObject(QObject *object, QTreeWidgetItem *parent);
    void showProperties();

    QTreeWidget *m_tree;
    QTreeWidget *m_properties;
    QToolButton *m_button;
    QStatusBar *m_status;
    QList<QLabel *> m_panes;
};
