// Selecting the node a search found, in either tree, at positions near the
// start, the middle and the end of a large top level, against paging a plain
// tree to the same position: the raw forward-only fetch of the tree's
// top-level SQL (every column of every row, as a reload of the tree reads
// it) with a node made for each row up to the position, page by page, in a
// plain QTreeView over a QStandardItemModel of the same size, and that row
// selected. Both are measured in the same run.
//
//   bench_regctl_find [rows=100000] [runs=3]
//
// The left tree holds the participants, the right tree the classes; the
// sample database gets as many of each. Positions a host can answer (up to
// 32767) also run the whole search request, with the pointer watched while
// the tree pages. Runs offscreen unless QT_QPA_PLATFORM says otherwise. The
// target is at most 2x.

#include "adoconnection.h"
#include "axregistrationtree.h"
#include "jetsql.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "noderequest.h"
#include "treemodel.h"
#include "treeview.h"
#include "trainingdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The number of events whose first ones include exactly `classes` classes
// (the sample makes seven of every ten events classes).
int eventsFor(int classes)
{
    int events = 0;
    for (int found = 0; found < classes;) {
        ++events;
        if (events % 10 != 2 && events % 10 != 5 && events % 10 != 8)
            ++found;
    }
    return events;
}

struct PlainPaging
{
    double ms = 0;
    QString keyAtPosition;  // the key field of the row at the position
};

