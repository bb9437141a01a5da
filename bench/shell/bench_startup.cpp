// Start-up of the real program: from starting the process to the moment its
// main window ("Quorvia") is mapped on the X display and painted, over the sample
// training database in a home of its own; against a plain Qt main window
// started and shown the same way (this program run with --plain).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_startup [runs=7] [path of quorvia]
//
// Needs an X display (DISPLAY): the main window is seen by watching the
// root window for windows being mapped, then reading the window's top rows
// until they are drawn. The target is at most 0.5 s.

#include "trainingdatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char *const MainTitle = "Quorvia";

int plainWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromLatin1(MainTitle));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Plain main window")));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(900, 650);
    window.show();
    return app.exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The window's title, as WM_NAME or _NET_WM_NAME holds it.
QByteArray titleOf(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    const xcb_atom_t wmName = XCB_ATOM_WM_NAME;
    const xcb_atom_t string = XCB_ATOM_STRING;
    for (const auto &[atom, type] : {std::pair{netWmName, utf8}, std::pair{wmName, string}}) {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, 256), nullptr);
        if (!reply)
            continue;
        const QByteArray title(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        free(reply);
        if (!title.isEmpty())
            return title;
    }
    return {};
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// Starts the command and returns the milliseconds until a window titled
// MainTitle is mapped; -1 when none is within the time-out.
struct XDisplay
{
    xcb_connection_t *c = nullptr;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
};

// Connects to the display and asks to hear of every window mapped on the
// root window. One connection for the whole run: an X server with no
// client left resets itself and refuses connections for a moment.
bool connectDisplay(XDisplay *d)
{
    int screen = 0;
    d->c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(d->c)) {
        std::fprintf(stderr, "no X display (DISPLAY)\n");
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->c));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->c, it.data->root, XCB_CW_EVENT_MASK, &mask);
    d->netWmName = atom(d->c, "_NET_WM_NAME");
    d->utf8 = atom(d->c, "UTF8_STRING");
    xcb_flush(d->c);
    return true;
}

// Whether the window shows something yet: an unpainted window of the X
// server is black; the main window's menu bar, once painted, is not.
bool painted(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return false;
    const uint16_t width = geometry->width;
    const uint16_t height = std::min<uint16_t>(geometry->height, 32);
    free(geometry);
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    if (!image)
        return false;
    const uint8_t *data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    const bool any = std::any_of(data, data + length, [](uint8_t b) { return b != 0; });
    free(image);
    return any;
}

// Starts the command and returns the milliseconds until a window titled
// MainTitle is mapped and painted; -1 when none is within the time-out.
double timeToMainWindow(XDisplay &d, const QStringList &command, const QStringList &environment)
{
    xcb_connection_t *c = d.c;
    while (xcb_generic_event_t *old = xcb_poll_for_event(c))
        free(old);
    QList<QByteArray> args;
    for (const QString &a : command)
        args.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> env;
    for (const QString &e : environment)
        env.append(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return -1;
    }
    double result = -1;
    xcb_window_t mainWindow = XCB_WINDOW_NONE;
    const int fd = xcb_get_file_descriptor(c);
    while (result < 0 && timer.elapsed() < 20000) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, mainWindow == XCB_WINDOW_NONE ? 50 : 1);
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && result < 0) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                const QByteArray title = titleOf(c, map->window, d.netWmName, d.utf8);
                if (qEnvironmentVariableIsSet("BENCH_STARTUP_VERBOSE"))
                    std::fprintf(stderr, "%.1f ms: mapped \"%s\"\n", double(timer.nsecsElapsed()) / 1e6,
                                 title.constData());
                if (title == MainTitle)
                    mainWindow = map->window;
            }
            free(event);
        }
        if (mainWindow != XCB_WINDOW_NONE && painted(c, mainWindow))
            result = double(timer.nsecsElapsed()) / 1e6;
        int status = 0;
        if (result < 0 && waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program ended before its main window was shown\n");
            pid = 0;
            break;
        }
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return result;
}

