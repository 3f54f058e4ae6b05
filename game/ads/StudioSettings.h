#pragma once
// The services hub's settings, the "studio" section of content/ads.json: the studio server's
// base address, the studio label, the configuration request's time-outs and reply cap, and the
// built-in AdMob test devices. Validated at load; an error names the file and the field.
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
// True for 127.0.0.0/8, "localhost" and [::1].
bool isLoopbackHost(std::string_view host);

}  // namespace Corvantis
