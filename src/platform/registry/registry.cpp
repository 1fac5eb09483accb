/*
 * Stores trees of named keys and typed values, one JSON file per hive, and serves them through
 * RegistryKey objects that carry a path and not a pointer into the tree. Each operation that needs
 * the data opens a HiveSession, which takes the hive's mutex, then a lock file shared with other
 * processes, and rereads the hive file if its stamp changed. The path is then resolved from the
 * root, and an edit writes the whole file before the session ends. Names are matched without
 * regard to case but keep the spelling they were first given.
 */
#include "platform/registry/registry.h"

#include "platform/ipc/lock_file.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/system/regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

// Bounds the recursion in ParseNode, so a file nested deeper is refused as damaged.
constexpr int kMaxDepth = 512;
constexpr qsizetype kMaxKeyName = 255;
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
const QLatin1String kFormat("lumenic-registry");

struct Node {
    QString name;
    std::map<QString, Node> keys; // by folded name
    std::map<QString, std::pair<QString, RegistryValue>> values;
};

QString Fold(const QString& name)
{
    return name.toCaseFolded();
}

// A backslash separates path parts, so a name with one could not be reached. An empty name marks a
// node just made by a map lookup, as ParseNode and Create rely on.
bool IsValidKeyName(const QString& name)
{
    return !name.isEmpty() && name.size() <= kMaxKeyName && !name.contains(QLatin1Char('\\'));
}

// Splits a key path; empty parts (doubled or outer backslashes) are ignored. Nothing when a part is too long.
std::optional<QStringList> SplitPath(const QString& path)
{
    // An empty path gives an empty list, which stands for the key itself.
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (!IsValidKeyName(part))
            return std::nullopt;
    return parts;
}

