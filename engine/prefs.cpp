// The preference store.
//
// File format: one SQLite database, in WAL journal mode with synchronous=NORMAL, so a process
// killed at any point keeps every committed save and never leaves a damaged file (a power cut
// may lose the last saves, never the file). It holds one table:
//
//   CREATE TABLE prefs(
//       key   TEXT PRIMARY KEY,   -- the key's bytes as given (UTF-8 by convention)
//       kind  INTEGER NOT NULL,   -- 0 = int, 1 = real (float or double), 2 = string
//       value                     -- INTEGER for ints, REAL for reals, TEXT for strings
//   ) WITHOUT ROWID;
//
// Every key is loaded by open(); afterwards reads and writes only touch the hash map. Each entry
// knows whether it differs from the file (its place in dirty_); deleted keys wait in deleted_,
// and deleteAll() sets cleared_. save() writes exactly those, in one transaction
// (BEGIN IMMEDIATE; DELETE FROM prefs if cleared; DELETE per deleted key; one upsert per changed
// key; COMMIT) through statements prepared once when the file is opened, then a passive
// checkpoint, so the main file alone holds the last save. A failed save rolls back and leaves
// everything marked, so the next save writes it again. Writing a key's current value (same type
// and same bits) is not a change. A row of an unknown kind is read by its value's SQLite type,
// with a warning, and its row is left as it is until the key is written.
//
// open() refuses nothing it can recover from: a file that is not a database, fails PRAGMA
// integrity_check or whose prefs table has other columns is renamed aside to
// "<name>.corrupt-<unix seconds>" (then "-1", "-2", ... when taken; never overwriting a file),
// with its -wal, -shm and -journal siblings renamed alongside, one Console::error line names
// both paths, and the store starts empty on a fresh file at the original path. A file that
// cannot be opened to write (a read-only file or folder) is read instead, one error line says
// saves are off and why, and open() returns false: the store works in memory only. Errors that
// say nothing about the file (busy, out of memory or disk, I/O) leave it alone: open() then
// logs, returns false and the store works in memory only, empty.
//
// Two games on one folder would each overwrite the other's saves: open() takes an exclusive
// flock on "<file>.lock" for the store's life, and a second store finds it held.
//
// The store belongs to one thread (the game loop's); it takes no locks besides that one.
//
// Other choices: open() on an open store saves it first, then empties the store and loads the
// new file; the destructor saves pending changes; a store without a file (never opened, or
// whose open failed) "saves" by forgetting what was pending and returns true.
#include "engine/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/console.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr int kBusyTimeoutMs = 200;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

std::string quoted(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

// One line, of a sane length, for a log message.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.size() > 200) s = s.substr(0, 200) + "...";
    return s;
}

bool sameValue(int a, int b) {
    return a == b;
}
bool sameValue(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool sameValue(const std::string& a, std::string_view b) {
    return a == b;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL or ENOSYS: the file system lacks RENAME_NOREPLACE, so check, then rename.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    fs::rename(from, to, ec);
    return ec ? ec.value() : 0;
}

bool pathTaken(const fs::path& p) {
    std::error_code ec;
    auto st = fs::symlink_status(p, ec);
    return ec ? ec.value() != ENOENT : fs::exists(st);
}

// Moves the file and its SQLite siblings to a free "<name>.corrupt-<unix seconds>[-n]" name.
bool moveAside(const fs::path& file, fs::path& aside, std::string& err) {
    const std::string stamp =
        file.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 0; n < 100000; ++n) {
        const std::string base = n == 0 ? stamp : stamp + "-" + std::to_string(n);
        bool taken = pathTaken(base);
        for (const char* s : kSiblings) taken = taken || pathTaken(base + s);
        if (taken) continue;
        int rc = renameNoReplace(file, base);
        if (rc == EEXIST) continue;
        aside = base;
        if (rc != 0) {
            err = std::strerror(rc);
            return false;
        }
        for (const char* s : kSiblings) {
            const fs::path from = file.string() + s;
            if (!pathTaken(from)) continue;
            rc = renameNoReplace(from, base + s);
            if (rc != 0) {
                err = "the file itself was moved, but moving " + quoted(from) +
                      " failed: " + std::strerror(rc);
                return false;
            }
        }
        return true;
    }
    aside = stamp;
    err = "no free name";
    return false;
}

}  // namespace

// The open database and its cached statements.
class PrefsFile {
  public:
    ~PrefsFile() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, eraseAll})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    // Steps a statement that returns no rows, then resets it.
    bool run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
    std::string message() const { return oneLine(sqlite3_errmsg(db)); }
};

