/*
 * Reads the studio section into a StudioSettings value and checks each address, range and id on
 * the way. The address checks return the reason for a refusal, or an empty string for a good
 * address, and the parser passes that reason to the reader's fail together with the field's key.
 * loadStudioSettings runs the parser on the content file and keeps the result, so later callers
 * share one constant object.
 */
#include "game/ads/StudioSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/assets.h"
#include "engine/web.h"

namespace Corvantis {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isDottedLoopback(std::string_view host) {
    // Four decimal parts, the first 127.
    int parts = 0;
    size_t at = 0;
    // "<=" lets a trailing dot be seen: in "127.0.0.1." the last round finds an empty part and
    // refuses the host.
    while (at <= host.size()) {
        size_t end = host.find('.', at);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(at, end - at);
        // At most three digits also bounds v to 999, so the sum below cannot overflow.
        if (part.empty() || part.size() > 3) return false;
        int v = 0;
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            v = v * 10 + (c - '0');
        }
        if (v > 255 || (parts == 0 && v != 127)) return false;
        ++parts;
        at = end + 1;
        if (end == host.size()) break;
    }
    // Short forms are refused: "127.1" has only two parts.
    return parts == 4;
}

}  // namespace

// Expects the host without its port and with the brackets kept around an IPv6 address. Letter case
// does not matter.
bool isLoopbackHost(std::string_view host) {
    std::string h = lower(host);
    return h == "localhost" || h == "[::1]" || isDottedLoopback(h);
}

std::string checkStudioBaseUrl(std::string_view url) {
    if (url.empty()) return {};
    if (!engine::WebClient::isWebUrl(url)) return "not an http or https address";
    std::string l = lower(url);
    bool secure = l.rfind("https://", 0) == 0;
    std::string_view rest = url.substr(secure ? 8 : 7);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
    if (engine::WebClient::carriesLogin(url)) return "the address carries a login";
    // Without this test "/a?b=GSrvrsControl/" would pass the check of the path's end below.
    if (path.find('?') != std::string_view::npos || path.find('#') != std::string_view::npos)
        return "the address carries a query or fragment";
    // Host without the port ("[::1]:8080", "example.com:443").
    std::string_view host = authority;
    // An IPv6 host has colons of its own, so it is cut after the bracket and not at the first
    // colon: "[::1]:8080" gives "[::1]", the form isLoopbackHost compares with.
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos) return "the host is not valid";
        host = host.substr(0, close + 1);
    } else if (size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) return "the address has no host";
    // Must come after the port is cut off: "localhost:8080" would not match as a loopback host,
    // "localhost" does.
    if (!secure && !isLoopbackHost(host)) return "http is only for a loopback host; use https";
    constexpr std::string_view kTail = "GSrvrsControl/";
    // The length is compared first because the subtraction is unsigned: for the path "/" 1 - 14
    // would wrap round and substr would throw.
    if (path.size() < kTail.size() || path.substr(path.size() - kTail.size()) != kTail)
        return "the path must end in \"GSrvrsControl/\"";
    return {};
}

std::string checkPageUrl(std::string_view url, std::string_view scheme, std::string_view tail,
                         bool exact) {
    const std::string prefix = std::string(scheme) + "://";
    // The whole prefix is compared, so the scheme must match exactly: with "http" wanted, the
    // first seven characters of an https address are "https:/" and it is refused.
    if (!engine::WebClient::isWebUrl(url) || lower(url.substr(0, prefix.size())) != prefix)
        return "must be an " + std::string(scheme) + " address";
    std::string_view rest = url.substr(prefix.size());
    // The authority ends at the first of the three characters, so an "@" later in a path or query
    // is not taken for a login.
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view after = end == std::string_view::npos ? "" : rest.substr(end);
    if (authority.find('@') != std::string_view::npos) return "the address carries a login";
    if (authority.empty() || authority.front() == ':') return "the address has no host";
    if (after.find('#') != std::string_view::npos) return "the address carries a fragment";
    // The looser form needs at least one character more than `tail`, for the leading slash:
    // "/DownloadGame?gameID=" has 21 against 20. This also keeps the subtraction from wrapping.
    const bool fits = exact ? after == tail
                            : after.size() > tail.size() && after.front() == '/' &&
                                  after.substr(after.size() - tail.size()) == tail;
    if (!fits)
        return std::string(exact ? "the path must be \"" : "the address must end in \"") +
               std::string(tail) + "\"";
    return {};
}

StudioSettings parseStudioSettings(const nlohmann::json& adsDocument, const std::string& file) {
    engine::AssetReader doc(file, adsDocument);
    engine::AssetReader r = doc.child("studio");
    StudioSettings s;
    s.baseUrl = r.str("baseUrl", "");
    if (std::string why = checkStudioBaseUrl(s.baseUrl); !why.empty()) r.fail("baseUrl", why);
    // The choice is an index into kStudioDomains; the default 0 is "Durvo".
    s.domain = kStudioDomains[static_cast<size_t>(r.choice("domain", kStudioDomains, 0))];
    auto seconds = [&](const char* key, double def) {
        double v = r.number(key, static_cast<float>(def));
        // The finite test is needed for NaN, which compares false with both limits and would pass
        // them.
        if (!std::isfinite(v) || v <= 0 || v > 600) r.fail(key, "must be above 0 and at most 600");
        return v;
    };
    s.requestTimeout = seconds("requestTimeout", s.requestTimeout);
    s.connectTimeout = seconds("connectTimeout", s.connectTimeout);
    // Read as a signed number so that a negative limit is refused before the cast, which would
    // turn -1 into a huge size.
    int limit = r.integer("replyLimit", static_cast<int>(s.replyLimit));
    if (limit < 1024 || limit > 16 * 1024 * 1024) r.fail("replyLimit", "must be 1 KiB to 16 MiB");
    s.replyLimit = static_cast<size_t>(limit);
    engine::AssetReader ids = r.child("admobTestDevices");
    if (ids.size() != 7) ids.fail("", "must list seven device ids");
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto& node = ids.node()[i];
        // An entry that is not a string becomes an empty id, which then fails the length test;
        // all_of alone would accept it.
        std::string id = node.is_string() ? node.get<std::string>() : std::string();
        bool hex = id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                       return std::isxdigit(c) != 0;
                   });
        if (!hex) ids.at(i).fail("", "must be 32 hexadecimal digits");
        s.admobTestDevices.push_back(id);
    }
    engine::AssetReader pages = r.child("privacyPages");
    auto page = [&](const char* label, const char* scheme, const char* path) {
        std::string url = pages.str(label);
        if (std::string why = checkPageUrl(url, scheme, path, true); !why.empty())
            pages.fail(label, why);
        return url;
    };
    s.privacyPageDurvo = page("Durvo", "http", "/privacypolicy/");
    s.privacyPageTalvesk = page("Talvesk", "http", "/privacy-policy/");
    s.privacyPageKelmora = page("Kelmora", "https", "/privacy-policy/");
    s.downloadPage = r.str("downloadPage");
    if (std::string why = checkPageUrl(s.downloadPage, "https", "DownloadGame?gameID=", false);
        !why.empty())
        r.fail("downloadPage", why);
    return s;
}

const StudioSettings& loadStudioSettings() {
    // Initialised on the first call, even when threads race for it. If parsing throws, the object
    // stays unset and the next call tries again.
    static const StudioSettings settings = parseStudioSettings(engine::loadContentJson("ads.json"));
    return settings;
}

}  // namespace Corvantis
