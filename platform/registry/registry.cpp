#include "registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <QSet>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------
// RegValue

RegValue RegValue::fromString(const QString &s)
{
    // Only the member that matches the type is filled; operator== and keyToJson read that member
    // alone.
    RegValue v;
    v.type = String;
    v.string = s;
    return v;
}

RegValue RegValue::fromInteger(qint32 i)
{
    RegValue v;
    v.type = Integer;
    v.integer = i;
    return v;
}

RegValue RegValue::fromBinary(const QByteArray &b)
{
    RegValue v;
    v.type = Binary;
    v.binary = b;
    return v;
}

// Only the payload chosen by the type is compared, so a String "1" and an Integer 1 are never
// equal.
bool RegValue::operator==(const RegValue &other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case String:
        return string == other.string;
    case Integer:
        return integer == other.integer;
    case Binary:
        return binary == other.binary;
    }
    // Reached only when type holds a value outside the three enumerators.
    return false;
}

// ---------------------------------------------------------------------------
// In-memory tree of one hive

namespace {

// Written into every saved file; load treats any other version as unreadable and moves the file
// aside.
constexpr int kFormatVersion = 1;
const char kFormatName[] = "quorvia-registry";
// Used by both change() and moveAside; tryLock polls every 10 ms, so about a thousand attempts
// before giving up.
constexpr int kLockTimeoutMs = 10000;

struct NamedValue
{
    QString name;
    RegValue value;
};

// Names keep the case they were first given, but child() and valueIndex() match them
// case-insensitively.
struct Key
{
    QString name;
    std::vector<std::unique_ptr<Key>> children; // insertion order
    std::vector<NamedValue> values;             // insertion order

    // Linear search returning the first match; keyFromJson and the writers keep names unique, so
    // there is at most one.
    Key *child(const QString &n) const
    {
        for (const auto &c : children) {
            if (c->name.compare(n, Qt::CaseInsensitive) == 0)
                return c.get();
        }
        return nullptr;
    }

    // Position in children, used by deleteKey to erase the subtree.
    int childIndex(const QString &n) const
    {
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i]->name.compare(n, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    int valueIndex(const QString &n) const
    {
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].name.compare(n, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
};

// Identity of a store file on disk, to notice when another writer (another
// process, or another copy of this code inside a loaded library) replaced it.
struct FileStamp
{
    bool exists = false;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;

    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && inode == o.inode && size == o.size && mtimeSec == o.mtimeSec
            && mtimeNsec == o.mtimeNsec;
    }
};

// When stat fails, the stamp has exists false and all fields zero, so two missing files compare
// equal and hive() does not reload a file that is still absent.
FileStamp stampOf(const QString &path)
{
    FileStamp s;
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) == 0) {
        s.exists = true;
        s.inode = quint64(st.st_ino);
        s.size = qint64(st.st_size);
        s.mtimeSec = qint64(st.st_mtim.tv_sec);
        s.mtimeNsec = qint64(st.st_mtim.tv_nsec);
    }
    return s;
}

// Empty parts are dropped: "\\A\\\\B\\" gives ["A","B"], and an empty path gives an empty list,
// which find() takes as the root.
QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// These names are the "type" field of saved values; keyFromJson accepts exactly these three.
const char *typeName(RegValue::Type t)
{
    switch (t) {
    case RegValue::String:
        return "string";
    case RegValue::Integer:
        return "integer";
    case RegValue::Binary:
        return "binary";
    }
    return "string";
}

// Recursive, keeping insertion order; integers are written as JSON numbers and binary data as
// base64 text.
QJsonObject keyToJson(const Key &key)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), key.name);
    QJsonArray values;
    for (const NamedValue &nv : key.values) {
        QJsonObject v;
        v.insert(QStringLiteral("name"), nv.name);
        v.insert(QStringLiteral("type"), QLatin1String(typeName(nv.value.type)));
        switch (nv.value.type) {
        case RegValue::String:
            v.insert(QStringLiteral("data"), nv.value.string);
            break;
        case RegValue::Integer:
            v.insert(QStringLiteral("data"), nv.value.integer);
            break;
        case RegValue::Binary:
            v.insert(QStringLiteral("data"), QString::fromLatin1(nv.value.binary.toBase64()));
            break;
        }
        values.append(v);
    }
    o.insert(QStringLiteral("values"), values);
    QJsonArray keys;
    for (const auto &c : key.children)
        keys.append(keyToJson(*c));
    o.insert(QStringLiteral("keys"), keys);
    return o;
}

