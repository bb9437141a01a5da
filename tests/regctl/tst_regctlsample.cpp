/*
 * Shows the registration control in a plain window over a generated SQLite sample and checks what
 * a user would see. initTestCase builds the sample in a temporary directory and reads the expected
 * participant count, class count and first participant's name straight from the file. Each data
 * row then connects a fresh control with one registration type, checks both trees and their
 * headings, expands the first left node and saves a grab of the window. The recorder must end with
 * no messages.
 */
#include "axregistrationtree.h"
#include "messageservice.h"
#include "treemodel.h"
#include "treeview.h"
#include "trainingdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QImage>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// The control in a plain window over a generated sample database, as a user
// sees it. The window is also saved as a picture (QUORVIA_SCREENSHOT, or
// screenshots/regctl.png in the build tree) for a look by eye.
class TestRegCtlSample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsParticipantsAndClasses_data();
    void showsParticipantsAndClasses();

private:
    QTemporaryDir m_dir;
    QString m_file;
    int m_participants = 0;
    int m_classes = 0;
    QString m_firstParticipant;
};

void TestRegCtlSample::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    options.participants = 300;
    options.events = 40;
    options.registrations = 900;
    options.today = QDate(2026, 6, 1);
    QString error;
    QVERIFY2(TrainingDatabase::createSample(m_file, options, &error), qPrintable(error));

    // What the trees should show, read straight from the file.
    {
        // A named connection leaves the default one alone. db and q live in this block so they are
        // gone before removeDatabase below, because Qt warns when a connection still in use is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sample"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Participant")) && q.next());
        m_participants = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Event WHERE SubEventYN = 1")) && q.next());
        m_classes = q.value(0).toInt();
        // The lowest ParticipantNumber gives the name that left->item(1) must show for type 0,
        // given name and family name joined by one blank.
        QVERIFY(q.exec(QStringLiteral("SELECT GivenName, FamilyName FROM Participant ORDER BY ParticipantNumber LIMIT 1")) && q.next());
        m_firstParticipant = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sample"));
    QVERIFY(m_participants > 0);
    QVERIFY(m_classes > 0);
}

void TestRegCtlSample::showsParticipantsAndClasses_data()
{
    QTest::addColumn<int>("type");
    // Type 0 puts participants left and classes right. Type 2 puts classes left and courses right,
    // as the headings checked below show.
    QTest::newRow("participants and classes") << 0;
    QTest::newRow("classes and courses") << 2;
}

void TestRegCtlSample::showsParticipantsAndClasses()
{
    QFETCH(int, type);
    MessageRecorder recorder;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Registration"));
    auto *layout = new QVBoxLayout(&window);
    // The layout reparents the control to the window, which deletes it when the row ends.
    auto *control = new AXRegistrationTree;
    layout->addWidget(control);
    window.resize(760, 480);
    window.show();
    // The window is on screen before any data is loaded, so the views have their real size when
    // the nodes are made.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    control->setRegistrationType(type);
    control->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
    control->setConnected(true);
    QVERIFY(control->connected());
    QCoreApplication::processEvents();

    TreeView *left = control->treeView1();
    TreeView *right = control->treeView2();
    QVERIFY(left->nodeCount() > 0);
    QVERIFY(right->nodeCount() > 0);
    // Only about a screenful became nodes.
    const int participants = left->treeModel()->root()->childCount();
    if (type == 0) {
        // Fewer top-level nodes than participants in the file shows that loading stopped early.
        // The message gives the count on failure.
        QVERIFY2(participants < m_participants, qPrintable(QString::number(participants)));
        QCOMPARE(left->item(1)->text(), m_firstParticipant);
        QCOMPARE(control->label1()->text(), QStringLiteral("Trainee/Organisation"));
        QCOMPARE(control->label2()->text(), QStringLiteral("Class"));
    } else {
        QCOMPARE(control->label1()->text(), QStringLiteral("Class"));
        QCOMPARE(control->label2()->text(), QStringLiteral("Course"));
    }
    QVERIFY(right->item(1)->text().startsWith(QStringLiteral("Code: ")));
    // The last visible row is filled: the view asked for enough nodes.
    QVERIFY(left->lastVisiblePosition() >= qMin(participants, 5));

    // Show the first node's children, as a click does.
    left->setSelectedItem(left->item(1));
    // Selection, click signal and expansion follow in the order a mouse click drives them.
    // processEvents then lets the expansion draw.
    emit left->nodeClick(left->item(1));
    left->setNodeExpanded(left->item(1), true);
    QCoreApplication::processEvents();

    const QImage image = window.grab().toImage();
    QVERIFY(!image.isNull());
    // Not a blank picture: more than a handful of colours.
    QSet<QRgb> colours;
    // Every third pixel is sampled in each direction, so a 760 by 480 grab gives 254 times 160,
    // that is 40640 samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 8);

    // QUORVIA_SCREENSHOT names the file, with ".png" turned into "-typeN.png" so each row keeps
    // its own picture; for example, shot.png becomes shot-type2.png. Without it the file goes
    // under screenshots in QUORVIA_BUILD_DIR.
    QString path = qEnvironmentVariable("QUORVIA_SCREENSHOT");
    if (path.isEmpty())
        path = qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/screenshots/regctl-type%1.png").arg(type);
    else
        path.replace(QLatin1String(".png"), QStringLiteral("-type%1.png").arg(type));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(image.save(path));
    QVERIFY(recorder.messages().isEmpty());
}

QTEST_MAIN(TestRegCtlSample)
#include "tst_regctlsample.moc"
