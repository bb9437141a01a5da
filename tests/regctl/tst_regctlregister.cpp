/*
 * Drives AXRegistrationTree with real mouse events on a generated sample of 120 participants, 40
 * events and 300 registrations, checking the rows written, the CreateRegistrationEvent signal, the
 * messages shown and the mouse pointer. init builds the sample and opens every event. openControl
 * places the control in a window, connects it and requires both trees to have nodes. A separate
 * connection named check reads and writes behind the control's back through scalar and exec, and
 * cleanup closes it before the database is deleted. The carry-over tests build FrmAutoReg directly
 * on its own AdoConnection, fill its public fields, call Form_Load and click its buttons.
 */
#include "adoconnection.h"
#include "axregistrationtree.h"
#include "frmautoreg.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "testengine.h"
#include "trainingdatabase.h"
#include "treemodel.h"
#include "treeview.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <algorithm>
#include <memory>
#include <vector>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Registering by dragging with the mouse on a generated sample database, as a
// user does: the rows written, what the host hears, the messages, and the
// automatic registration dialog after an assignment.
class TestRegCtlRegister : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragRegistersOnce_data();
    void dragRegistersOnce();
    void finishedOrCancelledClassRefuses_data();
    void finishedOrCancelledClassRefuses();
    void pressMoveOffReleaseKeepsSelection_data();
    void pressMoveOffReleaseKeepsSelection();
    void uncheckableDuplicateWritesNothing_data();
    void uncheckableDuplicateWritesNothing();
    void raceLostWritesNoSecondRow_data();
    void raceLostWritesNoSecondRow();
    void assignmentAsksAndCarriesOver();
    void carryOverEdgeCases_data();
    void carryOverEdgeCases();
    void carryOverCopiesAParticipantOnce();
    void carryOverProgressEndsFull_data();
    void carryOverProgressEndsFull();
    void carryOverFromTwoDesksWritesOneRowPerPair();

private:
    // Returns the first column of the first row, or an invalid QVariant when the query fails or
    // finds nothing; toInt() then gives 0, so a failing count reads as zero.
    QVariant scalar(const QString &sql);
    // Runs a statement on the check connection; a failure marks the test failed with the driver's
    // error text.
    void exec(const QString &sql);
    QString connectionString() const { return m_database->connectionString(); }
    // Embeds the control in a layout inside a window so it is shown and laid out; the registration
    // type is set before the connection string and setConnected, and the event loop runs once
    // before both trees must hold nodes.
    void openControl(int registrationType);
    // Returns the centre of the node's row in viewport coordinates, which is where the QTest mouse
    // functions aim when given the viewport; the row must be laid out, so the tests pick nodes on
    // screen.
    static QPoint centreOf(TreeView *tree, TreeNode *node);
    // Presses on the source node, moves off it onto the target node in the
    // other tree and releases there; the events go to the source viewport,
    // which holds the mouse while the button is down.
    void drag(TreeView *from, TreeNode *source, TreeView *to, TreeNode *target);
    // A top-level node of the tree whose key is not in the list, first on screen.
    TreeNode *visibleNodeWhere(TreeView *tree, const std::function<bool(int)> &accept);

    // Owned; deleted in cleanup after the check connection is removed.
    TestDatabase *m_database = nullptr;
    // Parent of the control; deleting it in cleanup deletes the control too, so m_control is only
    // cleared.
    QWidget *m_window = nullptr;
    AXRegistrationTree *m_control = nullptr;
};

void TestRegCtlRegister::init()
{
    m_database = new TestDatabase;
    // Fixed counts and a fixed today date give every test a sample of the same size, independent
    // of the clock.
    SampleOptions options;
    options.participants = 120;
    options.events = 40;
    options.registrations = 300;
    options.today = QDate(2026, 6, 1);
    QString error;
    QVERIFY2(m_database->createSample(options, &error), qPrintable(error));
    // Every event open, so the test picks which one is closed.
    exec(QStringLiteral("UPDATE Event SET Status = NULL"));
}

