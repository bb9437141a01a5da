// Registering by drag on a database with a million registrations: a
// participant dropped on a class of the other tree (duplicate check, status
// check, the new row, both trees' children reloaded), against running the
// same statements alone with plain forward-only QSqlQuery.
//
//   bench_regctl_register [registrations=1000000] [database file to keep and reuse]
//   bench_regctl_register [registrations=1000000] "Provider=PostgreSQL;Host=...;Database=...;User ID=...;Password=..."
//
// The second form runs on a PostgreSQL database (filled with the sample when
// it holds no tables yet); bench/regctl/register-engines runs both forms on a
// throw-away server and prints the two times side by side.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. The target is under
// 50 ms a registration.

#include "axregistrationtree.h"
#include "connectionstring.h"
#include "protect.h"
#include "jetsql.h"
#include "messageservice.h"
#include "treemodel.h"
#include "treeview.h"
#include "trainingdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QPoint centreOf(TreeView *tree, TreeNode *node)
{
    return tree->visualRect(tree->treeModel()->indexFromNode(node)).center();
}

// The drag as the user makes it: press on the node, move off it into the
// other tree, release over the target node.
void drag(TreeView *from, TreeNode *source, TreeView *to, TreeNode *target)
{
    QWidget *viewport = from->viewport();
    const QPoint start = centreOf(from, source);
    const QPoint over = viewport->mapFromGlobal(to->viewport()->mapToGlobal(centreOf(to, target)));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, viewport->mapFromGlobal(to->viewport()->mapToGlobal(QPoint(2, 2))));
    QTest::mouseMove(viewport, over);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, over);
}

void click(TreeView *tree, TreeNode *node)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, node));
}

// Runs one statement to its last row; the number of rows.
int fetchAll(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "raw statement failed: %s\n", qPrintable(sql));
        return -1;
    }
    const int columns = q.record().count();
    int n = 0;
    QVariant sink;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            sink = q.value(i);
        ++n;
    }
    return n;
}

QString translated(const QString &jet, const QString &engine)
{
    return JetSql::translate(jet, engine).value_or(QString());
}