// Reads one key; false (with a reason) when the structure is not what we write.
bool keyFromJson(const QJsonObject &o, Key &key, QString *why, int depth = 0)
{
    // The root is depth 0, so keys may sit down to depth MaxKeyDepth, the same limit checkDepth
    // puts on a path's part count.
    if (depth > Registry::MaxKeyDepth) {
        *why = QStringLiteral("keys nested too deeply");
        return false;
    }
    const QJsonValue valuesJson = o.value(QLatin1String("values"));
    const QJsonValue keysJson = o.value(QLatin1String("keys"));
    // A missing "values" or "keys" is read as an empty list, because toArray() of an undefined
    // value is empty; only a present non-list is refused.
    if (!valuesJson.isUndefined() && !valuesJson.isArray()) {
        *why = QStringLiteral("\"values\" of key \"%1\" is not a list").arg(key.name);
        return false;
    }
    if (!keysJson.isUndefined() && !keysJson.isArray()) {
        *why = QStringLiteral("\"keys\" of key \"%1\" is not a list").arg(key.name);
        return false;
    }
    // Names seen so far, folded: duplicates are found in linear time.
    QSet<QString> seen;
    const QJsonArray values = valuesJson.toArray();
    key.values.reserve(size_t(values.size()));
    for (const QJsonValue &vj : values) {
        // toObject() of a non-object gives an empty object, so the fields are read first and the
        // isObject test below still refuses the entry.
        const QJsonObject v = vj.toObject();
        const QJsonValue nameJ = v.value(QLatin1String("name"));
        const QString type = v.value(QLatin1String("type")).toString();
        const QJsonValue data = v.value(QLatin1String("data"));
        // A value name may be empty, unlike a sub-key name.
        if (!vj.isObject() || !nameJ.isString()) {
            *why = QStringLiteral("a value of key \"%1\" has no name").arg(key.name);
            return false;
        }
        NamedValue nv;
        nv.name = nameJ.toString();
        if (type == QLatin1String("string") && data.isString()) {
            nv.value = RegValue::fromString(data.toString());
        } else if (type == QLatin1String("integer") && data.isDouble()) {
            const double d = data.toDouble();
            // Refuses anything out of the 32-bit range or with a fraction: 3.5 fails because
            // qint64(3.5) is 3, and 2147483648.0 fails on the range.
            if (d < -2147483648.0 || d > 2147483647.0 || d != double(qint64(d))) {
                *why = QStringLiteral("value \"%1\" of key \"%2\" is not a 32-bit integer").arg(nv.name, key.name);
                return false;
            }
            nv.value = RegValue::fromInteger(qint32(qint64(d)));
        } else if (type == QLatin1String("binary") && data.isString()) {
            // With AbortOnBase64DecodingErrors, any invalid character makes the result false
            // instead of being skipped.
            const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                                 QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                *why = QStringLiteral("value \"%1\" of key \"%2\" is not valid base64").arg(nv.name, key.name);
                return false;
            }
            nv.value = RegValue::fromBinary(*decoded);
        } else {
            *why = QStringLiteral("value \"%1\" of key \"%2\" has an unknown type or data").arg(nv.name, key.name);
            return false;
        }
        // Duplicates are found by case-folded name, so "Color" and "COLOR" in one key are refused,
        // matching the case-insensitive lookups.
        const QString folded = nv.name.toCaseFolded();
        if (seen.contains(folded)) {
            *why = QStringLiteral("value \"%1\" appears twice in key \"%2\"").arg(nv.name, key.name);
            return false;
        }
        seen.insert(folded);
        key.values.push_back(std::move(nv));
    }
    // The set is reused for sub-keys; values and sub-keys are checked separately, so a value and a
    // sub-key may share a name.
    seen.clear();
    const QJsonArray keys = keysJson.toArray();
    key.children.reserve(size_t(keys.size()));
    for (const QJsonValue &kj : keys) {
        const QJsonObject k = kj.toObject();
        const QString name = k.value(QLatin1String("name")).toString();
        // A name with a backslash or an empty name could never be reached through splitPath, so it
        // is refused.
        if (!kj.isObject() || name.isEmpty() || name.contains(QLatin1Char('\\'))) {
            *why = QStringLiteral("a sub-key of \"%1\" has no valid name").arg(key.name);
            return false;
        }
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) {
            *why = QStringLiteral("sub-key \"%1\" appears twice in key \"%2\"").arg(name, key.name);
            return false;
        }
        seen.insert(folded);
        auto child = std::make_unique<Key>();
        child->name = name;
        // On failure the partly filled child is dropped, and load discards the whole tree because
        // ok stays false.
        if (!keyFromJson(k, *child, why, depth + 1))
            return false;
        key.children.push_back(std::move(child));
    }
    return true;
}

