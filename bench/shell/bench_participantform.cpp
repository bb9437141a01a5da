// Opening the Participant form over a large participant table: from the
// user's Participant command to the first screen of the form's grid painted,
// against the raw forward-only QSqlQuery fetch of the form's query
// (translated for the engine as the data layer translates it, every value
// of every row read) measured in the same run.
//
//   bench_participantform [participants=100000] [runs=7] [screenshot.png]
//
// The main window runs on the generated database as on the embedded one at
// a first start (UseEmbeddedDatabase), with a design store of its own: the
// command opens "frmmnuParticipant" with the design shipped beside the
// program (or in QUORVIA_DESIGNS_DIR), which sets the query's SQL and opens
// it; the opened query docks the customised grid into the form's main
// panel. The first screen counts as shown when the grid's viewport has
// received its first paint event with rows in the grid and the event loop
// has returned from painting and flushing it. The form is closed after
// each open as Close All does (not timed). The first open of the run
// (designer packages loaded, caches cold) is printed apart and not counted.
// The database is generated once and kept beside this program.
//
// Memory: the heap in use with the form open against before the command,
// per row in the grid, beside the per-row heap of the data layer's snapshot
// of the same query (a recordset opened alone).
//
// Runs offscreen unless QT_QPA_PLATFORM or DISPLAY says otherwise. The
// target is a ratio of at most 2. With a file name, the main window as the
// last open showed it is saved there.

#include "adoconnection.h"
#include "adorecordset.h"
#include "baritem.h"
#include "jetsql.h"
#include "messageservice.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "scriptbindings.h"
#include "tadoquery.h"
#include "tqvadoformdes.h"
#include "tqvinfogridform.h"
#include "tqvmainform.h"
#include "trainingdatabase.h"
#include "twwdbgrid.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double best(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Bytes in use on the heap: unlike the resident size, it falls when memory is freed.
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

int participantCount(const QString &file)
{
    AdoConnection connection;
    if (!connection.open(QStringLiteral("Provider=SQLite;Data Source=") + file))
        return -1;
    QSqlQuery q(connection.database());
    const int count = q.exec(QStringLiteral("SELECT COUNT(*) FROM Participant")) && q.next() ? q.value(0).toInt() : -1;
    q = QSqlQuery();
    connection.close();
    return count;
}

// The generated database beside this program, made when it is missing or
// holds another number of participants.
QString sampleDatabase(int participants, QString *error)
{
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("participantform-%1.db").arg(participants));
    if (QFileInfo(file).isFile() && participantCount(file) == participants)
        return file;
    SampleOptions options;
    options.participants = participants;
    options.events = 200;
    options.registrations = 2000;
    options.seed = 15;
    options.today = QDate(2026, 3, 15);
    const QString building = file + QStringLiteral(".part");
    QFile::remove(building);
    QElapsedTimer timer;
    timer.start();
    if (!TrainingDatabase::createSample(building, options, error))
        return {};
    QFile::remove(file);
    if (!QFile::rename(building, file)) {
        *error = QStringLiteral("cannot move the database to ") + file;
        return {};
    }
    std::printf("sample database generated in %lld ms: %s\n", timer.elapsed(), qPrintable(file));
    return file;
}

// Sees the first paint of a customised grid's viewport, with rows in the
// grid, in the form of that name; watches every event of the application,
// since the grid is made and painted within one pass of the event loop.
class FirstGridPaint : public QObject
{
public:
    explicit FirstGridPaint(const QString &formName) : m_formName(formName)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    TwwDBGrid *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_grid || event->type() != QEvent::Paint)
            return false;
        auto *grid = qobject_cast<TwwDBGrid *>(watched->parent());
        if (!grid || grid->viewport() != watched || grid->model()->rowCount() == 0
            || grid->model()->columnCount() == 0)
            return false;
        auto *gridForm = qobject_cast<TqvInfoGridForm *>(grid->parent());
        QObject *form = gridForm ? gridForm->parent() : nullptr;  // the form's main panel
        form = form ? form->parent() : nullptr;
        if (form && form->objectName() == m_formName)
            m_grid = grid;
        return false;
    }

private:
    QString m_formName;
    QPointer<TwwDBGrid> m_grid;
};

struct Opened
{
    double ms = -1;
    int rows = 0;
    int columns = 0;
    qint64 heapBytes = 0;
    QString sql;  // what the form's query ran
    QString error;
};

// The Participant command, as the user clicks it; waits for the grid's first
// screen, then closes the form as Close All does.
Opened openParticipantForm(TqvMainForm &main, const QString &grabTo = {})
{
    const QString formName = QStringLiteral("frmmnuParticipant");
    Opened result;
    BarItem *command = main.item(QStringLiteral("mnuParticipant"));
    if (!command) {
        result.error = QStringLiteral("the main window has no Participant command");
        return result;
    }
    const qint64 heapBefore = heapInUse();
    QElapsedTimer timer;
    timer.start();
    {
        FirstGridPaint paint(formName);
        command->click();
        while (!paint.grid() && timer.elapsed() < 120000)
            QCoreApplication::processEvents();
        if (TwwDBGrid *grid = paint.grid()) {
            result.ms = double(timer.nsecsElapsed()) / 1e6;
            result.rows = grid->model()->rowCount();
            result.columns = grid->model()->columnCount();
            result.heapBytes = heapInUse() - heapBefore;
            if (!grid->indexAt(QPoint(1, 1)).isValid())
                result.error = QStringLiteral("the grid painted no cell at its top left");
            if (!grabTo.isEmpty() && !main.grab().save(grabTo))
                result.error = QStringLiteral("cannot save ") + grabTo;
        }
    }
    auto *form = qobject_cast<TqvADOFormDes *>(main.findComponent(formName));
    if (!form)
        result.error = QStringLiteral("the Participant command opened no form");
    else if (!form->FQuery() || !form->FQuery()->isActive())
        result.error = QStringLiteral("the form's query is not open (is its design shipped in %1?): %2")
                           .arg(qEnvironmentVariable("QUORVIA_DESIGNS_DIR"),
                                form->FQuery() ? form->FQuery()->errorText() : QString());
    else if (result.ms < 0)
        result.error = QStringLiteral("the form's grid was not painted within two minutes");
    if (form && form->FQuery())
        result.sql = form->FQuery()->sqlText();
    main.mnuCloseAllClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (main.findComponent(formName) || !main.mdiChildren().isEmpty())
        result.error = QStringLiteral("the form did not close");
    return result;
}

