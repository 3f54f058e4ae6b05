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
// and deleteAll() sets cleared_. save() copies exactly those into a batch (one buffer of bytes
// and a list of changes, reused from batch to batch) and hands it to the writer thread, which
// owns the open file. The writer takes every batch that queued and writes them in order in one
// transaction (BEGIN IMMEDIATE; per batch: DELETE FROM prefs if cleared, DELETE per deleted key,
// one upsert per changed key; COMMIT) through statements prepared once when the file is opened,
// then a passive checkpoint, so the main file alone holds the last save. A failed write rolls
// back and the writer keeps the batches (merged into one), so the next save writes them again;
// until then dirty() is true. Writing a key's current value (same type and same bits) is not a
// change. A row of an unknown kind is read by its value's SQLite type, with a warning, and its
// row is left as it is until the key is written. A number row whose value is of another SQLite
// type is read as the number it holds; one that holds no number reads as 0, with a warning.
//
// Threads: the map, the marks and PrefKeys belong to the game thread. The writer shares with it
// only its queue, its counts of batches tried and written, the whenDurable answers waiting and
// the error lines it reports, all under its mutex; the game thread logs those lines, since the
// log is not for other threads. Answers go out through the poster, called under that mutex, so
// setPoster() knows no call of the old poster is still running once it returns. A save does not
// wake the writer (a system call, dearer than the copy): a writer that wrote in the last seconds
// looks at its queue a few times a second, and only one that fell asleep is woken.
//
// open() refuses nothing it can recover from: a file that is not a database, whose header names
// a schema format SQLite does not know, fails PRAGMA integrity_check or whose prefs table has
// other columns is renamed aside to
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
// Other choices: open() on an open store saves it and waits for the writer first, then empties
// the store and loads the new file; the destructor saves pending changes and waits for them; a
// store without a file (never opened, or whose open failed) keeps its changes in memory, marked,
// and its save() says false: nothing of it is ever reported durable.
#include "engine/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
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
// opened or written (permissions, a read-only folder) may be healthy: it is never set aside. A
// header whose schema format SQLite does not know has no code of its own, only its message.
Attempt classify(int code, std::string_view message = {}) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Attempt::Unusable;
        case SQLITE_ERROR:
            return message.find("unsupported file format") != std::string_view::npos
                       ? Attempt::Unusable
                       : Attempt::Failed;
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

