// The record-view dialog of a data set's current row as the field
// definitions of the settings shape it, in the status bar of the main
// window, for a designed form's row and for a registration window's row.
#include "builtservers.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "qvsettings.h"
#include "recordviewfixture.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "tqvinforecordform.h"
#include "taxregistrationtree.h"
#include "tqvmainform.h"
#include "tqvregformdes.h"
#include "twwrecordviewdialog.h"
#include "twwcheckbox.h"
#include "twwdbcombobox.h"
#include "twwdbedit.h"
#include "twwdbnavigator.h"
#include "twwdbspinedit.h"
#include "twwrecordviewpanel.h"

#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace {
// What the user saw in the dialog while it was open.
struct Seen
{
    // Set only by look(), so false means the dialog never reached the hook.
    bool opened = false;
    QStringList fields;
    // The text of each editor's label in the panel's form layout, or empty when there is none.
    QStringList labels;
    QStringList editors;  // per field: "edit", "check", "combo", "spin"
    QStringList lines;    // the dialog's field list
    QStringList controlTypes;
    bool insertButton = false;
    QString status;
    // Starts true, so a check that scrolling stopped fails when look() never ran.
    bool statusScrolling = true;
};

// Tries the check box first, then the combo box, then the spin editor. Anything else, including a
// null editor, counts as "edit".
QString kindOf(QWidget *editor)
{
    if (qobject_cast<TwwCheckBox *>(editor))
        return QStringLiteral("check");
    if (qobject_cast<TwwDBComboBox *>(editor))
        return QStringLiteral("combo");
    if (qobject_cast<TwwDBSpinEdit *>(editor))
        return QStringLiteral("spin");
    return QStringLiteral("edit");
}

// Reads the dialog's list and control types through qvInfoRecordForm, so it must run inside the
// modal hook while that form exists. The status text is taken from the main window at that moment.
Seen look(QDialog *dialog)
{
    Seen seen;
    seen.opened = true;
    seen.lines = qvInfoRecordForm->FRecordViewDialog()->selected();
    seen.controlTypes = qvInfoRecordForm->FRecordViewDialog()->controlType();
    auto *panel = dialog->findChild<TwwRecordViewPanel *>();
    seen.fields = panel->shownFields();
    for (const QString &field : seen.fields) {
        QWidget *editor = panel->editorFor(field);
        seen.editors.append(kindOf(editor));
        auto *form = qobject_cast<QFormLayout *>(panel->widget()->layout());
        auto *label = qobject_cast<QLabel *>(form->labelForField(editor));
        seen.labels.append(label ? label->text() : QString());
    }
    auto *navigator = dialog->findChild<TwwDBNavigator *>();
    // The navigator returns null for a button it lacks, which is how the missing Insert button
    // shows up.
    seen.insertButton = navigator->button(TwwNavButton::nbsInsert) != nullptr;
    seen.status = qvMainForm->marqueeText();
    seen.statusScrolling = qvMainForm->marqueeScrolling();
    return seen;
}

// The marquee text the main window must show again once the dialog is gone, built from its caption
// and Version.
QString welcome()
{
    return QLatin1String("Welcome to ") + qvMainForm->caption() + QLatin1Char(' ') + QLatin1String(TqvMainForm::Version);
}
} // namespace

class TestRecordView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fieldsWithoutDefinitions();
    void registrationRow_data();
    void registrationRow();
    void formFreedAndStatusRestored_data();
    void formFreedAndStatusRestored();
    void definitionsShapeTheDialog_data();
    void definitionsShapeTheDialog();
    void twentyEditorsOfEachKind_data();
    void twentyEditorsOfEachKind();
    void defaultValuesOnInsertOnly_data();
    void defaultValuesOnInsertOnly();
    void timeFields_data();
    void timeFields();

private:
    TADOQuery *query(const QString &sql);
    // The registration window of the program, with its control's search texts.
    TqvRegFormDes *openRegistrationWindow(int regType, const QString &findSubEventSql,
                                          const QString &findParticipantSql);
    // A child window that is no registration window but has a component
    // named RegTree with the control's properties.
    QWidget *openStandIn(int regType, const QString &findSubEventSql, const QString &findParticipantSql);

    RecordViewSession m_session;
    TqvMainForm *m_main = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Owns the data source and every query a test opens, so resetting it frees them.
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<TqvDesignerSettings> m_settings;
    TDataSource *m_source = nullptr;
};