struct RawFetch
{
    double ms = -1;
    int rows = 0;
};

RawFetch rawFetch(const QSqlDatabase &db, const QString &sql)
{
    RawFetch result;
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "raw fetch failed: %s\n", qPrintable(q.lastError().text()));
        return result;
    }
    const int columns = q.record().count();
    QVariant sink;
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            sink = q.value(i);
        ++rows;
    }
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    result.rows = rows;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows' stored settings go to a folder of the run, not the user's.
    QTemporaryDir config;
    qputenv("QUORVIA_CONFIG_DIR", config.path().toLocal8Bit());
    QuorviaApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int participants = args.size() > 1 ? std::max(100, args.at(1).toInt()) : 100000;
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 7;
    const QString screenshot = args.size() > 3 ? args.at(3) : QString();
    MessageRecorder messages;  // nothing may block on a message box

    std::printf("TZ: %s, locale %s, platform %s\n",
                qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "(unset)",
                qPrintable(QLocale::system().name()), qPrintable(QGuiApplication::platformName()));
    QString error;
    const QString database = sampleDatabase(participants, &error);
    if (database.isEmpty()) {
        std::fprintf(stderr, "cannot create the sample database: %s\n", qPrintable(error));
        return 1;
    }

    QuorviaReg::Register();
    ScriptBindings::registerAll();
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    TqvMainForm main;
    if (!main.UseEmbeddedDatabase(database)) {
        std::fprintf(stderr, "the main window did not open the database: %s\n",
                     qPrintable(main.sharedConnection()->errorText()));
        return 1;
    }
    main.resize(1024, 768);
    main.show();
    QElapsedTimer wait;
    wait.start();
    while ((!main.windowHandle() || !main.windowHandle()->isExposed()) && wait.elapsed() < 10000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // The first open runs the query of the form's shipped design; the raw
    // fetch runs the same text, translated as the data layer translates it.
    const Opened cold = openParticipantForm(main);
    if (!cold.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(cold.error));
        return 1;
    }
    const QString jetSql = cold.sql;
    const std::optional<QString> translated = JetSql::translate(jetSql, main.ADOConnection()->engine());
    if (!translated) {
        std::fprintf(stderr, "cannot translate the form's SQL: %s\n", qPrintable(jetSql));
        return 1;
    }
    std::printf("the form's query: %s\n", qPrintable(jetSql));
    const QSqlDatabase db = main.ADOConnection()->database();
    QList<double> raw;
    QList<double> opened;
    int rawRows = 0;
    Opened last;
    for (int run = 0; run < runs; ++run) {
        const RawFetch fetched = rawFetch(db, *translated);
        if (fetched.ms < 0)
            return 1;
        raw.append(fetched.ms);
        rawRows = fetched.rows;
        last = openParticipantForm(main, run == runs - 1 ? screenshot : QString());
        if (last.error.isEmpty() && last.sql != jetSql)
            last.error = QStringLiteral("the form ran another query: ") + last.sql;
        if (!last.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(last.error));
            return 1;
        }
        opened.append(last.ms);
    }

    qint64 snapshotBytes = 0;
    {
        const qint64 before = heapInUse();
        AdoRecordset rs;
        rs.open(jetSql, main.sharedConnection()->connection(), AdoRecordset::OpenStatic,
                AdoRecordset::LockOptimistic, AdoRecordset::CmdText);
        snapshotBytes = heapInUse() - before;
    }

    const double ratioMedian = median(opened) / std::max(0.001, median(raw));
    const double ratioBest = best(opened) / std::max(0.001, best(raw));
    std::printf("participants: %d in the table, %d rows fetched raw, %d rows x %d columns in the grid\n",
                participantCount(database), rawRows, last.rows, last.columns);
    std::printf("raw forward-only QSqlQuery fetch:  best %8.1f ms, median %8.1f ms (%d runs)\n", best(raw),
                median(raw), runs);
    std::printf("form open to the grid's first screen: best %8.1f ms, median %8.1f ms (%d runs)\n", best(opened),
                median(opened), runs);
    std::printf("first open of the run, not counted:   %8.1f ms\n", cold.ms);
    std::printf("ratio: median %.2fx, best %.2fx; target at most 2x: %s\n", ratioMedian, ratioBest,
                ratioMedian <= 2.0 ? "met" : "NOT met");
    std::printf("memory per row: form open %lld bytes, the data layer's snapshot alone %lld bytes\n",
                last.heapBytes / std::max(1, last.rows), snapshotBytes / std::max(1, last.rows));
    if (last.rows != rawRows) {
        std::fprintf(stderr, "the grid holds %d rows, the query %d\n", last.rows, rawRows);
        return 1;
    }
    return 0;
}
