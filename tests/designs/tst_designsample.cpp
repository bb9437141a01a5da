/*
 * Builds a sample SQLite database in a temporary directory, pins the report factory and the SQL
 * layer to one fixed day, then asks the factory for every report name, either through QVRepObject
 * for the previous half-year or through QVRelObject for an explicit period. reportOverSample
 * checks each report's query, period caption, rows, pages, contents and recorded messages, exports
 * it to PDF and renders pages to PNG with pdftoppm. textStaysInItsBox runs each report again and
 * checks every measured text item against its box and against earlier items on the same page, once
 * with the designs' fonts and once with a wider substitute. Both tests depend on initTestCase,
 * which creates the shared database file and sets the fixed day.
 */
#include "activereport.h"
#include "jetsql.h"
#include "messageservice.h"
#include "modgiverep.h"
#include "qvrelobject.h"
#include "qvrepobject.h"
#include "reportdatacontrol.h"
#include "reportfonts.h"
#include "reportlabel.h"
#include "reportprinter.h"
#include "reportqueries.h"
#include "trainingdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

// Every report built by the factory over a generated sample database, for the
// previous half-year and for a chosen period: it runs without an error, has
// rows, and is written to PDF and to a PNG of its first page under
// <build dir>/artefacts/reports/ for a person to look at.
class TestDesignSample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reportOverSample_data();
    void reportOverSample();
    void textStaysInItsBox_data();
    void textStaysInItsBox();

private:
    // m_file is empty until initTestCase sets it, so the connection text names no file before
    // then.
    QString connectionText() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_file; }
    static bool toPng(const QString &pdf, int page, const QString &prefix);

    // The database lives in this directory and is removed with it; only the PNG and PDF artefacts
    // outlive the run.
    QTemporaryDir m_dir;
    QString m_file;
    QString m_artefacts;
    // With the day fixed, the half-year, the captions and the queries do not depend on when the
    // test runs.
    const QDate m_today{2026, 7, 15};
    // The explicit period used by the period rows; the half-year rows replace it with
    // previousHalfYear(m_today).
    const QDate m_first{2025, 7, 1};
    const QDate m_last{2026, 6, 30};
};

void TestDesignSample::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    options.participants = 150;
    options.events = 48;
    options.registrations = 700;
    options.today = m_today;
    QString error;
    // createSample fills error on failure, and QVERIFY2 prints it.
    QVERIFY2(TrainingDatabase::createSample(m_file, options, &error), qPrintable(error));

    // The half-year is taken from the same fixed day by the factory and by the database.
    modGiveRep::setToday(m_today);
    // Both must be set before any report is requested, since the half-year and the captions are
    // derived from them.
    JetSql::setClock(QDateTime(m_today, QTime(12, 0)));

    // Falls back to the working directory when QUORVIA_BUILD_DIR is not set.
    const QString build = qEnvironmentVariable("QUORVIA_BUILD_DIR", QDir::currentPath());
    m_artefacts = QDir(build).filePath(QStringLiteral("artefacts/reports"));
    // mkpath also succeeds when the directory already exists, so repeated runs overwrite the files
    // in it.
    QVERIFY(QDir().mkpath(m_artefacts));
}

void TestDesignSample::cleanupTestCase()
{
    modGiveRep::setToday(QDate());
    JetSql::setClock(QDateTime());
}

// Returns false if pdftoppm cannot start, does not finish within the 60-second wait, exits
// abnormally or with a nonzero code, or leaves an empty file.
bool TestDesignSample::toPng(const QString &pdf, int page, const QString &prefix)
{
    QProcess p;
    // -r 70 renders at 70 dpi, and -f and -l with the same number limit output to one page;
    // -singlefile writes prefix.png without a page suffix, which is the name checked below.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && QFileInfo(prefix + QStringLiteral(".png")).size() > 0;
}

void TestDesignSample::reportOverSample_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("period");
    // Two rows per report: a name "X" gives the rows "X half-year" and "X period".
    for (const QString &name : modGiveRep::reportNames()) {
        QTest::newRow(qPrintable(name + QStringLiteral(" half-year"))) << name << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" period"))) << name << true;
    }
}