void TestRegCtlRegister::cleanup()
{
    // Deleting the window also deletes the control, its child, before the database it connected
    // to.
    delete m_window;
    m_window = nullptr;
    m_control = nullptr;
    // database() with open set to false fetches the handle without reopening it; the connection is
    // closed and removed before the database it points at is deleted.
    QSqlDatabase::database(QStringLiteral("check"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    delete m_database;
    m_database = nullptr;
}

QVariant TestRegCtlRegister::scalar(const QString &sql)
{
    QSqlDatabase db = m_database->qtConnection(QStringLiteral("check"));
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void TestRegCtlRegister::exec(const QString &sql)
{
    QSqlDatabase db = m_database->qtConnection(QStringLiteral("check"));
    QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

void TestRegCtlRegister::openControl(int registrationType)
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_control = new AXRegistrationTree;
    layout->addWidget(m_control);
    m_window->resize(800, 520);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_control->setRegistrationType(registrationType);
    m_control->setConnectionString(connectionString());
    m_control->setConnected(true);
    QVERIFY(m_control->connected());
    QCoreApplication::processEvents();
    QVERIFY(m_control->treeView1()->nodeCount() > 0);
    QVERIFY(m_control->treeView2()->nodeCount() > 0);
}

QPoint TestRegCtlRegister::centreOf(TreeView *tree, TreeNode *node)
{
    return tree->visualRect(tree->treeModel()->indexFromNode(node)).center();
}

void TestRegCtlRegister::drag(TreeView *from, TreeNode *source, TreeView *to, TreeNode *target)
{
    QWidget *viewport = from->viewport();
    const QPoint start = centreOf(from, source);
    // The target's centre is taken in the other viewport, mapped to global coordinates and back
    // into the source viewport's, which puts it outside the source viewport's own area.
    const QPoint over = viewport->mapFromGlobal(to->viewport()->mapToGlobal(centreOf(to, target)));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Off the node, into the other tree (no node of this tree is there).
    QTest::mouseMove(viewport, viewport->mapFromGlobal(to->viewport()->mapToGlobal(QPoint(2, 2))));
    QTest::mouseMove(viewport, over);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, over);
}

TreeNode *TestRegCtlRegister::visibleNodeWhere(TreeView *tree, const std::function<bool(int)> &accept)
{
    // Only positions up to the last visible one are tried, so the returned node has a laid-out row
    // for centreOf.
    const int last = tree->lastVisiblePosition();
    for (int position = 1; position <= last; ++position) {
        TreeNode *node = tree->item(position);
        // Level 1 is a top-level node; mid(1) drops the one-letter key prefix so accept receives
        // the numeric id, for example 17 from D17.
        if (node->level() == 1 && accept(node->key().mid(1).toInt()))
            return node;
    }
    return nullptr;
}

void TestRegCtlRegister::dragRegistersOnce_data()
{
    QTest::addColumn<bool>("participantOntoClass");
    QTest::newRow("participant onto class") << true;
    QTest::newRow("class onto participant") << false;
}

void TestRegCtlRegister::dragRegistersOnce()
{
    QFETCH(bool, participantOntoClass);
    MessageRecorder recorder;
    openControl(0);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();

    // The first participant on screen and the first visible event it is not registered in, so the
    // drag must write a new row.
    TreeNode *participant = left->item(1);
    const int participantKey = participant->key().mid(1).toInt();
    TreeNode *eventNode = visibleNodeWhere(right, [&](int eventKey) {
        return scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE ParticipantNumber = %1 AND EventID = %2")
                          .arg(participantKey).arg(eventKey)).toInt() == 0;
    });
    QVERIFY(eventNode);
    const int eventKey = eventNode->key().mid(1).toInt();
    const QString participantText = participant->text();
    const QString eventText = eventNode->text();
    const int before = scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt();

    QList<QList<int>> raised;
    int pointerDuringEvent = -1;
    // The pointer is read while the host handles the signal: it must be the hourglass then and
    // back to the default after the drop.
    connect(m_control, &AXRegistrationTree::CreateRegistrationEvent, this, [&](qint16 p, qint16 e) {
        raised.append({p, e});
        pointerDuringEvent = MousePointer::current();
    });

    if (participantOntoClass)
        drag(left, participant, right, eventNode);
    else
        drag(right, eventNode, left, participant);

    // The first drag shows no message, raises the signal once with participant and event numbers,
    // adds one row, and leaves no drag in progress and no drop highlight.
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(QLatin1Char('|'))));
    QCOMPARE(raised, QList<QList<int>>({{participantKey, eventKey}}));
    QCOMPARE(pointerDuringEvent, int(MousePointer::Hourglass));
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt(), before + 1);
    QVERIFY(!m_control->inDrag());
    QVERIFY(!left->dropHighlight());
    QVERIFY(!right->dropHighlight());

    // The new row shows under the participant and under the class.
    const int newId = scalar(QStringLiteral("SELECT RegistrationID FROM Registration WHERE ParticipantNumber = %1 AND EventID = %2")
                                 .arg(participantKey).arg(eventKey)).toInt();
    QVERIFY(newId > 0);
    // The new row appears as a C node under the participant's T node on the left and as a U node
    // under the event's D node on the right, both keyed by the new RegistrationID.
    TreeNode *leftChild = left->findNode(QStringLiteral("C%1").arg(newId));
    QVERIFY(leftChild);
    QCOMPARE(leftChild->parent()->key(), QStringLiteral("T%1").arg(participantKey));
    TreeNode *rightChild = right->findNode(QStringLiteral("U%1").arg(newId));
    QVERIFY(rightChild);
    QCOMPARE(rightChild->parent()->key(), QStringLiteral("D%1").arg(eventKey));

    // The same drag again: already registered, nothing written.
    participant = left->item(QStringLiteral("T%1").arg(participantKey));
    // The nodes are looked up again by key rather than reusing the earlier pointers, since the
    // trees changed after the first drag.
    eventNode = right->item(QStringLiteral("D%1").arg(eventKey));
    if (participantOntoClass)
        drag(left, participant, right, eventNode);
    else
        drag(right, eventNode, left, participant);
    // The refusal holds participant text, phrase and event text on lines split by carriage
    // returns, with an exclamation icon and the fixed application title; no second signal and no
    // second row follow.
    QCOMPARE(recorder.texts(), QStringList({participantText + QLatin1Char('\r') + QStringLiteral("is already registered in ")
                                            + QLatin1Char('\r') + eventText}));
    QCOMPARE(recorder.messages().first().icon, MessageService::Exclamation);
    QCOMPARE(recorder.messages().first().title, QStringLiteral("Quorvia"));
    QCOMPARE(raised.size(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt(), before + 1);
}

