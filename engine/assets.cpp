#include "engine/assets.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#ifndef CORVANTIS_SOURCE_DIR
#define CORVANTIS_SOURCE_DIR "."
#endif

namespace engine {
namespace {

using nlohmann::json;

std::string errorText(const std::string& file, const std::string& field, const std::string& what) {
    return field.empty() ? file + ": " + what : file + ": " + field + ": " + what;
}

std::optional<std::filesystem::path>& contentDirSetting() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

}  // namespace

AssetError::AssetError(const std::string& file, const std::string& field, const std::string& what)
    : std::runtime_error(errorText(file, field, what)), file(file), field(field) {}

AssetReader::AssetReader(std::string file, const json& node, std::string path)
    : file_(std::move(file)), node_(node), path_(std::move(path)) {}

std::string AssetReader::fieldPath(const std::string& key) const {
    if (key.empty()) return path_;
    return path_.empty() ? key : path_ + "." + key;
}

void AssetReader::fail(const std::string& key, const std::string& what) const {
    throw AssetError(file_, fieldPath(key), what);
}

bool AssetReader::has(const std::string& key) const {
    return node_.is_object() && node_.contains(key);
}

const json& AssetReader::member(const std::string& key) const {
    if (!node_.is_object()) fail("", "expected an object");
    auto it = node_.find(key);
    if (it == node_.end()) fail(key, "missing");
    return *it;
}

AssetReader AssetReader::child(const std::string& key) const {
    const json& m = member(key);
    if (!m.is_object() && !m.is_array()) fail(key, "expected an object or a list");
    return AssetReader(file_, m, fieldPath(key));
}

AssetReader AssetReader::at(size_t index) const {
    const size_t n = size();
    const std::string path = path_ + "[" + std::to_string(index) + "]";
    if (index >= n)
        throw AssetError(file_, path, "index out of range (list has " + std::to_string(n) + ")");
    return AssetReader(file_, node_[index], path);
}

size_t AssetReader::size() const {
    if (!node_.is_array()) fail("", "expected a list");
    return node_.size();
}

std::string AssetReader::str(const std::string& key) const {
    const json& m = member(key);
    if (!m.is_string()) fail(key, "expected a string");
    return m.get<std::string>();
}

std::string AssetReader::str(const std::string& key, const std::string& def) const {
    return has(key) ? str(key) : def;
}

int AssetReader::integer(const std::string& key) const {
    const json& m = member(key);
    if (!m.is_number_integer()) fail(key, "expected a whole number");
    // Range-checked before narrowing: a value past int would otherwise wrap silently.
    if (m.is_number_unsigned()) {
        if (m.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            fail(key, "number out of range");
    } else {
        const auto v = m.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            fail(key, "number out of range");
    }
    return m.get<int>();
}

int AssetReader::integer(const std::string& key, int def) const {
    return has(key) ? integer(key) : def;
}

float AssetReader::number(const std::string& key) const {
    const json& m = member(key);
    if (!m.is_number()) fail(key, "expected a number");
    const double v = m.get<double>();
    // Narrowing a double past float's range is undefined, so it is an error here.
    if (v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max())
        fail(key, "number out of range");
    return static_cast<float>(v);
}

float AssetReader::number(const std::string& key, float def) const {
    return has(key) ? number(key) : def;
}

bool AssetReader::boolean(const std::string& key, bool def) const {
    if (!has(key)) return def;
    const json& m = member(key);
    if (!m.is_boolean()) fail(key, "expected true or false");
    return m.get<bool>();
}

int AssetReader::choice(const std::string& key, const std::vector<std::string>& names) const {
    const std::string value = str(key);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == value) return static_cast<int>(i);
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    fail(key, "unknown value \"" + value + "\"; expected one of: " + list);
}

int AssetReader::choice(const std::string& key, const std::vector<std::string>& names,
                        int def) const {
    return has(key) ? choice(key, names) : def;
}

std::filesystem::path contentDir() {
    if (const auto& dir = contentDirSetting()) return *dir;
    if (const char* env = std::getenv("CORVANTIS_CONTENT_DIR"); env && *env) return env;
    return std::filesystem::path(CORVANTIS_SOURCE_DIR) / "content";
}

// An empty path goes back to the environment or the build-time default.
void setContentDir(std::filesystem::path dir) {
    if (dir.empty())
        contentDirSetting().reset();
    else
        contentDirSetting() = std::move(dir);
}

json loadContentJson(const std::string& relativePath) {
    const std::string file = "content/" + relativePath;
    const std::filesystem::path full = contentDir() / relativePath;
    std::ifstream in(full, std::ios::binary);
    if (!in) throw AssetError(file, "", "cannot open " + full.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw AssetError(file, "", "cannot read " + full.string());
    try {
        return json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw AssetError(file, "",
                         "invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const json::exception& e) {
        // E.g. a number too large for a double.
        throw AssetError(file, "", std::string("invalid JSON: ") + e.what());
    }
}

AssetStore& AssetStore::global() {
    static AssetStore store;
    return store;
}

}  // namespace engine
