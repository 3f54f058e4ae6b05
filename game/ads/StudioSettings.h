#pragma once
// The services hub's settings, the "studio" section of content/ads.json: the studio server's
// base address, the studio label, the configuration request's time-outs and reply cap, the
// built-in AdMob test devices, each label's privacy page and the game's download page. Validated at
// load; an error names the file and the field.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis {

struct StudioSettings {
    // Empty: there is no studio server, and the configuration request fails at once.
    std::string baseUrl;
    std::string domain = "Durvo";
    double requestTimeout = 15;  // seconds, the whole request
    double connectTimeout = 10;  // seconds
    std::size_t replyLimit = 64 * 1024;
    std::vector<std::string> admobTestDevices;  // seven ids of 32 hex digits
    // "http://HOST/privacypolicy/", "http://HOST/privacy-policy/", "https://HOST/privacy-policy/"
    std::string privacyPageDurvo;
    std::string privacyPageTalvesk;
    std::string privacyPageKelmora;
    // "https://HOST/...DownloadGame?gameID=": the package id is appended.
    std::string downloadPage;
};

// The studio labels the hub knows (each has its own privacy page).
inline const std::vector<std::string> kStudioDomains{"Durvo", "Talvesk", "Kelmora"};

// Reads the "studio" section of the ads document; throws engine::AssetError naming `file`.
StudioSettings parseStudioSettings(const nlohmann::json& adsDocument,
                                   const std::string& file = "ads.json");
// The settings from content/ads.json, read and validated once per run.
const StudioSettings& loadStudioSettings();

// Why the address cannot be the studio server's base address, or empty when it can: https with
// a path ending in "GSrvrsControl/", or http only for a loopback host. Empty is allowed.
std::string checkStudioBaseUrl(std::string_view url);
// Why the address is not a page of the given form, or empty when it is: the scheme ("http" or
// "https"), a host with no login, then `tail`; with `exact` the part after the host is `tail`
// itself, else it ends in it.
std::string checkPageUrl(std::string_view url, std::string_view scheme, std::string_view tail,
                         bool exact);
// True for 127.0.0.0/8, "localhost" and [::1].
bool isLoopbackHost(std::string_view host);

}  // namespace Corvantis