void TestRegCtlRegister::finishedOrCancelledClassRefuses_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("finished") << QStringLiteral("F") << QStringLiteral("It is Finished.");
    QTest::newRow("cancelled") << QStringLiteral("C") << QStringLiteral("It is Cancelled.");
}

void TestRegCtlRegister::finishedOrCancelledClassRefuses()
{
    QFETCH(QString, status);
    QFETCH(QString, reason);
    MessageRecorder recorder;
    openControl(0);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    TreeNode *participant = left->item(1);
    const int participantKey = participant->key().mid(1).toInt();
    TreeNode *eventNode = visibleNodeWhere(right, [&](int eventKey) {
        return scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE ParticipantNumber = %1 AND EventID = %2")
                          .arg(participantKey).arg(eventKey)).toInt() == 0;
    });
    QVERIFY(eventNode);
    // The status changes through the check connection after the control has loaded, so the refusal
    // depends on the status read at the drop.
    exec(QStringLiteral("UPDATE Event SET Status = '%1' WHERE EventID = %2").arg(status, eventNode->key().mid(1)));
    const int before = scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt();
    QSignalSpy created(m_control, &AXRegistrationTree::CreateRegistrationEvent);

    drag(left, participant, right, eventNode);

    // The message ends with a period, a line break and the reason for the status: F gives
    // Finished, C gives Cancelled.
    QCOMPARE(recorder.texts(), QStringList({participant->text() + QLatin1Char('\r') + QStringLiteral("can not be registered in ")
                                            + QLatin1Char('\r') + eventNode->text() + QLatin1Char('.') + QLatin1Char('\r')
                                            + reason}));
    QCOMPARE(created.count(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt(), before);
}

void TestRegCtlRegister::pressMoveOffReleaseKeepsSelection_data()
{
    // Each row presses a button on a left-tree node, moves onto the right tree or the label, and
    // releases; none may start a drag.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("overOtherTree");
    QTest::addColumn<bool>("onChild");
    QTest::newRow("right button, released over the other tree") << int(Qt::RightButton) << true << false;
    QTest::newRow("right button, released outside the trees") << int(Qt::RightButton) << false << false;
    QTest::newRow("middle button, released over the other tree") << int(Qt::MiddleButton) << true << false;
    QTest::newRow("right button on a child") << int(Qt::RightButton) << true << true;
    QTest::newRow("left button on a child (no drag)") << int(Qt::LeftButton) << true << true;
}