void TestRecordView::initTestCase()
{
    QString registerError;
    // The built server library is registered before the session starts, and a failure aborts the
    // run with its error text.
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    QString error;
    QVERIFY2(m_session.start(&error), qPrintable(error));
    m_main = m_session.mainForm();
    m_messages = &m_session.messages();
}

void TestRecordView::cleanupTestCase()
{
    m_session.stop();
}

void TestRecordView::init()
{
    m_owner = std::make_unique<QObject>();
    m_settings = std::make_unique<TqvDesignerSettings>();
    TqvDesignerSettings::setCurrent(m_settings.get());
    m_source = new TDataSource(m_owner.get());
    m_messages->clear();
    // Each test starts with the main window's busy cursor cleared.
    m_main->UnSetBusyCursor();
}

void TestRecordView::cleanup()
{
    // The hook captures the previous test's locals by reference, so it is cleared before any other
    // modal dialog can reach it.
    ModalRunner::setHook({});
    m_main->mdiArea()->closeAllSubWindows();
    // Runs the deferred deletes of the closed child windows. QTRY_VERIFY then waits until the MDI
    // area is empty, so the next test starts with no active child window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    m_owner.reset();
    m_settings.reset();
}

TADOQuery *TestRecordView::query(const QString &sql)
{
    return m_session.query(m_owner.get(), m_source, sql);
}

TqvRegFormDes *TestRecordView::openRegistrationWindow(int regType, const QString &findSubEventSql,
                                                      const QString &findParticipantSql)
{
    // as the command opens it, its control left unconnected: the record view
    // reads only the control's properties
    auto *window = new TqvRegFormDes;
    window->setLoaderFormName(m_main->objectName());
    window->hide();
    window->setObjectName(QStringLiteral("frmmnuRegistration"));
    // The spy is made before waiting so the load signal cannot be missed. A load that takes over
    // five seconds returns null, and the caller's QVERIFY fails.
    QSignalSpy loaded(window, &TqvRegFormDes::OnRegFormLoaded);
    if (!loaded.wait(5000))
        return nullptr;
    TAXRegistrationTree *tree = window->RegTree();
    tree->setRegistrationType(regType);
    tree->setFindSubEventSQL(findSubEventSql);
    tree->setFindParticipantSQL(findParticipantSql);
    tree->setEventTitleField(QStringLiteral("Title"));
    tree->setParticipantFirstNameField(QStringLiteral("GivenName"));
    tree->setParticipantSurnameField(QStringLiteral("FamilyName"));
    // The window must sit in an MDI frame. That frame is made the active child, which the record
    // view consults for the status and the Insert button.
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame)
        return nullptr;
    m_main->mdiArea()->setActiveSubWindow(frame);
    return window;
}

QWidget *TestRecordView::openStandIn(int regType, const QString &findSubEventSql, const QString &findParticipantSql)
{
    // Same object name and a RegTreeFixture child with the same kind of settings, yet the data
    // expects a plain status and an Insert button for it.
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("frmmnuRegistration"));
    auto *tree = new RegTreeFixture(window);
    tree->RegType = RegTreeFixture::Kind(regType);
    tree->FindSubEventSQL = findSubEventSql;
    tree->FindParticipantSQL = findParticipantSql;
    QMdiSubWindow *sub = m_main->addChild(window);
    sub->show();
    m_main->mdiArea()->setActiveSubWindow(sub);
    return window;
}

void TestRecordView::fieldsWithoutDefinitions()
{
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Paid, Note FROM Booking"));
    q->findField(QStringLiteral("Code"))->setDisplayWidth(2);
    q->findField(QStringLiteral("Note"))->setDisplayLabel(QStringLiteral("Remarks"));
    Seen seen;
    ModalRunner::setHook([&](QDialog *d) { seen = look(d); });
    // The hook never accepts, so the dialog ends without OK and the call returns false.
    QVERIFY(!ExecuteRecordViewDialog(m_source, false));
    QVERIFY(seen.opened);
    QCOMPARE(seen.fields, (QStringList{"BookingID", "Code", "Paid", "Note"}));
    QCOMPARE(seen.labels, (QStringList{"BookingID", "Code", "Paid", "Remarks"}));
    QCOMPARE(seen.editors, (QStringList{"edit", "edit", "check", "edit"}));
    // A narrow field shows five characters wide.
    QCOMPARE(seen.lines, (QStringList{"BookingID\t10\tBookingID\tF", "Code\t5\tCode\tF", "Paid\t5\tPaid\tF",
                                      "Note\t20\tRemarks\tF"}));
    QCOMPARE(seen.controlTypes, QStringList{"Paid;CheckBox;True;False"});
    QVERIFY(seen.insertButton);
    // While the dialog is open the marquee shows a fixed text and stops scrolling. Afterwards the
    // welcome text returns.
    QCOMPARE(seen.status, QStringLiteral("Editing Record."));
    QVERIFY(!seen.statusScrolling);
    QCOMPARE(m_main->marqueeText(), welcome());
}