namespace {

enum class Attempt { Ok, Unusable, Failed };

// Codes that say the file itself cannot serve as a preference database. A file that cannot be
// opened or written (permissions, a read-only folder) may be healthy: it is never set aside.
Attempt classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Attempt::Unusable;
        default:
            return Attempt::Failed;
    }
}

// Runs one statement that may return rows; the first column of the first row goes to `first`.
int execute(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    bool got = false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (first && !got) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            *first = t ? reinterpret_cast<const char*>(t) : "";
            got = true;
        }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
}

// How a file is opened: to read and write it, or only to read what it holds when it cannot be
// written. Immutable reads a file whose folder cannot take the -shm a WAL reader needs; it sees
// only the main file, which the checkpoint after every save keeps current.
enum class Access { Write, Read, ReadImmutable };

// A file URI for SQLite, with the characters a URI gives meaning to escaped.
std::string fileUri(const fs::path& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// A row whose kind this version does not know is read by the type SQLite stored it with, so a
// newer version's key is neither lost nor mistaken for a missing one.
std::optional<Prefs::Value> valueByItsType(sqlite3_stmt* select) {
    switch (sqlite3_column_type(select, 2)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return Prefs::Value(std::in_place_type<int>, static_cast<int>(v));
            return Prefs::Value(std::in_place_type<double>, static_cast<double>(v));
        }
        case SQLITE_FLOAT:
            return Prefs::Value(std::in_place_type<double>, sqlite3_column_double(select, 2));
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_blob(select, 2));
            return Prefs::Value(std::in_place_type<std::string>, v ? v : "",
                                static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        }
        default:
            return std::nullopt;  // NULL: nothing to read
    }
}

const char* typeName(const Prefs::Value& v) {
    switch (v.index()) {
        case 0:
            return "an integer";
        case 1:
            return "a real number";
        default:
            return "text";
    }
}

