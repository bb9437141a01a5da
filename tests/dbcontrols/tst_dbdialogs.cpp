/*
 * Exercises the record-view, locate and filter dialogs over a PersonForm fixture. The fixture
 * supplies a host window, a query over a Person table, its data source and a message recorder.
 * init builds a fresh form and opens the query before every test, and cleanup clears the
 * ModalRunner hook and destroys the form, so each test starts from freshly opened data. Each
 * execute goes through ModalRunner, whose hook gets the dialog in place of a user, finds its child
 * widgets by type or object name, drives them and closes the dialog. The test then checks the
 * query state, the stored rows read through db(), and any recorded messages.
 */
#include "adodataset.h"
#include "personform.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "twwcheckbox.h"
#include "twwdbcombobox.h"
#include "twwdbedit.h"
#include "twwdbnavigator.h"
#include "twwdbspinedit.h"
#include "twwfilterdialog.h"
#include "twwlocatedialog.h"
#include "twwrecordviewdialog.h"
#include "twwrecordviewpanel.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

// The record-view, locate and filter dialogs over a data source, driven
// as a user drives them.
class TestDbDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordViewShowsLinesAndEditors();
    void recordViewEditsAndPostsWithKeys();
    void recordViewCancelAndRefusedPost();
    void recordViewWithoutInsertAndInitEvent();
    void recordViewPosition_data();
    void recordViewPosition();
    void locateDialogSettingsAndFind_data();
    void locateDialogSettingsAndFind();
    void locateDialogNextAndMessages();
    void filterDialog();

private:
    // The form owns the window, query, source and recorder. The raw pointers below point into it
    // and are valid only between init and cleanup.
    std::unique_ptr<PersonForm> m_form;
    QWidget *m_host = nullptr;
    TADOQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Runs SQL against the database and returns the result as text. This shows what was actually
    // stored, not what the query buffers.
    QString db(const QString &sql) const { return m_form->db(sql); }
};

void TestDbDialogs::init()
{
    m_form = std::make_unique<PersonForm>();
    QVERIFY2(m_form->isValid(), qPrintable(m_form->error()));
    m_host = m_form->window();
    m_query = m_form->query();
    m_source = m_form->source();
    m_messages = &m_form->messages();
    // A failure here fails the test before its body runs.
    QVERIFY(m_query->open());
}

void TestDbDialogs::cleanup()
{
    ModalRunner::setHook({});
    // The hook is cleared before the form is destroyed, so no hook can reach the form after that.
    m_form.reset();
}

