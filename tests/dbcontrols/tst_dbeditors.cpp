/*
 * Tests data-aware single-field editors and small dialogs against a PersonForm fixture, which
 * supplies the window, connection, query, data source and a message recorder. Each test builds
 * controls parented to the window, binds them to the shared data source and a field, opens the
 * query, then moves rows or changes values. It checks both what the control shows and what db()
 * reads back from the Person table. Modal dialogs are driven through ModalRunner::setHook, whose
 * callback receives the dialog and clicks or types in place of a user. Data-driven cases pair a
 * *_data slot with QFETCH.
 */
#include "adodataset.h"
#include "datafield.h"
#include "personform.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tadotable.h"
#include "tdatasource.h"
#include "twwcheckbox.h"
#include "twwdatainspector.h"
#include "twwdbcombobox.h"
#include "twwdbcombodlg.h"
#include "twwdbdatetimepicker.h"
#include "twwdbedit.h"
#include "twwdblookupcombo.h"
#include "twwdblookupcombodlg.h"
#include "twwdbmonthcalendar.h"
#include "twwdbnavigator.h"
#include "twwdbrichedit.h"
#include "twwdbspinedit.h"
#include "twwincrementalsearch.h"
#include "twwintl.h"
#include "twwkeycombo.h"
#include "twwlookupdialog.h"
#include "twwmemodialog.h"
#include "twwsearchdialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

// The single-field editors and the smaller dialogs: each shows the current
// row, follows scrolling and writes what the user changes.
class TestDbEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editWithMask();
    void comboAndSpin();
    void dateEditors();
    void richEditAndComboDialog();
    void lookupCombo();
    void lookupComboDialog();
    void incrementalSearchAndKeyCombo();
    void dataInspector();
    void memoAndSearchDialogs();
    void internationalSettings();
    void controlGoesQuietly_data();
    void controlGoesQuietly();
    void comboDialogGoesWithoutWriting();
    void firstKeyStartsEditing_data();
    void firstKeyStartsEditing();

private:
    // Owns the fixture; the raw pointers below point into it and are valid only until cleanup
    // resets it.
    std::unique_ptr<PersonForm> m_form;
    QWidget *m_window = nullptr;
    TADOConnection *m_conn = nullptr;
    TADOQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Runs SQL through the form and returns the result as text, so checks compare against strings
    // such as "1994-06-08", "0" or "Brown/32".
    QString db(const QString &sql) const { return m_form->db(sql); }
};

// QtTest calls this before every test function, so each test starts with a fresh form and a closed
// query; a failed QVERIFY2 reports the form's error text.
void TestDbEditors::init()
{
    m_form = std::make_unique<PersonForm>();
    QVERIFY2(m_form->isValid(), qPrintable(m_form->error()));
    m_window = m_form->window();
    m_conn = m_form->connection();
    m_query = m_form->query();
    m_source = m_form->source();
    m_messages = &m_form->messages();
}

void TestDbEditors::cleanup()
{
    // Clears the dialog hook first so that a hook installed by one test cannot act on dialogs
    // shown in the next; then the form and every control parented to its window go.
    ModalRunner::setHook({});
    m_form.reset();
}

