#pragma once
// The preference store: typed int, real and string values kept in a hash map, persisted to an
// SQLite file. Reals are held as doubles; the float accessors convert on the way in and out. Reads
// and writes never touch the disk; save() writes the changed keys in one transaction.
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

class PrefsFile;  // the SQLite side, private to prefs.cpp

// A key that remembers where its value lives in the store it was last used with, so repeated
// reads and writes do not hash it again. It looks the value up afresh once that store dropped
// keys or another store is current.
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
    bool open(const std::filesystem::path& file);
    bool heldElsewhere() const { return heldElsewhere_; }
    const std::filesystem::path& path() const { return path_; }
    bool persistent() const;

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
    // other store ever has) and its count of writes that changed a value, keys added and
    // deletions.
    struct Changes {
        std::uint64_t store = 0, count = 0;
        bool operator==(const Changes&) const = default;
    };
    Changes changes() const { return {storeId_, changes_}; }

    // Writes the keys changed since the last save in one transaction. Returns false on failure.
    bool save();
    bool dirty() const { return !dirty_.empty() || !deleted_.empty() || cleared_; }
    // Runs `done` on the game thread, through the poster, once every change made before the call
    // is on disk (true), or once it cannot get there (false: no file, saves off, a failed write).
    // A purchase is answered only through this, so a grant is never reported done before it is.
    void whenDurable(std::function<void(bool durable)> done);
    // Where whenDurable's answers go: the world's posted-work queue. Unset, they run at once.
    using Poster = std::function<void(std::function<void()>)>;
    void setPoster(Poster poster) { poster_ = std::move(poster); }
    // Called once a frame with real seconds; saves when dirty and the interval has passed.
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
    std::unique_ptr<PrefsFile> file_;
    int lockFd_ = -1;  // open while this store holds the folder's lock
    bool heldElsewhere_ = false;
    Poster poster_;
};

}  // namespace engine