// The writers' lock of one store file: an advisory lock on "<file>.lock",
// which the system lets go when its holder ends in any way, so a lock file
// left by a killed writer blocks nobody.
class StoreLock
{
public:
    explicit StoreLock(const QString &path) : m_path(path) {}
    ~StoreLock() { unlock(); }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    bool tryLock(int timeoutMs)
    {
        const QByteArray native = QFile::encodeName(m_path);
        // O_CREAT makes the lock file owner-only on first use; it is never deleted, since only the
        // lock on it matters.
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return false;
        QElapsedTimer timer;
        timer.start();
        // Non-blocking attempts in a loop let the timeout be enforced; EINTR and EWOULDBLOCK mean
        // try again, and any other error gives up.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                unlock();
                return false;
            }
            if (timer.elapsed() >= timeoutMs) {
                unlock();
                return false;
            }
            QThread::msleep(10);
        }
        return true;
    }

    void unlock()
    {
        if (m_fd >= 0) {
            ::close(m_fd);  // releases the lock
            m_fd = -1;
        }
    }

private:
    QString m_path;
    int m_fd = -1;
};

struct HiveStore
{
    // Name within Registry::configDir(); the full path is built by Private::filePath.
    QString fileName; // "HKCU.json" / "HKCR.json"
    Key root;
    // Compared by hive() against a fresh stat to decide whether the file must be read again.
    FileStamp stamp;     // of the file as last read or written
    bool loaded = false;
    // While set, change() refuses to write this hive, so a file that exists but cannot be read is
    // never written over.
    bool blocked = false; // unreadable file that could not be moved aside
};

} // namespace

struct Registry::Private
{
    // Guards all state below. setValue and stringValue do not lock it themselves but call
    // setValues and value, which do, since QMutex is not recursive.
    QMutex mutex;
    HiveStore hives[2];
    // Message of the last failed operation; a successful save clears it.
    QString lastError;
    // Every load problem since the last reset, newline-separated, for loadError().
    QString loadError;
    // Lets moveAside skip taking the lock when change() already holds it; a second flock on
    // another descriptor of the same file would wait out the whole timeout, even within this
    // process.
    bool lockHeld = false; // the store's lock file is held by change()

    Private()
    {
        hives[0].fileName = QStringLiteral("HKCU.json");
        hives[1].fileName = QStringLiteral("HKCR.json");
    }

    // Any hive other than CurrentUser maps to slot 1.
    static int index(Hive h) { return h == Hive::CurrentUser ? 0 : 1; }

    // configDir() is read on each call, so a changed environment variable takes effect at the next
    // access.
    QString filePath(const HiveStore &h) const { return Registry::configDir() + QLatin1Char('/') + h.fileName; }