void TestDbEditors::editWithMask()
{
    auto *edit = new TwwDBEdit(m_window);
    edit->setDataSource(m_source);
    edit->setDataField(QStringLiteral("Born"));
    // While the query is closed the edit box is disabled; opening the query enables it.
    QVERIFY(!edit->isEnabled());  // closed
    QVERIFY(m_query->open());
    QVERIFY(edit->isEnabled());
    // Without a mask a date shows in the form the grid shows it in.
    QCOMPARE(edit->text(), QLocale().toString(QDate(1985, 2, 3), DataField::dateForm()));
    // Moves to the second row, ID 2, which the later db() check reads back.
    QVERIFY(m_query->next());
    QCOMPARE(edit->text(), QLocale().toString(QDate(1994, 6, 7), DataField::dateForm()));
    // A mask laid out for ISO dates shows the ISO form.
    edit->setEditMask(QStringLiteral("0000-00-00;1;_"));
    // The test expects the edit mask "0000-00-00;1;_" to become the Qt input mask "9999-99-99;_",
    // and the shown text to switch to the ISO form.
    QCOMPARE(edit->inputMask(), QStringLiteral("9999-99-99;_"));
    QCOMPARE(edit->text(), QStringLiteral("1994-06-07"));
    // A half-filled mask is refused and nothing changes.
    edit->setText(QStringLiteral("1994-06"));
    // The incomplete text is refused: commit returns false, the data set stays in Browse and
    // exactly one message is recorded.
    QVERIFY(!edit->commit());
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(m_messages->texts(), QStringList{"Invalid input value. Use escape key to abandon changes."});
    edit->setText(QStringLiteral("1994-06-08"));
    // A complete date commits and puts the data set into Edit; only the post below writes it to
    // the table.
    QVERIFY(edit->commit());
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Born FROM Person WHERE ID = 2"), QStringLiteral("1994-06-08"));
    // A read-only query: the box cannot be changed.
    m_query->setSqlText(QStringLiteral("SELECT Name, COUNT(*) AS N FROM Person GROUP BY Name"));
    QVERIFY(m_query->open());
    edit->setDataField(QStringLiteral("Name"));
    QVERIFY(edit->isReadOnly());
}

void TestDbEditors::comboAndSpin()
{
    auto *combo = new TwwDBComboBox(m_window);
    combo->setItems({"Smith", "Jones", "Brown"});
    combo->setStyle(TwwDBComboBox::csDropDownList);
    combo->setDataSource(m_source);
    combo->setDataField(QStringLiteral("Name"));
    // No drop-down count was set, so 8 is the value the control starts with.
    QCOMPARE(combo->dropDownCount(), 8);
    auto *spin = new TwwDBSpinEdit(m_window);
    spin->setMinValue(0);
    spin->setMaxValue(120);
    spin->setDataSource(m_source);
    spin->setDataField(QStringLiteral("Age"));
    QVERIFY(m_query->open());
    QCOMPARE(combo->currentText(), QStringLiteral("Smith"));
    QCOMPARE(spin->value(), 40.0);
    // Bounds 0 and 120 are whole numbers and the test expects no decimals for the integer Age
    // field.
    QCOMPARE(spin->decimals(), 0);
    QVERIFY(m_query->next());
    QCOMPARE(combo->currentText(), QStringLiteral("Jones"));
    QCOMPARE(spin->value(), 31.0);
    // Choosing an item writes the field at once, with no commit call; index 2 is "Brown" in the
    // item list.
    combo->setCurrentIndex(2);  // Brown
    QCOMPARE(m_query->findField(QStringLiteral("Name"))->text(), QStringLiteral("Brown"));
    spin->setValue(32);
    // The spin editor writes its value on editingFinished, so the test emits that signal instead
    // of moving the focus away.
    emit spin->editingFinished();
    QVERIFY(m_query->post());
    // Name and Age are joined with '/' so both written values are checked in one query.
    QCOMPARE(db("SELECT Name || '/' || Age FROM Person WHERE ID = 2"), QStringLiteral("Brown/32"));
}

void TestDbEditors::dateEditors()
{
    auto *picker = new TwwDBDateTimePicker(m_window);
    picker->setDataSource(m_source);
    picker->setDataField(QStringLiteral("Born"));
    auto *calendar = new TwwDBMonthCalendar(m_window);
    calendar->setDataSource(m_source);
    calendar->setDataField(QStringLiteral("Born"));
    QVERIFY(m_query->open());
    QCOMPARE(picker->date(), QDate(1985, 2, 3));
    QCOMPARE(calendar->selectedDate(), QDate(1985, 2, 3));
    QVERIFY(m_query->next());
    QCOMPARE(calendar->selectedDate(), QDate(1994, 6, 7));
    // A click on the calendar writes 9 June to the Born field; the picker, bound to the same
    // field, then shows it too.
    emit calendar->clicked(QDate(1994, 6, 9));
    QCOMPARE(picker->date(), QDate(1994, 6, 9));  // the picker follows the field
    picker->setDate(QDate(1994, 6, 10));
    // The picker's own change reaches the field only through commit.
    QVERIFY(picker->commit());
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Born FROM Person WHERE ID = 2"), QStringLiteral("1994-06-10"));
    // A time field.
    picker->setKind(TwwDBDateTimePicker::dtkTime);
    picker->setDataField(QStringLiteral("Seen"));
    QVERIFY(m_query->first());
    QCOMPARE(picker->time(), QTime(10, 0));
}

