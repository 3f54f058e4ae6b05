#pragma once
// The preference store: typed int, real and string values kept in a hash map, persisted to an
// SQLite file. Reals are held as doubles; the float accessors convert on the way in and out. Reads
// and writes never touch the disk; save() copies the changed keys and hands them to the store's
// writer thread, which commits what queued in one transaction.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/string_hash.h"

namespace engine {

class PrefsWriter;  // the writer thread and its file, private to prefs.cpp

// A key that remembers where its value lives in the store it was last used with, so repeated
// reads and writes do not hash it again.
//
// What it remembers is a pointer to a node of that store's map, together with the store's
// epoch at the time. The pointer is used only while the epoch still matches the store it is
// used with: every store state that frees nodes (deleteKey, deleteAll, open, and a new store)
// takes an epoch no store in the process has had before, so a key that last met another store,
// a store since destroyed, or a node since freed looks the value up afresh and never follows
// the old pointer. Adding keys and rehashing keep nodes where they are. A key belongs to the
// thread that uses the store (its memo is written on reads); a copy remembers nothing.
class PrefKey {
  public:
    PrefKey() = default;
    explicit PrefKey(std::string key) : key_(std::move(key)) {}
    PrefKey(const PrefKey& o) : key_(o.key_) {}
    PrefKey& operator=(const PrefKey& o) {
        key_ = o.key_;
        node_ = nullptr;
        return *this;
    }
    const std::string& str() const { return key_; }

  private:
    friend class Prefs;
    std::string key_;
    mutable std::uint64_t epoch_ = 0;
    mutable void* node_ = nullptr;
};

class Prefs {
  public:
    using Value = std::variant<int, double, std::string>;

    Prefs();  // in memory only (tests)
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (or creates) the file and loads every key; true when saves will reach it. A file that
    // is not a database or fails its integrity check is renamed aside, an error names both paths,
    // and the store starts empty. A healthy file that cannot be written is read, and the store
    // plays on in memory (false). A lock on "<file>.lock" keeps a second game off the folder:
    // it gets false, an empty store and heldElsewhere().
    // Opening waits for the writer of the file open before, if any.
    bool open(const std::filesystem::path& file);
    bool heldElsewhere() const { return heldElsewhere_; }
    const std::filesystem::path& path() const { return path_; }
    bool persistent() const;

    // A getter answers its default for a missing key or a value of another type, except that
    // getDouble reads an int as its value (a double holds every int exactly).
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    double getDouble(std::string_view key, double def = 0.0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    // The same through a remembered key; a write of the value already stored changes nothing.
    int getInt(const PrefKey& key, int def = 0) const;
    double getDouble(const PrefKey& key, double def = 0.0) const;
    std::string getString(const PrefKey& key, std::string_view def = {}) const;
    bool hasKey(const PrefKey& key) const;
    void setInt(const PrefKey& key, int value);
    void setDouble(const PrefKey& key, double value);
    void setString(const PrefKey& key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();
    size_t size() const { return values_.size(); }
    // What a memo of stored values compares to know they still hold: the store (a number no
    // other store in the process ever has, drawn from a process-wide atomic counter when the
    // store is made, safe from any thread) and its count of writes that changed a value, keys
    // added and deletions.
    struct Changes {
        std::uint64_t store = 0, count = 0;
        bool operator==(const Changes&) const = default;
    };
    Changes changes() const { return {storeId_, changes_}; }

    // Hands the keys changed since the last save to the writer, which commits them and then
    // checkpoints, off the calling thread; the cost here is a copy of the changed values. False
    // when the changes cannot reach a disk: the store has no file (saves off: the changes stay in
    // memory and stay marked), or the writer's last write failed (what failed is kept and goes
    // again with this save). True says nothing is on disk yet: wait() or whenDurable() say that.
    // The writer takes an autosave within a fraction of a second, without being woken for it.
    bool save();
    // Waits until the writer has tried everything handed to it; true when all of it is on disk.
    // False with no file or after a failed write (the writer's error is logged by then).
    bool wait();
    // save(), then wait(): true when every change made so far is on disk.
    bool flush();
    // Changes not yet handed to the writer, or handed and failed to reach the file.
    bool dirty() const;
    // Runs `done` on the game thread, through the poster, once every change made before the call
    // is on disk (true), or once it cannot get there (false: no file, saves off, a failed write).
    // A purchase is answered only through this, so a grant is never reported done before it is.
    // Never runs `done` before returning while a poster is set.
    void whenDurable(std::function<void(bool durable)> done);
    // Where whenDurable's answers go: the world's posted-work queue, which the writer thread posts
    // to. Unset, whenDurable waits for the writer and runs `done` at once. Once setPoster returns,
    // the old poster is not called again; answers still pending then are dropped.
    using Poster = std::function<void(std::function<void()>)>;
    void setPoster(Poster poster);
    // Called once a frame with real seconds; saves when dirty and the interval has passed, and
    // logs what the writer reported.
    void tick(double realDelta);
    double autosaveInterval = 3.0;

  private:
    // A value and its place in dirty_ (-1 while it matches the file), so a write needs one lookup.
    struct Entry {
        Value value;
        std::ptrdiff_t dirtyIndex = -1;
    };
    using Map = std::unordered_map<std::string, Entry, StringHash, std::equal_to<>>;
    void markDirty(Map::value_type& node);
    template <class T, class V>
    Map::value_type& setValue(std::string_view key, V&& value);
    template <class T, class V>
    void setCached(const PrefKey& key, V&& value);
    Map::value_type* cached(const PrefKey& key) const;
    // Map nodes were freed: remembered keys must look up again.
    void forgetNodes();
    bool changedSinceSave() const { return !dirty_.empty() || !deleted_.empty() || cleared_; }
    // Waits for the writer, stops it and closes the file.
    void close();
    void logReports();
    std::uint64_t epoch_ = 0;
    static std::uint64_t nextStoreId();
    std::uint64_t storeId_ = nextStoreId();
    std::uint64_t changes_ = 0;
    Map values_;
    // Entries changed since the last save; map nodes keep their address across rehashing.
    std::vector<Map::value_type*> dirty_;
    std::unordered_set<std::string, StringHash, std::equal_to<>>
        deleted_;           // keys to delete on save
    bool cleared_ = false;  // deleteAll() since the last save
    double sinceSave_ = 0;  // seconds dirty without a save attempt
    bool lock(const std::filesystem::path& file);
    void unlock();
    std::filesystem::path path_;
    std::unique_ptr<PrefsWriter> writer_;  // set while saves reach a file
    std::uint64_t handed_ = 0;             // number of the last batch handed to the writer
    int lockFd_ = -1;                      // open while this store holds the folder's lock
    bool heldElsewhere_ = false;
    Poster poster_;
};

}  // namespace engine