    // Clears everything so the next access reads both files again; used by reload().
    void reset()
    {
        for (HiveStore &h : hives) {
            h.root = Key();
            h.stamp = FileStamp();
            h.loaded = false;
            h.blocked = false;
        }
        lastError.clear();
        loadError.clear();
    }

    void noteLoadError(const QString &message)
    {
        if (!loadError.isEmpty())
            loadError += QLatin1Char('\n');
        loadError += message;
        lastError = message;
    }

    // Reads the hive's file into memory. A file that cannot be understood is
    // moved aside (never emptied or overwritten) and the hive starts empty.
    void load(HiveStore &h)
    {
        // The stamp is taken before reading, so a missing file leaves an empty hive whose stamp
        // says absent; when the file appears later, the stamp differs and hive() reloads.
        const QString path = filePath(h);
        h.root = Key();
        h.blocked = false;
        h.loaded = true;
        h.stamp = stampOf(path);
        if (!h.stamp.exists)
            return;

        QFile file(path);
        QString why;
        if (!file.open(QIODevice::ReadOnly)) {
            // Unreadable for lack of rights or the like: leave it where it is,
            // and refuse to write over it.
            h.blocked = true;
            noteLoadError(QStringLiteral("The registry store \"%1\" could not be opened: %2. "
                                         "Changes to it are refused until it can be read.")
                              .arg(path, file.errorString()));
            return;
        }
        const QByteArray bytes = file.readAll();
        file.close();

        // Checks run in order: valid JSON, an object, the format name, the version, a root object,
        // then the key tree; the first failure names the reason.
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        Key root;
        bool ok = false;
        if (parseError.error != QJsonParseError::NoError) {
            why = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        } else if (!doc.isObject()) {
            why = QStringLiteral("not a registry store");
        } else {
            const QJsonObject top = doc.object();
            if (top.value(QLatin1String("format")).toString() != QLatin1String(kFormatName)) {
                why = QStringLiteral("not a registry store");
            } else if (top.value(QLatin1String("version")).toInt() != kFormatVersion) {
                why = QStringLiteral("unsupported store version %1").arg(top.value(QLatin1String("version")).toInt());
            } else if (!top.value(QLatin1String("root")).isObject()) {
                why = QStringLiteral("the store has no root key");
            } else {
                ok = keyFromJson(top.value(QLatin1String("root")).toObject(), root, &why);
            }
        }
        // h.root was reset to empty above, so on failure the hive is empty whether or not the file
        // can be moved.
        if (ok) {
            h.root = std::move(root);
            return;
        }
        moveAside(h, path, why);
    }

    void moveAside(HiveStore &h, const QString &path, const QString &why)
    {
        // Same lock file as change() uses, so a writer cannot replace the file while it is being
        // renamed.
        StoreLock lock(path + QStringLiteral(".lock"));
        if (!lockHeld)
            lock.tryLock(kLockTimeoutMs);
        // Another writer may have replaced the file meanwhile; only move what we read.
        const FileStamp now = stampOf(path);
        // The file on disk is not the one that failed to parse, so it is read again; that read may
        // succeed, or move the new file aside in turn.
        if (!(now == h.stamp)) {
            lock.unlock();
            load(h);
            return;
        }
        // The suffix is the UTC time down to milliseconds in yyyyMMddHHmmsszzz form, so successive
        // bad files get distinct names.
        const QString aside = path + QStringLiteral(".corrupt-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (QFile::rename(path, aside)) {
            // After the rename the path is absent, so the stamp records a missing file and hive()
            // does not reload until a new file appears.
            h.stamp = stampOf(path);
            noteLoadError(QStringLiteral("The registry store \"%1\" could not be read (%2). It was moved to \"%3\" "
                                         "and the hive starts empty.")
                              .arg(path, why, aside));
        } else {
            // The bad file stays in place, and blocked stops change() from overwriting it.
            h.blocked = true;
            noteLoadError(QStringLiteral("The registry store \"%1\" could not be read (%2) and could not be moved "
                                         "aside. Changes to it are refused.")
                              .arg(path, why));
        }
    }

