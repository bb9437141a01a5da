#pragma once

#include <QDialog>

class BarManager;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

// Lets the user place command items into bars and sub-menus, give a placed
// link a caption of its own, start a group with it, or take it away again.
class BarCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    BarCustomizeDialog(BarManager *manager, QWidget *parent = nullptr);

    QListWidget *categoryList() const { return m_categories; }
    QListWidget *commandList() const { return m_commands; }
    QComboBox *containerBox() const { return m_container; }
    QListWidget *linkList() const { return m_links; }
    QLineEdit *captionEdit() const { return m_caption; }
    QCheckBox *groupBox() const { return m_group; }

    // Adds the selected command at the end of the selected container, with the
    // caption and group switch entered.
    void addSelected();
    void removeSelected();
    // Applies the caption and group switch to the selected link.
    void applyToSelected();

private:
    void fillCommands();
    void fillLinks();

    BarManager *m_manager;
    QListWidget *m_categories = nullptr;
    QListWidget *m_commands = nullptr;
    QComboBox *m_container = nullptr;
    QListWidget *m_links = nullptr;
    QLineEdit *m_caption = nullptr;
    QCheckBox *m_group = nullptr;
};