void TestRegCtlRegister::pressMoveOffReleaseKeepsSelection()
{
    QFETCH(int, button);
    QFETCH(bool, overOtherTree);
    QFETCH(bool, onChild);
    MessageRecorder recorder;
    openControl(0);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    TreeNode *node = left->item(2);
    if (onChild) {
        // A participant with registrations, its children loaded and shown.
        node = visibleNodeWhere(left, [&](int key) {
            return scalar(QStringLiteral("SELECT count(*) FROM Registration r JOIN Event e ON e.EventID = r.EventID "
                                         "WHERE r.ParticipantNumber = %1 AND e.SubEventYN").arg(key)).toInt() > 0;
        });
        QVERIFY(node);
        // The click loads the participant's registrations as children; expanding the node then
        // gives the first child a row to press on.
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, centreOf(left, node));
        QVERIFY(node->childCount() > 0);
        left->setNodeExpanded(node, true);
        QCoreApplication::processEvents();
        node = node->firstChild();
    }
    QWidget *viewport = left->viewport();
    const QPoint start = centreOf(left, node);
    // The release point, in the left viewport's coordinates, lies over the right tree's first row
    // or near the corner of label1, outside both trees.
    const QPoint end = overOtherTree
        ? viewport->mapFromGlobal(right->viewport()->mapToGlobal(centreOf(right, right->item(1))))
        : viewport->mapFromGlobal(m_control->label1()->mapToGlobal(QPoint(2, 2)));
    const auto b = Qt::MouseButton(button);

    QTest::mousePress(viewport, b, {}, start);
    QCOMPARE(left->selectedItem(), node);
    // Built by hand so the event's own button is none while its held buttons include the pressed
    // one, as during a real move with the button down.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton, b, {});
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, b, {}, end);
    QCoreApplication::processEvents();

    // The pressed node stays selected and remains the control's drag node, but no drag is in
    // progress and nothing is shown.
    QCOMPARE(left->selectedItem(), node);
    QCOMPARE(m_control->dragNodeKey(), node->key());
    QVERIFY(!m_control->inDrag());
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlRegister::uncheckableDuplicateWritesNothing_data()
{
    QTest::addColumn<int>("registrationType");
    QTest::addColumn<QString>("checkProperty");
    QTest::addColumn<QString>("table");
    QTest::newRow("registration") << 0 << QStringLiteral("RegCheckSubEventSQL") << QStringLiteral("Registration");
    QTest::newRow("assignment") << 2 << QStringLiteral("EventRegCheckSQL") << QStringLiteral("EventRegistration");
}

void TestRegCtlRegister::uncheckableDuplicateWritesNothing()
{
    QFETCH(int, registrationType);
    QFETCH(QString, checkProperty);
    QFETCH(QString, table);
    MessageRecorder recorder;
    openControl(registrationType);
    // A check whose SQL the database refuses.
    m_control->setProperty(qPrintable(checkProperty), QStringLiteral("SELECT ParticipantNumber FROM NoSuchTable"));
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // The first rows of both trees are selected so RegisterSelected goes straight to the refused
    // check.
    left->setSelectedItem(left->item(1));
    right->setSelectedItem(right->item(1));
    const int before = scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    QSignalSpy created(m_control, &AXRegistrationTree::CreateRegistrationEvent);

    m_control->RegisterSelected();

    // Exactly one message, the database error with an exclamation icon; no signal and an unchanged
    // count show that a check that cannot run blocks the write.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith(QStringLiteral("A database error occurred.\r")),
             qPrintable(recorder.texts().first()));
    QCOMPARE(recorder.messages().first().icon, MessageService::Exclamation);
    QCOMPARE(created.count(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), before);
}

void TestRegCtlRegister::raceLostWritesNoSecondRow_data()
{
    QTest::addColumn<int>("registrationType");
    QTest::addColumn<QString>("checkProperty");
    QTest::addColumn<QString>("table");
    // pair names the two columns of the table's unique pair, in the order left key then right key;
    // message is the start of the expected error.
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("message");
    QTest::newRow("registration") << 0 << QStringLiteral("RegCheckSubEventSQL") << QStringLiteral("Registration")
                                  << QStringLiteral("ParticipantNumber, EventID")
                                  << QStringLiteral("An error occurred creating the new registration.\r");
    QTest::newRow("assignment") << 2 << QStringLiteral("EventRegCheckSQL") << QStringLiteral("EventRegistration")
                                << QStringLiteral("SubEventID, SuperEventID") << QStringLiteral("An error occurred assigning");
}