void TestRecordView::registrationRow_data()
{
    const QString subEvents = RegTreeFixture().FindSubEventSQL;
    const QString participants = RegTreeFixture().FindParticipantSQL;
    QTest::addColumn<bool>("isRegistration");
    QTest::addColumn<QString>("window"); // the active child window
    QTest::addColumn<int>("regType");
    QTest::addColumn<QString>("findSubEventSql");
    QTest::addColumn<QString>("findParticipantSql");
    QTest::addColumn<bool>("insertButton");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("secondRow");

    const QString first = QStringLiteral("Editing: Ann Smith & First aid");
    const QString second = QStringLiteral("Editing: Bob Jones & Fire safety");
    const QString plain = QStringLiteral("Editing Record.");
    // For regType 0 or 1 with a WHERE in the sub-event search, the status names the participant
    // and event of the current row. Every other case gives "Editing Record.". The Insert button is
    // missing whenever a real registration window is active and registration was asked for, even
    // when the status is plain.
    QTest::newRow("participant to sub event") << true << "registration" << 0 << subEvents << participants << false << first << second;
    QTest::newRow("participant to super event") << true << "registration" << 1 << subEvents << participants << false << first << second;
    QTest::newRow("where in lower case") << true << "registration" << 0
                                         << QStringLiteral("select EventID, Title from Event where SubEventYN = True")
                                         << participants << false << first << second;
    QTest::newRow("sub event to super event") << true << "registration" << 2 << subEvents << participants << false << plain << plain;
    QTest::newRow("search text without WHERE") << true << "registration" << 0 << QStringLiteral("SELECT EventID, Title FROM Event")
                                               << participants << false << plain << plain;
    QTest::newRow("participant search fails") << true << "registration" << 0 << subEvents
                                              << QStringLiteral("SELECT Nothing FROM Nowhere") << false << plain << plain;
    QTest::newRow("not asked as registration") << false << "registration" << 0 << subEvents << participants << true << plain << plain;
    QTest::newRow("no registration window") << true << "none" << 0 << subEvents << participants << true << plain << plain;
    QTest::newRow("another window with a RegTree") << true << "stand-in" << 0 << subEvents << participants << true
                                                    << plain << plain;
    // Letters whose upper case is longer ("ß" is "SS") do not move the cut.
    QTest::newRow("non-ASCII text before WHERE")
        << true << "registration" << 0
        << QStringLiteral("SELECT EventID, Title, 'Stra\u00DFe \u00DF\u00DF\u00DF\u00DF' AS Street FROM Event WHERE SubEventYN = True")
        << participants << false << first << second;
}

