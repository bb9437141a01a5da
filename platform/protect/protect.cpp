/*
 * Seals passwords with libsodium's secretbox under a random key kept in a file private to the
 * current user in the configuration folder. protect loads or creates the key and returns the
 * marker prefix followed by the base64 of nonce, tag and ciphertext. unprotect reverses this but
 * never creates a key. The connection-string functions apply these to password items and rebuild
 * the string. The two store functions always return a string: on failure they drop (when storing)
 * or blank (when reading) the password items and report the reason.
 */
#include "protect.h"

#include "connectionstring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype KeySize = crypto_secretbox_KEYBYTES;

bool ensureSodium(QString *error)
{
    // sodium_init runs once through the static; a negative result is remembered, so every later
    // call fails the same way without retrying.
    static const int state = sodium_init();
    if (state < 0) {
        if (error)
            *error = QStringLiteral("The cryptography library could not be initialised.");
        return false;
    }
    return true;
}

QString configDir()
{
    // A non-empty environment variable overrides the standard configuration folder.
    const QByteArray env = qgetenv("QUORVIA_CONFIG_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quorvia");
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The key, wiped from memory when it goes out of scope.
class Key
{
public:
    // The bytes are wiped both at construction and at destruction; copying is deleted so the key
    // exists in only one place.
    Key() { sodium_memzero(m_bytes, sizeof m_bytes); }
    ~Key() { sodium_memzero(m_bytes, sizeof m_bytes); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    unsigned char *data() { return m_bytes; }
    const unsigned char *data() const { return m_bytes; }

private:
    unsigned char m_bytes[crypto_secretbox_KEYBYTES];
};

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    // Retries on EINTR and continues after partial writes; any other error returns false with
    // errno left set for the caller.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Reads the existing key file. Returns 1 when read, 0 when there is no key
// file, -1 on an error (set in *error).
int readKey(const QString &path, Key &key, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A missing file returns 0 so loadKey may create one; any other failure to open returns
        // -1.
        if (errno == ENOENT)
            return 0;
        if (error)
            *error = QStringLiteral("The protection key %1 cannot be opened: %2.")
                         .arg(path, systemError(errno));
        return -1;
    }
    struct stat st;
    int result = -1;
    // The checks run in order (file type, owner, permission bits, size), and the first failure
    // sets the message and leaves result at -1. The permission test rejects any group or other
    // bits: mode 0640 gives 0640 & 077 = 040, so the file is refused.
    if (::fstat(fd, &st) != 0) {
        if (error)
            *error = QStringLiteral("The protection key %1 cannot be examined: %2.")
                         .arg(path, systemError(errno));
    } else if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("The protection key %1 is not a regular file.").arg(path);
    } else if (st.st_uid != ::geteuid()) {
        if (error)
            *error = QStringLiteral("The protection key %1 belongs to another user; it is not used.")
                         .arg(path);
    } else if ((st.st_mode & 077) != 0) {
        if (error)
            *error = QStringLiteral("The protection key %1 can be read by other users (mode %2); "
                                    "it is not used. Restrict it to its owner (mode 0600).")
                         .arg(path, QString::number(st.st_mode & 0777, 8));
    } else if (st.st_size != KeySize) {
        if (error)
            *error = QStringLiteral("The protection key %1 is damaged (wrong size).").arg(path);
    } else {
        size_t got = 0;
        // Retries on EINTR; end of file or an error stops the loop, and a short read leaves result
        // at -1.
        while (got < size_t(KeySize)) {
            const ssize_t n = ::read(fd, key.data() + got, size_t(KeySize) - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        if (got == size_t(KeySize)) {
            result = 1;
        } else if (error) {
            *error = QStringLiteral("The protection key %1 cannot be read.").arg(path);
        }
    }
    ::close(fd);
    return result;
}

// Creates a new key file atomically: the key is written to a private
// temporary file (mode 0600 from the start) and linked into place, which
// fails rather than replaces when another process was quicker.
bool createKey(const QString &path, QString *error)
{
    const QString dirPath = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dirPath)) {
        if (error)
            *error = QStringLiteral("The folder %1 for the protection key cannot be created.").arg(dirPath);
        return false;
    }
    Key fresh;
    randombytes_buf(fresh.data(), size_t(KeySize));

    QByteArray tmpName = QFile::encodeName(dirPath + QStringLiteral("/.protect.key.XXXXXX"));
    // mkstemp replaces the six X characters and creates the file exclusively, so no existing file
    // is reused.
    const int fd = ::mkstemp(tmpName.data()); // mode 0600
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("The protection key cannot be created in %1: %2.")
                         .arg(dirPath, systemError(errno));
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // fsync runs before link so the key's bytes are on disk before the file appears under its
    // final name.
    const bool written = writeAll(fd, fresh.data(), size_t(KeySize)) && ::fsync(fd) == 0;
    // errno is saved before close, which may change it.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tmpName.constData());
        if (error)
            *error = QStringLiteral("The protection key cannot be written in %1: %2.")
                         .arg(dirPath, systemError(writeErrno));
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    // link fails with EEXIST instead of replacing an existing key. The temporary name is removed
    // either way, so after a successful link only the final name remains.
    const int linked = ::link(tmpName.constData(), target.constData());
    const int linkErrno = errno;
    ::unlink(tmpName.constData());
    // EEXIST counts as success because a key now exists; loadKey then reads whichever key is in
    // place.
    if (linked != 0 && linkErrno != EEXIST) {
        if (error)
            *error = QStringLiteral("The protection key %1 cannot be created: %2.")
                         .arg(path, systemError(linkErrno));
        return false;
    }
    return true; // created here, or by another process in the meantime
}