// Two desks register the same pair at the same moment: both checks find
// nothing, the other desk's row is written first; this desk's row is refused
// by the database's unique pair, the user is told, and the host hears of no
// registration.
void TestRegCtlRegister::raceLostWritesNoSecondRow()
{
    QFETCH(int, registrationType);
    QFETCH(QString, checkProperty);
    QFETCH(QString, table);
    QFETCH(QString, pair);
    QFETCH(QString, message);
    MessageRecorder recorder;
    openControl(registrationType);
    // The check as it ran before the other desk's row arrived.
    m_control->setProperty(qPrintable(checkProperty),
                           QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(pair, table));
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    TreeNode *first = nullptr;
    TreeNode *second = nullptr;
    // Searches the right tree's top-level nodes for one whose pair with the left tree's first node
    // has no row yet; the loop stops as soon as second is set.
    for (int i = 1; i <= right->nodeCount() && !second; ++i) {
        TreeNode *candidate = right->item(i);
        if (candidate->level() != 1)
            continue;
        const QString keys = QStringLiteral("%1, %2").arg(left->item(1)->key().mid(1), candidate->key().mid(1));
        if (scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE (%2) = (%3)").arg(table, pair, keys)).toInt() == 0) {
            first = left->item(1);
            second = candidate;
        }
    }
    QVERIFY(first && second);
    const QString keys = QStringLiteral("%1, %2").arg(first->key().mid(1), second->key().mid(1));
    // The other desk's row goes in through the check connection after the control's check has been
    // pinned to find nothing.
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, pair, keys));
    left->setSelectedItem(first);
    right->setSelectedItem(second);
    QSignalSpy created(m_control, &AXRegistrationTree::CreateRegistrationEvent);

    m_control->RegisterSelected();

    // The unique pair leaves exactly one row; the refused write raises no signal and shows one
    // message, which for registrations also carries the driver's text about duplicate values.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE (%2) = (%3)").arg(table, pair, keys)).toInt(), 1);
    QCOMPARE(created.count(), 0);
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith(message), qPrintable(recorder.texts().first()));
    if (registrationType == 0)
        QVERIFY2(recorder.texts().first().contains(QStringLiteral("duplicate values")), qPrintable(recorder.texts().first()));
}

void TestRegCtlRegister::assignmentAsksAndCarriesOver()
{
    MessageRecorder recorder;
    openControl(2);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // A class and a course not yet assigned, both on screen.
    TreeNode *classNode = nullptr;
    TreeNode *courseNode = nullptr;
    // Walks the left tree's visible top-level classes, skipping those without registrations, and
    // stops at the first with a visible course it is not yet assigned to.
    for (int position = 1; position <= left->lastVisiblePosition() && !courseNode; ++position) {
        TreeNode *candidate = left->item(position);
        if (candidate->level() != 1)
            continue;
        const int sub = candidate->key().mid(1).toInt();
        if (scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1").arg(sub)).toInt() == 0)
            continue;
        courseNode = visibleNodeWhere(right, [&](int super) {
            return scalar(QStringLiteral("SELECT count(*) FROM EventRegistration WHERE SubEventID = %1 AND SuperEventID = %2")
                              .arg(sub).arg(super)).toInt() == 0;
        });
        if (courseNode)
            classNode = candidate;
    }
    QVERIFY(classNode && courseNode);
    const int sub = classNode->key().mid(1).toInt();
    const int super = courseNode->key().mid(1).toInt();
    const QString regCount = QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1");
    const int subRows = scalar(regCount.arg(sub)).toInt();
    const int superRows = scalar(regCount.arg(super)).toInt();
    // Participants of the class not yet in the course are what the first run copies.
    const int expectedToCourse = scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1 AND ParticipantNumber NOT IN "
                                                       "(SELECT ParticipantNumber FROM Registration WHERE EventID = %2)")
                                            .arg(sub).arg(super)).toInt();
    // Worked example: a class of 5 with 3 not in a course of 8 gives expectedToCourse 3 and
    // alreadyInCourse 2.
    const int alreadyInCourse = subRows - expectedToCourse;

    // Yes to the question; then, in the dialog: class to course, course to class, close.
    recorder.queueAnswer(MessageService::ResultYes);
    QStringList dialogTexts;
    bool sawDialog = false;
    // The dialog is modal, so drag() returns only after it closes; the zero timer fires inside the
    // dialog's event loop, reads its texts and clicks both directions and Close. Without an active
    // FrmAutoReg, sawDialog stays false and the test fails.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<FrmAutoReg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        sawDialog = true;
        dialogTexts << dialog->windowTitle() << dialog->subButton()->text() << dialog->superButton()->text()
                    << dialog->label3()->text() << dialog->label2()->text();
        QTest::mouseClick(dialog->subButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->superButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    });
    drag(left, classNode, right, courseNode);

    QVERIFY(sawDialog);
    // Exactly one assignment row exists for the pair after the drop.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EventRegistration WHERE SubEventID = %1 AND SuperEventID = %2")
                        .arg(sub).arg(super)).toInt(), 1);
    QCOMPARE(dialogTexts, QStringList({QStringLiteral("Automatic Registration"), QStringLiteral("Class >> Course"),
                                       QStringLiteral("Course >> Class"),
                                       QStringLiteral("Automatically carry over registrations from Class to Course."),
                                       QStringLiteral("Automatically carry over registrations from Course to Class.")}));
    const QStringList texts = recorder.texts();
    QVERIFY(!texts.isEmpty());
    // The first message is the Yes/No question, answered Yes by the recorder.
    QCOMPARE(texts.first(), QStringLiteral("Do you want to attempt automatic registration?"));
    QCOMPARE(recorder.messages().first().buttons, MessageService::YesNo);
    const QString toCourse = QString::number(expectedToCourse)
        + QStringLiteral(" automatic registrations were successfully entered into Course ") + QString::number(super);
    QVERIFY2(texts.contains(toCourse), qPrintable(texts.join(QLatin1Char('|'))));
    // Now every participant of the class is in the course; the course's own
    // participants that were not in the class go back to it.
    const int toClass = superRows + expectedToCourse - subRows;
    const QString toClassText = QString::number(toClass)
        + QStringLiteral(" automatic registrations were successfully entered into Class ") + QString::number(sub);
    QVERIFY2(texts.contains(toClassText), qPrintable(texts.join(QLatin1Char('|'))));
    // Already-registered messages: the 2 class participants already in the course on the first
    // run, then all 5 class participants on the second run, giving 2 + 5 = 7.
    const int alreadyMessages = int(std::count_if(texts.cbegin(), texts.cend(), [](const QString &t) {
        return t.contains(QStringLiteral(" is already registered in "));
    }));
    QCOMPARE(alreadyMessages, alreadyInCourse + subRows);
    // The class gains toClass rows, the course expectedToCourse, and the pointer is back to the
    // default.
    QCOMPARE(scalar(regCount.arg(sub)).toInt(), subRows + toClass);
    QCOMPARE(scalar(regCount.arg(super)).toInt(), superRows + expectedToCourse);
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
}

