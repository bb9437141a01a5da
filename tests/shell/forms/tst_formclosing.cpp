// Closing a designed data form, Close All and the program's exit lose nothing
// without a word: a row not yet posted (or a value still being typed) is
// saved, dropped or kept as the user answers, and a design in progress ends
// and is stored.
#include "adoformtesting.h"
#include "fixturedatabase.h"
#include "baritem.h"
#include "datagridmodel.h"
#include "designstream.h"
#include "formdesigner.h"
#include "formpanel.h"
#include "messageservice.h"
#include "quorviareg.h"
#include "registry.h"
#include "tadoquery.h"
#include "tqvadoformdes.h"
#include "tqvinfogridform.h"
#include "tqvmainform.h"
#include "twwdbgrid.h"

#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The exact question a pending change raises; pendingEdit expects it as the only message, and
// refusedPostKeepsTheWindow expects it first, ahead of the database's error.
const QString SaveChanges = QStringLiteral("Save changes to the current record?");

// The three ways a window can be closed; data rows carry them as int and close() maps each one to
// the frame button, the Close All menu item or closing the main window.
enum How { FrameButton, CloseAll, Exit };
} // namespace

// Every test function, and every data row, gets its own fixture database file, a new message
// recorder and a new main window from init(); cleanup() tears them down again.
class TestFormClosing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pendingEdit_data();
    void pendingEdit();
    void refusedPostKeepsTheWindow();
    void nothingPendingAsksNothing();
    void closingWhileDesigningStoresTheDesign_data();
    void closingWhileDesigningStoresTheDesign();

private:
    // The Event form over the fixture, its grid showing the query.
    TqvADOFormDes *openEvents();
    // Reaches the grid through the form placed in the main panel; returns nullptr when that form
    // is not a TqvInfoGridForm, and callers check for that with QVERIFY.
    TwwDBGrid *gridOf(TqvADOFormDes *form) const;
    // Starts typing `text` into a cell of the first row (the editor stays open).
    QLineEdit *typeInto(TwwDBGrid *grid, const QString &field, const QString &text);
    void close(How how, TqvADOFormDes *form);
    // Reads the first field of the first row through a separate query on the database file, so it
    // shows what was written to disk, not what the open form still holds.
    QString storedValue(const QString &sql) const;

    // Holds both the per-test database files and the designs folder named in QUORVIA_DESIGNS_DIR;
    // all of it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_database;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<TqvMainForm> m_main;
};

// Runs once, before any main window exists, so the designs folder variable is already set when
// init() builds one.
void TestFormClosing::initTestCase()
{
    QuorviaReg::Register();
    QVERIFY(m_dir.isValid());
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("designs"))));
}