// The physical limit of paging a tree to a position: the top-level SQL read
// to its end with a forward-only query, a plain item made for each row up
// to the position, appended a page at a time, the row selected and shown.
PlainPaging pagePlainTree(const QSqlDatabase &db, const QString &sql, int position, int page,
                          bool participants, const QSize &size)
{
    PlainPaging result;
    QTreeView view;
    QStandardItemModel model;
    view.setHeaderHidden(true);
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(size);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "cannot run the SQL: %s\n", qPrintable(q.lastError().text()));
        return result;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    const int key = 0;
    const int first = participants ? record.indexOf(QStringLiteral("GivenName")) : -1;
    const int second = participants ? record.indexOf(QStringLiteral("FamilyName"))
                                     : record.indexOf(QStringLiteral("Title"));
    QList<QStandardItem *> pending;
    QVariant sink;
    int row = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            sink = q.value(i);
        ++row;
        if (row > position)
            continue;
        const QString text = participants
            ? QString(q.value(first).toString() + QLatin1Char(' ') + q.value(second).toString())
            : QString(QStringLiteral("Code: ") + q.value(key).toString() + QStringLiteral(" Title: ")
                      + q.value(second).toString());
        pending.append(new QStandardItem(text));
        if (row == position)
            result.keyAtPosition = q.value(key).toString();
        if (pending.size() == page || row == position) {
            for (QStandardItem *item : std::as_const(pending))
                model.appendRow(item);
            pending.clear();
        }
    }
    if (row >= position) {
        const QModelIndex index = model.index(position - 1, 0);
        view.setCurrentIndex(index);
        view.scrollTo(index);
    }
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? qMax(100, args.at(1).toInt()) : 100000;
    const int runs = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 3;
    MessageRecorder recorder; // nothing may block on a message box

    std::printf("TZ: %s\n", qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "(unset)");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    options.participants = rows;
    options.events = eventsFor(rows);
    options.registrations = 2000;
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!TrainingDatabase::createSample(file, options, &error)) {
        std::fprintf(stderr, "cannot create the sample database: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("sample database: %d participants, %d events (%d classes), built in %lld ms\n", rows,
                options.events, rows, timer.elapsed());
    const QString connectionString = QStringLiteral("Provider=SQLite;Data Source=") + file;
    auto rawConnection = std::make_shared<AdoConnection>();
    if (!rawConnection->open(connectionString)) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(rawConnection->lastError().description));
        return 1;
    }

    QWidget window;
    auto *control = new AXRegistrationTree(&window);
    window.resize(760, 480);
    control->resize(760, 480);
    window.show();
    QCoreApplication::processEvents();
    control->setConnectionString(connectionString);
    control->setConnected(true);
    QCoreApplication::processEvents();
    if (!control->connected() || control->treeView1()->nodeCount() == 0
        || control->treeView2()->nodeCount() == 0) {
        std::fprintf(stderr, "the control did not connect\n");
        return 1;
    }

    // The host answers a search with the position asked for; the pointer is
    // read whenever the searched tree asks for a page.
    qint16 answer = -1;
    bool busyWhilePaging = true;
    int pagesSeen = 0;
    QObject::connect(control, &AXRegistrationTree::Tree1FindEvent, control,
                     [&](const QString &, qint16 &found) { found = answer; });
    QObject::connect(control, &AXRegistrationTree::Tree2FindEvent, control,
                     [&](const QString &, qint16 &found) { found = answer; });
    for (TreeView *tree : {control->treeView1(), control->treeView2()}) {
        QObject::connect(tree, &TreeView::nodeRequest, control, [&](NodeRequest *) {
            if (answer < 0)
                return;
            ++pagesSeen;
            if (MousePointer::current() != MousePointer::Hourglass)
                busyWhilePaging = false;
        });
    }

    const QList<int> positions = {qMin(rows, 100), rows / 2, qMax(1, rows - 5)};
    bool allMet = true;
    bool allRight = true;
    std::printf("%-6s %9s %12s %12s %8s  %s\n", "tree", "position", "plain ms", "select ms", "ratio",
                "target at most 2x");
    for (const qint16 treeNumber : {qint16(1), qint16(2)}) {
        TreeView *searched = treeNumber == 1 ? control->treeView1() : control->treeView2();
        TreeView *other = treeNumber == 1 ? control->treeView2() : control->treeView1();
        const std::optional<QString> sql =
            JetSql::translate(control->BuildSQL(QString(), treeNumber), QStringLiteral("sqlite"));
        if (!sql) {
            std::fprintf(stderr, "cannot translate the top-level SQL\n");
            return 1;
        }
        const QLatin1String letter(treeNumber == 1 ? "T" : "D");
        for (const int position : positions) {
            QList<double> plain;
            QList<double> selected;
            QString expectedKey;
            for (int run = 0; run < runs; ++run) {
                const PlainPaging paged = pagePlainTree(rawConnection->database(), *sql, position,
                                                        searched->pageSize(), treeNumber == 1,
                                                        searched->size());
                plain.append(paged.ms);
                expectedKey = letter + paged.keyAtPosition;

                searched->refresh();
                QCoreApplication::processEvents();
                timer.restart();
                control->SelectFoundNode(other, searched, position);
                selected.append(double(timer.nsecsElapsed()) / 1e6);
                TreeNode *node = searched->selectedItem();
                if (!node || node->key() != expectedKey || node->index() != position) {
                    std::fprintf(stderr, "tree %d, position %d: selected %s, expected %s\n",
                                 int(treeNumber), position,
                                 node ? qPrintable(node->key()) : "nothing", qPrintable(expectedKey));
                    allRight = false;
                }
                QCoreApplication::processEvents();
            }
            const double ratio = median(selected) / qMax(0.001, median(plain));
            allMet = allMet && ratio <= 2.0;
            std::printf("%-6d %9d %12.1f %12.1f %7.2fx  %s\n", int(treeNumber), position,
                        median(plain), median(selected), ratio, ratio <= 2.0 ? "met" : "NOT met");

            // The whole search request, where the host's 16-bit answer can name the row.
            if (position <= std::numeric_limits<qint16>::max()) {
                searched->refresh();
                QCoreApplication::processEvents();
                answer = qint16(position);
                busyWhilePaging = true;
                pagesSeen = 0;
                timer.restart();
                if (treeNumber == 1)
                    control->FindInLeftTree();
                else
                    control->FindInRightTree();
                const double whole = double(timer.nsecsElapsed()) / 1e6;
                answer = -1;
                TreeNode *node = searched->selectedItem();
                const bool right = node && node->key() == expectedKey;
                allRight = allRight && right;
                std::printf("       search request to position %d: %.1f ms, %s, %d pages asked for, "
                            "pointer %s while paging, %s afterwards\n",
                            position, whole, right ? "right node selected" : "WRONG node selected",
                            pagesSeen, busyWhilePaging && pagesSeen > 0 ? "busy" : "NOT busy",
                            MousePointer::current() == MousePointer::Default ? "default" : "STILL BUSY");
                if (!busyWhilePaging || pagesSeen == 0 || MousePointer::current() != MousePointer::Default)
                    allRight = false;
                QCoreApplication::processEvents();
            }
        }
    }
    std::printf("all within 2x: %s; every search selected the right node: %s\n", allMet ? "yes" : "NO",
                allRight ? "yes" : "NO");
    return allRight ? 0 : 1;
}
