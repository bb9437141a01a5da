#pragma once

#include <QDialog>
#include <QHash>

class DesignCollection;
class QFormLayout;
class QListWidget;
class QPushButton;

// Edits the items of a collection property: a list of the items by caption
// with Add, Delete, Up and Down, and the properties of the chosen item. It
// works on the collection it is given; the caller hands it a copy and keeps
// the result only when the dialog is accepted.
class CollectionEditor : public QDialog
{
    Q_OBJECT
public:
    CollectionEditor(DesignCollection *collection, const QString &title, QWidget *parent = nullptr);

    QListWidget *itemList() const { return m_list; }
    // The editor of a property of the current item (null when none is chosen).
    QWidget *editor(const QString &property) const { return m_editors.value(property); }

    void addItem();
    void deleteItem();
    void moveItem(int by);

private:
    void fill(int current);
    void showItem(int row);
    void updateCaption(int row);

    DesignCollection *m_collection;
    QListWidget *m_list;
    QWidget *m_page;
    QFormLayout *m_form = nullptr;
    QPushButton *m_delete;
    QPushButton *m_up;
    QPushButton *m_down;
    QHash<QString, QWidget *> m_editors;
};
