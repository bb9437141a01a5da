/*
 * Drives the registration-tree control against a small fixture database and checks un-assigning
 * and the selections that registering refuses. Each test gets a fresh fixture from init and
 * connects a shown control with connectControl. It then opens or selects nodes by key and queues
 * answers on a MessageRecorder before calling UnassignSelected or RegisterSelected. Afterwards it
 * checks the recorded message texts, the row counts read through count, and which nodes the two
 * trees still hold. cleanup drops the control before the fixture it was connected to.
 */
#include "axregistrationtree.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "regctlfixture.h"
#include "treemodel.h"
#include "treeview.h"

#include <QSignalSpy>
#include <QTest>

// Un-assigning, and the selections the New command refuses, over the small
// fixture database.
class TestRegCtlUnassign : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unassignRemovesRowAndNodes_data();
    void unassignRemovesRowAndNodes();
    void unassignAnsweredNoChangesNothing();
    void unassignOfRowDeletedMeanwhile();
    void newRefusesSelections_data();
    void newRefusesSelections();
    void overlongKeyIsADatabaseError();
    void assignWithFieldNamesSpelledOtherwise_data();
    void assignWithFieldNamesSpelledOtherwise();

private:
    // Runs a one-value query on its own named connection to the fixture database. Returns the
    // first column of the first row as an int, or -1 when the connection isn't open, the query
    // fails or no row comes back.
    int count(const QString &sql);
    void connectControl(int type);
    // Shows the children of the top-level node with that key, as a click does.
    void openNode(TreeView *tree, const QString &key);

    // Rebuilt for every test in init, so no test sees rows another test changed.
    std::unique_ptr<RegCtlFixture> m_fixture;
    // Null until connectControl creates it.
    std::unique_ptr<AXRegistrationTree> m_control;
};

void TestRegCtlUnassign::init()
{
    m_fixture = std::make_unique<RegCtlFixture>();
    QString error;
    // On failure the fixture's own error text is printed with the check.
    QVERIFY2(m_fixture->create(&error), qPrintable(error));
}

void TestRegCtlUnassign::cleanup()
{
    // The control goes before the fixture, so it is never left connected to a database that has
    // already been torn down.
    m_control.reset();
    m_fixture.reset();
}

int TestRegCtlUnassign::count(const QString &sql)
{
    const QString name = QStringLiteral("unassign-count");
    // Stays -1 on every failure path below.
    int result = -1;
    {
        // The handle and query live only in this block, so none of them exists when removeDatabase
        // runs; Qt warns about a connection still in use otherwise.
        QSqlDatabase db = m_fixture->database().qtConnection(name);
        if (db.isOpen()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                result = q.value(0).toInt();
        }
        db.close();
    }
    // Removing the named connection lets the next call add it again under the same name.
    QSqlDatabase::removeDatabase(name);
    return result;
}

void TestRegCtlUnassign::connectControl(int type)
{
    m_control = std::make_unique<AXRegistrationTree>();
    m_control->resize(700, 500);
    m_control->show();
    // The window is shown and exposed before connecting, so the trees are laid out when the test
    // starts clicking.
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    // Type and connection string are set before setConnected(true), the call whose result is
    // checked next.
    m_control->setRegistrationType(type);
    m_control->setConnectionString(m_fixture->connectionString());
    m_control->setConnected(true);
    QVERIFY(m_control->connected());
    // Lets events queued while connecting run before the test selects nodes.
    QCoreApplication::processEvents();
}

void TestRegCtlUnassign::openNode(TreeView *tree, const QString &key)
{
    // The key must name a node the tree already holds; selection comes first, then the click
    // signal, in the order a user click gives them.
    TreeNode *node = tree->item(key);
    tree->setSelectedItem(node);
    emit tree->nodeClick(node);
}

void TestRegCtlUnassign::unassignRemovesRowAndNodes_data()
{
    // 1 works on the left tree with key C201, 2 on the right tree with key U201.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("sql");  // DelEventRegSQL; empty: the default
    QTest::newRow("from the left tree") << 1 << QString();
    QTest::newRow("from the right tree") << 2 << QString();
    // The remaining rows spell the delete query differently: bracketed names, a table-qualified
    // field with blanks after the equals sign, and a partial field list in another order. Each
    // must still find and delete row 201.
    QTest::newRow("bracketed names") << 1 << QStringLiteral("SELECT * FROM [EventRegistration] WHERE [EventRegID] =");
    QTest::newRow("table-qualified field, blanks after =")
        << 2 << QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegistration.EventRegID =   ");
    QTest::newRow("some fields, in another order")
        << 1 << QStringLiteral("SELECT SuperEventID, EventRegID, SubEventID FROM EventRegistration WHERE EventRegID =");
}