void TestDbDialogs::recordViewShowsLinesAndEditors()
{
    // The twenty-editor host form: named editors that lines refer to.
    auto *combo = new TwwDBComboBox(m_host);
    // Editors on the host are found by object name through the control-type lines below.
    combo->setObjectName(QStringLiteral("wwDBComboBox1"));
    combo->setItems({"Smith", "Jones"});
    auto *spin = new TwwDBSpinEdit(m_host);
    spin->setObjectName(QStringLiteral("wwDBSpinEdit1"));
    spin->setMinValue(0);
    spin->setMaxValue(99);
    // The field's mask is given in its own notation. The Born editor is expected to carry it
    // converted to a Qt input mask.
    m_query->findField(QStringLiteral("Born"))->setEditMask(QStringLiteral("0000-00-00;1;_"));
    TwwRecordViewDialog dialog(m_host);
    QCOMPARE(dialog.caption(), QStringLiteral("Record View"));
    dialog.setDataSource(m_source);
    // Each line is tab-separated: field, width, label and a flag. The third column becomes the
    // label text, and the ID line, flagged T, gets a read-only editor.
    dialog.setSelected({"ID\t5\tKey\tT", "Name\t20\tFamily name\tF", "Age\t5\tAge\tF", "Member\t5\tMember\tF",
                        "Born\t10\tBorn\tF"});
    // Semicolon-separated lines: field and control type, then either the name of a host editor to
    // copy or the checked and unchecked values of a check box.
    dialog.setControlType({"Name;CustomEdit;wwDBComboBox1", "Age;CustomEdit;wwDBSpinEdit1", "Member;CheckBox;True;False"});
    bool checked = false;
    // A QVERIFY failure inside the lambda only returns from the lambda. The checked flag therefore
    // proves the hook ran at all.
    ModalRunner::setHook([&](QDialog *d) {
        checked = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("Record View"));
        auto *panel = d->findChild<TwwRecordViewPanel *>();
        QVERIFY(panel);
        QCOMPARE(panel->shownFields(), (QStringList{"ID", "Name", "Age", "Member", "Born"}));
        QStringList labels;
        // This relies on findChildren returning the labels in creation order, which matches the
        // line order.
        for (QLabel *l : panel->widget()->findChildren<QLabel *>())
            labels.append(l->text());
        QCOMPARE(labels, (QStringList{"Key", "Family name", "Age", "Member", "Born"}));
        auto *key = qobject_cast<TwwDBEdit *>(panel->editorFor(QStringLiteral("ID")));
        QVERIFY(key && key->isReadOnly());
        QCOMPARE(key->text(), QStringLiteral("1"));
        auto *name = qobject_cast<TwwDBComboBox *>(panel->editorFor(QStringLiteral("Name")));
        QVERIFY(name);
        QCOMPARE(name->items(), (QStringList{"Smith", "Jones"}));
        QCOMPARE(name->currentText(), QStringLiteral("Smith"));
        auto *age = qobject_cast<TwwDBSpinEdit *>(panel->editorFor(QStringLiteral("Age")));
        QVERIFY(age);
        QCOMPARE(age->maxValue(), 99.0);
        QCOMPARE(age->value(), 40.0);
        auto *member = qobject_cast<TwwCheckBox *>(panel->editorFor(QStringLiteral("Member")));
        QVERIFY(member && member->isChecked());
        auto *born = qobject_cast<TwwDBEdit *>(panel->editorFor(QStringLiteral("Born")));
        QVERIFY(born);
        QCOMPARE(born->inputMask(), QStringLiteral("9999-99-99;_"));
        QCOMPARE(born->text(), QStringLiteral("1985-02-03"));
        // The navigator: the dialog's fourteen buttons, following the row.
        auto *nav = d->findChild<TwwDBNavigator *>();
        QVERIFY(nav);
        QCOMPARE(nav->buttons().size(), 14);
        QVERIFY(nav->button(TwwNavButton::nbsInsert));
        QVERIFY(nav->button(TwwNavButton::nbsLocateDialog));
        QVERIFY(!nav->button(TwwNavButton::nbsRefresh));
        // Next moves the query to the second row, and every editor follows it: key 2, check box
        // cleared, the other name shown.
        nav->button(TwwNavButton::nbsNext)->click();
        QCOMPARE(key->text(), QStringLiteral("2"));
        QVERIFY(!member->isChecked());
        QCOMPARE(name->currentText(), QStringLiteral("Jones"));
        d->reject();
    });
    // Reject makes execute return false.
    QVERIFY(!dialog.execute());
    QVERIFY(checked);
}