void TestDbEditors::richEditAndComboDialog()
{
    auto *rich = new TwwDBRichEdit(m_window);
    rich->setDataSource(m_source);
    rich->setDataField(QStringLiteral("Name"));
    auto *dlg = new TwwDBComboDlg(m_window);
    dlg->setDataSource(m_source);
    dlg->setDataField(QStringLiteral("Name"));
    QVERIFY(m_query->open());
    QCOMPARE(rich->toPlainText(), QStringLiteral("Smith"));
    QCOMPARE(dlg->text(), QStringLiteral("Smith"));
    rich->setPlainText(QStringLiteral("Smythe"));
    // The rich edit's commit writes the field; the combo dialog, bound to the same field, shows
    // the new text without being touched.
    QVERIFY(rich->commit());
    QCOMPARE(dlg->text(), QStringLiteral("Smythe"));
    // The button raises the host's dialog, which sets the text.
    connect(dlg, &TwwDBComboDlg::customDlg, dlg, [dlg] { dlg->setText(QStringLiteral("Smyth")); });
    // The click emits customDlg, the lambda sets "Smyth", and that text reaches the field without
    // a commit, as the rich edit shows.
    dlg->button()->click();
    QCOMPARE(rich->toPlainText(), QStringLiteral("Smyth"));
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 1"), QStringLiteral("Smyth"));
}

void TestDbEditors::lookupCombo()
{
    // The course of a person: the lookup shows titles, stores keys.
    TADOQuery courses;
    courses.setConnection(m_conn);
    courses.setSqlText(QStringLiteral("SELECT CourseID, Title FROM Course ORDER BY Title"));
    QVERIFY(courses.open());
    auto *lookup = new TwwDBLookupCombo(m_window);
    lookup->setLookupTable(&courses);
    lookup->setLookupField(QStringLiteral("CourseID"));
    // The Selected line uses the same tab-separated form as the grid's field lists: field, width,
    // caption and read-only flag.
    lookup->setSelected({"Title\t20\tTitle\tF"});
    lookup->setDataSource(m_source);
    lookup->setDataField(QStringLiteral("Age"));  // a number field to hold a course key
    QVERIFY(m_query->open());
    // Two courses, ordered by title, so item 0 is "Fire safety".
    QCOMPARE(lookup->count(), 2);
    QCOMPARE(lookup->itemText(0), QStringLiteral("Fire safety"));
    QCOMPARE(lookup->currentIndex(), -1);  // 40 is no course
    // displayFor maps a key to its title whatever the current item is; key 1 gives "First aid".
    QCOMPARE(lookup->displayFor(1), QStringLiteral("First aid"));
    lookup->setCurrentIndex(0);
    // Setting the index alone does not write; the activated signal does, storing the key of "Fire
    // safety", CourseID 2, in Age.
    emit lookup->activated(0);
    QCOMPARE(m_query->findField(QStringLiteral("Age"))->value().toInt(), 2);
    QCOMPARE(lookup->currentText(), QStringLiteral("Fire safety"));
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 1"), QStringLiteral("2"));
}