// Opens the file, checks it, prepares the statements and passes each row to onRow. Opened to
// write, the file goes to `out`; opened to read, it is closed once read.
template <class OnRow>
Attempt attemptOpen(const fs::path& path, Access access, std::unique_ptr<PrefsFile>& out,
                    std::string& reason, OnRow&& onRow) {
    auto f = std::make_unique<PrefsFile>();
    const bool write = access == Access::Write;
    int rc =
        write ? sqlite3_open_v2(path.c_str(), &f->db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr)
              : sqlite3_open_v2(
                    fileUri(path, access == Access::Read ? "mode=ro" : "immutable=1").c_str(),
                    &f->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        reason = f->db ? f->message() : std::string(sqlite3_errstr(code));
        return classify(code);
    };
    if (rc != SQLITE_OK) return fail(f->db ? sqlite3_extended_errcode(f->db) : rc);
    sqlite3_extended_result_codes(f->db, 1);
    sqlite3_busy_timeout(f->db, kBusyTimeoutMs);
    // Until the file is judged, closing must not checkpoint: that would write a -wal into a
    // damaged file and delete the -wal, which is to be moved aside with it.
    sqlite3_db_config(f->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Judge the file before anything writes to it (switching to WAL rewrites its header).
    std::string text;
    if ((rc = execute(f->db, "PRAGMA integrity_check", &text)) != SQLITE_OK) return fail(rc);
    if (text != "ok") {
        reason = "integrity check failed: " + oneLine(text);
        return Attempt::Unusable;
    }
    if (write) {
        // A file without write permission opens all the same, read-only.
        if (sqlite3_db_readonly(f->db, "main") == 1) {
            reason = "the file is read-only";
            return Attempt::Failed;
        }
        if ((rc = execute(f->db, "PRAGMA journal_mode=WAL", &text)) != SQLITE_OK) return fail(rc);
        if (text != "wal")
            Console::warning("prefs: " + quoted(path) + " cannot use WAL journal mode (got \"" +
                             text + "\"); using a rollback journal");
        if ((rc = execute(f->db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
        if ((rc = execute(f->db,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER "
                          "NOT NULL, value) WITHOUT ROWID")) != SQLITE_OK)
            return fail(rc);
    } else {
        std::string tables;
        if ((rc = execute(f->db,
                          "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = "
                          "'prefs'",
                          &tables)) != SQLITE_OK)
            return fail(rc);
        if (tables == "0") return Attempt::Ok;  // an empty database: nothing to read
    }

    // A prefs table of another shape makes these fail to prepare: not our file.
    auto prepare = [&](const char* sql, sqlite3_stmt** s) {
        return sqlite3_prepare_v3(f->db, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) ==
               SQLITE_OK;
    };
    sqlite3_stmt* select = nullptr;
    const bool prepared =
        prepare("SELECT key, kind, value FROM prefs", &select) &&
        (!write ||
         (prepare("BEGIN IMMEDIATE", &f->begin) && prepare("COMMIT", &f->commit) &&
          prepare("ROLLBACK", &f->rollback) &&
          prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                  &f->upsert) &&
          prepare("DELETE FROM prefs WHERE key = ?1", &f->erase) &&
          prepare("DELETE FROM prefs", &f->eraseAll)));
    if (!prepared) {
        sqlite3_finalize(select);
        const int code = sqlite3_extended_errcode(f->db);
        reason = "not a preference file: " + f->message();
        return (code & 0xff) == SQLITE_ERROR ? Attempt::Unusable : classify(code);
    }
    constexpr int kWarnRows = 10;
    int unknown = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_blob(select, 0));
        std::string_view key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        switch (kind) {
            case kKindInt:
                onRow(key, Prefs::Value(std::in_place_type<int>, sqlite3_column_int(select, 2)));
                break;
            case kKindFloat:
                onRow(key,
                      Prefs::Value(std::in_place_type<double>, sqlite3_column_double(select, 2)));
                break;
            case kKindString: {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                onRow(key, Prefs::Value(std::in_place_type<std::string>, v ? v : "",
                                        static_cast<size_t>(sqlite3_column_bytes(select, 2))));
                break;
            }
            default: {
                std::optional<Prefs::Value> v = valueByItsType(select);
                if (++unknown <= kWarnRows)
                    Console::warning(
                        "prefs: the key \"" + oneLine(std::string(key)) + "\" in " + quoted(path) +
                        " has the unknown kind " + std::to_string(kind) +
                        (v ? std::string("; read as ") + typeName(*v) + ", as it is stored"
                           : std::string("; its value is empty, so it reads as "
                                         "missing")));
                if (v) onRow(key, std::move(*v));
                break;
            }
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(sqlite3_extended_errcode(f->db));
    if (unknown > kWarnRows)
        Console::warning("prefs: " + std::to_string(unknown - kWarnRows) +
                         " more keys of unknown kinds in " + quoted(path) +
                         " were read as they are stored");
    if (!write) return Attempt::Ok;
    sqlite3_db_config(f->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out = std::move(f);
    return Attempt::Ok;
}

}  // namespace

Prefs::Prefs() {
    forgetNodes();
}

Prefs::~Prefs() {
    if (file_ && dirty()) save();
    file_.reset();
    unlock();
}

bool Prefs::persistent() const {
    return file_ != nullptr;
}

bool Prefs::open(const fs::path& file) {
    if (file_ && dirty()) save();
    file_.reset();
    unlock();
    heldElsewhere_ = false;
    values_.clear();
    forgetNodes();
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    sinceSave_ = 0;
    path_ = file;

    const std::string noSave = "; preferences will not be saved";
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Console::error("prefs: cannot create the folder " + quoted(file.parent_path()) +
                           " for " + quoted(file) + ": " + ec.message() + noSave);
            return false;
        }
    }
    const auto st = fs::status(file, ec);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
        Console::error("prefs: " + quoted(file) + " is not a regular file" + noSave);
        return false;
    }
    if (!lock(file)) return false;

    Map loaded;
    auto onRow = [&loaded](std::string_view key, Value value) {
        loaded.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                       std::forward_as_tuple(Entry{std::move(value)}));
    };
    std::unique_ptr<PrefsFile> f;
    std::string reason;
    Attempt r = attemptOpen(file, Access::Write, f, reason, onRow);
    if (r == Attempt::Failed && pathTaken(file)) {
        // It cannot be written, which says nothing against what it holds: read it and play on
        // in memory.
        const std::string whyNotWritten = reason;
        for (Access a : {Access::Read, Access::ReadImmutable}) {
            loaded.clear();
            r = attemptOpen(file, a, f, reason, onRow);
            if (r != Attempt::Failed) break;
        }
        if (r == Attempt::Ok) {
            values_ = std::move(loaded);
            Console::error("prefs: " + quoted(file) + " cannot be written (" + whyNotWritten +
                           "); read its " + std::to_string(values_.size()) +
                           " preferences, but saves are off for this run");
            return false;
        }
        if (r == Attempt::Failed) reason = whyNotWritten;
    }
    if (r == Attempt::Unusable && !pathTaken(file)) r = Attempt::Failed;  // nothing to move aside
    if (r == Attempt::Failed) {
        Console::error("prefs: cannot open " + quoted(file) + ": " + reason + noSave);
        return false;
    }
    if (r == Attempt::Unusable) {
        fs::path aside;
        std::string err;
        if (!moveAside(file, aside, err)) {
            Console::error("prefs: " + quoted(file) + " is unusable (" + reason +
                           ") and moving it aside to " + quoted(aside) + " failed (" + err + ")" +
                           noSave);
            return false;
        }
        Console::error("prefs: " + quoted(file) + " is unusable (" + reason +
                       "); moved it aside to " + quoted(aside) +
                       " and started with empty preferences");
        loaded.clear();
        if (attemptOpen(file, Access::Write, f, reason, onRow) != Attempt::Ok) {
            Console::error("prefs: cannot create a fresh " + quoted(file) + ": " + reason + noSave);
            return false;
        }
    }
    values_ = std::move(loaded);
    file_ = std::move(f);
    return true;
}

