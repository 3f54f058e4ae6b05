#pragma once
// The studio server's configuration reply as a document: outside input, so it is read with no
// document type processing (no entity but the predefined ones and character references is
// expanded, and nothing outside the text is read), nodes are selected by the path
// "/AdNetwork/" + name, and a value is the element's whole text, CDATA included.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis {

// How much of a reply the log shows: its start, enough to see what came.
inline constexpr std::size_t kLoggedReplyChars = 1000;

class AdConfigReply {
  public:
    // False when the text is not a well-formed document.
    bool load(std::string_view text);
    // The text of the first element "/AdNetwork/<name>", or none when there is no such element.
    std::optional<std::string> value(std::string_view name) const;

    // A decimal integer with optional sign and surrounding white space that fits 32 bits.
    static std::optional<std::int32_t> parseInt(std::string_view text);
    // Splits at every comma; items are kept as they are, empty ones included.
    static std::vector<std::string> splitList(std::string_view text);
    // The text cut after `maxChars` characters (UTF-8 code points) with an ellipsis: what of a
    // reply's text is shown or logged, however long it came.
    static std::string shortened(std::string_view text, std::size_t maxChars);

  private:
    pugi::xml_document doc_;
    bool loaded_ = false;
};

}  // namespace Corvantis