// The plain Qt connection of the raw runs: the file, or the server that the
// connection text names.
QSqlDatabase openRaw(const QString &file, const QString &server)
{
    if (server.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        db.open();
        return db;
    }
    const ConnectionString cs(Protect::unprotectConnectionString(server).value_or(server));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
    db.setHostName(cs.value(QStringLiteral("Host")));
    db.setPort(cs.value(QStringLiteral("Port"), QStringLiteral("5432")).toInt());
    db.setDatabaseName(cs.value(QStringLiteral("Database")));
    db.setUserName(cs.value(QStringLiteral("User ID")));
    db.setPassword(cs.value(QStringLiteral("Password")));
    db.open();
    return db;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int registrations = args.size() > 1 ? args.at(1).toInt() : 1000000;
    MessageRecorder recorder; // nothing may block on a message box
    std::printf("TZ: %s\n", qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "(unset)");

    QTemporaryDir dir;
    const QString target = args.size() > 2 ? args.at(2) : dir.filePath(QStringLiteral("TrainingDatabase.db"));
    const QString server = TrainingDatabase::isConnectionText(target) ? target : QString();
    const QString file = server.isEmpty() ? target : QString();
    const QString engine = server.isEmpty() ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    std::printf("engine: %s\n", qPrintable(engine));
    QElapsedTimer timer;
    bool filled = !file.isEmpty() && QFileInfo::exists(file);
    if (!server.isEmpty()) {
        QSqlDatabase probe = openRaw(file, server);
        QSqlQuery q(probe);
        filled = q.exec(QStringLiteral("SELECT to_regclass('registration') IS NOT NULL")) && q.next() && q.value(0).toBool();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    if (!filled) {
        SampleOptions options;
        options.participants = 100000;
        options.events = 2000;
        options.registrations = registrations;
        options.seed = 7;
        QString error;
        timer.start();
        if (!(server.isEmpty() ? TrainingDatabase::createSample(file, options, &error)
                               : TrainingDatabase::createOnServer(server, &options, &error))) {
            std::fprintf(stderr, "cannot create the sample database: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("sample database: %d registrations, built in %lld ms\n", registrations, timer.elapsed());
    }
    QSqlDatabase db = openRaw(file, server);
    if (!db.isOpen())
        return 1;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT count(*) FROM Registration"));
        q.next();
        std::printf("registrations in the database: %lld\n", q.value(0).toLongLong());
    }

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *control = new AXRegistrationTree;
    layout->addWidget(control);
    window.resize(800, 520);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    control->setRegistrationType(0);
    control->setConnectionString(server.isEmpty() ? QStringLiteral("Provider=SQLite;Data Source=") + file : server);
    control->setConnected(true);
    QCoreApplication::processEvents();
    TreeView *left = control->treeView1();
    TreeView *right = control->treeView2();
    if (!control->connected() || left->nodeCount() == 0 || right->nodeCount() == 0) {
        std::fprintf(stderr, "the control did not connect\n");
        return 1;
    }

    // Pairs on screen that are not registered yet, with an open class.
    struct Pair
    {
        int participant;
        int event;
    };
    QList<Pair> pairs;
    const int lastLeft = left->lastVisiblePosition();
    const int lastRight = right->lastVisiblePosition();
    for (int l = 1; l <= lastLeft && pairs.size() < 7; ++l) {
        const int participant = left->item(l)->key().mid(1).toInt();
        for (int r = 1; r <= lastRight; ++r) {
            const int event = right->item(r)->key().mid(1).toInt();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT (SELECT count(*) FROM Registration WHERE ParticipantNumber = %1 AND "
                                  "EventID = %2), (SELECT coalesce(Status, '') FROM Event WHERE EventID = %2)")
                       .arg(participant).arg(event));
            q.next();
            const QString status = q.value(1).toString();
            if (q.value(0).toInt() == 0 && status != QLatin1String("F") && status != QLatin1String("C")) {
                pairs.append({participant, event});
                break;
            }
        }
    }
    if (pairs.isEmpty()) {
        std::fprintf(stderr, "no free pair on screen\n");
        return 1;
    }

    QList<double> dragged;
    QList<double> raw;
    int childrenLeft = 0;
    int childrenRight = 0;
    for (const Pair &pair : std::as_const(pairs)) {
        TreeNode *participant = left->item(QStringLiteral("T%1").arg(pair.participant));
        TreeNode *event = right->item(QStringLiteral("D%1").arg(pair.event));
        // The user has looked at both: their registrations are shown.
        click(left, participant);
        click(right, event);
        QCoreApplication::processEvents();
        const int before = recorder.messages().size();

        timer.restart();
        drag(left, participant, right, event);
        dragged.append(double(timer.nsecsElapsed()) / 1e6);
        if (recorder.messages().size() != before) {
            std::fprintf(stderr, "message: %s\n", qPrintable(recorder.texts().constLast()));
            return 1;
        }
        participant = left->item(QStringLiteral("T%1").arg(pair.participant));
        event = right->item(QStringLiteral("D%1").arg(pair.event));
        childrenLeft = participant->childCount();
        childrenRight = event->childCount();

        // The same work with nothing but the statements: the checks, the
        // new row (written and taken out again), both children's rows.
        const QString key = QString::number(pair.participant) + QStringLiteral("||") + QString::number(pair.event);
        const QStringList reads = {translated(control->BuildSQL(key, 5), engine),
                                   translated(control->BuildSQL(QString::number(pair.event), 6), engine),
                                   translated(control->BuildSQL(QString::number(pair.participant), 3), engine),
                                   translated(control->BuildSQL(QString::number(pair.event), 4), engine)};
        QSqlQuery cleanup(db);
        cleanup.exec(QStringLiteral("DELETE FROM Registration WHERE ParticipantNumber = %1 AND EventID = %2")
                         .arg(pair.participant).arg(pair.event));
        timer.restart();
        fetchAll(db, reads.at(0));
        fetchAll(db, reads.at(1));
        QSqlQuery insert(db);
        insert.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (%1, %2)")
                        .arg(pair.participant).arg(pair.event));
        fetchAll(db, reads.at(2));
        fetchAll(db, reads.at(3));
        raw.append(double(timer.nsecsElapsed()) / 1e6);
    }
    const double ms = median(dragged);
    std::printf("registration by drag: %lld drags, median %.1f ms (min %.1f, max %.1f); the trees then show %d "
                "and %d registrations under the two nodes\n",
                qint64(dragged.size()), ms, *std::min_element(dragged.begin(), dragged.end()),
                *std::max_element(dragged.begin(), dragged.end()), childrenLeft, childrenRight);
    std::printf("the same statements alone (raw QSqlQuery): median %.1f ms\n", median(raw));
    std::printf("ratio %.2fx; target under 50 ms: %s\n", ms / std::max(0.001, median(raw)),
                ms < 50.0 ? "met" : "NOT met");
    return 0;
}