void TestDesignSample::reportOverSample()
{
    QFETCH(QString, name);
    QFETCH(bool, period);

    // Collects the message texts raised while the report is built and run; the check further down
    // requires there to be none.
    MessageRecorder messages;
    // The factory gets a separate variable, so name keeps its value for the comparisons below.
    QString requested = name;
    QObject *object = nullptr;
    QString sql;
    QDate first = m_first;
    QDate last = m_last;
    if (period) {
        QVRelObject rel;
        rel.setRepConnectionString(connectionText());
        // Both ends of the period are at midnight of their day.
        QDateTime from(m_first, QTime(0, 0));
        QDateTime to(m_last, QTime(0, 0));
        object = rel.objReloadRepInstance(requested, from, to);
        sql = rel.sqlString();
        QCOMPARE(sql, ReportQueries::periodQuery(name, m_first, m_last));
    } else {
        QVRepObject rep;
        rep.setRepConnectionString(connectionText());
        object = rep.objGetRepInstance(requested);
        sql = rep.sqlString();
        QCOMPARE(sql, ReportQueries::halfYearQuery(name));
        // The caption check below must use the half-year that the factory derived from the same
        // fixed day.
        const auto half = modGiveRep::previousHalfYear(m_today);
        first = half.first;
        last = half.second;
    }
    QVERIFY2(object, qPrintable(name));
    auto *report = qobject_cast<ActiveReport *>(object);
    QVERIFY(report);
    QCOMPARE(report->name(), name);
    QCOMPARE(report->label(QStringLiteral("RepPeriod"))->caption(), modGiveRep::periodCaption(first, last));

    report->printer()->setDeviceName(QString());
    QVERIFY(report->run());
    const RowSourcePtr rows = report->dataControl()->rowSource();
    QVERIFY(rows);
    // The SQL is printed on failure so that an empty result can be traced to its query.
    QVERIFY2(rows->rowCount() > 0, qPrintable(sql));
    QVERIFY(report->pageCount() >= 1);
    QVERIFY(!report->tableOfContents().isEmpty());
    QCOMPARE(messages.texts(), QStringList());

    // For example, a report "X" in a period row is written as X-period.pdf and X-period.png.
    const QString base = QDir(m_artefacts).filePath(name + (period ? QStringLiteral("-period")
                                                                   : QStringLiteral("-halfyear")));
    QString error;
    QVERIFY2(report->exportPdf(base + QStringLiteral(".pdf"), &error), qPrintable(error));
    QVERIFY(toPng(base + QStringLiteral(".pdf"), 1, base));
    // The last page holds the grand totals (and the chart where there is one).
    if (report->pageCount() > 1)
        QVERIFY(toPng(base + QStringLiteral(".pdf"), report->pageCount(), base + QStringLiteral("-last")));

    modGiveRep::releaseReport(object);
}

// Each report name gets one row with no substitute and one with DejaVu Sans as the substitute.
void TestDesignSample::textStaysInItsBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("substitute");
    for (const QString &name : modGiveRep::reportNames()) {
        QTest::newRow(qPrintable(name + QStringLiteral(", the designs' fonts"))) << name << QString();
        // A fallback wider than the designs' fonts, as on a desktop without them.
        QTest::newRow(qPrintable(name + QStringLiteral(", a wider fallback"))) << name << QStringLiteral("DejaVu Sans");
    }
}

void TestDesignSample::textStaysInItsBox()
{
    QFETCH(QString, name);
    QFETCH(QString, substitute);
    // The substitute is global state; the guard clears it even when a check returns early.
    ReportFonts::setSubstitute(substitute);
    const auto restore = qScopeGuard([] { ReportFonts::setSubstitute(QString()); });

    QVRepObject rep;
    rep.setRepConnectionString(connectionText());
    QString requested = name;
    QObject *object = rep.objGetRepInstance(requested);
    QVERIFY(object);
    // The guards are destroyed in reverse order, so the report is released before the substitute
    // is cleared.
    const auto release = qScopeGuard([object] { modGiveRep::releaseReport(object); });
    auto *report = qobject_cast<ActiveReport *>(object);
    report->printer()->setDeviceName(QString());
    QVERIFY(report->run());

    for (int page = 0; page < report->pageCount(); ++page) {
        QList<QPair<QRectF, QString>> drawn;
        for (const ActiveReport::PrintedItem &item : report->printedItems(page)) {
            // Items with no text or no alignment flags are not measured.
            if (item.text.isEmpty() || item.flags == 0)
                continue;
            // Without a substitute, the family that QFontInfo actually resolves must be a
            // Liberation one.
            if (substitute.isEmpty())
                QVERIFY2(QFontInfo(item.font).family().startsWith(QLatin1String("Liberation")),
                         qPrintable(item.control + QStringLiteral(": ") + QFontInfo(item.font).family()));
            // This is the area the text actually covers when laid out in its box with its flags;
            // it grows past the box when the text is too wide. The check below allows one unit of
            // slack on each side.
            const QRectF ink = QFontMetricsF(item.font).boundingRect(QRectF(item.rect), item.flags, item.text);
            // No text outside its box...
            QVERIFY2(QRectF(item.rect).adjusted(-1, -1, 1, 1).contains(ink),
                     qPrintable(QStringLiteral("page %1, %2 \"%3\": %4 twips wide in %5")
                                    .arg(page + 1).arg(item.control, item.text).arg(ink.width())
                                    .arg(item.rect.width())));
            // ...and no text over another.
            for (const auto &other : std::as_const(drawn)) {
                // The earlier ink is shrunk by one unit on each side, so two texts that only touch
                // at an edge still pass.
                QVERIFY2(!other.first.adjusted(1, 1, -1, -1).intersects(ink),
                         qPrintable(QStringLiteral("page %1: \"%2\" over \"%3\"")
                                        .arg(page + 1).arg(item.text, other.second)));
            }
            // drawn is rebuilt for each page, so items are compared only with earlier items on the
            // same page.
            drawn.append({ink, item.text});
        }
    }
}

QTEST_MAIN(TestDesignSample)
#include "tst_designsample.moc"
