/*
 * Tests TwwDBGrid and TwwDBNavigator over PersonForm's data source. init builds a fresh form and a
 * 640 by 400 grid named "qvDBGrid" bound to the source; showAt and typeInCell drive the grid from
 * the keyboard as a user would. Tab-separated field-list lines (field, width, caption, "T" for
 * read-only or "F") choose the grid's columns, and control-type lines give columns a check box or
 * another control on the form as in-place editor. Tests cover the model's contract under
 * QAbstractItemModelTester, rows following each other both ways, posting, refused values with
 * their recorded messages, and the navigator's buttons by data set state.
 */
#include "adodataset.h"
#include "datagridmodel.h"
#include "personform.h"
#include "messageservice.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "twwdbcombobox.h"
#include "twwdbgrid.h"
#include "twwdbnavigator.h"
#include "twwdbspinedit.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The grid and the navigator over a data source: field-list lines, special
// editors, editing and posting through the keyboard, the model's contract,
// and the navigator's buttons by state.
class TestDbGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modelPassesTester();
    void fieldListLines();
    void checkBoxColumn();
    void followsCurrentRowBothWays();
    void editAndPostWithKeys();
    void escapeCancels();
    void refusedPostKeepsRowAndShowsMessage();
    void refusedCellKeepsFocusAndText_data();
    void refusedCellKeepsFocusAndText();
    void customEditors();
    void navigatorButtonsByState_data();
    void navigatorButtonsByState();
    void navigatorActions();
    void navigatorNamesHintsAndCustomButton();

private:
    std::unique_ptr<PersonForm> m_form;
    QWidget *m_window = nullptr;
    TADOQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
    // Parented to the form's window, so it is deleted with the form in cleanup.
    TwwDBGrid *m_grid = nullptr;
    MessageRecorder *m_messages = nullptr;
    QString db(const QString &sql) const { return m_form->db(sql); }
    // Shows the window active, the grid with the focus on the cell given.
    void showAt(int row, int column);
    // Types into the current cell as a user does: the first key opens the
    // in-place editor, which has the focus for the rest; Enter closes it.
    void typeInCell(const QString &text);
};