void TestRegCtlUnassign::unassignRemovesRowAndNodes()
{
    QFETCH(int, which);
    QFETCH(QString, sql);
    MessageRecorder recorder;
    connectControl(2);
    // Only a non-empty query replaces the control's default.
    if (!sql.isEmpty())
        m_control->setDelEventRegSQL(sql);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // Assignment 201: class 10 in course 20, shown under both.
    openNode(left, QStringLiteral("T10"));
    openNode(right, QStringLiteral("D20"));
    // Both copies of the assignment exist before un-assigning.
    QVERIFY(left->findNode(QStringLiteral("C201")));
    QVERIFY(right->findNode(QStringLiteral("U201")));
    TreeView *tree = which == 1 ? left : right;
    const QString key = which == 1 ? QStringLiteral("C201") : QStringLiteral("U201");
    tree->setSelectedItem(tree->item(key));
    // The text is read now because the node is gone after the call.
    const QString text = tree->item(key)->text();

    // The Yes answer is queued before the call, since the question is asked inside
    // UnassignSelected.
    recorder.queueAnswer(MessageService::ResultYes);
    m_control->UnassignSelected(qint16(which));

    // Exactly one message, the question, with a carriage return between the prompt and the node
    // text; any later error would make the list longer.
    QCOMPARE(recorder.texts(), QStringList({QStringLiteral("Are you sure you want to un-assign - ") + QLatin1Char('\r') + text}));
    QCOMPARE(recorder.messages().first().buttons, MessageService::YesNo);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM EventRegistration WHERE EventRegID = 201")), 0);
    // One row fewer than the fixture holds, so only row 201 went.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM EventRegistration")), int(RegCtlFixture::assignments().size()) - 1);
    // Whichever tree the selection came from, the node disappears from both.
    QVERIFY(!left->findNode(QStringLiteral("C201")));
    QVERIFY(!right->findNode(QStringLiteral("U201")));
}

void TestRegCtlUnassign::unassignAnsweredNoChangesNothing()
{
    MessageRecorder recorder;
    connectControl(2);
    TreeView *left = m_control->treeView1();
    openNode(left, QStringLiteral("T10"));
    left->setSelectedItem(left->item(QStringLiteral("C201")));
    recorder.queueAnswer(MessageService::ResultNo);
    m_control->UnassignSelected(1);
    // With No, the question is the only message shown.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM EventRegistration")), int(RegCtlFixture::assignments().size()));
    QVERIFY(left->findNode(QStringLiteral("C201")));
}

void TestRegCtlUnassign::unassignOfRowDeletedMeanwhile()
{
    MessageRecorder recorder;
    connectControl(2);
    TreeView *left = m_control->treeView1();
    openNode(left, QStringLiteral("T10"));
    left->setSelectedItem(left->item(QStringLiteral("C201")));
    QString error;
    // The row is removed behind the control's back after the node was selected, so the tree still
    // shows it.
    QVERIFY2(m_fixture->exec({QStringLiteral("DELETE FROM EventRegistration WHERE EventRegID = 201")}, &error),
             qPrintable(error));
    recorder.queueAnswer(MessageService::ResultYes);
    m_control->UnassignSelected(1);
    // The question comes first, then this error as the last message.
    QCOMPARE(recorder.texts().last(), QStringLiteral("The selected item could not be located in the database."));
    // The node stays because nothing was deleted.
    QVERIFY(left->findNode(QStringLiteral("C201")));
}