void TestRegCtlRegister::carryOverEdgeCases_data()
{
    // setup runs with {sub} and {super} replaced; direction 1 clicks the class-to-course button, 2
    // the course-to-class one.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("lastMessage");
    QTest::addColumn<int>("icon");
    QTest::newRow("empty registration table") << QStringLiteral("DELETE FROM Registration") << 1
                                              << QStringLiteral("There were no registrations found in the database.")
                                              << int(MessageService::Exclamation);
    QTest::newRow("class without registrations")
        << QStringLiteral("DELETE FROM Registration WHERE EventID = {sub}") << 1
        << QStringLiteral("There were no registrations found for Class {sub}") << int(MessageService::Information);
    QTest::newRow("course without registrations")
        << QStringLiteral("DELETE FROM Registration WHERE EventID = {super}") << 2
        << QStringLiteral("There were no registrations found for Course {super}") << int(MessageService::Information);
}

void TestRegCtlRegister::carryOverEdgeCases()
{
    QFETCH(QString, setup);
    QFETCH(int, direction);
    QFETCH(QString, lastMessage);
    QFETCH(int, icon);
    // The smallest class and course ids; fill puts them into the setup statement and the expected
    // text.
    const int sub = scalar(QStringLiteral("SELECT min(EventID) FROM Event WHERE SubEventYN = TRUE")).toInt();
    const int super = scalar(QStringLiteral("SELECT min(EventID) FROM Event WHERE SubEventYN = FALSE")).toInt();
    const auto fill = [&](QString text) {
        return text.replace(QLatin1String("{sub}"), QString::number(sub)).replace(QLatin1String("{super}"), QString::number(super));
    };
    exec(fill(setup));
    const int before = scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt();

    MessageRecorder recorder;
    // The dialog is built without the control: ids, captions, source query and connection are set
    // by hand and Form_Load runs before any button is clicked.
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY(conn->open(connectionString()));
    FrmAutoReg dialog;
    dialog.subeventID = qint16(sub);
    dialog.supereventID = qint16(super);
    dialog.subEventCaption = QStringLiteral("Class");
    dialog.superEventCaption = QStringLiteral("Course");
    dialog.searchSource = QStringLiteral("SELECT * FROM Registration");
    dialog.conn = conn;
    dialog.Form_Load();
    QTest::mouseClick(direction == 2 ? dialog.superButton() : dialog.subButton(), Qt::LeftButton);

    // One message only and no row written; the bar ends hidden at its minimum, and the pointer is
    // restored.
    QCOMPARE(recorder.texts(), QStringList({fill(lastMessage)}));
    QCOMPARE(int(recorder.messages().first().icon), icon);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt(), before);
    QVERIFY(dialog.progressBar()->isHidden());
    QCOMPARE(dialog.progressBar()->value(), dialog.progressBar()->minimum());
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
}

