/*
 * Exercises the message service from outside. MessageService::show hands a message (title, text,
 * icon, buttons) to the installed handler and returns its answer. MessageRecorder becomes that
 * handler for its lifetime: it records each message and answers from a queue, and then gives back
 * the handler it replaced. With the default handler, show opens a modal QMessageBox and the button
 * clicked becomes the result. notify is a separate path for notices: the recorder keeps them in a
 * list of their own, and by default they appear as a non-modal box tied to a visible window, held
 * back until such a window exists. The modal-box tests click the box from a zero-delay timer that
 * runs inside the box's own event loop.
 */
#include "messageservice.h"
#include "mousepointer.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

// Registering these enums with the meta-type system lets them serve as QTest data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(MessageService::Icon)
Q_DECLARE_METATYPE(MessageService::Buttons)
Q_DECLARE_METATYPE(MessageService::Result)
using Results = QList<MessageService::Result>;

// QTest runs the private slots in declaration order, calling each _data slot first to build its
// rows; the last test relies on no earlier test leaving a visible top-level window behind.
class tst_MessageService : public QObject
{
    Q_OBJECT

private slots:
    void recorderCaptures_data();
    void recorderCaptures();
    void answersFromQueue_data();
    void answersFromQueue();
    void recorderRestoresPreviousHandler();
    void onMessageSeesPointer();
    void customHandler();
    void defaultHandlerShowsModalBox_data();
    void defaultHandlerShowsModalBox();
    void boxShowsPlainTextWithLineBreaks_data();
    void boxShowsPlainTextWithLineBreaks();
    void recorderKeepsNoticesApart();
    void noticeLeavesTheWorkGoingOn();
    void noticeBeforeAnyWindowWaitsForOne();

private:
    static QList<QMessageBox *> shownBoxes();
};

// Scans the top-level widgets for visible message boxes; notices come up without a blocking call
// to hook into, so the tests find them this way. Hidden boxes are skipped, so a box that has
// closed but is not yet deleted no longer counts.
QList<QMessageBox *> tst_MessageService::shownBoxes()
{
    QList<QMessageBox *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            found.append(box);
    return found;
}

// The third row uses a different title, showing that the title is passed through rather than
// fixed.
void tst_MessageService::recorderCaptures_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageService::Icon>("icon");
    QTest::addColumn<MessageService::Buttons>("buttons");
    QTest::newRow("exclamation ok") << QStringLiteral("Quorvia") << QStringLiteral("Cannot connect.")
                                    << MessageService::Exclamation << MessageService::Ok;
    QTest::newRow("question") << QStringLiteral("Quorvia")
                              << QStringLiteral("Do you want to attempt automatic registration?")
                              << MessageService::Question << MessageService::YesNo;
    QTest::newRow("stop, other title") << QStringLiteral("QuorvARV") << QStringLiteral("Report not found")
                                       << MessageService::Stop << MessageService::Ok;
}

void tst_MessageService::recorderCaptures()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(MessageService::Icon, icon);
    QFETCH(MessageService::Buttons, buttons);
    // Constructing the recorder makes it the handler; as a local it is removed at the end of each
    // row, so one row's messages and queue never reach the next.
    MessageRecorder recorder;
    MessageService::show(title, text, icon, buttons);
    QCOMPARE(recorder.messages().size(), 1);
    const MessageService::Message &m = recorder.messages().first();
    QCOMPARE(m.title, title);
    QCOMPARE(m.text, text);
    QCOMPARE(m.icon, icon);
    QCOMPARE(m.buttons, buttons);
    // texts() lists only the text of each recorded message, here exactly the one shown.
    QCOMPARE(recorder.texts(), QStringList{text});
    recorder.clear();
    QVERIFY(recorder.messages().isEmpty());
}

// Tracing the second row: the Ok box answers Ok without touching the queue, the first YesNo takes
// the queued Yes, and the second YesNo finds the queue empty and gets No.
void tst_MessageService::answersFromQueue_data()
{
    QTest::addColumn<Results>("queued");
    QTest::addColumn<QList<MessageService::Buttons>>("asked");
    QTest::addColumn<Results>("expected");
    using B = MessageService::Buttons;
    QTest::newRow("empty queue answers No") << Results{} << QList<B>{MessageService::YesNo}
                                            << Results{MessageService::ResultNo};
    QTest::newRow("ok box answers Ok and keeps the queue")
        << Results{MessageService::ResultYes}
        << QList<B>{MessageService::Ok, MessageService::YesNo, MessageService::YesNo}
        << Results{MessageService::ResultOk, MessageService::ResultYes, MessageService::ResultNo};
    QTest::newRow("queue in order")
        << Results{MessageService::ResultNo, MessageService::ResultYes}
        << QList<B>{MessageService::YesNo, MessageService::YesNo}
        << Results{MessageService::ResultNo, MessageService::ResultYes};
}

