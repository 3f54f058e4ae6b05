#pragma once
// A hash for string-keyed maps that are looked up by string_view without building a string.
#include <cstddef>
#include <functional>
#include <string_view>

namespace engine {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace engine
