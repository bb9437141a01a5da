// The registration tree control: the menu bar and its commands.

#include "axregistrationtree.h"
#include "activebar.h"
#include "barband.h"
#include "bartool.h"
#include "mousepointer.h"

#include <QLabel>

// ---------------------------------------------------------------------------
// Menus

void AXRegistrationTree::buildMenus()
{
    // Five bands are created, and the last four carry names that the title tools below use as
    // sub-band names, so each title on MainMenu opens the band of the same name.
    ActiveBar *bar = ActiveBar1;
    BarBand *mainMenu = bar->addBand(QStringLiteral("MainMenu"));
    BarBand *file = bar->addBand(QStringLiteral("File"));
    BarBand *view = bar->addBand(QStringLiteral("View"));
    BarBand *search = bar->addBand(QStringLiteral("Search"));
    BarBand *unassign = bar->addBand(QStringLiteral("UnAssign"));

    // Each title tool is added to the bar itself, not to a band, and its sub-band is set to its
    // own name, so the name passed here must equal the name of a band created above.
    const auto title = [&](qint32 id, const QString &name, const QString &caption) {
        BarTool *tool = bar->addTool(id, name);
        tool->setCaption(caption);
        tool->setSubBand(name);
        mainMenu->insert(-1, tool);
    };
    title(59395, QStringLiteral("File"), QStringLiteral("&File"));
    title(59396, QStringLiteral("View"), QStringLiteral("&View"));
    title(59397, QStringLiteral("Search"), QStringLiteral("&Search"));
    title(59398, QStringLiteral("UnAssign"), QStringLiteral("&UnAssign"));

    // Tools given an empty name here (the Open, Search and UnAssign entries) cannot be told apart
    // by name, so ActiveBar1_ToolClick dispatches them by id; RefreshMenuCaptions later replaces
    // them with tools named from the label texts.
    const auto tool = [](BarBand *band, qint32 id, const QString &name, const QString &caption) {
        band->add(id, name)->setCaption(caption);
    };
    tool(file, 57600, QStringLiteral("New"), QStringLiteral("&New"));
    tool(file, 20011, QString(), QStringLiteral("&Open1"));
    tool(file, 20012, QString(), QStringLiteral("&Open2"));
    tool(file, 57665, QStringLiteral("Close"), QStringLiteral("&Close"));
    tool(view, 6, QStringLiteral("ViewCurrent"), QStringLiteral("View Current"));
    tool(view, 7, QStringLiteral("ViewAll"), QStringLiteral("View All"));
    tool(search, 20021, QString(), QStringLiteral("&Search1"));
    tool(search, 20022, QString(), QStringLiteral("&Search2"));
    tool(unassign, 20031, QString(), QStringLiteral("UnAssign1"));
    tool(unassign, 20032, QString(), QStringLiteral("UnAssign2"));
    // The layout is recalculated and the bar repainted only once all bands are filled.
    bar->recalcLayout();
    bar->refresh();
}

// The strings "6" and "7" match the ids given to View Current and View All in buildMenus, so
// exactly one of the two gets the check mark: true marks View Current, false marks View All; a
// tool that is not found is skipped.
void AXRegistrationTree::setViewMarks(bool current)
{
    if (BarTool *tool = ActiveBar1->tool(QStringLiteral("6")))
        tool->setChecked(current);
    if (BarTool *tool = ActiveBar1->tool(QStringLiteral("7")))
        tool->setChecked(!current);
}