// The number a value holds, whatever SQLite type holds it: none for a blob, NULL, or text that
// is not wholly a number.
std::optional<std::variant<sqlite3_int64, double>> storedNumber(sqlite3_stmt* select) {
    switch (sqlite3_column_type(select, 2)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(select, 2);
        case SQLITE_FLOAT:
            return sqlite3_column_double(select, 2);
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            const char* end = t + sqlite3_column_bytes(select, 2);
            if (!t || t == end) return std::nullopt;
            sqlite3_int64 i = 0;
            if (auto [p, ec] = std::from_chars(t, end, i); ec == std::errc() && p == end) return i;
            double d = 0;
            if (auto [p, ec] = std::from_chars(t, end, d); ec == std::errc() && p == end) return d;
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// A row of the int or real kind. `note` gets why it did not read plainly, for a warning.
Prefs::Value numberRow(sqlite3_stmt* select, int kind, std::string& note) {
    const auto n = storedNumber(select);
    if (!n) {
        const int type = sqlite3_column_type(select, 2);
        note = std::string("holds ") +
               (type == SQLITE_NULL   ? "NULL"
                : type == SQLITE_BLOB ? "a blob"
                                      : "text that is not a number") +
               "; it reads as 0";
        if (kind == kKindInt) return Prefs::Value(std::in_place_type<int>, 0);
        return Prefs::Value(std::in_place_type<double>, 0.0);
    }
    if (kind == kKindFloat)
        return std::visit(
            [](auto v) { return Prefs::Value(std::in_place_type<double>, static_cast<double>(v)); },
            *n);
    constexpr auto kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (const sqlite3_int64* i = std::get_if<sqlite3_int64>(&*n)) {
        if (*i >= kMin && *i <= kMax)
            return Prefs::Value(std::in_place_type<int>, static_cast<int>(*i));
        note = "holds " + std::to_string(*i) + ", beyond an int; read as a real number";
        return Prefs::Value(std::in_place_type<double>, static_cast<double>(*i));
    }
    const double d = std::get<double>(*n);
    if (d >= kMin && d <= kMax && d == static_cast<double>(static_cast<int>(d)))
        return Prefs::Value(std::in_place_type<int>, static_cast<int>(d));
    note = "holds " + std::to_string(d) + ", not an int; read as a real number";
    return Prefs::Value(std::in_place_type<double>, d);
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
        return classify(code, reason);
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
        return (code & 0xff) == SQLITE_ERROR ? Attempt::Unusable : classify(code, reason);
    }
    constexpr int kWarnRows = 10;
    int unknown = 0, odd = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_blob(select, 0));
        std::string_view key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        switch (kind) {
            case kKindInt:
            case kKindFloat: {
                std::string note;
                onRow(key, numberRow(select, kind, note));
                if (!note.empty() && ++odd <= kWarnRows)
                    Console::warning("prefs: the key \"" + oneLine(std::string(key)) + "\" in " +
                                     quoted(path) + " " + note);
                break;
            }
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
    if (odd > kWarnRows)
        Console::warning("prefs: " + std::to_string(odd - kWarnRows) + " more number keys in " +
                         quoted(path) + " held other values");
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

// What one save hands over: the keys and texts side by side in one buffer, so a batch reused
// from an earlier save costs no allocation.
struct PrefsBatch {
    struct Change {
        size_t key, keyLen;
        int kind;  // kKindInt, kKindFloat, kKindString, or kDelete
        int i = 0;
        double d = 0;
        size_t text = 0, textLen = 0;
    };
    static constexpr int kDelete = -1;
    std::uint64_t number = 0;
    bool cleared = false;
    std::string bytes;
    std::vector<Change> changes;

    size_t add(std::string_view s) {
        bytes.append(s);
        return bytes.size() - s.size();
    }
    std::string_view view(size_t at, size_t len) const { return {bytes.data() + at, len}; }
    void reset() {
        cleared = false;
        bytes.clear();
        changes.clear();
    }
};

// The thread that owns the open file and writes what saves hand it.
class PrefsWriter {
  public:
    PrefsWriter(std::unique_ptr<PrefsFile> file, fs::path path, Prefs::Poster poster)
        : file_(std::move(file)),
          path_(std::move(path)),
          poster_(std::move(poster)),
          thread_([this] { run(); }) {}
    ~PrefsWriter() { finish(); }
    // Writes what is queued, then stops the thread.
    void finish() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // An empty batch, one the writer is done with when there is one.
    PrefsBatch take() {
        std::lock_guard lock(m_);
        if (spare_.empty()) return {};
        PrefsBatch b = std::move(spare_.back());
        spare_.pop_back();
        return b;
    }
    // Queues a batch (empty: write again what failed); returns its number. Waking a sleeping
    // thread is a system call that costs a frame more than the copy did, so while saves keep
    // coming the writer looks at the queue on its own every kPoll, and only a writer that fell
    // asleep, or `wake`, is woken.
    std::uint64_t hand(PrefsBatch b, bool wake = false) {
        std::uint64_t n;
        bool asleep;
        {
            std::lock_guard lock(m_);
            n = b.number = ++numbered_;
            queued_.push_back(std::move(b));
            asleep = asleep_;
        }
        if (wake || asleep) wake_.notify_one();
        return n;
    }
    // Until batch `n` was tried; true when it and all before it are on disk.
    bool wait(std::uint64_t n) {
        wake_.notify_one();  // no poll's delay for one who waits
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return tried_ >= n; });
        return written_ >= n;
    }
    // Posts `done` with whether batch `n` reached the disk, once it was tried.
    void whenWritten(std::uint64_t n, std::function<void(bool)> done) {
        {
            std::lock_guard lock(m_);
            if (tried_ >= n) {
                answer(std::move(done), written_ >= n);
                return;
            }
            waiting_.push_back({n, std::move(done)});
        }
        wake_.notify_one();
    }
    void setPoster(Prefs::Poster poster) {
        std::lock_guard lock(m_);
        poster_ = std::move(poster);
        if (!poster_) waiting_.clear();  // no one is left to hear them
    }
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Asked every frame: no lock unless the writer has something to say.
    std::vector<std::string> takeReports() {
        if (!hasReports_.load(std::memory_order_acquire)) return {};
        std::lock_guard lock(m_);
        hasReports_.store(false, std::memory_order_relaxed);
        return std::exchange(reports_, {});
    }

  private:
    struct Waiting {
        std::uint64_t number;
        std::function<void(bool)> done;
    };

    // Under m_.
    void answer(std::function<void(bool)> done, bool durable) {
        if (poster_) poster_([done = std::move(done), durable] { done(durable); });
    }

    // How often a writer that wrote lately looks for more, and for how long after its last write.
    static constexpr std::chrono::milliseconds kPoll{200};
    static constexpr std::chrono::seconds kStayAwake{10};

    void run() {
        std::vector<PrefsBatch> batches;
        auto lastWrite = std::chrono::steady_clock::now();
        for (;;) {
            std::uint64_t last;
            {
                std::unique_lock lock(m_);
                auto ready = [&] { return stop_ || !queued_.empty(); };
                while (!ready()) {
                    if (std::chrono::steady_clock::now() - lastWrite < kStayAwake) {
                        wake_.wait_for(lock, kPoll, ready);
                    } else {
                        asleep_ = true;
                        wake_.wait(lock, ready);
                        asleep_ = false;
                    }
                }
                if (queued_.empty()) return;  // stopping, and nothing left
                for (PrefsBatch& b : queued_) batches.push_back(std::move(b));
                queued_.clear();
                last = batches.back().number;
            }
            std::string error;
            const bool ok = write(batches, error);
            lastWrite = std::chrono::steady_clock::now();
            if (!ok && batches.size() > 1) merge(batches);
            std::lock_guard lock(m_);
            tried_ = last;
            if (ok) {
                written_ = last;
                for (PrefsBatch& b : batches) {
                    b.reset();
                    if (spare_.size() < 4) spare_.push_back(std::move(b));
                }
                batches.clear();
            } else {
                reports_.push_back(std::move(error));
                hasReports_.store(true, std::memory_order_release);
            }
            failed_.store(!ok, std::memory_order_release);
            std::erase_if(waiting_, [&](Waiting& w) {
                if (w.number > tried_) return false;
                answer(std::move(w.done), written_ >= w.number);
                return true;
            });
            done_.notify_all();
        }
    }

    bool write(const std::vector<PrefsBatch>& batches, std::string& error) {
        PrefsFile& f = *file_;
        size_t from = 0;  // a wipe makes what came before it moot
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].cleared) from = i;
        bool ok = f.run(f.begin);
        size_t changes = 0;
        for (size_t i = from; i < batches.size(); ++i) {
            const PrefsBatch& b = batches[i];
            changes += b.changes.size() + (b.cleared ? 1 : 0);
            if (ok && b.cleared) ok = f.run(f.eraseAll);
            for (size_t c = 0; ok && c < b.changes.size(); ++c) {
                const PrefsBatch::Change& ch = b.changes[c];
                sqlite3_stmt* st = ch.kind == PrefsBatch::kDelete ? f.erase : f.upsert;
                sqlite3_bind_text64(st, 1, b.bytes.data() + ch.key, ch.keyLen, SQLITE_STATIC,
                                    SQLITE_UTF8);
                if (ch.kind == kKindInt) {
                    sqlite3_bind_int(st, 3, ch.i);
                } else if (ch.kind == kKindFloat) {
                    sqlite3_bind_double(st, 3, ch.d);
                } else if (ch.kind == kKindString) {
                    sqlite3_bind_text64(st, 3, b.bytes.data() + ch.text, ch.textLen, SQLITE_STATIC,
                                        SQLITE_UTF8);
                }
                if (st == f.upsert) sqlite3_bind_int(st, 2, ch.kind);
                ok = f.run(st);
            }
        }
        if (ok) ok = f.run(f.commit);
        // The main file alone then holds this save, so a copy of it is a whole backup. Passive:
        // a reader elsewhere only defers it to the next save.
        if (ok) {
            sqlite3_wal_checkpoint_v2(f.db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return true;
        }
        const std::string msg = f.message();
        if (!sqlite3_get_autocommit(f.db)) f.run(f.rollback);
        error = "prefs: saving " + quoted(path_) + " failed (" + msg + "); " +
                std::to_string(changes) + " pending changes are kept for the next save";
        return false;
    }

    // Batches that failed, as one: the last word on each key, after the last wipe.
    static void merge(std::vector<PrefsBatch>& batches) {
        PrefsBatch out;
        out.number = batches.back().number;
        std::unordered_map<std::string_view, size_t> at;  // key -> its change in `out`
        for (const PrefsBatch& b : batches) {
            if (b.cleared) {
                out.reset();
                at.clear();
                out.cleared = true;
            }
            for (const PrefsBatch::Change& ch : b.changes) {
                PrefsBatch::Change c = ch;
                c.key = out.add(b.view(ch.key, ch.keyLen));
                if (ch.kind == kKindString) c.text = out.add(b.view(ch.text, ch.textLen));
                if (auto it = at.find(b.view(ch.key, ch.keyLen)); it != at.end()) {
                    out.changes[it->second] = c;
                } else {
                    at.emplace(b.view(ch.key, ch.keyLen), out.changes.size());
                    out.changes.push_back(c);
                }
            }
        }
        // `at` viewed the old batches' bytes, which go now.
        batches.clear();
        batches.push_back(std::move(out));
    }

    std::unique_ptr<PrefsFile> file_;  // the writer thread's alone while it runs
    const fs::path path_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<PrefsBatch> queued_, spare_;
    std::uint64_t numbered_ = 0, tried_ = 0, written_ = 0;
    std::vector<Waiting> waiting_;
    std::vector<std::string> reports_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> hasReports_{false};  // reports_ holds lines; set and cleared under m_
    bool stop_ = false;
    bool asleep_ = false;  // waiting without a timeout: a hand must wake it
    Prefs::Poster poster_;
    std::thread thread_;  // last: it starts once the rest is made
};