void TestRegCtlUnassign::newRefusesSelections_data()
{
    // In each row, one side lacks a top-level node: a child on the left, a child on the right, or
    // nothing selected on either.
    QTest::addColumn<QString>("leftKey");
    QTest::addColumn<QString>("rightKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("left child") << QStringLiteral("C101") << QStringLiteral("D10")
                                << QStringLiteral("You must select a valid item from each tree .");
    QTest::newRow("right child") << QStringLiteral("T1") << QStringLiteral("U101")
                                 << QStringLiteral("You must select a valid item from each tree.");
    QTest::newRow("nothing selected") << QString() << QString()
                                      << QStringLiteral("You must select a valid item from each tree.");
}

void TestRegCtlUnassign::newRefusesSelections()
{
    QFETCH(QString, leftKey);
    QFETCH(QString, rightKey);
    QFETCH(QString, message);
    MessageRecorder recorder;
    connectControl(0);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // Opening T1 and D10 creates the children C101 and U101 so rows can select them.
    openNode(left, QStringLiteral("T1"));
    openNode(right, QStringLiteral("D10"));
    // An empty key clears the selection by passing null.
    left->setSelectedItem(leftKey.isEmpty() ? nullptr : left->item(leftKey));
    right->setSelectedItem(rightKey.isEmpty() ? nullptr : right->item(rightKey));
    // The spy is made after the selections, so it counts only what RegisterSelected emits.
    QSignalSpy created(m_control.get(), &AXRegistrationTree::CreateRegistrationEvent);
    const int before = count(QStringLiteral("SELECT count(*) FROM Registration"));
    m_control->RegisterSelected();
    // Exactly the refusal text and nothing more.
    QCOMPARE(recorder.texts(), QStringList({message}));
    QCOMPARE(created.count(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Registration")), before);
}

void TestRegCtlUnassign::overlongKeyIsADatabaseError()
{
    // A participant key beyond 16 bits cannot be registered: the check fails
    // as a database error and nothing is written.
    QString error;
    QVERIFY2(m_fixture->exec({QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) "
                                             "VALUES (40000, 'Big', 'Key', FALSE)")},
                             &error),
             qPrintable(error));
    MessageRecorder recorder;
    connectControl(0);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // Both nodes are top-level, so they are selected without opening anything.
    left->setSelectedItem(left->item(QStringLiteral("T40000")));
    right->setSelectedItem(right->item(QStringLiteral("D11")));
    const int before = count(QStringLiteral("SELECT count(*) FROM Registration"));
    m_control->RegisterSelected();
    // A single message; only its fixed first line is checked.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(recorder.texts().first().startsWith(QStringLiteral("A database error occurred.\r")));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Registration")), before);
}

void TestRegCtlUnassign::assignWithFieldNamesSpelledOtherwise_data()
{
    QTest::addColumn<QString>("subField");
    QTest::addColumn<QString>("superField");
    QTest::addColumn<QString>("sql");  // AssignSubEventSuperEventSQL; empty: the default
    QTest::newRow("defaults") << QString() << QString() << QString();
    QTest::newRow("other case") << QStringLiteral("subeventid") << QStringLiteral("SUPEREVENTID") << QString();
    QTest::newRow("bracketed, table-qualified")
        << QStringLiteral("[SubEventID]") << QStringLiteral("EventRegistration.SuperEventID") << QString();
    QTest::newRow("bracketed text") << QString() << QString() << QStringLiteral("SELECT * FROM [EventRegistration]");
}

// The check that the assignment rowset is the assignment table lets every
// spelling of its field names through.
void TestRegCtlUnassign::assignWithFieldNamesSpelledOtherwise()
{
    QFETCH(QString, subField);
    QFETCH(QString, superField);
    QFETCH(QString, sql);
    MessageRecorder recorder;
    connectControl(2);
    if (!subField.isEmpty())
        m_control->setEventRegSubEventKeyField(subField);
    if (!superField.isEmpty())
        m_control->setEventRegSuperEventKeyField(superField);
    if (!sql.isEmpty())
        m_control->setAssignSubEventSuperEventSQL(sql);
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // Both are top-level nodes, selected without opening their parents.
    left->setSelectedItem(left->item(QStringLiteral("T11")));
    right->setSelectedItem(right->item(QStringLiteral("D21")));
    m_control->RegisterSelected();
    // The only message is the offer of automatic registration, with no error about the rowset or
    // its field names.
    QCOMPARE(recorder.texts(), QStringList({QStringLiteral("Do you want to attempt automatic registration?")}));
    // Afterwards exactly one row holds the pair and the table has one row more.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM EventRegistration WHERE SubEventID = 11 AND SuperEventID = 21")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM EventRegistration")), int(RegCtlFixture::assignments().size()) + 1);
}

QTEST_MAIN(TestRegCtlUnassign)
#include "tst_regctlunassign.moc"