// What identifies one version of a file: a save replaces the file, so the inode changes with every save.
struct FileStamp {
    bool exists = false;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    // Size and time count too, because a freed inode number can come back for a later file.
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& file)
{
    struct stat info { };
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return {};
    return {true, static_cast<quint64>(info.st_ino), static_cast<qint64>(info.st_size),
        static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::mutex gProblemGuard;
RegistryProblemHandler& ProblemHandler()
{
    static auto* handler = new RegistryProblemHandler;
    return *handler;
}

// Copies the handler under the guard and calls it outside, so it may call
// SetRegistryProblemHandler. Sessions report while holding their hive's locks, so a handler that
// used a key of that hive would wait for itself.
void ReportProblem(const QString& problem)
{
    RegistryProblemHandler handler;
    {
        std::lock_guard lock(gProblemGuard);
        handler = ProblemHandler();
    }
    if (handler)
        handler(problem);
    else
        qWarning("%s", qUtf8Printable(problem));
}

// ---- reading and writing the file ----

bool ParseValue(const QJsonValue& json, RegistryValue& value)
{
    const QJsonObject object = json.toObject();
    const QString type = object.value(QLatin1String("type")).toString();
    const QJsonValue data = object.value(QLatin1String("data"));
    if (type == QLatin1String("string") && data.isString()) {
        value = {RegistryType::String, data.toString(), 0, {}};
        return true;
    }
    if (type == QLatin1String("dword") && data.isDouble()) {
        const double number = data.toDouble();
        // The range is tested before the cast, since casting a number that does not fit is
        // undefined. 4294967295 passes, 4294967296 and -1 fail, and 1.5 fails because the cast
        // gives 1.
        if (number < 0 || number > 4294967295.0 || number != static_cast<double>(static_cast<uint32_t>(number)))
            return false;
        value = {RegistryType::Dword, {}, static_cast<uint32_t>(number), {}};
        return true;
    }
    if (type == QLatin1String("binary") && data.isString()) {
        // Strict decoding: one bad character fails the value, where the default would skip it.
        auto decoded
            = QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        value = {RegistryType::Binary, {}, 0, *decoded};
        return true;
    }
    return false;
}

bool ParseNode(const QJsonObject& object, Node& node, int depth)
{
    if (depth > kMaxDepth)
        return false;
    // A missing member reads as an empty object, which matches Serialise leaving out empty ones.
    const QJsonObject keys = object.value(QLatin1String("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!IsValidKeyName(it.key()) || !it.value().isObject())
            return false;
        Node& child = node.keys[Fold(it.key())];
        if (!child.name.isEmpty())
            return false; // two names that differ only in case
        child.name = it.key();
        if (!ParseNode(it.value().toObject(), child, depth + 1))
            return false;
    }
    const QJsonObject values = object.value(QLatin1String("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        RegistryValue value;
        // emplace adds nothing when the folded name is taken, so Size beside SIZE also refuses the
        // file.
        if (!ParseValue(it.value(), value) || !node.values.emplace(Fold(it.key()), std::pair{it.key(), value}).second)
            return false;
    }
    return true;
}

QJsonObject Serialise(const Node& node)
{
    QJsonObject keys;
    for (const auto& [folded, child] : node.keys)
        keys.insert(child.name, Serialise(child));
    QJsonObject values;
    for (const auto& [folded, entry] : node.values) {
        const RegistryValue& value = entry.second;
        QJsonObject json;
        switch (value.type) {
        case RegistryType::String:
            json.insert(QLatin1String("type"), QLatin1String("string"));
            json.insert(QLatin1String("data"), value.text);
            break;
        case RegistryType::Dword:
            json.insert(QLatin1String("type"), QLatin1String("dword"));
            json.insert(QLatin1String("data"), static_cast<double>(value.number));
            break;
        case RegistryType::Binary:
            json.insert(QLatin1String("type"), QLatin1String("binary"));
            json.insert(QLatin1String("data"), QString::fromLatin1(value.bytes.toBase64()));
            break;
        }
        values.insert(entry.first, json);
    }
    QJsonObject object;
    // A key with neither keys nor values is written as an empty object, and so still exists when
    // read back.
    if (!keys.isEmpty())
        object.insert(QLatin1String("keys"), keys);
    if (!values.isEmpty())
        object.insert(QLatin1String("values"), values);
    return object;
}

// Reads a hive file; an empty string on success, else what is wrong with it.
QString ReadHive(const QString& file, Node& root)
{
    const auto bytes = ReadRegularFile(file, kMaxFileSize);
    if (const QString* problem = std::get_if<QString>(&bytes))
        return *problem;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(std::get<QByteArray>(bytes), &error);
    if (error.error != QJsonParseError::NoError)
        return error.errorString();
    const QJsonObject top = document.object();
    if (top.value(QLatin1String("format")).toString() != kFormat || top.value(QLatin1String("version")).toInt() != 1
        || !top.value(QLatin1String("root")).isObject())
        return QStringLiteral("not a settings file of this program");
    // Parsed apart from root, so a file that fails halfway leaves root as it was.
    Node parsed;
    if (!ParseNode(top.value(QLatin1String("root")).toObject(), parsed, 0))
        return QStringLiteral("bad keys or values");
    root = std::move(parsed);
    return QString();
}

// ---- hives ----

struct HiveState {
    // Held for the whole life of a session, and taken before the lock file.
    std::mutex guard;
    Node root;
    FileStamp stamp;
    bool loaded = false;
    bool broken = false; // a damaged file could not be set aside: refuse to write over it
};

// Gives every session on one file the same state, and so the same mutex and tree. States are never
// removed, and the guard in here protects only the map.
std::shared_ptr<HiveState> StateFor(const QString& file)
{
    static std::mutex guard;
    static auto* states = new std::map<QString, std::shared_ptr<HiveState>>;
    std::lock_guard lock(guard);
    auto& state = (*states)[file];
    if (!state)
        state = std::make_shared<HiveState>();
    return state;
}

QString ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative value is ignored in favour of .config in the home folder.
    if (config && config[0] == '/')
        return QFile::decodeName(config) + QStringLiteral("/lumenic");
    return QDir::homePath() + QStringLiteral("/.config/lumenic");
}

// One operation on a hive: holds its lock in this process and across processes, with the file read again when
// someone else changed it.
class HiveSession {
public:
    explicit HiveSession(RegistryHive hive)
        : file_(RegistryHiveFile(hive))
        , state_(StateFor(file_))
        , lock_(state_->guard)
    {
        const QString folder = ConfigFolder();
        const QString home = QFileInfo(folder).path();
        // Another session that ends removes the lock file (and the folders it made) while this one waits for it:
        // the lock then held is on a file no longer there, so the lock is taken afresh.
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            const bool homeWasThere = QFileInfo::exists(home);
            const bool folderWasThere = QFileInfo::exists(folder);
            QDir().mkpath(home);
            // Only a folder or lock file that went (or came) meanwhile is worth another attempt.
            if (const int error = EnsurePrivateFolder(folder); error != 0) {
                if (error == ENOENT)
                    continue;
                return;
            }
            // Kept across attempts: a folder made in a failed attempt is there in the next one and
            // would otherwise look like someone else's.
            madeHome_ = madeHome_ || !homeWasThere;
            madeFolder_ = madeFolder_ || !folderWasThere;
            if (!OpenLockFile()) {
                if (errno == ENOENT || errno == EEXIST)
                    continue;
                return;
            }
            if (HoldsLockOnFileInPlace()) {
                // Read only under the lock, so no other session can save between the stamp and the
                // read.
                Refresh();
                ok_ = true;
                return;
            }
            ::close(lockFd_);
            lockFd_ = -1;
        }
    }

    // A session leaves no lock file and no folders that it made itself: a program that only looked at the settings
    // leaves the user's folders as they were. Removed while the lock is still held, see the constructor.
    ~HiveSession()
    {
        if (lockFd_ < 0)
            return;
        // Innermost first, since rmdir takes only empty folders. Once a hive file has been saved,
        // it keeps both folders in place.
        if (madeLockFile_)
            ::unlink(QFile::encodeName(LockFile()).constData());
        // Each only when empty.
        if (madeFolder_)
            ::rmdir(QFile::encodeName(ConfigFolder()).constData());
        if (madeHome_)
            ::rmdir(QFile::encodeName(QFileInfo(ConfigFolder()).path()).constData());
        ::close(lockFd_); // also gives up the flock
    }

    HiveSession(const HiveSession&) = delete;
    HiveSession& operator=(const HiveSession&) = delete;

    bool ok() const { return ok_; }
    Node& root() { return state_->root; }

    // Writes the hive; on failure the file stays as it was and the hive is read from it again next time.
    bool Save()
    {
        // The emptied tree keeps later reads from seeing the change; broken lasts until Refresh
        // finds another stamp on the file.
        if (state_->broken) {
            state_->root = Node(); // the change cannot be kept
            return false;
        }
        QJsonObject top;
        top.insert(QLatin1String("format"), kFormat);
        top.insert(QLatin1String("version"), 1);
        top.insert(QLatin1String("root"), Serialise(state_->root));
        QSaveFile out(file_);
        // Without this the save file could fall back on writing over the old file in place, and a
        // failure midway would damage it.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(top).toJson()) < 0 || !out.commit()) {
            ReportProblem(
                QStringLiteral("The settings file %1 could not be written: %2").arg(file_, out.errorString()));
            state_->loaded = false;
            return false;
        }
        SyncFolder();
        // Taken while the lock is held, so the next session here does not mistake this save for
        // someone else's.
        state_->stamp = StampOf(file_);
        return true;
    }

private:
    // The new file's contents reached the disk before it replaced the old one (the save file syncs them); this
    // makes the replacement itself last through a power cut.
    void SyncFolder() const
    {
        const int folder
            = ::open(QFile::encodeName(QFileInfo(file_).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return;
        ::fsync(folder);
        ::close(folder);
    }

    void Refresh()
    {
        // The stamp is taken before reading: a file replaced in between by a program that ignores
        // the lock then differs from it, and the next session reads again.
        const FileStamp stamp = StampOf(file_);
        if (state_->loaded && stamp == state_->stamp)
            return;
        // Set even when no file exists, which counts as an empty hive and not as damage.
        state_->loaded = true;
        state_->stamp = stamp;
        state_->broken = false;
        state_->root = Node();
        if (!stamp.exists)
            return;
        const QString problem = ReadHive(file_, state_->root);
        if (problem.isEmpty())
            return;
        SetAside(problem);
    }

    void SetAside(const QString& problem)
    {
        const QString stem = file_ + QStringLiteral(".damaged-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString aside = stem;
        // rename replaces an existing target, so a free name is sought: a second damaged file
        // within the same second gets -2, the next -3.
        for (int n = 2; QFile::exists(aside); ++n)
            aside = stem + QStringLiteral("-%1").arg(n);
        if (::rename(QFile::encodeName(file_).constData(), QFile::encodeName(aside).constData()) == 0) {
            state_->stamp = StampOf(file_);
            ReportProblem(QStringLiteral("The settings file %1 is damaged (%2). It was kept as %3 and the settings "
                                         "start afresh.")
                              .arg(file_, problem, aside));
        } else {
            state_->broken = true;
            ReportProblem(QStringLiteral("The settings file %1 is damaged (%2) and could not be set aside; settings "
                                         "will not be saved.")
                              .arg(file_, problem));
        }
    }

    static constexpr int kLockAttempts = 100;

    QString LockFile() const { return file_ + QStringLiteral(".lock"); }

    // Opens the lock file, noting whether this session made it; false when it came or went meanwhile.
    bool OpenLockFile()
    {
        const QByteArray path = QFile::encodeName(LockFile());
        lockFd_ = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        madeLockFile_ = false;
        // O_EXCL makes creation fail when another session creates the file between the two calls,
        // so madeLockFile_ is true for just one of them.
        if (lockFd_ < 0 && errno == ENOENT) {
            lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            madeLockFile_ = lockFd_ >= 0;
        }
        return lockFd_ >= 0;
    }

    // Takes the lock and checks that it is on the file now at the lock file's place.
    bool HoldsLockOnFileInPlace()
    {
        // Blocks until the other holders let go; a signal that interrupts the wait only starts it
        // again.
        while (::flock(lockFd_, LOCK_EX) != 0)
            if (errno != EINTR)
                return false;
        return IsFileAtPath(lockFd_, LockFile());
    }

    // The order matters: the state is found from the file name and the lock is taken on the
    // state's mutex, and in reverse the mutex is unlocked before the state is let go.
    QString file_;
    std::shared_ptr<HiveState> state_;
    std::lock_guard<std::mutex> lock_;
    int lockFd_ = -1;
    bool madeLockFile_ = false;
    bool madeFolder_ = false;
    bool madeHome_ = false;
    // Set only with the lock held and the tree up to date; until then the tree must not be used.
    bool ok_ = false;
};

// Gives root itself for an empty path and null at the first missing part. The node belongs to the
// session's tree, so use it only while the session lives.
Node* Resolve(Node& root, const QStringList& path)
{
    Node* node = &root;
    for (const QString& part : path) {
        const auto it = node->keys.find(Fold(part));
        if (it == node->keys.end())
            return nullptr;
        node = &it->second;
    }
    return node;
}

// Runs `edit` on the key's node and saves the hive when it reports a change; false when the key is gone or
// nothing changed.
template <typename Edit> bool EditKey(RegistryHive hive, const QStringList& path, Edit edit)
{
    HiveSession session(hive);
    Node* node = session.ok() ? Resolve(session.root(), path) : nullptr;
    // An edit that returns false leaves the file unwritten. It runs under the hive's locks, so it
    // must not call a method that opens a session on the same hive.
    return node && edit(*node) && session.Save();
}

// Runs `read` on the key's node when the key exists.
template <typename Read> void ReadKey(RegistryHive hive, const QStringList& path, Read read)
{
    // A failed session and a missing key look alike: read is not called and the caller's default
    // stands.
    HiveSession session(hive);
    if (const Node* node = session.ok() ? Resolve(session.root(), path) : nullptr)
        read(*node);
}

} // namespace

QString RegistryHiveFile(RegistryHive hive)
{
    return ConfigFolder()
        + (hive == RegistryHive::CurrentUser ? QStringLiteral("/current-user.registry")
                                             : QStringLiteral("/local-machine.registry"));
}

RegistryProblemHandler SetRegistryProblemHandler(RegistryProblemHandler handler)
{
    std::lock_guard lock(gProblemGuard);
    return std::exchange(ProblemHandler(), std::move(handler));
}

RegistryKey RegistryKey::Root(RegistryHive hive, bool writable)
{
    // Touches no file: the root exists even in a hive that was never saved.
    return RegistryKey(hive, {}, writable);
}

RegistryKey RegistryKey::Open(const QString& subPath, bool writable) const
{
    const auto parts = SplitPath(subPath);
    if (!valid_ || !parts)
        return {};
    HiveSession session(hive_);
    // Only existence is checked. The new key keeps the path and later calls resolve it again, so a
    // key deleted meanwhile gives failures or no data and not a dead pointer.
    if (!session.ok() || !Resolve(session.root(), path_ + *parts))
        return {};
    return RegistryKey(hive_, path_ + *parts, writable);
}

RegistryKey RegistryKey::Create(const QString& subPath) const
{
    const auto parts = SplitPath(subPath);
    if (!valid_ || !writable_ || !parts)
        return {};
    HiveSession session(hive_);
    Node* node = session.ok() ? Resolve(session.root(), path_) : nullptr;
    if (!node)
        return {};
    bool created = false;
    QStringList path = path_;
    for (const QString& part : *parts) {
        // Makes the child when it is missing. With only A there, creating A\B\C adds B and C and
        // saves once; when all exist nothing is written.
        Node& child = node->keys[Fold(part)];
        if (child.name.isEmpty()) {
            child.name = part;
            created = true;
        }
        path << child.name;
        node = &child;
    }
    if (created && !session.Save())
        return {};
    return RegistryKey(hive_, path, true);
}

bool RegistryKey::SetValue(const QString& name, const RegistryValue& value)
{
    return valid_ && writable_ && EditKey(hive_, path_, [&](Node& node) {
        auto& entry = node.values[Fold(name)];
        // A new entry takes the caller's spelling and an existing one keeps its own: setting SIZE
        // after Size changes the value listed as Size.
        if (entry.first.isEmpty())
            entry.first = name;
        entry.second = value;
        // Counts as a change even when the value is the same, so the file is written again.
        return true;
    });
}

bool RegistryKey::SetString(const QString& name, const QString& value)
{
    return SetValue(name, {RegistryType::String, value, 0, {}});
}

bool RegistryKey::SetDword(const QString& name, uint32_t value)
{
    return SetValue(name, {RegistryType::Dword, {}, value, {}});
}

bool RegistryKey::SetBinary(const QString& name, const QByteArray& value)
{
    return SetValue(name, {RegistryType::Binary, {}, 0, value});
}

std::optional<RegistryValue> RegistryKey::Query(const QString& name) const
{
    std::optional<RegistryValue> value;
    if (valid_)
        ReadKey(hive_, path_, [&](const Node& node) {
            if (const auto it = node.values.find(Fold(name)); it != node.values.end())
                value = it->second.second;
        });
    return value;
}

std::optional<QString> RegistryKey::QueryString(const QString& name) const
{
    const auto value = Query(name);
    // Nothing is converted: a dword asked for as a string gives nothing, and the two methods below
    // are as strict.
    return value && value->type == RegistryType::String ? std::optional(value->text) : std::nullopt;
}

std::optional<uint32_t> RegistryKey::QueryDword(const QString& name) const
{
    const auto value = Query(name);
    return value && value->type == RegistryType::Dword ? std::optional(value->number) : std::nullopt;
}

std::optional<QByteArray> RegistryKey::QueryBinary(const QString& name) const
{
    const auto value = Query(name);
    return value && value->type == RegistryType::Binary ? std::optional(value->bytes) : std::nullopt;
}

bool RegistryKey::DeleteValue(const QString& name)
{
    return valid_ && writable_ && EditKey(hive_, path_, [&](Node& node) { return node.values.erase(Fold(name)) > 0; });
}

bool RegistryKey::DeleteSubKey(const QString& name)
{
    // Takes one name and not a path, since a backslash fails the check.
    return valid_ && writable_ && IsValidKeyName(name) && EditKey(hive_, path_, [&](Node& node) {
        const auto it = node.keys.find(Fold(name));
        // A key that still has subkeys is refused; its values alone do not keep it.
        if (it == node.keys.end() || !it->second.keys.empty())
            return false;
        node.keys.erase(it);
        return true;
    });
}

bool RegistryKey::DeleteTree(const QString& name)
{
    // Erasing the node takes everything below it along, in one save.
    return valid_ && writable_ && IsValidKeyName(name)
        && EditKey(hive_, path_, [&](Node& node) { return node.keys.erase(Fold(name)) > 0; });
}

QStringList RegistryKey::SubKeyNames() const
{
    QStringList names;
    if (valid_)
        ReadKey(hive_, path_, [&](const Node& node) {
            // Sorted by folded name, not by creation, and spelled as stored.
            for (const auto& [folded, child] : node.keys)
                names << child.name;
        });
    return names;
}

QStringList RegistryKey::ValueNames() const
{
    QStringList names;
    if (valid_)
        ReadKey(hive_, path_, [&](const Node& node) {
            for (const auto& [folded, entry] : node.values)
                names << entry.first;
        });
    return names;
}