bool loadKey(Key &key, bool create, QString *error)
{
    if (!ensureSodium(error))
        return false;
    const QString path = Protect::keyFilePath();
    const int state = readKey(path, key, error);
    if (state != 0)
        return state > 0;
    if (!create) {
        if (error)
            *error = QStringLiteral("The protected password cannot be read: there is no protection key (%1).")
                         .arg(path);
        return false;
    }
    // After creating, the file is read back through readKey, so a key made at the same time by
    // another process is the one used, and the same checks apply to it.
    if (!createKey(path, error))
        return false;
    return readKey(path, key, error) > 0;
}

QString damagedText()
{
    return QStringLiteral("The protected password cannot be read: it is damaged or was protected "
                          "with another user's key. Enter the password again.");
}

} // namespace

QString Protect::keyFilePath()
{
    return configDir() + QStringLiteral("/protect.key");
}

bool Protect::isProtected(const QString &value)
{
    return value.startsWith(QLatin1String(Marker));
}

QString Protect::protect(const QString &clearText, QString *error)
{
    Key key;
    if (!loadKey(key, true, error))
        return {};
    const QByteArray plain = clearText.toUtf8();
    // The box holds nonce, then tag and ciphertext. With secretbox's 24-byte nonce and 16-byte
    // tag, a 5-byte password gives 45 bytes, which is 60 base64 characters.
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.data());
    return QLatin1String(Marker) + QString::fromLatin1(box.toBase64());
}