void TestRecordView::registrationRow()
{
    QFETCH(bool, isRegistration);
    QFETCH(QString, window);
    QFETCH(int, regType);
    QFETCH(QString, findSubEventSql);
    QFETCH(QString, findParticipantSql);
    QFETCH(bool, insertButton);
    QFETCH(QString, firstRow);
    QFETCH(QString, secondRow);

    if (window == QLatin1String("registration"))
        QVERIFY(openRegistrationWindow(regType, findSubEventSql, findParticipantSql));
    else if (window == QLatin1String("stand-in"))
        openStandIn(regType, findSubEventSql, findParticipantSql);
    TADOQuery *q = query(QStringLiteral("SELECT RegistrationID, ParticipantNumber, EventID FROM Registration"));
    Seen seen;
    QString afterNext;
    // Records the first row's view, then clicks Next to move the data set to the second row and
    // reads the marquee again before accepting.
    ModalRunner::setHook([&](QDialog *d) {
        seen = look(d);
        d->findChild<TwwDBNavigator *>()->button(TwwNavButton::nbsNext)->click();
        afterNext = qvMainForm->marqueeText();
        d->accept();
    });
    // Accepting inside the hook makes the call return true.
    QVERIFY(ExecuteRecordViewDialog(m_source, isRegistration));
    QCOMPARE(seen.insertButton, insertButton);
    QCOMPARE(seen.status, firstRow);
    QCOMPARE(afterNext, secondRow);
    QVERIFY(!seen.statusScrolling);
    // Afterwards: the status back, the handlers gone, nothing shown.
    QCOMPARE(m_main->marqueeText(), welcome());
    QVERIFY(m_main->marqueeScrolling());
    // The scroll and insert handlers the dialog added are gone once it closes.
    QVERIFY(!q->hasEvent(AdoDataSet::AfterScroll));
    QVERIFY(!q->hasEvent(AdoDataSet::AfterInsert));
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestRecordView::formFreedAndStatusRestored_data()
{
    QTest::addColumn<QString>("howClosed");
    QTest::addColumn<bool>("ownAfterInsert");
    QTest::newRow("OK") << "ok" << false;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("failure inside") << "throw" << false;
    QTest::newRow("failure inside, own handlers") << "throw" << true;
    QTest::newRow("OK, own handlers") << "ok" << true;
    QTest::newRow("no data source") << "none" << false;
}

// Whatever way the dialog ends (OK, Cancel, an exception from inside the modal run, or no data
// source), the form must be freed, the status restored and the handlers cleared.
void TestRecordView::formFreedAndStatusRestored()
{
    QFETCH(QString, howClosed);
    QFETCH(bool, ownAfterInsert);
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code FROM Booking"));
    std::unique_ptr<InsertCountingScript> script;
    if (ownAfterInsert) {
        script = std::make_unique<InsertCountingScript>(q);
        QVERIFY(script->loaded());
    }
    // A handler the host set: the dialog clears it too.
    q->setAfterScroll([](AdoDataSet &) {});
    QPointer<TqvInfoRecordForm> form;
    bool handlerDuringDialog = false;
    ModalRunner::setHook([&](QDialog *d) {
        form = qvInfoRecordForm;
        // The form exists while the dialog runs but is not itself shown.
        QVERIFY(form && !form->isVisible());
        handlerDuringDialog = q->handlesEvent(AdoDataSet::AfterInsert);
        if (howClosed == QLatin1String("throw"))
            throw std::runtime_error("failed");
        if (howClosed == QLatin1String("ok"))
            d->accept();
    });
    bool result = false;
    bool thrown = false;
    const bool noSource = howClosed == QLatin1String("none");
    try {
        result = ExecuteRecordViewDialog(noSource ? nullptr : m_source, false);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QCOMPARE(thrown, howClosed == QLatin1String("throw"));
    QCOMPARE(result, howClosed == QLatin1String("ok"));
    // With a source, an AfterInsert handler is present during the dialog: the script's own handler
    // or the form's. With a null source there is none.
    QCOMPARE(handlerDuringDialog, !noSource);
    QVERIFY(form.isNull());
    QVERIFY(!qvInfoRecordForm);
    QCOMPARE(m_main->marqueeText(), welcome());
    QVERIFY(m_main->marqueeScrolling());
    // Afterwards only the script's handler, if any, answers AfterInsert.
    QCOMPARE(q->handlesEvent(AdoDataSet::AfterInsert), ownAfterInsert);
    QVERIFY(!q->hasEvent(AdoDataSet::AfterInsert));
    QCOMPARE(q->hasEvent(AdoDataSet::AfterScroll), noSource);
    // The script's own handler stays and is the one that runs.
    QVERIFY(q->insert());
    QCOMPARE(script ? script->Count : 0, ownAfterInsert ? 1 : 0);
    QVERIFY(q->cancel());
}

void TestRecordView::definitionsShapeTheDialog_data()
{
    QTest::addColumn<DefSpecs>("defs");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("controlTypes");
    QTest::addColumn<QStringList>("editors");
    QTest::addColumn<QString>("codeMask");

    // Code is not narrowed in this test, so its line keeps width 20.
    const QString id = QStringLiteral("BookingID\t10\tBookingID\tF");
    const QString code = QStringLiteral("Code\t20\tCode\tF");
    const QString seats = QStringLiteral("Seats\t10\tSeats\tF");
    const QString paid = QStringLiteral("Paid\t5\tPaid\tF");
    const QString note = QStringLiteral("Note\t20\tNote\tF");
    const QString paidCheck = QStringLiteral("Paid;CheckBox;True;False");
    const QStringList plainEditors{"edit", "edit", "edit", "check", "edit"};

    QTest::newRow("no definitions") << DefSpecs{} << QStringList{id, code, seats, paid, note} << QStringList{paidCheck}
                                    << plainEditors << QString();
    // The mask goes onto the Code field's edit mask, and the lock turns the line's last part to T.
    QTest::newRow("caption and lock") << DefSpecs{def("Code").caption("Course code").locked().mask(">LL;1;_")}
                                      << QStringList{id, "Code\t20\tCourse code\tT", seats, paid, note}
                                      << QStringList{paidCheck} << plainEditors << ">LL;1;_";
    QTest::newRow("hidden") << DefSpecs{def("Note").hidden()} << QStringList{id, code, seats, paid}
                            << QStringList{paidCheck} << QStringList{"edit", "edit", "edit", "check"} << QString();
    QTest::newRow("no items, no range") << DefSpecs{def("Seats"), def("Paid").caption("Paid up")}
                                        << QStringList{id, code, seats, "Paid\t5\tPaid up\tF", note}
                                        << QStringList{paidCheck} << plainEditors << QString();
    QTest::newRow("range gives a spin editor")
        << DefSpecs{def("Seats").range(1, 40)} << QStringList{id, code, seats, paid, note}
        << QStringList{"Seats;CustomEdit;wwDBSpinEdit1", paidCheck} << QStringList{"edit", "edit", "spin", "check", "edit"} << QString();
    // Items together with a range give a combo box: items take precedence over the range.
    QTest::newRow("items and range give a combo box")
        << DefSpecs{def("Code").range(0, 9).choices(QStringList{"AB", "CD", "EF"})}
        << QStringList{id, code, seats, paid, note} << QStringList{"Code;CustomEdit;wwDBComboBox1", paidCheck}
        << QStringList{"edit", "combo", "edit", "check", "edit"} << QString();
    // A range on a Boolean replaces its check box with a spin editor, and the check-box control
    // type disappears.
    QTest::newRow("Boolean with a range: spin, no check box")
        << DefSpecs{def("Paid").range(0, 1)} << QStringList{id, code, seats, paid, note}
        << QStringList{"Paid;CustomEdit;wwDBSpinEdit1"} << QStringList{"edit", "edit", "edit", "spin", "edit"} << QString();
    QTest::newRow("name differing in case shapes nothing")
        << DefSpecs{def("code").caption("Course code").locked().choices(QStringList{"AB"}).mask(">LL;1;_"),
                    def("NOTE").hidden(),
                    def("paid").range(0, 1)}
        << QStringList{id, code, seats, paid, note} << QStringList{paidCheck} << plainEditors << QString();
    // Of two definitions with the same name, only the first shapes the field, so the later hidden
    // flag has no effect.
    QTest::newRow("first matching definition counts")
        << DefSpecs{def("Code").caption("First"), def("Code").caption("Second").hidden()}
        << QStringList{id, "Code\t20\tFirst\tF", seats, paid, note} << QStringList{paidCheck} << plainEditors << QString();
}

void TestRecordView::definitionsShapeTheDialog()
{
    QFETCH(DefSpecs, defs);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, controlTypes);
    QFETCH(QStringList, editors);
    QFETCH(QString, codeMask);
    defineFields(*m_settings, defs);
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Seats, Paid, Note FROM Booking"));
    Seen seen;
    ModalRunner::setHook([&](QDialog *d) { seen = look(d); });
    // The result is ignored because the hook never accepts.
    ExecuteRecordViewDialog(m_source, false);
    QVERIFY(seen.opened);
    QCOMPARE(seen.lines, lines);
    QCOMPARE(seen.controlTypes, controlTypes);
    QCOMPARE(seen.editors, editors);
    // The field's edit mask comes from the definition, and stays empty when there is none.
    QCOMPARE(q->findField(QStringLiteral("Code"))->editMask(), codeMask);
}

void TestRecordView::twentyEditorsOfEachKind_data()
{
    QTest::addColumn<bool>("combos");
    QTest::newRow("spin editors") << false;
    QTest::newRow("combo boxes") << true;
}

void TestRecordView::twentyEditorsOfEachKind()
{
    QFETCH(bool, combos);
    // Twenty-one fields asking for the same kind of editor, the last a Boolean.
    QStringList columns;
    DefSpecs defs;
    for (int n = 1; n <= 20; ++n) {
        // The same column is aliased twenty times as S1 to S20, so each alias is a separate field
        // with its own definition.
        columns.append(QStringLiteral("Seats AS S%1").arg(n));
        defs.append(def(QStringLiteral("S%1").arg(n)).range(0, 50).choices(combos ? QStringList{"1", "2"} : QStringList{}));
    }
    columns.append(QStringLiteral("Paid"));
    defs.append(def("Paid").range(0, 1).choices(combos ? QStringList{"True", "False"} : QStringList{}));
    defineFields(*m_settings, defs);
    // The returned query is not kept, since the dialog reaches it through m_source.
    query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM Booking"));
    Seen seen;
    QList<double> maxima;
    ModalRunner::setHook([&](QDialog *d) {
        seen = look(d);
        if (!combos)
            maxima.append(qobject_cast<TwwDBSpinEdit *>(d->findChild<TwwRecordViewPanel *>()->editorFor("S20"))->maxValue());
    });
    ExecuteRecordViewDialog(m_source, false);
    // Exactly twenty control types: Paid, the twenty-first field asking for the same kind of
    // editor, gets no entry, not even its check-box type.
    QCOMPARE(seen.controlTypes.size(), 20);
    QCOMPARE(seen.controlTypes.last(), QStringLiteral("S20;CustomEdit;") + (combos ? "wwDBComboBox20" : "wwDBSpinEdit20"));
    QCOMPARE(seen.editors.count(combos ? "combo" : "spin"), 20);
    // The twenty-first gets neither an editor nor a check box.
    QCOMPARE(seen.fields.last(), QStringLiteral("Paid"));
    QCOMPARE(seen.editors.last(), QStringLiteral("edit"));
    if (!combos)
        QCOMPARE(maxima, QList<double>{50});
}

void TestRecordView::defaultValuesOnInsertOnly_data()
{
    QTest::addColumn<bool>("ownHandler");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("seats");
    QTest::addColumn<QString>("paid");
    // In the last row the script's own AfterInsert handler runs instead of the form's, so no
    // default is filled and all three values stay empty.
    QTest::newRow("insert") << false << true << "ZZ" << "7" << "True";
    QTest::newRow("edit") << false << false << "AB" << "12" << "True";
    QTest::newRow("insert, the form's script handles it") << true << true << "" << "" << "";
}

void TestRecordView::defaultValuesOnInsertOnly()
{
    QFETCH(bool, ownHandler);
    QFETCH(bool, insert);
    QFETCH(QString, code);
    QFETCH(QString, seats);
    QFETCH(QString, paid);
    // Names differing in case still find their field for the default value.
    defineFields(*m_settings, {def("code").caption("Course code").byDefault("ZZ"),
                               def("Seats").byDefault("7"),
                               def("PAID").byDefault("True"),
                               def("Note")});
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Seats, Paid, Note FROM Booking"));
    std::unique_ptr<InsertCountingScript> script;
    if (ownHandler) {
        script = std::make_unique<InsertCountingScript>(q);
        QVERIFY(script->loaded());
    }
    QStringList shown;
    Seen seen;
    ModalRunner::setHook([&](QDialog *d) {
        seen = look(d);
        auto *nav = d->findChild<TwwDBNavigator *>();
        // Insert fills defaults in the inserted row, while Edit only opens the current stored row.
        nav->button(insert ? TwwNavButton::nbsInsert : TwwNavButton::nbsEdit)->click();
        auto *panel = d->findChild<TwwRecordViewPanel *>();
        for (const char *field : {"Code", "Seats"})
            shown.append(qobject_cast<TwwDBEdit *>(panel->editorFor(field))->text());
        shown.append(q->findField("Paid")->text());
        // Rejecting cancels the pending insert or edit.
        d->reject();
    });
    ExecuteRecordViewDialog(m_source, false);
    // The caption for "code" does not apply to Code, even though its default does.
    QCOMPARE(seen.labels.value(1), QStringLiteral("Code"));
    QCOMPARE(shown, (QStringList{code, seats, paid}));
    QCOMPARE(script ? script->Count : 0, ownHandler && insert ? 1 : 0);
    // Cancelled: nothing written.
    QCOMPARE(q->recordCount(), 2);
}

void TestRecordView::timeFields_data()
{
    QTest::addColumn<DefSpecs>("defs");
    // The dialog reopens the query only when a Time definition names Starts with exact case and
    // the column exists. A pending change on the second row is saved first. When the save is
    // refused, one message is shown and the query is not reopened.
    QTest::addColumn<QString>("pendingField");  // a change being typed on the second row
    QTest::addColumn<QString>("pendingValue");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<QString>("storedNote");
    QTest::addColumn<int>("messages");
    const DefSpecs time{def("Starts").time()};
    QTest::newRow("time definition") << time << "" << "" << true << "" << 0;
    QTest::newRow("none") << DefSpecs{def("Starts")} << "" << "" << false << "" << 0;
    QTest::newRow("name differing in case") << DefSpecs{def("starts").time()} << "" << "" << false << "" << 0;
    QTest::newRow("column not in the query") << DefSpecs{def("Ends").time()} << "" << "" << false << "" << 0;
    QTest::newRow("pending change saved first") << time << "Note" << "Changed" << true << "Changed" << 0;
    QTest::newRow("pending change refused: not reopened") << time << "BookingID" << "1" << false << "" << 1;
}

void TestRecordView::timeFields()
{
    QFETCH(DefSpecs, defs);
    QFETCH(QString, pendingField);
    QFETCH(QString, pendingValue);
    QFETCH(bool, reopened);
    QFETCH(QString, storedNote);
    QFETCH(int, messages);
    defineFields(*m_settings, defs);
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Seats * 2 AS Doubled, Starts, Note FROM Booking"));
    // Doubled is a computed column, so it comes out read-only, and a reopen must keep it so.
    QVERIFY(q->findField(QStringLiteral("Doubled"))->isReadOnly());
    // Moves to the second row, which must still be current after the dialog.
    QVERIFY(q->next());
    if (!pendingField.isEmpty())
        QVERIFY(q->edit() && q->findField(pendingField)->setText(pendingValue));
    // A reopen rebuilds the fields, which frees this one, so a null pointer marks a reopen.
    const QPointer<DataField> before = q->findField(QStringLiteral("Starts"));
    // Counts state changes, so the last branch can show that nothing touched the data set.
    QSignalSpy states(q, &AdoDataSet::stateChanged);
    QString shown;
    ModalRunner::setHook([&](QDialog *d) {
        shown = qobject_cast<TwwDBEdit *>(d->findChild<TwwRecordViewPanel *>()->editorFor("Starts"))->text();
    });
    ExecuteRecordViewDialog(m_source, false);
    DataField *starts = q->findField(QStringLiteral("Starts"));
    QVERIFY(q->isActive());
    QCOMPARE(before.isNull(), reopened);
    QCOMPARE(m_messages->texts().size(), messages);
    // The row the user was on stays current.
    QCOMPARE(q->recNo(), 2);
    // After a reopen the editor shows 14:15 in the locale's short time format. Otherwise it shows
    // the field's own text.
    QCOMPARE(shown, reopened ? QLocale().toString(QTime(14, 15), QLocale::ShortFormat) : starts->text());
    if (reopened) {
        QCOMPARE(starts->dataType(), DataField::Time);
        // The reopened field gets the display format "t" and the object name FQueryStarts.
        QCOMPARE(starts->displayFormat(), QStringLiteral("t"));
        QCOMPARE(starts->objectName(), QStringLiteral("FQueryStarts"));
        // The other fields made as before.
        QCOMPARE(q->fieldDefNames(), (QStringList{"BookingID", "Doubled", "Starts", "Note"}));
        QVERIFY(q->findField(QStringLiteral("Doubled"))->isReadOnly());
        QCOMPARE(q->findField(QStringLiteral("Doubled"))->dataType(), DataField::Integer);
        QCOMPARE(q->findField(QStringLiteral("Note"))->text(), storedNote);
    } else {
        QCOMPARE(starts->dataType(), DataField::DateTime);
        // With no pending change and no reopen, the data set never changed state.
        if (pendingField.isEmpty())
            QCOMPARE(states.count(), 0);
    }
}

QTEST_MAIN(TestRecordView)
#include "tst_recordview.moc"