Prefs::Prefs() {
    forgetNodes();
}

Prefs::~Prefs() {
    close();
    unlock();
}

bool Prefs::persistent() const {
    return writer_ != nullptr;
}

bool Prefs::dirty() const {
    return changedSinceSave() || (writer_ && writer_->failed());
}

void Prefs::close() {
    if (!writer_) return;
    if (dirty()) save();
    writer_->finish();
    logReports();
    writer_.reset();
}

void Prefs::logReports() {
    if (!writer_) return;
    for (const std::string& line : writer_->takeReports()) Console::error(line);
}

void Prefs::setPoster(Poster poster) {
    if (writer_) writer_->setPoster(poster);
    poster_ = std::move(poster);
}

bool Prefs::open(const fs::path& file) {
    close();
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
    handed_ = 0;
    writer_ = std::make_unique<PrefsWriter>(std::move(f), file, poster_);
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

namespace {
double asDouble(const Prefs::Value& v, double def) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const int* i = std::get_if<int>(&v)) return *i;
    return def;
}
}  // namespace

double Prefs::getDouble(std::string_view key, double def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : asDouble(it->second.value, def);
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
    return n ? asDouble(n->second.value, def) : def;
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
    logReports();
    if (!writer_) return false;  // saves off: the changes stay in memory, marked
    if (!changedSinceSave()) {
        if (!writer_->failed()) return true;
        handed_ = writer_->hand(writer_->take());  // write again what failed
        return false;
    }
    const bool failedBefore = writer_->failed();
    PrefsBatch b = writer_->take();
    b.cleared = cleared_;
    b.changes.reserve(dirty_.size() + deleted_.size());
    for (const std::string& key : deleted_)
        b.changes.push_back({b.add(key), key.size(), PrefsBatch::kDelete});
    for (Map::value_type* n : dirty_) {
        const auto& [key, entry] = *n;
        static_assert(std::is_same_v<std::variant_alternative_t<kKindFloat, Value>, double>);
        PrefsBatch::Change c{b.add(key), key.size(), static_cast<int>(entry.value.index())};
        if (const int* v = std::get_if<int>(&entry.value)) {
            c.i = *v;
        } else if (const double* d = std::get_if<double>(&entry.value)) {
            c.d = *d;
        } else {
            const std::string& text = std::get<std::string>(entry.value);
            c.text = b.add(text);
            c.textLen = text.size();
        }
        b.changes.push_back(c);
        n->second.dirtyIndex = -1;
    }
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    handed_ = writer_->hand(std::move(b));
    return !failedBefore;
}

bool Prefs::wait() {
    if (!writer_) return false;
    const bool ok = writer_->wait(handed_);
    logReports();
    return ok;
}

bool Prefs::flush() {
    save();
    return wait();
}

void Prefs::whenDurable(std::function<void(bool durable)> done) {
    if (writer_) save();
    if (!poster_) {
        done(writer_ ? wait() : false);
        return;
    }
    if (writer_)
        writer_->whenWritten(handed_, std::move(done));
    else
        poster_([done = std::move(done)] { done(false); });
}

void Prefs::tick(double realDelta) {
    logReports();
    if (!dirty()) {
        sinceSave_ = 0;
        return;
    }
    if (realDelta > 0) sinceSave_ += realDelta;
    if (sinceSave_ >= autosaveInterval)
        save();  // resets the timer, so a failing save retries an interval later
}

}  // namespace engine