std::optional<QString> Protect::unprotect(const QString &protectedText, QString *error)
{
    // Text without the marker is reported as damaged rather than passed back unchanged.
    if (!isProtected(protectedText)) {
        if (error)
            *error = damagedText();
        return std::nullopt;
    }
    const QByteArray encoded = protectedText.mid(qsizetype(std::strlen(Marker))).toLatin1();
    // Invalid base64 characters make the decoding fail instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter than nonce plus tag cannot be a box; this is checked before the key is
    // loaded, so damaged text is reported even when no key file exists.
    if (!decoded || decoded.decoded.size() < overhead) {
        if (error)
            *error = damagedText();
        return std::nullopt;
    }
    Key key;
    if (!loadKey(key, false, error))
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
    // cipherSize includes the tag, so the plain size is cipherSize minus the tag, which the check
    // above keeps at zero or more.
    const qsizetype cipherSize = decoded.decoded.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray plain(cipherSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(cipherSize), nonce, key.data());
    // Opening fails when the key differs or any byte of the box was altered.
    if (opened != 0) {
        if (error)
            *error = damagedText();
        return std::nullopt;
    }
    QString result = QString::fromUtf8(plain);
    // Wipes the decrypted bytes in the buffer; the returned string still holds the text.
    sodium_memzero(plain.data(), size_t(plain.size()));
    return result;
}

QString Protect::protectConnectionString(const QString &connectionString, QString *error)
{
    ConnectionString cs(connectionString);
    bool changed = false;
    QList<QPair<QString, QString>> items = cs.items();
    for (auto &item : items) {
        // Empty and already protected values are skipped, so protecting a string twice does not
        // seal it twice.
        if (!ConnectionString::isPasswordItem(item.first) || item.second.isEmpty()
            || isProtected(item.second))
            continue;
        const QString sealed = protect(item.second, error);
        // The first failure abandons the whole string; protect has already set *error.
        if (sealed.isEmpty())
            return {};
        item.second = sealed;
        changed = true;
    }
    // When nothing changed, the input is returned exactly as given, with its original spacing and
    // quoting.
    if (!changed)
        return connectionString;
    // The string is rebuilt with append so duplicate names each keep their own value, which
    // setValue would not allow.
    ConnectionString out;
    for (const auto &item : std::as_const(items))
        out.append(item.first, item.second);
    return out.toString();
}

std::optional<QString> Protect::unprotectConnectionString(const QString &connectionString,
                                                          QString *error)
{
    ConnectionString cs(connectionString);
    bool changed = false;
    QList<QPair<QString, QString>> items = cs.items();
    for (auto &item : items) {
        // Any item carrying the marker is unsealed, whatever its name.
        if (!isProtected(item.second))
            continue;
        const auto clear = unprotect(item.second, error);
        // One value that cannot be unsealed fails the whole string; unprotect has already set
        // *error.
        if (!clear)
            return std::nullopt;
        item.second = *clear;
        changed = true;
    }
    if (!changed)
        return connectionString;
    ConnectionString out;
    for (const auto &item : std::as_const(items))
        out.append(item.first, item.second);
    return out.toString();
}

namespace {

// The connection string with its password items set to `password` (or left
// out when it is empty and `drop` is true).
QString withPassword(const QString &connectionString, const QString &password, bool drop)
{
    const ConnectionString parsed(connectionString);
    ConnectionString out;
    for (const auto &item : parsed.items()) {
        if (!ConnectionString::isPasswordItem(item.first))
            out.append(item.first, item.second);
        else if (!drop)
            out.append(item.first, password);
    }
    return out.toString();
}

} // namespace

QString Protect::connectionStringToStore(const QString &connectionString, QString *error)
{
    QString why;
    const QString stored = protectConnectionString(connectionString, &why);
    if (error)
        error->clear();
    // protectConnectionString returns empty only on failure or for empty input, so a non-empty
    // result is the string to store.
    if (!stored.isEmpty() || connectionString.isEmpty())
        return stored;
    if (error)
        *error = why;
    // On failure the password items are left out, so the clear password is not stored.
    return withPassword(connectionString, QString(), true);
}

QString Protect::connectionStringFromStore(const QString &connectionString, QString *error)
{
    QString why;
    const std::optional<QString> clear = unprotectConnectionString(connectionString, &why);
    if (error)
        error->clear();
    if (clear)
        return *clear;
    if (error)
        *error = why;
    // On failure the password items keep their names with empty values, and the rest of the
    // connection string is kept.
    return withPassword(connectionString, QString(), false);
}
