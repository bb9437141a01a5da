#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class TwwDBNavigator;

// The design-time editor of a navigator's buttons: the buttons in order,
// with adding a custom button, deleting and moving; its user button "Add
// InfoPower Dialogs" adds the filter, locate and record-view dialog
// buttons that the navigator lacks. Titled "Editing <name>.Buttons", it
// stays on top of the designer's windows.
class NavigatorButtonsEditor : public QDialog
{
    Q_OBJECT

public:
    explicit NavigatorButtonsEditor(TwwDBNavigator *navigator, QWidget *parent = nullptr);

    // Opens the editor (not modal) and returns it; it is released when closed.
    static NavigatorButtonsEditor *open(TwwDBNavigator *navigator, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *addDialogsButton() const { return m_addDialogs; }
    // Adds the dialog buttons; returns how many were added.
    int addDialogButtons();

signals:
    // The buttons changed (the design is to be marked modified).
    void modified();

private:
    void refresh();
    void move(int step);

    QPointer<TwwDBNavigator> m_navigator;
    QListWidget *m_list;
    QPushButton *m_addDialogs;
};