void TestDbDialogs::recordViewEditsAndPostsWithKeys()
{
    TwwRecordViewDialog dialog(m_host);
    dialog.setDataSource(m_source);
    dialog.setSelected({"Name\t20\tName\tF", "Age\t5\tAge\tF"});
    // Row 4 is edited, so the db() check below reads that row.
    m_query->setRecNo(4);
    ModalRunner::setHook([&](QDialog *d) {
        d->activateWindow();
        // Key clicks go to the focus widget, which needs the dialog to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto *panel = d->findChild<TwwRecordViewPanel *>();
        auto *name = qobject_cast<TwwDBEdit *>(panel->editorFor(QStringLiteral("Name")));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Browne"));
        // Leaving the box commits the typed name, and that moves the query into Edit.
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(m_query->state(), AdoDataSet::Edit);
        auto *age = qobject_cast<TwwDBEdit *>(panel->editorFor(QStringLiteral("Age")));
        age->setFocus();
        age->selectAll();
        QTest::keyClicks(age, QStringLiteral("53"));
        // OK while still typing in the box: the text is taken, then posted.
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // OK posts the row, so the query is back in Browse and both values are stored for ID 4.
    QVERIFY(dialog.execute());
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(db("SELECT Name || '/' || Age FROM Person WHERE ID = 4"), QStringLiteral("Browne/53"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestDbDialogs::recordViewCancelAndRefusedPost()
{
    TwwRecordViewDialog dialog(m_host);
    dialog.setDataSource(m_source);
    dialog.setSelected({"Age\t5\tAge\tF"});
    // Cancel: the change is dropped.
    ModalRunner::setHook([&](QDialog *d) {
        auto *age = qobject_cast<TwwDBEdit *>(d->findChild<TwwRecordViewPanel *>()->editorFor(QStringLiteral("Age")));
        age->setText(QStringLiteral("41"));
        // commit writes the editor text into the field and starts editing. Reject then cancels it,
        // so the buffered Age returns to 40.
        QVERIFY(age->commit());
        d->reject();
    });
    QVERIFY(!dialog.execute());
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(m_query->findField(QStringLiteral("Age"))->text(), QStringLiteral("40"));
    // OK with a value the database refuses: message, the window stays open.
    bool stayed = false;
    ModalRunner::setHook([&](QDialog *d) {
        auto *age = qobject_cast<TwwDBEdit *>(d->findChild<TwwRecordViewPanel *>()->editorFor(QStringLiteral("Age")));
        // The database rejects -1 with a CHECK constraint failure. OK then reports the error and
        // leaves the dialog open and the query in Edit, until reject cancels the change.
        age->setText(QStringLiteral("-1"));
        QVERIFY(age->commit());
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        stayed = d->isVisible() && d->result() != QDialog::Accepted;
        QCOMPARE(m_query->state(), AdoDataSet::Edit);
        d->reject();
    });
    QVERIFY(!dialog.execute());
    QVERIFY(stayed);
    // The failed post records exactly one message.
    QCOMPARE(m_messages->messages().size(), 1);
    QVERIFY(m_messages->texts().value(0).contains(QStringLiteral("CHECK constraint failed")));
    QCOMPARE(m_query->state(), AdoDataSet::Browse);
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 1"), QStringLiteral("40"));
}

void TestDbDialogs::recordViewWithoutInsertAndInitEvent()
{
    TwwRecordViewDialog dialog(m_host);
    dialog.setDataSource(m_source);
    // Clearing the insert flag removes that button, which leaves 13 of the 14.
    dialog.setNavigatorButtons(dialog.navigatorButtons() & ~TwwRecordViewDialog::nbInsert);
    int inits = 0;
    // The callback runs before the window shows, once per execute.
    dialog.setOnInitDialog([&inits](QDialog &d) {
        ++inits;
        QVERIFY(!d.isVisible());  // before the window shows
    });
    bool ran = false;
    ModalRunner::setHook([&](QDialog *d) {
        ran = true;
        auto *nav = d->findChild<TwwDBNavigator *>();
        QVERIFY(!nav->button(TwwNavButton::nbsInsert));
        QCOMPARE(nav->buttons().size(), 13);
        // Without field-list lines: every visible field, Booleans with a check box.
        auto *panel = d->findChild<TwwRecordViewPanel *>();
        // With no field-list lines, all six visible fields of the table are shown.
        QCOMPARE(panel->shownFields().size(), 6);
        QVERIFY(qobject_cast<TwwCheckBox *>(panel->editorFor(QStringLiteral("Member"))));
        d->accept();
    });
    QVERIFY(dialog.execute());
    QVERIFY(ran);
    QCOMPARE(inits, 1);
    // Passing nullptr removes the callback, so the second execute leaves inits at 1.
    dialog.setOnInitDialog(nullptr);
    QVERIFY(dialog.execute());
    QCOMPARE(inits, 1);
    // A closed data set: nothing shown.
    m_query->close();
    ran = false;
    // With the data set closed, execute returns false without showing the dialog or calling the
    // hook.
    QVERIFY(!dialog.execute());
    QVERIFY(!ran);
}

void TestDbDialogs::locateDialogSettingsAndFind_data()
{
    QTest::addColumn<QString>("value");
    // match is the number in the radio button's object name MatchN. Going by the row names, 0 is
    // exact, 1 is at the beginning and 2 is anywhere.
    QTest::addColumn<int>("match");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("id");  // 0: not found
    QTest::newRow("beginning, any case") << "SMITH" << 1 << false << 1;
    // A case-sensitive lower-case search skips ID 1 and lands on ID 3, whose name starts in lower
    // case.
    QTest::newRow("beginning, case-sensitive") << "smith" << 1 << true << 3;
    QTest::newRow("exact") << "Smith" << 0 << false << 1;
    QTest::newRow("exact, no partial") << "Smit" << 0 << false << 0;
    QTest::newRow("anywhere") << "ithe" << 2 << false << 3;
    // Text found only inside a name fails when the match must be at the beginning.
    QTest::newRow("not at beginning") << "ithe" << 1 << false << 0;
}

void TestDbDialogs::locateDialogSettingsAndFind()
{
    QFETCH(QString, value);
    QFETCH(int, match);
    QFETCH(bool, caseSensitive);
    QFETCH(int, id);
    // Settings as the registration window gives them.
    TwwLocateDialog dialog(m_host);
    dialog.setCaption(QStringLiteral("Locate Field Value"));
    dialog.setDataSource(m_source);
    QCOMPARE(dialog.matchType(), TwwLocateDialog::mtPartialMatchStart);
    QVERIFY(!dialog.caseSensitive());
    QCOMPARE(dialog.sortFields(), TwwLocateDialog::fsSortByFieldName);
    QCOMPARE(dialog.defaultButton(), TwwLocateDialog::dbFindFirst);
    QCOMPARE(dialog.fieldSelection(), TwwLocateDialog::fsAllFields);
    QVERIFY(dialog.showMessages());
    // Starting at row 5 shows that find first searches from the top: an any-case search lands on
    // ID 1. A failed search leaves the query at 5.
    m_query->setRecNo(5);
    ModalRunner::setHook([&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Locate Field Value"));
        auto *fields = d->findChild<QListWidget *>(QStringLiteral("FieldsList"));
        QStringList names;
        for (int i = 0; i < fields->count(); ++i)
            names.append(fields->item(i)->text());
        QCOMPARE(names, (QStringList{"Age", "Born", "ID", "Member", "Name", "Seen"}));  // sorted by name
        QVERIFY(d->findChild<QPushButton *>(QStringLiteral("FirstButton"))->isDefault());
        // Picks Name by its index in the sorted list.
        fields->setCurrentRow(int(names.indexOf(QStringLiteral("Name"))));
        d->findChild<QRadioButton *>(QStringLiteral("Match%1").arg(match))->setChecked(true);
        d->findChild<QCheckBox *>(QStringLiteral("CaseSensitive"))->setChecked(caseSensitive);
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("SearchValue"));
        QTest::keyClicks(edit, value);
        // Return triggers FirstButton because it is the default button.
        QTest::keyClick(edit, Qt::Key_Return);  // the default button: find first
        // A successful find closes the dialog as accepted. Otherwise it is still open, so the hook
        // rejects it.
        if (d->result() != QDialog::Accepted)
            d->reject();
    });
    const bool found = dialog.execute();
    QCOMPARE(found, id > 0);
    QCOMPARE(m_query->valueOf(QStringLiteral("ID")).toInt(), id > 0 ? id : 5);
    // Only a failed search records one not-found message.
    QCOMPARE(m_messages->texts(), id > 0 ? QStringList() : QStringList{TwwLocateDialog::notFoundMessage()});
    // The dialog keeps the field and value the user chose after it closes.
    QCOMPARE(dialog.searchField(), QStringLiteral("Name"));
    QCOMPARE(dialog.fieldValue(), value);
}

void TestDbDialogs::locateDialogNextAndMessages()
{
    TwwLocateDialog dialog(m_host);
    dialog.setDataSource(m_source);
    dialog.setSearchField(QStringLiteral("Name"));
    dialog.setFieldValue(QStringLiteral("Smith"));
    dialog.setDefaultButton(TwwLocateDialog::dbFindNext);
    // Find first lands on row 1. Each findNext moves to the next match at the beginning of the
    // name, in any case: rows 3 and then 6.
    QVERIFY(dialog.findFirst());
    QCOMPARE(m_query->recNo(), 1);
    QVERIFY(dialog.findNext());
    QCOMPARE(m_query->recNo(), 3);  // "smithers": at the beginning, any case
    QVERIFY(dialog.findNext());
    QCOMPARE(m_query->recNo(), 6);
    // Past the last match the row stays at 6 and the no-more message is recorded once.
    QVERIFY(!dialog.findNext());
    QCOMPARE(m_query->recNo(), 6);
    QCOMPARE(m_messages->texts(), QStringList{TwwLocateDialog::noMoreMessage()});
    dialog.setShowMessages(false);
    // With messages turned off, a failed search adds no text.
    QVERIFY(!dialog.findNext());
    QCOMPARE(m_messages->texts().size(), 1);
    // The visible fields only, by field number.
    m_query->findField(QStringLiteral("Seen"))->setVisible(false);
    dialog.setFieldSelection(TwwLocateDialog::fsVisibleFields);
    dialog.setSortFields(TwwLocateDialog::fsSortByFieldNo);
    QCOMPARE(dialog.fieldNames(), (QStringList{"ID", "Name", "Age", "Member", "Born"}));
    // Next as the default button; Cancel leaves the row.
    ModalRunner::setHook([&](QDialog *d) {
        QVERIFY(d->findChild<QPushButton *>(QStringLiteral("NextButton"))->isDefault());
        // Cancel returns false and leaves the query on row 6.
        d->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    });
    QVERIFY(!dialog.execute());
    QCOMPARE(m_query->recNo(), 6);
}

void TestDbDialogs::filterDialog()
{
    // Empty values are dropped, the single quote is doubled, and an exact match uses =.
    QCOMPARE(TwwFilterDialog::criteria({{"Name", "O'Brien"}, {"Age", ""}}, TwwFilterDialog::mtExactMatch),
             QStringLiteral("[Name] = 'O''Brien'"));
    // Matching anywhere wraps each value in * and uses LIKE. A * already in the value is kept as
    // it is.
    QCOMPARE(TwwFilterDialog::criteria({{"Name", "Sm*"}, {"Member", "True"}}, TwwFilterDialog::mtPartialMatchAny),
             QStringLiteral("[Name] LIKE '*Sm*' AND [Member] LIKE '*True*'"));
    TwwFilterDialog dialog(m_host);
    dialog.setDataSource(m_source);
    ModalRunner::setHook([&](QDialog *d) {
        auto *table = d->findChild<QTableWidget *>(QStringLiteral("FilterFields"));
        // Finds the Name row by the text in column 0 and types the value into column 1.
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QLatin1String("Name"))
                table->item(r, 1)->setText(QStringLiteral("sm"));
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // OK applies the filter, and 3 of the 7 rows remain.
    QVERIFY(dialog.execute());
    QCOMPARE(m_query->recordCount(), 3);  // Smith, smithers, Smith
    QVERIFY(m_query->isFiltered());
    // A quote in the value is a plain character.
    QVERIFY(dialog.apply({{"Name", "x' OR Name LIKE '*"}}));
    QCOMPARE(m_query->recordCount(), 0);
    // An empty list removes the filter: all 7 rows return and isFiltered is false.
    QVERIFY(dialog.apply({}));
    QCOMPARE(m_query->recordCount(), 7);
    QVERIFY(!m_query->isFiltered());
}

void TestDbDialogs::recordViewPosition_data()
{
    QTest::addColumn<QPoint>("given");
    QTest::addColumn<bool>("centred");
    QTest::newRow("0, 0: centred on the screen") << QPoint(0, 0) << true;
    // A position of 0, 0 means centre on the screen. Any other position puts the frame's top-left
    // corner there.
    QTest::newRow("a position of its own") << QPoint(30, 40) << false;
}

void TestDbDialogs::recordViewPosition()
{
    QFETCH(QPoint, given);
    QFETCH(bool, centred);
    // The owner is a hidden window far from the screen's centre.
    QWidget owner;
    // The owner sits at the screen's top-left corner, so centring on the owner would give a
    // different result from centring on the screen.
    owner.setGeometry(0, 0, 200, 100);
    TwwRecordViewDialog dialog(&owner);
    dialog.setDataSource(m_source);
    dialog.setFormLeft(given.x());
    dialog.setFormTop(given.y());
    QRect shown;
    QRect screen;
    ModalRunner::setHook([&](QDialog *d) {
        // frameGeometry includes the window frame, and that is why the centred check allows a few
        // pixels.
        shown = d->frameGeometry();
        screen = d->screen()->availableGeometry();
    });
    dialog.execute();
    // The centres may differ by at most 10 pixels, measured as the Manhattan distance.
    if (centred)
        // (within the window frame's few pixels)
        QVERIFY2((shown.center() - screen.center()).manhattanLength() <= 10,
                 qPrintable(QStringLiteral("%1,%2").arg(shown.center().x()).arg(shown.center().y())));
    else
        QCOMPARE(shown.topLeft(), given);
}

QTEST_MAIN(TestDbDialogs)
#include "tst_dbdialogs.moc"
