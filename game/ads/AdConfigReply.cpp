/*
 * Keeps one parsed XML reply and answers by element name. value() returns none until load() has
 * succeeded, and a later load() replaces the document. The static helpers hold no state; they turn
 * reply text into an integer, a list or a shortened copy.
 */
#include "game/ads/AdConfigReply.h"

#include <limits>

namespace Corvantis {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// All text below the element, in document order, without recursion (replies are outside input
// and may nest deeply).
std::string textOf(pugi::xml_node element) {
    // Goes down first, then sideways, and climbs when no sibling is left. Text x, a child element
    // holding y, then text z gives xyz. The climb stops at the starting element, so text behind it
    // is not read.
    std::string out;
    pugi::xml_node n = element.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != element && !n.next_sibling()) n = n.parent();
        if (!n || n == element) break;
        n = n.next_sibling();
    }
    return out;
}

}  // namespace

bool AdConfigReply::load(std::string_view text) {
    // The default options keep document types out: a DOCTYPE is skipped, its declarations are
    // never applied and unknown entity references stay as written.
    constexpr unsigned kOptions = pugi::parse_default & ~pugi::parse_doctype;
    pugi::xml_parse_result r = doc_.load_buffer(text.data(), text.size(), kOptions);
    loaded_ = static_cast<bool>(r);
    if (!loaded_) doc_.reset();
    return loaded_;
}

std::optional<std::string> AdConfigReply::value(std::string_view name) const {
    if (!loaded_) return std::nullopt;
    std::string path = "/AdNetwork/";
    path += name;
    // The name becomes part of an XPath; one that does not compile throws and is answered like a
    // missing element. An element that exists but is empty gives an empty string instead.
    try {
        pugi::xpath_node found = doc_.select_node(path.c_str());
        if (!found.node()) return std::nullopt;
        return textOf(found.node());
    } catch (const pugi::xpath_exception&) {
        return std::nullopt;
    }
}

std::optional<std::int32_t> AdConfigReply::parseInt(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    if (b == e) return std::nullopt;
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
    }
    if (b == e) return std::nullopt;
    std::int64_t v = 0;
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not. Checking
    // after each digit also keeps v far inside 64 bits, however long the text.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    for (size_t i = b; i < e; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > limit) return std::nullopt;  // outside 32 bits is not an integer
    }
    return static_cast<std::int32_t>(negative ? -v : v);
}

// Text "a,,b" gives a, an empty item and b; empty text gives one empty item, not an empty list.
std::vector<std::string> AdConfigReply::splitList(std::string_view text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (true) {
        size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) {
            out.emplace_back(text.substr(at));
            break;
        }
        out.emplace_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// Continuation bytes are not counted, so the cut falls between whole characters. With maxChars 3,
// four characters become three plus the ellipsis, while exactly three come back unchanged.
std::string AdConfigReply::shortened(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return std::string(text.substr(0, i)) + "\xE2\x80\xA6";  // the ellipsis
    return std::string(text);
}

}  // namespace Corvantis