void TestDbEditors::lookupComboDialog()
{
    TADOTable courses;
    courses.setConnection(m_conn);
    courses.setTableName(QStringLiteral("Course"));
    QVERIFY(courses.open());
    auto *lookup = new TwwDBLookupComboDlg(m_window);
    lookup->setLookupTable(&courses);
    lookup->setLookupField(QStringLiteral("CourseID"));
    lookup->setSelected({"Title\t20\tTitle\tF"});
    lookup->setDataSource(m_source);
    lookup->setDataField(QStringLiteral("Age"));
    QVERIFY(m_query->open());
    // The hook plays the user: it checks the dialog's title, types into the search box named
    // LookupSearch and presses OK.
    ModalRunner::setHook([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Lookup"));
        auto *search = d->findChild<QLineEdit *>(QStringLiteral("LookupSearch"));
        QTest::keyClicks(search, QStringLiteral("fir"));  // first row whose title begins so
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    lookup->button()->click();
    // Both titles begin with "fir"; key 1, "First aid", is the one stored, though "Fire safety"
    // sorts first by title.
    QCOMPARE(m_query->findField(QStringLiteral("Age"))->value().toInt(), 1);
    // The control's text shows the stored key, not the title.
    QCOMPARE(lookup->text(), QStringLiteral("1"));
    // Cancel changes nothing.
    QVERIFY(m_query->cancel());
    ModalRunner::setHook([](QDialog *d) { d->reject(); });
    // With the dialog rejected, lookup() returns false and leaves the data set in Browse.
    QVERIFY(!lookup->lookup());
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
}

void TestDbEditors::incrementalSearchAndKeyCombo()
{
    auto *search = new TwwIncrementalSearch(m_window);
    search->setDataSource(m_source);
    auto *keys = new TwwKeyCombo(m_window);
    keys->setDataSource(m_source);
    keys->setSearchControl(search);
    QVERIFY(m_query->open());
    // The key combo lists one entry per field of the query, six here.
    QCOMPARE(keys->count(), 6);
    keys->setCurrentIndex(keys->findText(QStringLiteral("Name")));
    // Choosing a field in the key combo sets that field as the incremental search's search field.
    QCOMPARE(search->searchField(), QStringLiteral("Name"));
    // "t" moves the data set to the first name beginning with it, Taylor at ID 5.
    QTest::keyClicks(search, QStringLiteral("t"));
    QCOMPARE(m_query->valueOf(QStringLiteral("ID")).toInt(), 5);  // Taylor
    QTest::keyClicks(search, QStringLiteral("x"));  // "tx": none, the row stays
    QCOMPARE(m_query->valueOf(QStringLiteral("ID")).toInt(), 5);
    search->clear();
    // "Smith" at ID 1 is shorter than "smithe", so the search passes it and lands on ID 3.
    QTest::keyClicks(search, QStringLiteral("SMITHE"));
    QCOMPARE(m_query->valueOf(QStringLiteral("ID")).toInt(), 3);
}

void TestDbEditors::dataInspector()
{
    auto *inspector = new TwwDataInspector(m_window);
    inspector->setDataSource(m_source);
    // With the query closed the inspector has no rows; once opened it has one row per field, field
    // name in column 0 and value in column 1.
    QCOMPARE(inspector->rowCount(), 0);
    QVERIFY(m_query->open());
    QCOMPARE(inspector->rowCount(), 6);
    QCOMPARE(inspector->item(1, 0)->text(), QStringLiteral("Name"));
    QCOMPARE(inspector->item(1, 1)->text(), QStringLiteral("Smith"));
    QVERIFY(m_query->next());
    QCOMPARE(inspector->item(1, 1)->text(), QStringLiteral("Jones"));
    // Editing the value cell of row 2 (Age) writes the field and puts the data set into Edit.
    inspector->item(2, 1)->setText(QStringLiteral("35"));
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 2"), QStringLiteral("35"));
    // "old" is not a number: one message is recorded and the cell goes back to the stored 35.
    inspector->item(2, 1)->setText(QStringLiteral("old"));
    QCOMPARE(m_messages->messages().size(), 1);
    QCOMPARE(inspector->item(2, 1)->text(), QStringLiteral("35"));
}

void TestDbEditors::memoAndSearchDialogs()
{
    QVERIFY(m_query->open());
    TwwMemoDialog memo(m_window);
    memo.setDataSource(m_source);
    memo.setDataField(QStringLiteral("Name"));
    // The hook checks that the memo editor named MemoText shows the field, replaces it with two
    // lines and presses OK.
    ModalRunner::setHook([](QDialog *d) {
        auto *text = d->findChild<QPlainTextEdit *>(QStringLiteral("MemoText"));
        QCOMPARE(text->toPlainText(), QStringLiteral("Smith"));
        text->setPlainText(QStringLiteral("Smith\nsecond line"));
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // execute returns true on OK and writes the edited text, newline included, to the field; post
    // stores it.
    QVERIFY(memo.execute());
    QVERIFY(m_query->post());
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 1"), QStringLiteral("Smith\nsecond line"));

    TwwSearchDialog search(m_window);
    search.setDataSource(m_source);
    search.setSearchField(QStringLiteral("Name"));
    ModalRunner::setHook([](QDialog *d) {
        QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("SearchValue")), QStringLiteral("wh"));
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // OK after typing "wh" leaves the data set on ID 7.
    QVERIFY(search.execute());
    QCOMPARE(m_query->valueOf(QStringLiteral("ID")).toInt(), 7);
    // Cancel goes back to where the search started.
    ModalRunner::setHook([](QDialog *d) {
        QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("SearchValue")), QStringLiteral("br"));
        d->reject();
    });
    // execute returns false on reject, and the row is again ID 7 whatever typing "br" had found.
    QVERIFY(!search.execute());
    QCOMPARE(m_query->valueOf(QStringLiteral("ID")).toInt(), 7);
}

void TestDbEditors::internationalSettings()
{
    QVERIFY(m_query->open());
    DataField *born = m_query->findField(QStringLiteral("Born"));
    const QString plain = born->displayText();
    // Without a TwwIntl, a date field shows the locale's short date format.
    QCOMPARE(plain, QLocale().toString(QDate(1985, 2, 3), QLocale::ShortFormat));
    {
        TwwIntl intl;
        intl.setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        // Settings take effect only once connected; until then the field shows its plain text.
        QCOMPARE(born->displayText(), plain);  // not connected yet
        intl.setConnected(true);
        QVERIFY(intl.connected());
        QCOMPARE(born->displayText(), QStringLiteral("03.02.1985"));
        born->setDisplayFormat(QStringLiteral("yyyy"));
        // A field's own display format takes precedence over the connected short date format.
        QCOMPARE(born->displayText(), QStringLiteral("1985"));  // the field's own format wins
        born->setDisplayFormat(QString());
    }
    // The TwwIntl ends with the block; after that no settings are active and the field shows its
    // plain text again.
    QCOMPARE(TwwIntl::active(), nullptr);
    QCOMPARE(born->displayText(), plain);
}

void TestDbEditors::controlGoesQuietly_data()
{
    // Each row names the control to build and says whether the lookup's own data source is deleted
    // instead of the data set scrolling.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("lookupSourceGoes");
    // What the control's parts signal once its own part has gone (the
    // data set scrolls, the lookup combo's own data source goes) must not
    // reach it: it would show the value again on a half-destroyed object.
    for (const char *name : {"TwwDBEdit", "TwwCheckBox", "TwwDBComboBox", "TwwDBComboDlg", "TwwDBSpinEdit",
                             "TwwDBMonthCalendar", "TwwDBLookupCombo"})
        QTest::addRow("%s, data set scrolls", name) << QString::fromLatin1(name) << false;
    // The lookup combo has its own child TDataSource, so it gets a second case in which that
    // source goes.
    QTest::addRow("TwwDBLookupCombo, lookup source goes") << QStringLiteral("TwwDBLookupCombo") << true;
}

void TestDbEditors::controlGoesQuietly()
{
    QFETCH(QString, control);
    QFETCH(bool, lookupSourceGoes);
    TADOQuery courses;
    courses.setConnection(m_conn);
    courses.setSqlText(QStringLiteral("SELECT CourseID, Title FROM Course ORDER BY Title"));
    QVERIFY(courses.open());
    QWidget *widget = nullptr;
    // Builds the named control on a field it can show; any name not matched above builds the
    // lookup combo.
    if (control == QLatin1String("TwwDBEdit")) {
        auto *c = new TwwDBEdit(m_window);
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Name"));
        widget = c;
    } else if (control == QLatin1String("TwwCheckBox")) {
        auto *c = new TwwCheckBox(m_window);
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Member"));
        widget = c;
    } else if (control == QLatin1String("TwwDBComboBox")) {
        auto *c = new TwwDBComboBox(m_window);
        c->setItems({"Smith", "Jones"});
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Name"));
        widget = c;
    } else if (control == QLatin1String("TwwDBComboDlg")) {
        auto *c = new TwwDBComboDlg(m_window);
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Name"));
        widget = c;
    } else if (control == QLatin1String("TwwDBSpinEdit")) {
        auto *c = new TwwDBSpinEdit(m_window);
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Age"));
        widget = c;
    } else if (control == QLatin1String("TwwDBMonthCalendar")) {
        auto *c = new TwwDBMonthCalendar(m_window);
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Born"));
        widget = c;
    } else {
        auto *c = new TwwDBLookupCombo(m_window);
        c->setLookupTable(&courses);
        c->setLookupField(QStringLiteral("CourseID"));
        c->setSelected({"Title\t20\tTitle\tF"});
        c->setDataSource(m_source);
        c->setDataField(QStringLiteral("Age"));
        widget = c;
    }
    QVERIFY(m_query->open());
    // Opening the query enables every bound control, so a later isEnabled() of true can only come
    // from the control showing a value again.
    QVERIFY(widget->isEnabled());

    // destroyed() comes when the control's own part has gone and its parts
    // still live: disabled then, it is enabled again only by a slot of its
    // own showing the value.
    bool shownAgain = false;
    // The lambda runs inside the widget's deletion, when QObject's destructor emits destroyed; it
    // disables the widget, provokes a notification and records whether the widget was enabled
    // again.
    connect(widget, &QObject::destroyed, this, [&] {
        widget->setEnabled(false);
        if (lookupSourceGoes)
            delete widget->findChild<TDataSource *>();
        else
            QVERIFY(m_query->next());
        shownAgain = widget->isEnabled();
    });
    delete widget;
    // Neither the scroll nor the loss of the lookup source reached the control's show-value code.
    QVERIFY(!shownAgain);
    // The deletion did not start an edit.
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
}

void TestDbEditors::comboDialogGoesWithoutWriting()
{
    // The control goes while its edit has the focus and a text not yet
    // written: the edit's focus-out on the way writes nothing.
    auto *dlg = new TwwDBComboDlg(m_window);
    dlg->setDataSource(m_source);
    dlg->setDataField(QStringLiteral("Name"));
    QVERIFY(m_query->open());
    m_window->show();
    m_window->activateWindow();
    // Waiting for the window to be active lets setFocus actually give the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    dlg->setFocus();
    auto *edit = dlg->findChild<QLineEdit *>();
    // Focus given to the combo dialog goes to its inner line edit.
    QVERIFY(edit->hasFocus());
    // The text is changed in the edit only, never committed.
    edit->setText(QStringLiteral("Smythe"));
    // Deleting the control with the focus in its edit causes a focus-out; the checks below show it
    // neither starts an edit nor writes "Smythe".
    delete dlg;
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(m_query->valueOf(QStringLiteral("Name")).toString(), QStringLiteral("Smith"));
}

// Expands to main(), which runs the private slots of TestDbEditors; the slot definitions after it
// still belong to the class.
QTEST_MAIN(TestDbEditors)
// The first key typed into an editor puts the data set into edit state, so
// that a navigator's Post and Cancel are enabled from that key on; what was
// typed stays where it was typed, and Cancel takes it back.
void TestDbEditors::firstKeyStartsEditing_data()
{
    // keys is typed at the end of the box's text; shown is what the box must then show; stored is
    // what must reach the table. An empty shown means the typing is cancelled instead.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("edit box") << "edit" << "Name" << "x" << "Smithx" << "Smithx";
    // Empty keys selects the date's text and types "1" over it; empty shown sends that row down
    // the Cancel branch.
    QTest::newRow("edit box, a date") << "edit" << "Born" << "" << "" << "";
    QTest::newRow("edit box, backspace") << "edit" << "Name" << "<backspace>" << "Smit" << "Smit";
    QTest::newRow("drop-down combo box") << "combo" << "Name" << "y" << "Smithy" << "Smithy";
    // The editor's maximum is raised to 1000 so that "401", made by appending 1 to 40, is allowed.
    QTest::newRow("spin editor") << "spin" << "Age" << "1" << "401" << "401";
}

void TestDbEditors::firstKeyStartsEditing()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    auto *navigator = new TwwDBNavigator(m_window);
    navigator->setDataSource(m_source);
    QWidget *editor = nullptr;
    QLineEdit *box = nullptr;
    if (kind == QLatin1String("edit")) {
        auto *edit = new TwwDBEdit(m_window);
        edit->setDataSource(m_source);
        edit->setDataField(field);
        editor = box = edit;
    } else if (kind == QLatin1String("combo")) {
        auto *combo = new TwwDBComboBox(m_window);
        combo->setItems({"Smith", "Jones"});
        combo->setStyle(TwwDBComboBox::csDropDown);
        combo->setDataSource(m_source);
        combo->setDataField(field);
        editor = combo;
        box = combo->lineEdit();
    } else {
        auto *spin = new TwwDBSpinEdit(m_window);
        spin->setMaxValue(1000);
        spin->setDataSource(m_source);
        spin->setDataField(field);
        editor = spin;
        // The spin editor's QLineEdit is looked up as a child, since keys must be sent to the
        // inner box.
        box = spin->findChild<QLineEdit *>();
    }
    QVERIFY(box);
    m_window->show();
    // Keys reach the box only once the window is shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(m_query->open());
    TwwNavButton *post = navigator->button(TwwNavButton::nbsPost);
    TwwNavButton *cancel = navigator->button(TwwNavButton::nbsCancel);
    QVERIFY(post && cancel);
    // In Browse state Post and Cancel are disabled, so their enabling below comes from the typed
    // key.
    QVERIFY(!post->isEnabled() && !cancel->isEnabled());
    editor->setFocus();
    const QString before = box->text();
    // The cursor goes to the end so that typed text is appended: "Smith" plus "x" gives "Smithx",
    // and Backspace removes the final "h".
    box->setCursorPosition(int(box->text().size()));
    if (keys.isEmpty()) {
        // a date typed over: the first digit starts editing
        box->selectAll();
        QTest::keyClick(box, Qt::Key_1);
        QCOMPARE(m_query->state(), AdoDataSet::Edit);
        QVERIFY(box->text().startsWith(QLatin1Char('1')));
    } else if (keys == QLatin1String("<backspace>")) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, keys);
    }
    // Whichever key was used, the data set is now in Edit and the navigator enables Post and
    // Cancel.
    QCOMPARE(m_query->state(), AdoDataSet::Edit);
    QVERIFY(post->isEnabled());
    QVERIFY(cancel->isEnabled());
    if (!shown.isEmpty()) {
        QCOMPARE(box->text(), shown);
        // The cursor stays just after the typed text, so nothing was reset by the change of state.
        QCOMPARE(box->cursorPosition(), int(shown.size()));
        // the value reaches the field when the box is left, and is posted
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(m_query->post());
        QCOMPARE(db(QStringLiteral("SELECT %1 FROM Person WHERE ID = 1").arg(field)), stored);
    } else {
        // Cancel takes the typing back
        navigator->buttonClicked(TwwNavButton::nbsCancel);
        QCOMPARE(m_query->state(), AdoDataSet::Browse);
        QCOMPARE(box->text(), before);
        QVERIFY(!post->isEnabled());
    }
    // No path should have raised a message.
    QVERIFY(m_messages->messages().isEmpty());
}

#include "tst_dbeditors.moc"