    // Makes sure the hive in memory matches its file.
    HiveStore &hive(Hive which)
    {
        // Costs one stat per access; the file is read only when it is new or its stamp moved.
        HiveStore &h = hives[index(which)];
        if (!h.loaded || !(stampOf(filePath(h)) == h.stamp))
            load(h);
        return h;
    }

    bool save(HiveStore &h)
    {
        const QString path = filePath(h);
        QJsonObject top;
        top.insert(QStringLiteral("format"), QLatin1String(kFormatName));
        top.insert(QStringLiteral("version"), kFormatVersion);
        top.insert(QStringLiteral("root"), keyToJson(h.root));
        // Indented output keeps the file readable by hand; load does not depend on the layout.
        const QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Indented);

        // QSaveFile writes a temporary file and renames it on commit, so readers see either the
        // old or the new file whole.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            lastError = QStringLiteral("The registry store \"%1\" could not be written: %2").arg(path, file.errorString());
            return false;
        }
        // A short write counts as failure; cancelWriting leaves the existing file untouched.
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            lastError = QStringLiteral("The registry store \"%1\" could not be written: %2").arg(path, file.errorString());
            file.cancelWriting();
            return false;
        }
        // Set on the committed file, so the store is owner-only however the temporary file was
        // created.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Recording the new stamp keeps the next hive() call from taking this process's own write
        // for a foreign change.
        h.stamp = stampOf(path);
        return true;
    }

    // Runs one change as read (fresh from disk), modify, write; when the
    // write fails the hive in memory is read back from the untouched file.
    template<typename F>
    bool change(Hive which, F &&modify)
    {
        HiveStore &h = hives[index(which)];
        const QString path = filePath(h);
        if (!QDir().mkpath(Registry::configDir())) {
            lastError = QStringLiteral("The registry directory \"%1\" could not be created").arg(Registry::configDir());
            return false;
        }
        // The lock is taken before the hive is re-read, so the read, modify and write see the
        // newest file and no other writer using this lock can come between them.
        StoreLock lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockTimeoutMs)) {
            lastError = QStringLiteral("The registry store \"%1\" is locked by another program").arg(path);
            return false;
        }
        // Sets lockHeld for the rest of the call and clears it on every return path, so moveAside
        // knows the lock is already held.
        struct HeldFlag
        {
            bool &flag;
            explicit HeldFlag(bool &f) : flag(f) { flag = true; }
            ~HeldFlag() { flag = false; }
        } held(lockHeld);
        // Reloads only if the file changed since it was last seen, and may set blocked or move a
        // bad file aside.
        hive(which);
        if (h.blocked) {
            lastError = QStringLiteral("The registry store \"%1\" cannot be read; it is not changed").arg(path);
            return false;
        }
        bool changed = false;
        // A false return means the lambda refused and set lastError itself; nothing is saved.
        if (!modify(h.root, changed))
            return false;
        // Nothing changed, so no write takes place and the file and its stamp stay as they were.
        if (!changed)
            return true;
        if (save(h)) {
            lastError.clear();
            return true;
        }
        // The message is kept because load may overwrite lastError; reloading drops the unsaved
        // change from memory.
        const QString error = lastError;
        load(h);
        lastError = error;
        return false;
    }

    // Refuses a key path deeper than the store can read back.
    bool checkDepth(const QStringList &parts, const QString &path)
    {
        // Keeps any path from creating a key that keyFromJson would later refuse; the message
        // shortens the path to 200 characters.
        if (parts.size() <= Registry::MaxKeyDepth)
            return true;
        lastError = QStringLiteral("The key \"%1\" is nested %2 levels deep; keys can be nested at most %3 levels.")
                        .arg(path.left(200) + (path.size() > 200 ? QStringLiteral("...") : QString()))
                        .arg(parts.size())
                        .arg(Registry::MaxKeyDepth);
        return false;
    }

    // An empty list returns the root itself.
    static Key *find(Key &root, const QStringList &parts)
    {
        Key *k = &root;
        for (const QString &p : parts) {
            k = k->child(p);
            if (!k)
                return nullptr;
        }
        return k;
    }

    // created is only ever set to true, never reset, so callers pass in their changed flag; new
    // keys get the case given in parts.
    static Key *findOrCreate(Key &root, const QStringList &parts, bool &created)
    {
        Key *k = &root;
        for (const QString &p : parts) {
            Key *c = k->child(p);
            if (!c) {
                auto nk = std::make_unique<Key>();
                nk->name = p;
                c = nk.get();
                k->children.push_back(std::move(nk));
                created = true;
            }
            k = c;
        }
        return k;
    }
};