bool Prefs::lock(const fs::path& file) {
    const fs::path lockFile = file.string() + ".lock";
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file we cannot create (a read-only folder) guards nothing: such a store cannot save.
    if (fd < 0) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        return true;
    }
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) {
        Console::warning("prefs: cannot lock " + quoted(lockFile) + " (" + std::strerror(err) +
                         "); another game on the same folder would go unnoticed");
        return true;
    }
    heldElsewhere_ = true;
    Console::error("prefs: the data folder " + quoted(file.parent_path()) +
                   " is in use by another game (it holds " + quoted(lockFile) +
                   "); close that game first, or give this one another data folder");
    return false;
}

void Prefs::unlock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);  // releases the lock
    lockFd_ = -1;
}

int Prefs::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : def;
}

float Prefs::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const double* v = std::get_if<double>(&it->second.value);
    if (!v) return def;
    // A real from the file may lie beyond float's range; it reads as the infinity it rounds to.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (*v > kMax) return std::numeric_limits<float>::infinity();
    if (*v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(*v);
}

double Prefs::getDouble(std::string_view key, double def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const double* v = std::get_if<double>(&it->second.value);
    return v ? *v : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second.value)) return *v;
    return std::string(def);
}

bool Prefs::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::markDirty(Map::value_type& node) {
    ++changes_;
    if (node.second.dirtyIndex >= 0) return;
    node.second.dirtyIndex = static_cast<std::ptrdiff_t>(dirty_.size());
    dirty_.push_back(&node);
}

template <class T, class V>
Prefs::Map::value_type& Prefs::setValue(std::string_view key, V&& value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        if (!deleted_.empty())
            if (auto d = deleted_.find(key); d != deleted_.end())
                deleted_.erase(d);  // the upsert replaces it
        it = values_
                 .emplace(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(
                              Entry{Value(std::in_place_type<T>, std::forward<V>(value))}))
                 .first;
        markDirty(*it);
        return *it;
    }
    Entry& e = it->second;
    if (T* cur = std::get_if<T>(&e.value)) {
        if (sameValue(*cur, value)) return *it;
        *cur = std::forward<V>(value);
    } else {
        e.value.template emplace<T>(std::forward<V>(value));
    }
    markDirty(*it);
    return *it;
}

namespace {
// Every store state that frees map nodes gets a number never used before, in any store.
std::atomic<std::uint64_t> g_epochs{0};
std::atomic<std::uint64_t> g_stores{0};
}  // namespace

std::uint64_t Prefs::nextStoreId() {
    return ++g_stores;
}

void Prefs::forgetNodes() {
    ++changes_;
    epoch_ = ++g_epochs;
}

Prefs::Map::value_type* Prefs::cached(const PrefKey& key) const {
    if (key.node_ && key.epoch_ == epoch_) return static_cast<Map::value_type*>(key.node_);
    auto it = values_.find(key.key_);
    if (it == values_.end()) return nullptr;
    key.epoch_ = epoch_;
    key.node_ = const_cast<Map::value_type*>(&*it);
    return static_cast<Map::value_type*>(key.node_);
}

template <class T, class V>
void Prefs::setCached(const PrefKey& key, V&& value) {
    if (Map::value_type* n = cached(key)) {
        Entry& e = n->second;
        if (T* cur = std::get_if<T>(&e.value)) {
            if (sameValue(*cur, value)) return;
            *cur = std::forward<V>(value);
        } else {
            e.value.template emplace<T>(std::forward<V>(value));
        }
        markDirty(*n);
        return;
    }
    Map::value_type& n = setValue<T>(key.key_, std::forward<V>(value));
    key.epoch_ = epoch_;
    key.node_ = &n;
}

int Prefs::getInt(const PrefKey& key, int def) const {
    const Map::value_type* n = cached(key);
    const int* v = n ? std::get_if<int>(&n->second.value) : nullptr;
    return v ? *v : def;
}

