#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Shared set-up of the fuzz targets: one application object for the whole
// run, and the input as bytes or as UTF-8 text.
namespace FuzzInput {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "quorvia_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QCoreApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// A configuration folder of the run's own (the registry store and the
// protection key live there); its path.
inline QString temporaryConfigDir()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(dir.path()));
        return dir.isValid();
    }();
    if (!set)
        std::abort();
    return dir.path();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace FuzzInput