void TestFormClosing::init()
{
    // The old recorder is destroyed before the new one is built, so two never exist at once.
    m_messages.reset();
    m_messages = std::make_unique<MessageRecorder>();
    // Drops every stored design for the current user, so the registry check in
    // closingWhileDesigningStoresTheDesign can pass only on a design stored during that run.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    // The file name comes from the function and data tag, with spaces turned into underscores; for
    // example, pendingEdit with tag "exit, typing, no" uses "pendingEdit_exit,_typing,_no.db".
    // Rows therefore never share written data.
    m_database = m_dir.filePath(QStringLiteral("%1_%2.db")
                                    .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                         QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
    QString error;
    QVERIFY2(FixtureDatabase::create(m_database, &error), qPrintable(error));
    m_main = std::make_unique<TqvMainForm>();
    m_main->sharedConnection()->setConnectionString(FixtureDatabase::connectionString(m_database));
    m_main->show();
    // Waits for activation so focus checks such as editor->hasFocus() and the simulated keystrokes
    // reach the intended widgets.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void TestFormClosing::cleanup()
{
    // Destroyed in the reverse order of their creation.
    m_main.reset();
    m_messages.reset();
}

TqvADOFormDes *TestFormClosing::openEvents()
{
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmmnuEvent"));
    // Ordering by EventID fixes which record is row 0; the tests type into row 0 and then read
    // back EventID 10.
    form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Event ORDER BY EventID"));
    // A failed open only warns, so the test fails at a later check instead.
    if (!form->FQuery()->open())
        qWarning("%s", qPrintable(form->FQuery()->errorText()));
    return form;
}

TwwDBGrid *TestFormClosing::gridOf(TqvADOFormDes *form) const
{
    auto *gridForm = qobject_cast<TqvInfoGridForm *>(FormPanel::form(form->pnlMain()));
    return gridForm ? gridForm->qvDBGrid() : nullptr;
}

QLineEdit *TestFormClosing::typeInto(TwwDBGrid *grid, const QString &field, const QString &text)
{
    const QModelIndex cell = grid->gridModel()->index(0, grid->gridModel()->columnOfField(field));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(grid->openEditor());
    if (!editor)
        return nullptr;
    // Selecting all first makes the typed text replace the old value: "Kim" becomes "Pat", not
    // "KimPat".
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

void TestFormClosing::close(How how, TqvADOFormDes *form)
{
    switch (how) {
    case FrameButton:
        // The cast depends on the form sitting inside an MDI subwindow; closing that subwindow is
        // the same as pressing its frame button.
        qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
        break;
    case CloseAll:
        m_main->item(QStringLiteral("mnuCloseAll"))->click();
        break;
    case Exit:
        m_main->close(); // File > Exit, or the main window's own close button
        break;
    }
}

QString TestFormClosing::storedValue(const QString &sql) const
{
    TADOQuery check;
    check.setConnectionString(FixtureDatabase::connectionString(m_database));
    check.setSqlText(sql);
    if (!check.open())
        return QStringLiteral("(%1)").arg(check.errorText());
    return check.field(0)->text();
}

// 3 ways × 2 edit states × 3 answers gives 18 rows: Yes stores "Pat"; No and Cancel leave "Kim";
// only Cancel keeps the window open.
void TestFormClosing::pendingEdit_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("stillTyping"); // the value is in the cell editor, not yet in the row
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("stays");
    const QString typed = QStringLiteral("Pat");
    const QString old = QStringLiteral("Kim");
    const struct
    {
        const char *name;
        How how;
    } hows[] = {{"frame button", FrameButton}, {"close all", CloseAll}, {"exit", Exit}};
    for (const auto &h : hows) {
        for (const bool typing : {true, false}) {
            // Builds tags such as "close all, row edited, cancel".
            const QByteArray tag = QByteArray(h.name) + (typing ? ", typing" : ", row edited");
            QTest::newRow(QByteArray(tag + ", yes").constData()) << int(h.how) << typing << int(MessageService::ResultYes) << typed << false;
            QTest::newRow(QByteArray(tag + ", no").constData()) << int(h.how) << typing << int(MessageService::ResultNo) << old << false;
            QTest::newRow(QByteArray(tag + ", cancel").constData()) << int(h.how) << typing << int(MessageService::ResultCancel) << old << true;
        }
    }
}

void TestFormClosing::pendingEdit()
{
    QFETCH(int, how);
    QFETCH(bool, stillTyping);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(bool, stays);
    QPointer<TqvADOFormDes> form = openEvents();
    TwwDBGrid *grid = gridOf(form);
    QVERIFY(grid);
    QLineEdit *editor = typeInto(grid, QStringLiteral("VenueContactName"), QStringLiteral("Pat"));
    QVERIFY(editor);
    QVERIFY(editor->hasFocus());
    // Tab moves the value out of the editor into the row, leaving the query in Edit without
    // posting.
    if (!stillTyping) {
        QTest::keyClick(editor, Qt::Key_Tab); // to the next cell: the row is edited, not posted
        QVERIFY(!grid->openEditor() || grid->openEditor() != editor);
        QCOMPARE(form->FQuery()->state(), AdoDataSet::Edit);
    }
    // The answer must be queued before closing, because the question is asked during the close
    // call.
    m_messages->queueAnswer(MessageService::Result(answer));
    close(How(how), form);

    // Exactly one question in both edit states, so a value still in the editor does not raise a
    // second prompt.
    QCOMPARE(m_messages->texts(), QStringList{SaveChanges});
    QCOMPARE(m_messages->messages().constFirst().buttons, MessageService::YesNoCancel);
    QCOMPARE(m_messages->messages().constFirst().icon, MessageService::Question);
    if (stays) {
        // After Cancel, even a value that was only typed has reached the row, and the query is
        // still in Edit.
        QTest::qWait(50);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(m_main->isVisible());
        QCOMPARE(form->FQuery()->state(), AdoDataSet::Edit);
        QCOMPARE(form->FQuery()->valueOf(QStringLiteral("VenueContactName")).toString(), QStringLiteral("Pat"));
    } else if (How(how) == Exit) {
        QVERIFY(!m_main->isVisible());
    } else {
        // QTRY because deletion may be deferred; the QPointer turns null once the form is gone.
        QTRY_VERIFY(!form);
    }
    // For example, "exit, typing, yes" expects "Pat" on disk, while any "no" row expects "Kim".
    QCOMPARE(storedValue(QStringLiteral("SELECT VenueContactName FROM Event WHERE EventID = 10")), stored);
}

void TestFormClosing::refusedPostKeepsTheWindow()
{
    QPointer<TqvADOFormDes> form = openEvents();
    TwwDBGrid *grid = gridOf(form);
    QVERIFY(grid);
    // the key of another row: the database refuses the post
    QLineEdit *editor = typeInto(grid, QStringLiteral("EventID"), QStringLiteral("11"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    m_messages->queueAnswer(MessageService::ResultYes);
    close(FrameButton, form);
    // The second message is the database's refusal, shown with an Exclamation icon; only its
    // presence is checked, not its wording.
    QCOMPARE(m_messages->messages().size(), 2);
    QCOMPARE(m_messages->texts().constFirst(), SaveChanges);
    QVERIFY(!m_messages->texts().at(1).isEmpty());
    QCOMPARE(m_messages->messages().at(1).icon, MessageService::Exclamation);
    QTest::qWait(50);
    QVERIFY(form);
    QCOMPARE(form->FQuery()->state(), AdoDataSet::Edit);
    QCOMPARE(form->FQuery()->valueOf(QStringLiteral("EventID")).toInt(), 11);

    // the program's exit is held the same way; then No drops the change
    m_messages->clear();
    m_messages->queueAnswer(MessageService::ResultYes);
    // Exit is held back the same way: Yes fails again, two messages are recorded and the main
    // window stays visible.
    close(Exit, form);
    QCOMPARE(m_messages->messages().size(), 2);
    QVERIFY(m_main->isVisible());
    // No drops the change, and the frame close then goes through.
    m_messages->queueAnswer(MessageService::ResultNo);
    close(FrameButton, form);
    QTRY_VERIFY(!form);
    // A count of 2 shows that both rows still exist, so row 10's key was never changed to 11.
    QCOMPARE(storedValue(QStringLiteral("SELECT COUNT(*) FROM Event WHERE EventID IN (10, 11)")), QStringLiteral("2"));
}

void TestFormClosing::nothingPendingAsksNothing()
{
    QPointer<TqvADOFormDes> form = openEvents();
    QVERIFY(form->FQuery()->isActive());
    close(FrameButton, form);
    QTRY_VERIFY(!form);
    // The first close has finished, so a new instance of the form opens.
    form = openEvents();
    close(Exit, form);
    QVERIFY(!m_main->isVisible());
    // Neither close asked anything, because neither form had a change.
    QVERIFY(m_messages->messages().isEmpty());
}

void TestFormClosing::closingWhileDesigningStoresTheDesign_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("frame button") << int(FrameButton);
    QTest::newRow("close all") << int(CloseAll);
    QTest::newRow("exit") << int(Exit);
}

void TestFormClosing::closingWhileDesigningStoresTheDesign()
{
    QFETCH(int, how);
    QPointer<TqvADOFormDes> form = openForm(*m_main, QStringLiteral("frmmnuEvent"));
    m_main->item(QStringLiteral("mnuDesignMode"))->click();
    QVERIFY(form->FFormDesigner()->isActive());
    QVERIFY(m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    // the frame's close button is still there while the commands are not
    QVERIFY(!m_main->item(QStringLiteral("mnuCloseAll"))->isEnabled());
    QDesignerFormWindowInterface *fw = form->FFormDesigner()->formWindow();
    // With nothing selected, the cursor's current widget is the designed form itself, so the title
    // change lands on the form.
    fw->clearSelection(false);
    fw->cursor()->setProperty(QStringLiteral("windowTitle"), QStringLiteral("Classes Designed"));

    // Close All is disabled during design, so the slot is called directly.
    if (How(how) == CloseAll)
        m_main->mnuCloseAllClick(); // as a script may, while the menu is locked
    else
        close(How(how), form);

    // The form may already be deleted; if not, its design must have ended.
    QVERIFY(!form || !form->FFormDesigner()->isActive());
    QVERIFY(!m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    QVERIFY(m_messages->messages().isEmpty());
    // The design is stored under the form's name; finding the new title in its ui text proves the
    // last change was saved.
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmmnuEvent"));
    QVERIFY(stored);
    DesignData data;
    QString error;
    QVERIFY2(DesignStream::read(stored->binary, &data, &error), qPrintable(error));
    QVERIFY(data.ui.contains(QLatin1String("Classes Designed")));
    if (How(how) == Exit)
        QVERIFY(!m_main->isVisible());
    else
        QTRY_VERIFY(!form);
}

QTEST_MAIN(TestFormClosing)
#include "tst_formclosing.moc"