double Prefs::getDouble(const PrefKey& key, double def) const {
    const Map::value_type* n = cached(key);
    const double* v = n ? std::get_if<double>(&n->second.value) : nullptr;
    return v ? *v : def;
}

std::string Prefs::getString(const PrefKey& key, std::string_view def) const {
    if (const Map::value_type* n = cached(key))
        if (const std::string* v = std::get_if<std::string>(&n->second.value)) return *v;
    return std::string(def);
}

bool Prefs::hasKey(const PrefKey& key) const {
    return cached(key) != nullptr;
}

void Prefs::setInt(const PrefKey& key, int value) {
    setCached<int>(key, value);
}

void Prefs::setDouble(const PrefKey& key, double value) {
    setCached<double>(key, value);
}

void Prefs::setString(const PrefKey& key, std::string_view value) {
    setCached<std::string>(key, value);
}

void Prefs::setInt(std::string_view key, int value) {
    setValue<int>(key, value);
}
void Prefs::setFloat(std::string_view key, float value) {
    setValue<double>(key, static_cast<double>(value));
}
void Prefs::setDouble(std::string_view key, double value) {
    setValue<double>(key, value);
}
void Prefs::setString(std::string_view key, std::string_view value) {
    setValue<std::string>(key, value);
}

void Prefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    if (const std::ptrdiff_t i = it->second.dirtyIndex; i >= 0) {
        Map::value_type* last = dirty_.back();
        dirty_[static_cast<size_t>(i)] = last;
        last->second.dirtyIndex = i;
        dirty_.pop_back();
    }
    auto node = values_.extract(it);
    forgetNodes();
    if (!cleared_)
        deleted_.insert(std::move(node.key()));  // after deleteAll the file row is gone anyway
}

void Prefs::deleteAll() {
    values_.clear();
    forgetNodes();
    dirty_.clear();
    deleted_.clear();
    cleared_ = true;
}

bool Prefs::save() {
    sinceSave_ = 0;
    if (!dirty()) return true;
    if (file_) {
        PrefsFile& f = *file_;
        bool ok = f.run(f.begin);
        if (ok && cleared_) ok = f.run(f.eraseAll);
        for (auto d = deleted_.begin(); ok && d != deleted_.end(); ++d) {
            sqlite3_bind_text64(f.erase, 1, d->data(), d->size(), SQLITE_STATIC, SQLITE_UTF8);
            ok = f.run(f.erase);
        }
        for (size_t i = 0; ok && i < dirty_.size(); ++i) {
            const auto& [key, entry] = *dirty_[i];
            sqlite3_bind_text64(f.upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            static_assert(std::is_same_v<std::variant_alternative_t<kKindFloat, Value>, double>);
            sqlite3_bind_int(f.upsert, 2, static_cast<int>(entry.value.index()));  // the kind
            if (const int* v = std::get_if<int>(&entry.value))
                sqlite3_bind_int(f.upsert, 3, *v);
            else if (const double* fv = std::get_if<double>(&entry.value))
                sqlite3_bind_double(f.upsert, 3, *fv);
            else {
                const std::string& s = std::get<std::string>(entry.value);
                sqlite3_bind_text64(f.upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            ok = f.run(f.upsert);
        }
        if (ok) ok = f.run(f.commit);
        // The main file alone then holds this save, so a copy of it is a whole backup. Passive:
        // a reader elsewhere only defers it to the next save.
        if (ok)
            sqlite3_wal_checkpoint_v2(f.db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (!ok) {
            const std::string msg = f.message();
            if (!sqlite3_get_autocommit(f.db)) f.run(f.rollback);
            Console::error("prefs: saving " + quoted(path_) + " failed (" + msg + "); " +
                           std::to_string(dirty_.size() + deleted_.size() + (cleared_ ? 1 : 0)) +
                           " pending changes are kept for the next save");
            return false;
        }
    }
    for (Map::value_type* n : dirty_) n->second.dirtyIndex = -1;
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    return true;
}

void Prefs::whenDurable(std::function<void(bool durable)> done) {
    const bool durable = persistent() && save();
    if (poster_)
        poster_([done = std::move(done), durable] { done(durable); });
    else
        done(durable);
}

void Prefs::tick(double realDelta) {
    if (!dirty()) {
        sinceSave_ = 0;
        return;
    }
    if (realDelta > 0) sinceSave_ += realDelta;
    if (sinceSave_ >= autosaveInterval)
        save();  // resets the timer, so a failing save retries an interval later
}

}  // namespace engine
