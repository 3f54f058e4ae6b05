#pragma once
// Designer data assets loaded from JSON files in content/. Assets live for the whole run; a scene
// reload keeps them and their in-memory fields. Load errors name the file and the field.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class AssetError : public std::runtime_error {
  public:
    AssetError(const std::string& file, const std::string& field, const std::string& what);
    std::string file, field;
};

// Walks one JSON document and reports every problem with the file and field path.
class AssetReader {
  public:
    AssetReader(std::string file, const nlohmann::json& node, std::string path = {});
    // The reader keeps a reference to the node, so a temporary document would dangle.
    AssetReader(std::string file, nlohmann::json&& node, std::string path = {}) = delete;

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const nlohmann::json& node() const { return node_; }

    bool has(const std::string& key) const;
    AssetReader child(const std::string& key) const;  // required object or array member
    AssetReader at(size_t index) const;               // array element
    size_t size() const;                              // array length (error when not an array)

    std::string str(const std::string& key) const;
    std::string str(const std::string& key, const std::string& def) const;
    int integer(const std::string& key) const;
    int integer(const std::string& key, int def) const;
    float number(const std::string& key) const;
    float number(const std::string& key, float def) const;
    bool boolean(const std::string& key, bool def) const;
    // One of the names (its index); an unknown name is an error that lists the choices.
    int choice(const std::string& key, const std::vector<std::string>& names) const;
    int choice(const std::string& key, const std::vector<std::string>& names, int def) const;

    // Throws AssetError for the member key (this node itself when key is empty).
    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

  private:
    std::string fieldPath(const std::string& key) const;
    const nlohmann::json& member(const std::string& key) const;
    std::string file_;
    const nlohmann::json& node_;
    std::string path_;
};

// Where content/ lives: next to the sources at build time, or a setting.
std::filesystem::path contentDir();
void setContentDir(std::filesystem::path dir);
// Reads and parses a file under content/; a parse error names the file and position.
nlohmann::json loadContentJson(const std::string& relativePath);

// The run-wide table of named assets.
class AssetStore {
  public:
    template <class T>
    T* find(const std::string& name) const {
        auto it = items_.find({std::type_index(typeid(T)), name});
        return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T* add(const std::string& name, std::unique_ptr<T> asset) {
        T* raw = asset.get();
        items_[{std::type_index(typeid(T)), name}] =
            std::shared_ptr<void>(asset.release(), [](void* p) { delete static_cast<T*>(p); });
        return raw;
    }
    void clear() { items_.clear(); }
    static AssetStore& global();

  private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> items_;
};

}  // namespace engine