void TestRegCtlRegister::carryOverCopiesAParticipantOnce()
{
    // A registration table without the unique pair: the same participant twice
    // in the class is copied to the course once.
    exec(QStringLiteral("CREATE TABLE RegLoose (RegistrationID %1, ParticipantNumber INTEGER, "
                        "EventID INTEGER, RegistrationStatus TEXT)").arg(TestEngine::autoKey()));
    // In class 10 participant 1 has two rows and participant 2 one, while course 20 already has 2
    // and 3; only participant 1 is new, so one row is written after two already-registered
    // messages.
    exec(QStringLiteral("INSERT INTO RegLoose (ParticipantNumber, EventID, RegistrationStatus) VALUES "
                        "(1, 10, 'E'), (1, 10, 'W'), (2, 10, 'F'), (3, 20, 'E'), (2, 20, 'E')"));
    MessageRecorder recorder;
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY(conn->open(connectionString()));
    FrmAutoReg dialog;
    dialog.subeventID = 10;
    dialog.supereventID = 20;
    dialog.subEventCaption = QStringLiteral("Class");
    dialog.superEventCaption = QStringLiteral("Course");
    dialog.searchSource = QStringLiteral("SELECT * FROM RegLoose");
    dialog.conn = conn;
    dialog.Form_Load();
    QList<int> progress;
    // onMessage records the bar's value as each message is shown, so the last entry is the value
    // at the success message.
    recorder.onMessage = [&](const MessageService::Message &) { progress.append(dialog.progressBar()->value()); };
    QTest::mouseClick(dialog.subButton(), Qt::LeftButton);

    QCOMPARE(recorder.texts(), QStringList({QStringLiteral("Class 1 is already registered in Course 20"),
                                            QStringLiteral("Class 2 is already registered in Course 20"),
                                            QStringLiteral("1 automatic registrations were successfully entered into Course 20")}));
    // Participant 1 is in the course once despite its two source rows.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM RegLoose WHERE EventID = 20 AND ParticipantNumber = 1")).toInt(), 1);
    // Every column but key and event comes from the first source row.
    QCOMPARE(scalar(QStringLiteral("SELECT RegistrationStatus FROM RegLoose WHERE EventID = 20 AND ParticipantNumber = 1")).toString(),
             QStringLiteral("E"));
    // Three source rows: maximum 7, and the bar is full at the end.
    QCOMPARE(dialog.progressBar()->maximum(), 3 + 4);
    QCOMPARE(progress.last(), 3 + 4);
}

void TestRegCtlRegister::carryOverProgressEndsFull_data()
{
    // Every class row is a new participant for course 20, so all of them are copied.
    QTest::addColumn<int>("rows");
    QTest::newRow("1 row") << 1;
    QTest::newRow("16 rows") << 16;
    QTest::newRow("17 rows") << 17;
    QTest::newRow("40 rows") << 40;
}

void TestRegCtlRegister::carryOverProgressEndsFull()
{
    QFETCH(int, rows);
    // No status column and no unique pair here; the course starts empty.
    exec(QStringLiteral("CREATE TABLE RegLoose (RegistrationID %1, ParticipantNumber INTEGER, "
                        "EventID INTEGER)").arg(TestEngine::autoKey()));
    for (int i = 1; i <= rows; ++i)
        exec(QStringLiteral("INSERT INTO RegLoose (ParticipantNumber, EventID) VALUES (%1, 10)").arg(i));
    MessageRecorder recorder;
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY(conn->open(connectionString()));
    FrmAutoReg dialog;
    dialog.subeventID = 10;
    dialog.supereventID = 20;
    dialog.subEventCaption = QStringLiteral("Class");
    dialog.superEventCaption = QStringLiteral("Course");
    dialog.searchSource = QStringLiteral("SELECT * FROM RegLoose");
    dialog.conn = conn;
    dialog.Form_Load();
    // Before any run the bar's maximum is 10.
    QCOMPARE(dialog.progressBar()->maximum(), 10);
    using ValueAndMaximum = QPair<int, int>;
    QList<ValueAndMaximum> bar;
    recorder.onMessage = [&](const MessageService::Message &) {
        bar.append({dialog.progressBar()->value(), dialog.progressBar()->maximum()});
    };
    QTest::mouseClick(dialog.subButton(), Qt::LeftButton);
    // All rows are copied, and at the single success message the bar is at its new maximum of rows
    // + 4, for example 44 of 44 for 40 rows.
    QCOMPARE(recorder.texts(), QStringList({QString::number(rows)
                                            + QStringLiteral(" automatic registrations were successfully entered into Course 20")}));
    QCOMPARE(bar, QList<ValueAndMaximum>({ValueAndMaximum(rows + 4, rows + 4)}));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM RegLoose WHERE EventID = 20")).toInt(), rows);
    // Hidden and back at the start after the run; the maximum stays.
    QVERIFY(dialog.progressBar()->isHidden());
    QCOMPARE(dialog.progressBar()->value(), 0);
    QCOMPARE(dialog.progressBar()->maximum(), rows + 4);
}