// ---------------------------------------------------------------------------
// Registry

Registry &Registry::instance()
{
    // A function-local static, built once on first use; C++ makes that initialisation thread-safe.
    static Registry registry;
    return registry;
}

Registry::Registry()
    : d(new Private)
{
}

Registry::~Registry()
{
    delete d;
}

// Drops both hives and errors, then reads both files at once so loadError reflects the files as
// they are now.
void Registry::reload()
{
    QMutexLocker lock(&d->mutex);
    d->reset();
    d->hive(Hive::CurrentUser);
    d->hive(Hive::ClassesRoot);
}

// A non-empty environment variable wins and is path-cleaned; otherwise a subfolder of the generic
// config location is used.
QString Registry::configDir()
{
    const QString fromEnv = qEnvironmentVariable("QUORVIA_CONFIG_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorvia");
}

// An empty path names the root, which always exists.
bool Registry::keyExists(Hive hive, const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    return Private::find(d->hive(hive).root, splitPath(path)) != nullptr;
}

// For a key that already exists, changed stays false, so nothing is written and the call succeeds.
bool Registry::createKey(Hive hive, const QString &path)
{
    QMutexLocker lock(&d->mutex);
    const QStringList parts = splitPath(path);
    if (!d->checkDepth(parts, path))
        return false;
    return d->change(hive, [&](Key &root, bool &changed) {
        Private::findOrCreate(root, parts, changed);
        return true;
    });
}

// Erasing the child removes its whole subtree of keys and values at once.
bool Registry::deleteKey(Hive hive, const QString &path)
{
    QMutexLocker lock(&d->mutex);
    const QStringList parts = splitPath(path);
    if (parts.isEmpty()) {
        d->lastError = QStringLiteral("The root of a hive cannot be deleted");
        return false;
    }
    return d->change(hive, [&](Key &root, bool &changed) {
        // All parts but the last give the parent; the last is looked up among its children
        // case-insensitively.
        Key *parent = Private::find(root, parts.mid(0, parts.size() - 1));
        const int i = parent ? parent->childIndex(parts.last()) : -1;
        if (i < 0) {
            d->lastError = QStringLiteral("The key \"%1\" does not exist").arg(path);
            return false;
        }
        parent->children.erase(parent->children.begin() + i);
        changed = true;
        return true;
    });
}

// A missing key and a key with no sub-keys both give an empty list.
QStringList Registry::subKeys(Hive hive, const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    QStringList names;
    if (const Key *k = Private::find(d->hive(hive).root, splitPath(path))) {
        names.reserve(qsizetype(k->children.size()));
        for (const auto &c : k->children)
            names.append(c->name);
    }
    return names;
}

QStringList Registry::valueNames(Hive hive, const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    QStringList names;
    if (const Key *k = Private::find(d->hive(hive).root, splitPath(path))) {
        names.reserve(qsizetype(k->values.size()));
        for (const NamedValue &v : k->values)
            names.append(v.name);
    }
    return names;
}

// Empty when either the key or the value is missing; the name is matched case-insensitively.
std::optional<RegValue> Registry::value(Hive hive, const QString &path, const QString &name) const
{
    QMutexLocker lock(&d->mutex);
    const Key *k = Private::find(d->hive(hive).root, splitPath(path));
    if (!k)
        return std::nullopt;
    const int i = k->valueIndex(name);
    if (i < 0)
        return std::nullopt;
    return k->values[size_t(i)].value;
}