void tst_MessageService::answersFromQueue()
{
    QFETCH(Results, queued);
    QFETCH(QList<MessageService::Buttons>, asked);
    QFETCH(Results, expected);
    MessageRecorder recorder;
    // All answers are queued before the first show call and are taken in queue order.
    for (auto answer : std::as_const(queued))
        recorder.queueAnswer(answer);
    Results got;
    for (auto buttons : std::as_const(asked))
        got.append(MessageService::show(QStringLiteral("Quorvia"), QStringLiteral("?"),
                                        MessageService::Question, buttons));
    QCOMPARE(got, expected);
    // Every call is recorded, including Ok boxes that leave the queue alone.
    QCOMPARE(recorder.messages().size(), asked.size());
}

// A recorder created over a custom handler takes over only within its scope: "inner" reaches only
// the recorder, whose empty queue answers No, and "outer" reaches only the lambda, which answers
// Yes.
void tst_MessageService::recorderRestoresPreviousHandler()
{
    QStringList outer;
    // setHandler returns the handler it replaces; it is kept so the end of the test can put it
    // back.
    MessageService::Handler previous = MessageService::setHandler([&outer](const MessageService::Message &m) {
        outer.append(m.text);
        return MessageService::ResultYes;
    });
    {
        MessageRecorder recorder;
        QCOMPARE(MessageService::show(QStringLiteral("t"), QStringLiteral("inner"), MessageService::Question,
                                      MessageService::YesNo),
                 MessageService::ResultNo);
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("inner")});
    }
    QCOMPARE(MessageService::show(QStringLiteral("t"), QStringLiteral("outer"), MessageService::Question,
                                  MessageService::YesNo),
             MessageService::ResultYes);
    QCOMPARE(outer, QStringList{QStringLiteral("outer")});
    // Restores the handler found at the start, so the modal-box tests below still reach the
    // default handler.
    MessageService::setHandler(previous);
}

// onMessage runs while show handles the message, so it sees the pointer as it is at that moment:
// Hourglass for the first call and Default for the second.
void tst_MessageService::onMessageSeesPointer()
{
    MessageRecorder recorder;
    QList<int> pointers;
    recorder.onMessage = [&pointers](const MessageService::Message &) { pointers.append(MousePointer::current()); };
    MousePointer::set(MousePointer::Hourglass);
    MessageService::show(QStringLiteral("Quorvia"), QStringLiteral("busy"));
    // Resetting to Default before the second call also leaves no wait cursor behind for later
    // tests.
    MousePointer::set(MousePointer::Default);
    MessageService::show(QStringLiteral("Quorvia"), QStringLiteral("idle"));
    QCOMPARE(pointers, (QList<int>{MousePointer::Hourglass, MousePointer::Default}));
}

// The lambda chooses its answer from the buttons, so YesNo yields ResultYes, and the call counter
// proves show called it exactly once.
void tst_MessageService::customHandler()
{
    int calls = 0;
    MessageService::Handler previous = MessageService::setHandler([&calls](const MessageService::Message &m) {
        ++calls;
        return m.buttons == MessageService::YesNo ? MessageService::ResultYes : MessageService::ResultOk;
    });
    QCOMPARE(MessageService::show(QString(), QStringLiteral("q"), MessageService::Question, MessageService::YesNo),
             MessageService::ResultYes);
    QCOMPARE(calls, 1);
    // Restoring the saved handler hands back the lambda it replaces, which must be non-empty.
    QVERIFY2(bool(MessageService::setHandler(previous)), "setHandler hands back the handler it replaces");
}