// New, Close and the two View tools keep fixed names and are matched by name, while the other
// tools are matched by id, because their names are empty or are rebuilt from label text.
void AXRegistrationTree::ActiveBar1_ToolClick(BarTool *tool)
{
    if (!tool)
        return;
    const QString name = tool->name();
    if (name == QLatin1String("New")) {
        RegisterSelected();
        return;
    }
    if (name == QLatin1String("Close")) {
        RaiseExit();
        return;
    }
    if (name == QLatin1String("ViewCurrent")) {
        setShowWhat(Current);
        return;
    }
    if (name == QLatin1String("ViewAll")) {
        setShowWhat(All);
        return;
    }
    switch (tool->id()) {
    case 20011:
        OpenLeftItem();
        break;
    case 20012:
        OpenRightItem();
        break;
    case 20021:
        FindInLeftTree();
        break;
    case 20022:
        FindInRightTree();
        break;
    // Unassigning acts only in the SubEventSuperEventReg mode, and any other mode ignores the
    // click; 1 is passed for the left-hand tool and 2 for the right-hand one.
    case 20031:
        if (m_RegistrationType == SubEventSuperEventReg)
            UnassignSelected(1);
        break;
    case 20032:
        if (m_RegistrationType == SubEventSuperEventReg)
            UnassignSelected(2);
        break;
    default:
        break;
    }
}

// The File, Search and UnAssign bands are rebuilt from the Label1 and Label2 texts. For example,
// with left "Trainee" and right "Class", File gets "Open Class in Trainee" and "Open Trainee in
// Class", and Search gets "Search for a Trainee" and "Search for a Class".
void AXRegistrationTree::RefreshMenuCaptions()
{
    ActiveBar *bar = ActiveBar1;
    if (!bar)
        return;
    const QString left = Label1->text();
    const QString right = Label2->text();
    const bool assigning = m_RegistrationType == SubEventSuperEventReg;

    if (BarBand *file = bar->band(QStringLiteral("File"))) {
        // After the band is emptied, New and Close are taken back from the bar and placed first
        // and last; the two Open tools between them are left out while assigning.
        file->removeAll();
        file->insert(-1, bar->tool(QStringLiteral("New")));
        if (!assigning) {
            file->add(20011, left.trimmed())->setCaption(QStringLiteral("Open ") + right + QStringLiteral(" in ") + left);
            file->add(20012, right.trimmed())->setCaption(QStringLiteral("Open ") + left + QStringLiteral(" in ") + right);
        }
        file->insert(-1, bar->tool(QStringLiteral("Close")));
    }
    if (BarBand *search = bar->band(QStringLiteral("Search"))) {
        search->removeAll();
        // The leading '2' here and '3' below keep these names apart from the Open tools, whose
        // names are the bare trimmed label texts.
        search->add(20021, QLatin1Char('2') + left.trimmed())->setCaption(QStringLiteral("Search for a ") + left);
        search->add(20022, QLatin1Char('2') + right.trimmed())->setCaption(QStringLiteral("Search for a ") + right);
    }
    if (BarBand *mainMenu = bar->band(QStringLiteral("MainMenu"))) {
        // The UnAssign title on the main menu is both hidden and disabled unless the control is in
        // assigning mode.
        for (int i = 0; i < mainMenu->count(); ++i) {
            BarTool *tool = mainMenu->tool(i);
            if (tool && tool->name() == QLatin1String("UnAssign")) {
                tool->setVisible(assigning);
                tool->setEnabled(assigning);
            }
        }
    }
    // Outside assigning mode the UnAssign band keeps its old tools, but its title above is hidden
    // and disabled, so the band cannot be reached.
    if (assigning) {
        if (BarBand *unassign = bar->band(QStringLiteral("UnAssign"))) {
            unassign->removeAll();
            unassign->setWrapTools(true);
            unassign->add(20031, QLatin1Char('3') + left.trimmed())
                ->setCaption(QStringLiteral("Unassign a ") + right + QStringLiteral(" from a ") + left);
            unassign->add(20032, QLatin1Char('3') + right.trimmed())
                ->setCaption(QStringLiteral("Unassign a ") + left + QStringLiteral(" from a ") + right);
        }
    }
    bar->recalcLayout();
    bar->refresh();
}

// The mouse pointer is reset before ExitEvent is emitted, so whatever handles the exit does not
// inherit a busy cursor.
void AXRegistrationTree::RaiseExit()
{
    MousePointer::set(MousePointer::Default);
    emit ExitEvent();
}