// Two desks carry the same class over to the same course, each on its own
// connection: the second desk read the registrations before the first desk
// wrote its rows. Every participant ends up in the course once; the second
// desk is refused by the database's unique pair and told so.
void TestRegCtlRegister::carryOverFromTwoDesksWritesOneRowPerPair()
{
    // A class with participants not yet in some course.
    int sub = 0;
    int super = 0;
    {
        // The first class and course in id order where the class has a participant the course
        // lacks.
        QSqlQuery q(m_database->qtConnection(QStringLiteral("check")));
        QVERIFY(q.exec(QStringLiteral(
            "SELECT s.EventID, p.EventID FROM Event s, Event p WHERE s.SubEventYN = TRUE AND p.SubEventYN = FALSE "
            "AND EXISTS (SELECT 1 FROM Registration r WHERE r.EventID = s.EventID AND r.ParticipantNumber NOT IN "
            "(SELECT ParticipantNumber FROM Registration WHERE EventID = p.EventID)) ORDER BY s.EventID, p.EventID")));
        QVERIFY(q.next());
        sub = q.value(0).toInt();
        super = q.value(1).toInt();
    }
    // missing is how many rows one carry-over should write; courseRows is the course's count
    // before either desk runs.
    const int missing = scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1 AND ParticipantNumber NOT IN "
                                              "(SELECT ParticipantNumber FROM Registration WHERE EventID = %2)")
                                   .arg(sub).arg(super)).toInt();
    const int courseRows = scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1").arg(super)).toInt();

    MessageRecorder recorder;
    std::vector<std::unique_ptr<FrmAutoReg>> desks;
    // Two dialogs, each on its own AdoConnection, are set up the same way and loaded before either
    // runs.
    for (int i = 0; i < 2; ++i) {
        auto conn = std::make_shared<AdoConnection>();
        QVERIFY(conn->open(connectionString()));
        auto dialog = std::make_unique<FrmAutoReg>();
        dialog->subeventID = qint16(sub);
        dialog->supereventID = qint16(super);
        dialog->subEventCaption = QStringLiteral("Class");
        dialog->superEventCaption = QStringLiteral("Course");
        dialog->searchSource = QStringLiteral("SELECT * FROM Registration");
        dialog->conn = conn;
        dialog->Form_Load();
        desks.push_back(std::move(dialog));
    }
    FrmAutoReg *first = desks.at(0).get();
    FrmAutoReg *second = desks.at(1).get();
    // The second desk has read the registrations when its bar first moves;
    // the first desk runs the whole carry-over at that moment.
    qsizetype secondStarts = -1;
    bool firstRan = false;
    // firstRan makes the handler act once, on the first value above the minimum; it runs the first
    // desk's whole carry-over before the second desk goes on, and secondStarts marks where the
    // second desk's messages begin.
    connect(second->progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (firstRan || value <= second->progressBar()->minimum())
            return;
        firstRan = true;
        QTest::mouseClick(first->subButton(), Qt::LeftButton);
        secondStarts = recorder.texts().size();
    });
    QTest::mouseClick(second->subButton(), Qt::LeftButton);

    QVERIFY(firstRan);
    const QStringList texts = recorder.texts();
    const QStringList firstTexts = texts.mid(0, secondStarts);
    const QStringList secondTexts = texts.mid(secondStarts);
    const QString success = QString::number(missing) + QStringLiteral(" automatic registrations were successfully entered into Course ")
        + QString::number(super);
    // The first desk ends with the success message for missing rows; the second ends with an error
    // about duplicate values and never reports success.
    QVERIFY2(!firstTexts.isEmpty() && firstTexts.last() == success, qPrintable(firstTexts.join(QLatin1Char('|'))));
    QVERIFY2(!secondTexts.isEmpty(), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(secondTexts.last().startsWith(QStringLiteral("An error occurred with the automatic registration procedure.\r")),
             qPrintable(secondTexts.last()));
    QVERIFY2(secondTexts.last().contains(QStringLiteral("duplicate values")), qPrintable(secondTexts.last()));
    for (const QString &text : secondTexts)
        QVERIFY2(!text.contains(QStringLiteral("successfully entered")), qPrintable(text));
    // One row per participant and course, none lost.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1").arg(super)).toInt(), courseRows + missing);
    // No participant appears twice in the course, and no class participant is left out of it.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM (SELECT ParticipantNumber FROM Registration WHERE EventID = %1 "
                                   "GROUP BY ParticipantNumber HAVING count(*) > 1) d").arg(super)).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE EventID = %1 AND ParticipantNumber NOT IN "
                                   "(SELECT ParticipantNumber FROM Registration WHERE EventID = %2)")
                        .arg(sub).arg(super)).toInt(), 0);
    // The pointer is back to the default after both runs, the refused one included.
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
}

QTEST_MAIN(TestRegCtlRegister)
#include "tst_regctlregister.moc"