// Each row pairs a service icon and button set with the QMessageBox icon the box must carry and
// the button to press: Exclamation becomes Warning and Stop becomes Critical. press is stored as a
// plain int and cast back to StandardButton when it is clicked.
void tst_MessageService::defaultHandlerShowsModalBox_data()
{
    QTest::addColumn<MessageService::Icon>("icon");
    QTest::addColumn<MessageService::Buttons>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<QMessageBox::Icon>("boxIcon");
    QTest::addColumn<MessageService::Result>("expected");
    QTest::newRow("ok") << MessageService::Exclamation << MessageService::Ok << int(QMessageBox::Ok)
                        << QMessageBox::Warning << MessageService::ResultOk;
    QTest::newRow("yes") << MessageService::Question << MessageService::YesNo << int(QMessageBox::Yes)
                         << QMessageBox::Question << MessageService::ResultYes;
    QTest::newRow("no") << MessageService::Question << MessageService::YesNo << int(QMessageBox::No)
                        << QMessageBox::Question << MessageService::ResultNo;
    QTest::newRow("yes of three") << MessageService::Question << MessageService::YesNoCancel << int(QMessageBox::Yes)
                                  << QMessageBox::Question << MessageService::ResultYes;
    QTest::newRow("no of three") << MessageService::Question << MessageService::YesNoCancel << int(QMessageBox::No)
                                 << QMessageBox::Question << MessageService::ResultNo;
    QTest::newRow("cancel") << MessageService::Question << MessageService::YesNoCancel << int(QMessageBox::Cancel)
                            << QMessageBox::Question << MessageService::ResultCancel;
    QTest::newRow("stop") << MessageService::Stop << MessageService::Ok << int(QMessageBox::Ok)
                          << QMessageBox::Critical << MessageService::ResultOk;
    QTest::newRow("information") << MessageService::Information << MessageService::Ok << int(QMessageBox::Ok)
                                 << QMessageBox::Information << MessageService::ResultOk;
}

void tst_MessageService::defaultHandlerShowsModalBox()
{
    QFETCH(MessageService::Icon, icon);
    QFETCH(MessageService::Buttons, buttons);
    QFETCH(int, press);
    QFETCH(QMessageBox::Icon, boxIcon);
    QFETCH(MessageService::Result, expected);

    // The box is answered from inside its own event loop, as a person would
    // click it; the test itself never waits on it.
    QString seenTitle;
    QString seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QList<int> seenButtons;
    // The zero-delay single shot can only run once events are processed, which here happens inside
    // the modal loop that show starts. The lambda records what the box displays and then clicks
    // the row's button, which ends that loop and decides the result.
    QTimer::singleShot(0, this, [&]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no modal message box is active, the lambda does nothing and the seen values keep
        // their defaults.
        if (!box)
            return;
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seenButtons.append(int(box->standardButton(b)));
        box->button(QMessageBox::StandardButton(press))->click();
    });
    const MessageService::Result result =
        MessageService::show(QStringLiteral("Quorvia"), QStringLiteral("Text shown"), icon, buttons);
    QCOMPARE(result, expected);
    QCOMPARE(seenTitle, QStringLiteral("Quorvia"));
    QCOMPARE(seenText, QStringLiteral("Text shown"));
    QCOMPARE(seenIcon, boxIcon);
    // buttons() need not list the buttons in the order used below, so both lists are sorted before
    // they are compared.
    std::sort(seenButtons.begin(), seenButtons.end());
    // YesNo expects Yes and No, YesNoCancel adds Cancel, and any other set expects Ok alone.
    const QList<int> wanted = buttons == MessageService::YesNo ? QList<int>{int(QMessageBox::Yes), int(QMessageBox::No)}
                              : buttons == MessageService::YesNoCancel
                                  ? QList<int>{int(QMessageBox::Yes), int(QMessageBox::No), int(QMessageBox::Cancel)}
                                  : QList<int>{int(QMessageBox::Ok)};
    QList<int> sortedWanted = wanted;
    std::sort(sortedWanted.begin(), sortedWanted.end());
    QCOMPARE(seenButtons, sortedWanted);
}

// A carriage return, alone or followed by a line feed, becomes a single line feed. Tags and
// entities must come through as typed, because the box uses plain text.
void tst_MessageService::boxShowsPlainTextWithLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup in a name")
        << QStringLiteral("Ann <b>Adams</b>\ris already registered in \rCode: 7 Title: <img src=\"/etc/hosts\">")
        << QStringLiteral("Ann <b>Adams</b>\nis already registered in \nCode: 7 Title: <img src=\"/etc/hosts\">");
    QTest::newRow("carriage return and line feed")
        << QStringLiteral("A database error occurred.\r\nno such table") << QStringLiteral("A database error occurred.\nno such table");
    QTest::newRow("entity stays as typed") << QStringLiteral("R&amp;D") << QStringLiteral("R&amp;D");
}

void tst_MessageService::boxShowsPlainTextWithLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QString seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    QTimer::singleShot(0, this, [&]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seenText = box->text();
        seenFormat = box->textFormat();
        // When QUORVIA_SHOT names a file, a picture of the box is saved there; when it is unset,
        // nothing is written.
        if (const QString file = qEnvironmentVariable("QUORVIA_SHOT"); !file.isEmpty())
            box->grab().save(file);
        // Ok is clicked because the call below passes no buttons, so the box must offer Ok.
        box->button(QMessageBox::Ok)->click();
    });
    MessageService::show(QStringLiteral("Quorvia"), text, MessageService::Exclamation);
    QCOMPARE(seenFormat, Qt::PlainText);
    QCOMPARE(seenText, shown);
}