int run(XDisplay &d, const QString &program, QList<double> *out, int runs, const QStringList &command,
        const QStringList &environment)
{
    // One start not counted: the libraries come into the file cache.
    if (timeToMainWindow(d, command, environment) < 0) {
        std::fprintf(stderr, "%s: no main window\n", qPrintable(program));
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        const double ms = timeToMainWindow(d, command, environment);
        if (ms < 0) {
            std::fprintf(stderr, "%s: no main window\n", qPrintable(program));
            return 1;
        }
        out->append(ms);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "--plain") == 0)
        return plainWindow(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString program = args.size() > 2 ? args.at(2) : binDir + QStringLiteral("/quorvia");
    const QString buildDir = QFileInfo(binDir).absolutePath();
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(program));
        return 1;
    }
    std::printf("TZ: %s\n", qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "(unset)");

    // A home of its own: the registry store, the data dir with the sample
    // database, the component libraries registered, as scripts/run prepares them.
    QTemporaryDir home;
    QStringList environment;
    for (const QString &e : QProcess::systemEnvironment()) {
        if (!e.startsWith(QLatin1String("QUORVIA_CONFIG_DIR=")) && !e.startsWith(QLatin1String("XDG_CONFIG_HOME="))
            && !e.startsWith(QLatin1String("XDG_DATA_HOME=")) && !e.startsWith(QLatin1String("HOME="))
            && !e.startsWith(QLatin1String("QT_QPA_PLATFORM=")))
            environment.append(e);
    }
    environment << QStringLiteral("HOME=") + home.path()
                << QStringLiteral("QUORVIA_CONFIG_DIR=") + home.filePath(QStringLiteral("config"))
                << QStringLiteral("XDG_CONFIG_HOME=") + home.filePath(QStringLiteral("xdg-config"))
                << QStringLiteral("XDG_DATA_HOME=") + home.filePath(QStringLiteral("xdg-data"));
    const QString database = home.filePath(QStringLiteral("xdg-data/Quorvia/TrainingDatabase.db"));
    QDir().mkpath(QFileInfo(database).absolutePath());
    QString error;
    SampleOptions options;  // the sample that scripts/run creates
    if (!TrainingDatabase::createSample(database, options, &error)) {
        std::fprintf(stderr, "cannot create the sample database: %s\n", qPrintable(error));
        return 1;
    }
    for (const char *lib : {"libQuorvReg.so", "libQuorvAReps.so", "libQuorvARV.so"}) {
        QProcess regsvr;
        regsvr.setEnvironment(environment);
        regsvr.start(binDir + QStringLiteral("/quorvia-regsvr"),
                     {buildDir + QStringLiteral("/lib/") + QString::fromLatin1(lib)});
        if (!regsvr.waitForFinished(30000) || regsvr.exitCode() != 0) {
            std::fprintf(stderr, "cannot register %s\n", lib);
            return 1;
        }
    }

    XDisplay display;
    if (!connectDisplay(&display))
        return 1;
    QList<double> real;
    QList<double> plain;
    if (run(display, program, &real, runs, {program}, environment) != 0)
        return 1;
    if (run(display, QStringLiteral("plain"), &plain, runs,
            {QCoreApplication::applicationFilePath(), QStringLiteral("--plain")}, environment) != 0)
        return 1;
    const auto range = [](const QList<double> &v) {
        return QStringLiteral("median %1 ms (min %2, max %3)")
            .arg(median(v), 0, 'f', 1)
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    };
    std::printf("quorvia to its main window on the sample database: %s over %d starts\n", qPrintable(range(real)),
                runs);
    std::printf("plain Qt main window: %s\n", qPrintable(range(plain)));
    const double ms = median(real);
    std::printf("ratio %.2fx; target at most 500 ms: %s\n", ms / std::max(0.001, median(plain)),
                ms <= 500.0 ? "met" : "NOT met");
    return 0;
}