QList<NamedRegValue> Registry::values(Hive hive, const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    QList<NamedRegValue> out;
    if (const Key *k = Private::find(d->hive(hive).root, splitPath(path))) {
        out.reserve(qsizetype(k->values.size()));
        for (const NamedValue &v : k->values)
            out.append(NamedRegValue{v.name, v.value});
    }
    return out;
}

// Takes no lock here; setValues does.
bool Registry::setValue(Hive hive, const QString &path, const QString &name, const RegValue &value)
{
    return setValues(hive, path, {NamedRegValue{name, value}});
}

// Creates the key path if needed; an existing value keeps its stored name case and only its data
// is replaced, and an unchanged value does not count as a change.
bool Registry::setValues(Hive hive, const QString &path, const QList<NamedRegValue> &values)
{
    QMutexLocker lock(&d->mutex);
    const QStringList parts = splitPath(path);
    if (!d->checkDepth(parts, path))
        return false;
    return d->change(hive, [&](Key &root, bool &changed) {
        Key *k = Private::findOrCreate(root, parts, changed);
        // Positions of the key's values by folded name, so that a batch
        // costs time in proportion to its size and the key's.
        QHash<QString, size_t> index;
        index.reserve(qsizetype(k->values.size() + size_t(values.size())));
        for (size_t i = 0; i < k->values.size(); ++i)
            index.insert(k->values[i].name.toCaseFolded(), i);
        for (const NamedRegValue &nv : values) {
            const QString folded = nv.name.toCaseFolded();
            const auto found = index.constFind(folded);
            if (found != index.cend()) {
                RegValue &stored = k->values[*found].value;
                if (!(stored == nv.value)) {
                    stored = nv.value;
                    changed = true;
                }
            } else {
                // Indexed at once, so a later item in the same batch with the same folded name
                // replaces this one instead of adding another.
                index.insert(folded, k->values.size());
                k->values.push_back(NamedValue{nv.name, nv.value});
                changed = true;
            }
        }
        return true;
    });
}

bool Registry::setString(Hive hive, const QString &path, const QString &name, const QString &value)
{
    return setValue(hive, path, name, RegValue::fromString(value));
}

bool Registry::setInteger(Hive hive, const QString &path, const QString &name, qint32 value)
{
    return setValue(hive, path, name, RegValue::fromInteger(value));
}

bool Registry::setBinary(Hive hive, const QString &path, const QString &name, const QByteArray &value)
{
    return setValue(hive, path, name, RegValue::fromBinary(value));
}

// There is no depth check, since a path deeper than the limit cannot exist and simply gives the
// "does not exist" error.
bool Registry::deleteValue(Hive hive, const QString &path, const QString &name)
{
    QMutexLocker lock(&d->mutex);
    const QStringList parts = splitPath(path);
    return d->change(hive, [&](Key &root, bool &changed) {
        Key *k = Private::find(root, parts);
        const int i = k ? k->valueIndex(name) : -1;
        if (i < 0) {
            d->lastError = QStringLiteral("The value \"%1\" of key \"%2\" does not exist").arg(name, path);
            return false;
        }
        k->values.erase(k->values.begin() + i);
        changed = true;
        return true;
    });
}

// A missing value and a value of another type both give the fallback.
QString Registry::stringValue(Hive hive, const QString &path, const QString &name, const QString &fallback) const
{
    const std::optional<RegValue> v = value(hive, path, name);
    if (!v || v->type != RegValue::String)
        return fallback;
    return v->string;
}

// Reports the last failure of any method; a successful save clears it, but a successful read does
// not.
QString Registry::lastError() const
{
    QMutexLocker lock(&d->mutex);
    return d->lastError;
}

QString Registry::loadError() const
{
    QMutexLocker lock(&d->mutex);
    // Make sure both hives were looked at, so a bad file is reported even
    // before the first access.
    d->hive(Hive::CurrentUser);
    d->hive(Hive::ClassesRoot);
    return d->loadError;
}