void tst_MessageService::recorderKeepsNoticesApart()
{
    // Clears the notice handler and keeps the old one, so the check after the block can tell that
    // the recorder restored exactly the null handler it found.
    MessageService::NoticeHandler previous = MessageService::setNoticeHandler(nullptr);
    {
        MessageRecorder recorder;
        // The notice goes only to notices(); texts() and messages() hold just the box from show.
        MessageService::notify(QStringLiteral("Quorvia"), QStringLiteral("Told once."), MessageService::Exclamation);
        MessageService::show(QStringLiteral("Quorvia"), QStringLiteral("A box."));
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("A box.")});
        QCOMPARE(recorder.notices().size(), 1);
        QCOMPARE(recorder.notices().first().text, QStringLiteral("Told once."));
        QCOMPARE(recorder.notices().first().title, QStringLiteral("Quorvia"));
        QCOMPARE(recorder.notices().first().icon, MessageService::Exclamation);
        // clear empties the notices as well as the messages.
        recorder.clear();
        QVERIFY(recorder.notices().isEmpty());
    }
    // The recorder gives the notices back to the handler it found.
    QVERIFY(!MessageService::setNoticeHandler(previous));
}

// A notice box must be non-modal, shown without activation, tied to the visible window and
// plain-text, must leave that window usable, and must be deleted after Ok is clicked.
void tst_MessageService::noticeLeavesTheWorkGoingOn()
{
    // A visible, exposed window gives the notice something to attach to; without one the notice
    // waits, as the last test shows.
    QWidget work;
    work.resize(300, 200);
    work.show();
    QVERIFY(QTest::qWaitForWindowExposed(&work));
    // No box may be left over from earlier tests, so the single box found below is the notice.
    QVERIFY(shownBoxes().isEmpty());

    // Returns at once, with the box shown and no event loop of its own.
    MessageService::notify(QStringLiteral("Quorvia"), QStringLiteral("Connected as <b>admin</b>.\rAsk for another role."),
                           MessageService::Exclamation);
    const QList<QMessageBox *> shown = shownBoxes();
    QCOMPARE(shown.size(), 1);
    // The QPointer becomes null when the box is deleted, which the last line waits for.
    QPointer<QMessageBox> box = shown.first();
    // The box is parented, through its window, to the work window.
    QCOMPARE(box->window()->parentWidget(), &work);
    QVERIFY(!box->isModal());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    // The box is shown without taking activation, so focus stays with the work window.
    QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(box->windowTitle(), QStringLiteral("Quorvia"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // The carriage return became a line feed, and the bold tags remain literal text.
    QCOMPARE(box->text(), QStringLiteral("Connected as <b>admin</b>.\nAsk for another role."));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // The other window still takes input while the notice is up.
    QVERIFY(work.isEnabled());

    box->button(QMessageBox::Ok)->click();
    // QTRY_VERIFY keeps the event loop running until the box is gone, since deletion follows the
    // click rather than happening during it.
    QTRY_VERIFY(box.isNull());
}

// A connection opened while the program starts, before its window shows:
// the notice waits for that window, so that it does not end up behind it.
void tst_MessageService::noticeBeforeAnyWindowWaitsForOne()
{
    // Precondition: no top-level widget is visible. This relies on the windows of earlier tests
    // having been locals that were destroyed when their functions ended.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible());
    // With no window visible, the notice shows no box yet.
    MessageService::notify(QStringLiteral("Quorvia"), QStringLiteral("Told at start."), MessageService::Exclamation);
    QVERIFY(shownBoxes().isEmpty());
    QWidget main;
    main.resize(300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Once the window is exposed, the held notice appears; QTRY_COMPARE polls the event loop until
    // it does.
    QTRY_COMPARE(shownBoxes().size(), 1);
    QPointer<QMessageBox> box = shownBoxes().first();
    // The box's direct parent is the window that appeared.
    QCOMPARE(box->parentWidget(), &main);
    QCOMPARE(box->text(), QStringLiteral("Told at start."));
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(box.isNull());
}

// QTEST_MAIN creates the application object and runs the test slots; it must support widgets
// because the tests show message boxes.
QTEST_MAIN(tst_MessageService)
#include "tst_messageservice.moc"