// The first key goes to the grid itself and opens the in-place editor; its char is sent via
// toLatin1, so the first character must be Latin-1.
void TestDbGrid::typeInCell(const QString &text)
{
    QTest::keyClick(m_grid, text.at(0).toLatin1());
    // The open in-place editor is the QLineEdit child of the viewport.
    auto *editor = m_grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    // Return closes the editor and hands its text to the field.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // A closed editor is deleted later; sending DeferredDelete events deletes it now, so the next
    // findChild cannot find the old editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDbGrid::init()
{
    m_form = std::make_unique<PersonForm>();
    QVERIFY2(m_form->isValid(), qPrintable(m_form->error()));
    m_window = m_form->window();
    // The window and grid share the same size so the grid fills the window and enough rows are
    // visible for the keyboard tests.
    m_window->resize(640, 400);
    m_query = m_form->query();
    m_source = m_form->source();
    m_messages = &m_form->messages();
    m_grid = new TwwDBGrid(m_window);
    m_grid->setObjectName(QStringLiteral("qvDBGrid"));
    m_grid->setGeometry(0, 0, 640, 400);
    m_grid->setDataSource(m_source);
}

void TestDbGrid::cleanup()
{
    m_form.reset();
}

void TestDbGrid::showAt(int row, int column)
{
    m_window->show();
    m_window->activateWindow();
    // Keyboard tests need the window active; the focus goes to the grid before the current cell is
    // set.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->gridModel()->index(row, column));
}

void TestDbGrid::modelPassesTester()
{
    // The tester checks every change signal the model sends during the append, filter, delete,
    // refresh and close below, failing through QtTest.
    QAbstractItemModelTester tester(m_grid->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m_query->open());
    m_grid->setSelected({"Name\t20\tFamily name\tF", "Age\t5\tAge\tF"});
    QVERIFY(m_query->append());
    QVERIFY(m_query->findField(QStringLiteral("Name"))->setText(QStringLiteral("Green")));
    QVERIFY(m_query->post());
    m_query->setFilter(QStringLiteral("Member = True"));
    QVERIFY(m_query->setFiltered(true));
    QVERIFY(m_query->locate(QStringLiteral("Name"), QStringLiteral("Taylor")));
    QVERIFY(m_query->deleteRecord());
    QVERIFY(m_query->refresh());
    m_query->close();
    // A closed data set leaves the model with no rows.
    QCOMPARE(m_grid->gridModel()->rowCount(), 0);
}

void TestDbGrid::fieldListLines()
{
    QVERIFY(m_query->open());
    // No lines: every visible field, labels as captions.
    QCOMPARE(m_grid->gridModel()->columnCount(), 6);
    QCOMPARE(m_grid->gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    m_query->findField(QStringLiteral("Seen"))->setVisible(false);
    QCOMPARE(m_grid->gridModel()->columnCount(), 5);

    m_grid->setSelected({"Name\t25\tFamily name\tF", "Age\t4\tYears\tT", "Nothing\t5\tNo such field\tF", "ID\t6\tKey\tT"});
    DataGridModel *model = m_grid->gridModel();
    // Four lines but three columns, because "Nothing" names no field.
    QCOMPARE(model->columnCount(), 3);  // an unknown field gets no column
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Family name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Years"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Key"));
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("Jones"));
    // Row 3 is the fourth row, Brown, whose Age is 52.
    QCOMPARE(model->data(model->index(3, 1)).toString(), QStringLiteral("52"));
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));  // "T": read-only
    // The width of a character is the larger of the average width and the width of '0'; a column
    // is chars times that plus 8, so 25 chars at 7 pixels gives 183.
    const int charWidth = std::max(m_grid->fontMetrics().averageCharWidth(),
                                   m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    QCOMPARE(m_grid->columnWidth(0), 25 * charWidth + 8);
    // The read-only "T" line keeps its given width of 4 characters.
    QCOMPARE(m_grid->columnWidth(1), 4 * charWidth + 8);  // the width given, kept
    // Options as a designed data form sets them.
    QVERIFY(!m_grid->horizontalHeader()->isHidden());
    QCOMPARE(m_grid->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Title clicks are off by default; turning on title buttons makes a section click emit
    // titleButtonClick with the field name, "Age", not its caption "Years".
    QVERIFY(!m_grid->horizontalHeader()->sectionsClickable());
    QSignalSpy titles(m_grid, &TwwDBGrid::titleButtonClick);
    m_grid->setTitleButtons(true);
    emit m_grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(titles.value(0).value(0).toString(), QStringLiteral("Age"));
}

void TestDbGrid::checkBoxColumn()
{
    QVERIFY(m_query->open());
    m_grid->setSelected({"Name\t20\tName\tF", "Member\t5\tMember\tF"});
    // The line names the Member field and the CheckBox editor, followed by two values, True and
    // False.
    m_grid->setControlType({"Member;CheckBox;True;False"});
    DataGridModel *model = m_grid->gridModel();
    const QModelIndex member = model->index(1, 1);
    QCOMPARE(model->data(member, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A check-box cell shows no text, only the box.
    QCOMPARE(model->data(member, Qt::DisplayRole).toString(), QString());
    QVERIFY(model->flags(member) & Qt::ItemIsUserCheckable);
    // Clicking the box edits the row; leaving the row posts it.
    showAt(1, 1);
    const QRect cell = m_grid->visualRect(member);
    QStyleOptionViewItem option;
    option.rect = cell;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    // The style gives the check indicator's rectangle inside the cell, so the click lands on the
    // box itself.
    const QRect box = m_grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_grid);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QCOMPARE(model->data(member, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The click only edits the row; the table still holds 0.
    QCOMPARE(db("SELECT Member FROM Person WHERE ID = 2"), QStringLiteral("0"));
    // Leaving the row posts it, returning to Browse and storing 1.
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(db("SELECT Member FROM Person WHERE ID = 2"), QStringLiteral("1"));
    // A Boolean field without lines gets the box by itself.
    m_grid->setSelected({});
    QCOMPARE(model->data(model->index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestDbGrid::followsCurrentRowBothWays()
{
    QVERIFY(m_query->open());
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QVERIFY(m_query->locate(QStringLiteral("Name"), QStringLiteral("Brown")));
    // Moving the data set moves the grid's current row; Brown is row 3.
    QCOMPARE(m_grid->currentIndex().row(), 3);
    m_grid->setCurrentIndex(m_grid->gridModel()->index(5, 1));
    // Grid rows count from 0 and recNo from 1, so row 5 is record 6.
    QCOMPARE(m_query->recNo(), 6);
    QVERIFY(m_query->last());
    QCOMPARE(m_grid->currentIndex().row(), 6);
    // Moving to the last record keeps the current column.
    QCOMPARE(m_grid->currentIndex().column(), 1);
}

void TestDbGrid::editAndPostWithKeys()
{
    QVERIFY(m_query->open());
    m_grid->setSelected({"Name\t20\tName\tF", "Age\t5\tAge\tF"});
    showAt(1, 0);
    // Row 1 is record 2, ID 2.
    QCOMPARE(m_query->recNo(), 2);
    // Typing starts the in-place editor; Enter gives its text to the field.
    typeInCell(QStringLiteral("Jonas"));
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QCOMPARE(m_query->findField(QStringLiteral("Name"))->text(), QStringLiteral("Jonas"));
    // The field holds the new name but the table keeps "Jones" until the row is posted.
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 2"), QStringLiteral("Jones"));
    // Tab to Age, type, and leave the row: the row is posted once.
    QTest::keyClick(m_grid, Qt::Key_Tab);
    QCOMPARE(m_grid->currentIndex().column(), 1);
    typeInCell(QStringLiteral("33"));
    // Leaving the row posts both changes in one go.
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(m_query->recNo(), 3);
    QCOMPARE(db("SELECT Name || '/' || Age FROM Person WHERE ID = 2"), QStringLiteral("Jonas/33"));
    // Enter on a row in edit state posts it where it is.
    m_grid->setCurrentIndex(m_grid->gridModel()->index(2, 1));
    typeInCell(QStringLiteral("26"));
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    // Return on the grid, with no editor open, posts the row in place.
    QTest::keyClick(m_grid, Qt::Key_Return);
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 3"), QStringLiteral("26"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestDbGrid::escapeCancels()
{
    QVERIFY(m_query->open());
    showAt(0, 1);
    typeInCell(QStringLiteral("Other"));
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QTest::keyClick(m_grid, Qt::Key_Escape);
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(m_grid->gridModel()->data(m_grid->gridModel()->index(0, 1)).toString(), QStringLiteral("Smith"));
}

void TestDbGrid::refusedPostKeepsRowAndShowsMessage()
{
    QVERIFY(m_query->open());
    m_grid->setSelected({"Name\t20\tName\tF", "Age\t5\tAge\tF"});
    showAt(0, 1);
    typeInCell(QStringLiteral("-4"));
    QTest::keyClick(m_grid, Qt::Key_Down);
    // The Age CHECK constraint refuses -4, so the move down is undone; QTRY waits for the grid to
    // come back to row 0.
    QTRY_COMPARE(m_grid->currentIndex().row(), 0);  // back on the row that could not be posted
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QCOMPARE(m_query->recNo(), 1);
    QCOMPARE(m_messages->messages().size(), 1);
    QVERIFY2(m_messages->texts().value(0).contains(QStringLiteral("CHECK constraint failed")),
             qPrintable(m_messages->texts().value(0)));
    QCOMPARE(m_messages->messages().value(0).icon, MessageService::Exclamation);
    // The table keeps the old Age of 40.
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 1"), QStringLiteral("40"));
    // A bad number is refused before it reaches the row.
    m_messages->clear();
    typeInCell(QStringLiteral("abc"));
    QCOMPARE(m_messages->messages().size(), 1);
    QVERIFY(m_messages->texts().value(0).contains(QStringLiteral("not a valid value")));
    // "abc" is refused when the editor hands it to the field, so the field keeps the pending -4.
    QCOMPARE(m_query->findField(QStringLiteral("Age"))->text(), QStringLiteral("-4"));
}

void TestDbGrid::refusedCellKeepsFocusAndText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");    // refused by the field
    QTest::addColumn<int>("leaveKey");     // how the user leaves the cell
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<QVariant>("stored");
    // 31 February 2027 does not exist; the correction is typed in ISO form and stored as 28
    // February.
    QTest::newRow("no such date, tab") << "Born" << "31/02/2027" << int(Qt::Key_Tab) << "2027-02-28"
                                       << QVariant(QDate(2027, 2, 28));
    QTest::newRow("no number, tab") << "Age" << "XYZ" << int(Qt::Key_Tab) << "33" << QVariant(33);
    QTest::newRow("no number, back tab") << "Age" << "XYZ" << int(Qt::Key_Backtab) << "34" << QVariant(34);
    // "5x" checks that a value beginning with a digit is refused too, here when leaving with
    // Return.
    QTest::newRow("no number, enter") << "Age" << "5x" << int(Qt::Key_Return) << "35" << QVariant(35);
    QTest::newRow("no number, row below") << "Age" << "XYZ" << int(Qt::Key_Down) << "36" << QVariant(36);
}

void TestDbGrid::refusedCellKeepsFocusAndText()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    QFETCH(QString, corrected);
    QFETCH(QVariant, stored);
    const auto storedValue = [&] {
        // Reads the field in row 1 and converts it to the same type as the expected value, so a
        // date and an int both compare as QVariant.
        const QVariant value = m_query->valueAt(1, m_query->findField(field));
        return stored.typeId() == QMetaType::QDate ? QVariant(value.toDate()) : QVariant(value.toInt());
    };
    QVERIFY(m_query->open());
    m_grid->setSelected({"Name\t20\tName\tF", "Born\t12\tBorn\tF", "Age\t5\tAge\tF"});
    // columnOfField maps the field name to its grid column in the three-column list above.
    const QModelIndex cell = m_grid->gridModel()->index(1, m_grid->gridModel()->columnOfField(field));
    showAt(cell.row(), cell.column());
    QTest::keyClick(m_grid, typed.at(0).toLatin1());
    // QPointer becomes null if the editor is deleted, so the checks below can tell a kept editor
    // from a replaced one.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(m_grid->openEditor());
    QVERIFY(editor);
    QTest::keyClicks(editor, typed.mid(1));
    QTest::keyClick(editor, Qt::Key(leaveKey));
    QCoreApplication::processEvents();

    // refused: the message, and the cell keeps its editor, its text and the focus
    QVERIFY2(m_messages->messages().size() == 1, qPrintable(m_messages->texts().join(QLatin1String(" | "))));
    QCOMPARE(m_messages->messages().constFirst().icon, MessageService::Exclamation);
    QVERIFY(editor);
    QCOMPARE(m_grid->openEditor(), editor.data());
    QCOMPARE(editor->text(), typed);
    QVERIFY(editor->hasFocus());
    QCOMPARE(m_grid->currentIndex(), cell);
    // what is typed next reaches that cell; nothing goes missing
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(editor->text(), typed + QLatin1Char('7'));
    // another cell clicked: the refused one keeps the focus
    m_messages->clear();
    m_grid->setCurrentIndex(m_grid->gridModel()->index(3, 0));
    QCoreApplication::processEvents();
    QVERIFY(editor);
    // A move to another cell is undone; the grid returns to the refused cell and the data set
    // stays on record 2.
    QTRY_COMPARE(m_grid->currentIndex(), cell);
    QVERIFY(editor->hasFocus());
    QCOMPARE(m_query->recNo(), 2);

    // put right, it goes to the field and the editor closes
    m_messages->clear();
    editor->selectAll();
    QTest::keyClicks(editor, corrected);
    // The corrected value passes: no message, the field holds it, and the editor closes.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(m_messages->messages().isEmpty());
    QCOMPARE(storedValue(), stored);
    QVERIFY(m_grid->openEditor() != editor.data());

    // a refused value abandoned with Escape: the field keeps its value
    m_grid->setCurrentIndex(cell);
    // 'Q' opens a new editor with a value neither field accepts; Tab then refuses it with one
    // message.
    QTest::keyClick(m_grid, 'Q');
    editor = qobject_cast<QLineEdit *>(m_grid->openEditor());
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    QVERIFY2(m_messages->messages().size() == 1, qPrintable(m_messages->texts().join(QLatin1String(" | "))));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Escape closes the editor without writing, so the field keeps the value stored above.
    QVERIFY(!m_grid->openEditor());
    QCOMPARE(storedValue(), stored);
}

void TestDbGrid::customEditors()
{
    // The combo and spin editors are hidden controls on the form; control-type lines pick them as
    // in-place editors by object name.
    auto *combo = new TwwDBComboBox(m_window);
    combo->setObjectName(QStringLiteral("wwDBComboBox1"));
    combo->setItems({"Smith", "Jones", "Brown"});
    combo->hide();
    auto *spin = new TwwDBSpinEdit(m_window);
    spin->setObjectName(QStringLiteral("wwDBSpinEdit1"));
    spin->setMinValue(0);
    spin->setMaxValue(120);
    spin->hide();
    QVERIFY(m_query->open());
    m_grid->setSelected({"Name\t20\tName\tF", "Age\t5\tAge\tF"});
    m_grid->setControlType({"Name;CustomEdit;wwDBComboBox1", "Age;CustomEdit;wwDBSpinEdit1"});
    showAt(4, 0);
    m_grid->edit(m_grid->currentIndex());
    auto *comboEditor = m_grid->viewport()->findChild<QComboBox *>();
    QVERIFY(comboEditor);
    QCOMPARE(comboEditor->count(), 3);
    // The editor shows the row's "Taylor" though it is not among the three items.
    QCOMPARE(comboEditor->currentText(), QStringLiteral("Taylor"));
    comboEditor->setCurrentIndex(2);
    // Tab hands the choice to the field and moves to the Age column, opening its editor.
    QTest::keyClick(comboEditor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(m_query->findField(QStringLiteral("Name"))->text(), QStringLiteral("Brown"));
    // Tab went on to the next column's editor.
    QCOMPARE(m_grid->currentIndex(), m_grid->gridModel()->index(4, 1));
    auto *spinEditor = m_grid->viewport()->findChild<QDoubleSpinBox *>();
    QVERIFY(spinEditor);
    // The in-place spin box takes the maximum of 120 from the spin editor named in the line.
    QCOMPARE(spinEditor->maximum(), 120.0);
    QCOMPARE(spinEditor->value(), 19.0);
    // Up raises 19 to 20; Return hands it over and post writes "Brown/20".
    QTest::keyClick(spinEditor, Qt::Key_Up);
    QTest::keyClick(spinEditor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Name || '/' || Age FROM Person WHERE ID = 5"), QStringLiteral("Brown/20"));
}

void TestDbGrid::navigatorButtonsByState_data()
{
    QTest::addColumn<QString>("situation");
    // One letter per enabled button, in the navigator's button order; a missing letter means
    // disabled.
    QTest::addColumn<QString>("enabled");  // initials of the enabled standard buttons, in order
    // F first, p prior page, P prior, N next, n next page, L last, I insert, D delete, E edit,
    // S post, C cancel, R refresh, f filter, l locate
    QTest::newRow("closed") << "closed" << "";
    // On the first row First, prior page, Prior, Post and Cancel are off, leaving "NnLIDERfl".
    QTest::newRow("browse, first row") << "first" << "NnLIDERfl";
    QTest::newRow("browse, middle row") << "middle" << "FpPNnLIDERfl";
    QTest::newRow("browse, last row") << "last" << "FpPIDERfl";
    // Edit on a row that is not last: all movers stay enabled, Post and Cancel come on, Edit and
    // Refresh go off.
    QTest::newRow("edit") << "edit" << "FpPNnLIDSCfl";
    QTest::newRow("insert before the first row") << "insert" << "NnLIDSCfl";
    QTest::newRow("append") << "append" << "FpPIDSCfl";
    // A read-only result has no Insert, Delete or Edit.
    QTest::newRow("read-only query") << "readonly" << "NnLRfl";
    QTest::newRow("empty") << "empty" << "IRfl";
}

void TestDbGrid::navigatorButtonsByState()
{
    QFETCH(QString, situation);
    QFETCH(QString, enabled);
    TwwDBNavigator nav(m_window);
    nav.setDataSource(m_source);
    if (situation == QLatin1String("readonly"))
        m_query->setSqlText(QStringLiteral("SELECT Name, COUNT(*) AS N FROM Person GROUP BY Name"));
    if (situation == QLatin1String("empty"))
        m_query->setSqlText(QStringLiteral("SELECT * FROM Person WHERE ID < 0"));
    if (situation != QLatin1String("closed"))
        QVERIFY(m_query->open());
    if (situation == QLatin1String("middle"))
        m_query->setRecNo(3);
    if (situation == QLatin1String("last") || situation == QLatin1String("edit"))
        QVERIFY(m_query->last());
    if (situation == QLatin1String("edit"))
        QVERIFY(m_query->prior() && m_query->edit());
    if (situation == QLatin1String("insert"))
        QVERIFY(m_query->insert());
    if (situation == QLatin1String("append"))
        QVERIFY(m_query->append());
    const QString initials = QStringLiteral("FpPNnLIDESCRfl");
    QString got;
    const QList<TwwNavButton *> buttons = nav.buttons();
    // The default navigator has 14 standard buttons, matching the 14 initials.
    QCOMPARE(buttons.size(), 14);
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isEnabled())
            got += initials.at(i);
    QCOMPARE(got, enabled);
}

void TestDbGrid::navigatorActions()
{
    TwwDBNavigator nav(m_window);
    nav.setDataSource(m_source);
    QVERIFY(m_query->open());
    auto click = [&nav](TwwNavButton::Style s) { nav.button(s)->click(); };
    click(TwwNavButton::nbsNextPage);
    // Next page moves ten records but stops at record 7, the last.
    QCOMPARE(m_query->recNo(), 7);  // ten forward, stopped at the end
    click(TwwNavButton::nbsPrior);
    QCOMPARE(m_query->recNo(), 6);
    click(TwwNavButton::nbsFirst);
    QCOMPARE(m_query->recNo(), 1);
    click(TwwNavButton::nbsEdit);
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QVERIFY(m_query->findField(QStringLiteral("Age"))->setValue(-3));
    // Age -3 breaks the CHECK constraint: Post records one message and leaves the row in Edit.
    click(TwwNavButton::nbsPost);  // refused: message, row kept
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QCOMPARE(m_messages->messages().size(), 1);
    click(TwwNavButton::nbsCancel);
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    click(TwwNavButton::nbsInsert);
    QCOMPARE(m_query->state(), AdoDataSet::Insert);
    QVERIFY(m_query->findField(QStringLiteral("Name"))->setText(QStringLiteral("Gray")));
    click(TwwNavButton::nbsPost);
    QCOMPARE(db("SELECT COUNT(*) FROM Person WHERE Name = 'Gray'"), QStringLiteral("1"));
    // Delete asks first; No keeps the row.
    m_messages->clear();
    // The queued answer replies to the next question the navigator asks, here the delete
    // confirmation.
    m_messages->queueAnswer(MessageService::ResultNo);
    click(TwwNavButton::nbsDelete);
    QCOMPARE(m_messages->texts(), QStringList{"Delete record?"});
    QCOMPARE(db("SELECT COUNT(*) FROM Person WHERE Name = 'Gray'"), QStringLiteral("1"));
    m_messages->queueAnswer(MessageService::ResultYes);
    click(TwwNavButton::nbsDelete);
    QCOMPARE(db("SELECT COUNT(*) FROM Person WHERE Name = 'Gray'"), QStringLiteral("0"));
    // Bookmarks.
    nav.setButtonStyles({TwwNavButton::nbsSaveBookmark, TwwNavButton::nbsRestoreBookmark});
    m_query->setRecNo(3);
    QVERIFY(!nav.button(TwwNavButton::nbsRestoreBookmark)->isEnabled());
    click(TwwNavButton::nbsSaveBookmark);
    QVERIFY(m_query->first());
    QVERIFY(nav.button(TwwNavButton::nbsRestoreBookmark)->isEnabled());
    click(TwwNavButton::nbsRestoreBookmark);
    QCOMPARE(m_query->recNo(), 3);
}

void TestDbGrid::navigatorNamesHintsAndCustomButton()
{
    TwwDBNavigator nav(m_window);
    nav.setObjectName(QStringLiteral("wwDBNavigator1"));
    nav.setDataSource(m_source);
    const QStringList hints = {"Move to first record", "Move backward 10 records", "Move to prior record",
                               "Move to next record", "Move forward 10 records", "Move to last record",
                               "Insert new record", "Delete current record", "Edit current record",
                               "Post changes of current record", "Cancel changes made to current record",
                               "Refresh the contents of the dataset", "Filter the dataset", "Locate a specific record"};
    QStringList got;
    for (TwwNavButton *b : nav.buttons()) {
        got.append(b->hint());
        // While hints are shown, each tooltip is the button's hint.
        QCOMPARE(b->toolTip(), b->hint());
        // With the query closed, each of the 14 buttons is disabled.
        QVERIFY(!b->isEnabled());  // closed: all off
    }
    QCOMPARE(got, hints);
    // Each button's object name is the navigator's name plus a name for its style.
    QCOMPARE(nav.buttons().at(0)->objectName(), QStringLiteral("wwDBNavigator1First"));
    QCOMPARE(nav.buttons().at(12)->objectName(), QStringLiteral("wwDBNavigator1FilterDialog"));
    // Auto-repeat: the movers repeat, 500 ms then every 100 ms.
    QVERIFY(nav.button(TwwNavButton::nbsNext)->autoRepeat());
    QVERIFY(!nav.button(TwwNavButton::nbsFirst)->autoRepeat());
    QCOMPARE(nav.button(TwwNavButton::nbsNext)->autoRepeatDelay(), 500);
    QCOMPARE(nav.button(TwwNavButton::nbsNext)->autoRepeatInterval(), 100);
    nav.setShowHint(false);
    // Turning hints off clears the tooltip but keeps the hint text.
    QCOMPARE(nav.button(TwwNavButton::nbsNext)->toolTip(), QString());
    QCOMPARE(nav.button(TwwNavButton::nbsNext)->hint(), QStringLiteral("Move to next record"));

    // A custom button: glyph, hint, its click to the host; its state is the host's.
    QPixmap glyph(16, 16);
    glyph.fill(Qt::red);
    // Adds a 15th button of custom style with its own hint and glyph.
    TwwNavButton *record = nav.addButton(TwwNavButton::nbsCustom, QStringLiteral("View Current Record"), QIcon(glyph));
    record->setObjectName(QStringLiteral("wwDBNavigator1Record"));
    QCOMPARE(nav.buttons().size(), 15);
    QSignalSpy clicks(&nav, &TwwDBNavigator::clicked);
    record->setEnabled(false);
    QVERIFY(m_query->open());
    // Opening the query does not change a custom button's enabled state; it stays as the host set
    // it.
    QVERIFY(!record->isEnabled());
    record->setEnabled(true);
    const int before = m_query->recNo();
    // The click emits clicked with the button itself and does not move the data set.
    record->click();
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.value(0).value(0).value<TwwNavButton *>(), record);
    QCOMPARE(m_query->recNo(), before);
    QCOMPARE(record->hint(), QStringLiteral("View Current Record"));
    QVERIFY(!record->glyph().isNull());
    QCOMPARE(record->objectName(), QStringLiteral("wwDBNavigator1Record"));
}

// Expands to main(), which runs the private slots of TestDbGrid.
QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
