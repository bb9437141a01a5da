// Applying and saving a stored design of a 200-component window, against the
// physical limit: QUiLoader building the same form from its .ui text.
// Prints the median time of each and the ratios (target: within 2x).

#include "componentregistry.h"
#include "designbuilder.h"
#include "designstream.h"
#include "formdesigner.h"
#include "registry.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUiLoader>

#include <algorithm>
#include <cstdio>
#include <vector>

// A non-visual component like the forms' queries.
class TBenchQuery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SQL MEMBER m_sql)
    Q_PROPERTY(bool Active MEMBER m_active)
public:
    using QObject::QObject;

private:
    QString m_sql;
    bool m_active = false;
};

namespace {

constexpr int Components = 200;
constexpr int NonVisual = 10;

void fill(QWidget *host)
{
    host->setObjectName(QStringLiteral("frmBench"));
    host->resize(1000, 800);
    for (int i = 0; i < Components - NonVisual; ++i) {
        QWidget *w = nullptr;
        switch (i % 5) {
        case 0:
            w = new QLabel(QStringLiteral("Label %1").arg(i), host);
            break;
        case 1:
            w = new QLineEdit(QStringLiteral("Text %1").arg(i), host);
            break;
        case 2:
            w = new QPushButton(QStringLiteral("Button %1").arg(i), host);
            break;
        case 3:
            w = new QCheckBox(QStringLiteral("Check %1").arg(i), host);
            break;
        default:
            w = new QComboBox(host);
            break;
        }
        w->setObjectName(QStringLiteral("c%1").arg(i));
        w->setGeometry(8 + (i % 8) * 120, 8 + (i / 8) * 30, 112, 24);
        w->setToolTip(QStringLiteral("Tip %1").arg(i));
    }
    for (int i = 0; i < NonVisual; ++i) {
        auto *q = new TBenchQuery(host);
        q->setObjectName(QStringLiteral("q%1").arg(i));
        q->setProperty("SQL", QStringLiteral("SELECT * FROM Event WHERE EventID = %1").arg(i));
    }
}

template <typename F>
double medianMs(int runs, F f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("QUORVIA_CONFIG_DIR", config.path().toUtf8());
    QApplication app(argc, argv);
    Registry::instance().reload();
    ComponentRegistry::instance().registerComponent<TBenchQuery>(QStringLiteral("Data Access"),
                                                                 ComponentRegistry::Kind::NonVisual);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 21;

    // the same form as a stored design and as .ui text
    QWidget source;
    fill(&source);
    auto *designer = new FormDesigner(&source);
    QString error;
    if (!designer->saveChangesToStore(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString ui = designer->design().ui;
    const QByteArray uiBytes = ui.toUtf8();
    if (argc > 2) { // the form text, to look at
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (out.open(QIODevice::WriteOnly))
            out.write(uiBytes);
    }
    const QByteArray stream = Registry::instance()
                                  .value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmBench"))
                                  ->binary;

    // the two builds alternate, so that both see the same load of the machine
    // only the building is timed; making the empty window and its designer,
    // and destroying the built form, are not
    std::vector<double> loaderTimes, applyTimes;
    for (int i = 0; i < runs; ++i) {
        {
            QUiLoader l;
            QBuffer b;
            b.setData(uiBytes);
            b.open(QIODevice::ReadOnly);
            QElapsedTimer t;
            t.start();
            QWidget *built = l.load(&b);
            loaderTimes.push_back(double(t.nsecsElapsed()) / 1e6);
            delete built;
        }
        {
            QWidget host;
            host.setObjectName(QStringLiteral("frmBench"));
            auto *d = new FormDesigner(&host);
            QString e;
            QElapsedTimer t;
            t.start();
            if (!d->loadChangesFromStore(&e))
                std::fprintf(stderr, "%s\n", qPrintable(e));
            applyTimes.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(loaderTimes.begin(), loaderTimes.end());
    std::sort(applyTimes.begin(), applyTimes.end());
    const double loader = loaderTimes[loaderTimes.size() / 2];
    const double apply = applyTimes[applyTimes.size() / 2];
    // a window whose design was loaded saves it when design ends
    QWidget loaded;
    loaded.setObjectName(QStringLiteral("frmBench"));
    auto *loadedDesigner = new FormDesigner(&loaded);
    loadedDesigner->loadChangesFromStore(&error);
    int round = 0; // each save writes changed bytes (the store skips writing what it already holds)
    const double save = medianMs(runs, [&] {
        loadedDesigner->setScript(QStringLiteral("' save %1").arg(++round));
        QString e;
        if (!loadedDesigner->saveChangesToStore(&e))
            std::fprintf(stderr, "%s\n", qPrintable(e));
    });

    // where the save time goes; a window never designed is captured as it stands
    DesignData data = designer->design();
    const double capture = medianMs(runs, [&] { DesignBuilder().save(&source); });
    QByteArray bytes;
    const double encode = medianMs(runs, [&] { bytes = DesignStream::write(data); });
    const double store = medianMs(runs, [&] {
        bytes[bytes.size() - 1] = char(++round);
        Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmBench"), bytes);
    });

    Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmBench"), stream);
    QWidget check;
    check.setObjectName(QStringLiteral("frmBench"));
    auto *d = new FormDesigner(&check);
    if (!d->loadChangesFromStore(&error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    std::printf("form: %d components (%d non-visual), stream %lld bytes, .ui %lld bytes, %d runs (median)\n",
                int(DesignBuilder::components(&check).size()), NonVisual, qlonglong(stream.size()),
                qlonglong(uiBytes.size()), runs);
    std::printf("QUiLoader build from .ui : %8.2f ms\n", loader);
    std::printf("apply stored design      : %8.2f ms  ratio %.2f\n", apply, apply / loader);
    std::printf("save design to the store : %8.2f ms  ratio %.2f\n", save, save / loader);
    std::printf("  of which: stream %.2f ms, store write %.2f ms\n", encode, store);
    std::printf("capture of a never-designed window as form text: %.2f ms  ratio %.2f\n", capture, capture / loader);
    return 0;
}

#include "designer_bench.moc"
