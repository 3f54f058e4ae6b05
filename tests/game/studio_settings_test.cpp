// The services hub's settings: the studio server's address rule and the checks made at load.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "game/ads/StudioSettings.h"

using namespace Corvantis;

namespace {

TEST(StudioSettings, BaseAddressRule) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The list type is written out because the bare inner braces give the loop no element type to
    // deduce.
    for (const Case& c : std::initializer_list<Case>{
             {"", true},
             {"https://studio.example.com/GSrvrsControl/", true},
             {"HTTPS://studio.example.com:8443/a/GSrvrsControl/", true},
             {"http://127.0.0.1:8080/GSrvrsControl/", true},
             {"http://127.9.3.1/GSrvrsControl/", true},
             {"http://localhost:1/GSrvrsControl/", true},
             {"http://[::1]:9/GSrvrsControl/", true},
             {"http://studio.example.com/GSrvrsControl/", false},  // plain http off loopback
             {"http://127.0.0.1.example.com/GSrvrsControl/", false},
             {"http://128.0.0.1/GSrvrsControl/", false},
             {"https://studio.example.com/GSrvrsControl", false},  // no trailing slash
             {"https://studio.example.com/other/", false},
             {"https://user:pw@studio.example.com/GSrvrsControl/", false},
             {"https://studio.example.com/GSrvrsControl/?x=GSrvrsControl/", false},
             {"ftp://studio.example.com/GSrvrsControl/", false},
             {"https:///GSrvrsControl/", false},
         })
        EXPECT_EQ(checkStudioBaseUrl(c.url).empty(), c.ok) << c.url;
}

// A complete document that the parser accepts. Each call parses a new copy, so a case can spoil
// one value without affecting the next.
nlohmann::json shipped() {
    return nlohmann::json::parse(R"({"studio": {
        "baseUrl": "", "domain": "Kelmora", "requestTimeout": 15, "connectTimeout": 10,
        "replyLimit": 65536,
        "admobTestDevices": ["3F1C7FC961706D86ADCAEF094EDD5246", "C41CCE7AD5CBA8FC870E8EA08CE7E5B9",
                             "8D2F6A0C4B1E97D3A5C8E2F0B6D41A79", "E07B3D9C1A5F82E4D6B0C9A3F7E1254B",
                             "5a1c9e3f7b2d4068a9e1c3b5d7f20e84", "b8e2d4f6a0c1e3579b2d4f6a8c0e1d3f",
                             "2c4e6a8b0d1f3e5a7c9b1d3f5e7a9c0b"],
        "privacyPages": {"Durvo": "http://d.example/privacypolicy/",
                         "Talvesk": "http://t.example/privacy-policy/",
                         "Kelmora": "https://k.example/privacy-policy/"},
        "downloadPage": "https://games.example/x/DownloadGame?gameID="}})");
}

// Two sources are checked: s is what the loader delivers, k comes from the document above. Whole
// addresses are compared on k; for s the test looks at just the start or end, so its hosts can
// change without breaking it.
TEST(StudioSettings, ShippedContentLoads) {
    const StudioSettings& s = loadStudioSettings();
    EXPECT_TRUE(s.baseUrl.empty());  // no studio server ships
    EXPECT_EQ(s.admobTestDevices.size(), 7u);
    EXPECT_DOUBLE_EQ(s.requestTimeout, 15);
    EXPECT_EQ(s.replyLimit, 64u * 1024u);
    StudioSettings k = parseStudioSettings(shipped());
    EXPECT_EQ(k.domain, "Kelmora");
    EXPECT_EQ(k.privacyPageKelmora, "https://k.example/privacy-policy/");
    EXPECT_EQ(k.downloadPage, "https://games.example/x/DownloadGame?gameID=");
    EXPECT_TRUE(s.privacyPageDurvo.starts_with("http://"));
    EXPECT_TRUE(s.downloadPage.ends_with("DownloadGame?gameID="));
}

// Each case spoils one value of a valid document, so the field named in the error can be blamed on
// that value alone. The pointer writes list entries with a slash, the error with brackets:
// /studio/admobTestDevices/2 becomes studio.admobTestDevices[2].
TEST(StudioSettings, BadValuesNameTheirField) {
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* field;
    };
    // Device ids have 32 hex digits: entry 2 gets 31 and entry 6 starts with zz. A list cut to one
    // good id is refused as a whole, so that error carries no index. The page rules differ by
    // name: Durvo is refused with https, Kelmora without it.
    const std::vector<Case> cases{
        {"/studio/baseUrl", "http://studio.example.com/GSrvrsControl/", "studio.baseUrl"},
        {"/studio/domain", "Nobody", "studio.domain"},
        {"/studio/requestTimeout", 0, "studio.requestTimeout"},
        {"/studio/connectTimeout", 1e9, "studio.connectTimeout"},
        {"/studio/replyLimit", 10, "studio.replyLimit"},
        {"/studio/admobTestDevices/2", "3F9A1C72E5B04D8E9A6F21C0B7D4E81",
         "studio.admobTestDevices[2]"},
        {"/studio/admobTestDevices/6", "zz4e6a8b0d1f3e5a7c9b1d3f5e7a9c0b",
         "studio.admobTestDevices[6]"},
        {"/studio/admobTestDevices", nlohmann::json::array({"3F1C7FC961706D86ADCAEF094EDD5246"}),
         "studio.admobTestDevices"},
        {"/studio/privacyPages/Durvo", "https://d.example/privacypolicy/",
         "studio.privacyPages.Durvo"},
        {"/studio/privacyPages/Talvesk", "http://t.example/privacypolicy/",
         "studio.privacyPages.Talvesk"},
        {"/studio/privacyPages/Kelmora", "http://k.example/privacy-policy/",
         "studio.privacyPages.Kelmora"},
        {"/studio/privacyPages/Kelmora", "https://k.example/privacy-policy/?x=1",
         "studio.privacyPages.Kelmora"},
        {"/studio/privacyPages/Kelmora", "https://me@k.example/privacy-policy/",
         "studio.privacyPages.Kelmora"},
        {"/studio/privacyPages/Kelmora", "https:///privacy-policy/", "studio.privacyPages.Kelmora"},
        {"/studio/privacyPages/Durvo", 7, "studio.privacyPages.Durvo"},
        {"/studio/downloadPage",
         "http://games.example/DownloadGame?gameID=", "studio.downloadPage"},
        {"/studio/downloadPage", "https://games.example/DownloadGame?id=", "studio.downloadPage"},
        {"/studio/downloadPage", "https://games.example/DownloadGame?gameID=#top",
         "studio.downloadPage"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = shipped();
        // A misspelt pointer would add a new key here instead of failing, and leave the value
        // under test intact.
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            parseStudioSettings(doc);
            // Without this line an accepted bad value would pass unnoticed. It does not end the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.file, "ads.json");
            EXPECT_EQ(e.field, c.field) << c.pointer;
        }
    }
}

}  // namespace
