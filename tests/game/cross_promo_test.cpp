// Cross promotion on the hub: the banner's placement and its switches, the video places, the
// store link, and the video cache, over the fake network and against the loopback studio server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/video.h"
#include "game/ads/TKCrossPromoBannerCanvasScript.h"
#include "game/support/hub_fixture.h"
#include "support/studio_server.h"
#include "support/temp_dir.h"

using namespace Corvantis;
using testsupport::MediaMode;
using testsupport::StudioServer;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    // A file that cannot be opened reads as an empty string, so a comparison with expected content
    // fails instead of throwing.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under the folder, by path relative to it.
std::vector<std::string> filesUnder(const fs::path& dir) {
    std::vector<std::string> out;
    // Folders are not listed, so an empty cache folder leaves no trace in the result. The folder
    // passed in must exist, or the iterator throws.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it)
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir).string());
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

const std::string& picture() {
    // Made once and shared by the tests. The width of 48 is checked again after decoding.
    static const std::string png = StudioServer::samplePicture(48, 8);
    return png;
}

// The hub over the fake network, consent given, with a data folder of its own.
struct Promo {
    HubFixture h;
    TempDir dir{"cross-promo"};
    std::map<std::string, engine::WebFake::Reply> replies;  // by address; others get 404

    Promo() {
        // The data folder and the consent must be in place before the hub loads and starts its
        // work.
        h.tw.world().service<engine::Platform>().setDataDir(dir.path);
        h.consent(1);
        // Replies are looked up when a request is made, so a test may add them after construction,
        // up to the moment it promotes a game. The lambda keeps this, so a Promo must stay where
        // it was built.
        h.web.responder = [this](const engine::WebFake::Call& c) {
            auto it = replies.find(c.url);
            return std::optional<engine::WebFake::Reply>(
                it != replies.end() ? it->second : engine::WebFake::Reply{404, "", ""});
        };
        h.load();
        h.runFor(1.5f);  // the hub finds its canvases
    }
    TKUtilities& hub() { return *h.hub; }
    engine::Platform& platform() { return h.tw.world().service<engine::Platform>(); }
    // Only GET requests count as downloads; anything sent with another method is left out.
    std::vector<std::string> gets() const {
        std::vector<std::string> out;
        for (const auto& c : h.web.calls())
            if (c.method == "GET") out.push_back(c.url);
        return out;
    }
    // Sets what an applied configuration would leave on the hub, then starts the fetch directly.
    // The game list is replaced by one with a single entry, so there is no other game to promote.
    void promote(CrossPromoAdType type, bool consistent, CrossPromoGame game) {
        hub().fetchedGameCrossPromoAdType = type;
        hub().local_isConsistent = consistent;
        hub().Games = std::vector<CrossPromoGame>{std::move(game)};
        hub().FetchImages(type, consistent);
    }
    engine::Object* banner() { return hub().bannerCanvas.get(); }
    engine::Object* holder() { return hub().crossPromoVideoHolder.get(); }
    engine::VideoPlayer* player() {
        // Looked up on every call, so the result is null once a test has removed the component.
        return hub().crossPromoVideoPlayer->getComponent<engine::VideoPlayer>();
    }
    static std::string nameText(engine::Object* o) {
        // Expects the label among the children of the object given: for the video holder that is
        // the holder itself, for an extra place its first child.
        return o->findChild("Text_Label_Name")->getComponent<engine::Text>()->text;
    }
    // An extra video place: an object whose first child holds the name text.
    engine::Object* extraPlace() {
        engine::Object* o = h.tw.scene().createObject("ExtraPlace");
        engine::Object* card = o->createChild("Card");
        card->createChild("Text_Label_Name")->addComponent<engine::Text>();
        // Starts hidden, so finding it active later shows that the hub switched it on.
        o->setActive(false);
        hub().customVideoCrossPromoObjects.emplace_back(o);
        return o;
    }
};

// Tests append the file name directly, so the slash at the end is needed here and in the line
// below.
const std::string kImages = "https://studio.test/GSrvrsControl/ADN/PromoImages/";
const std::string kVideos = "https://studio.test/GSrvrsControl/ADN/PromoVideos/";

CrossPromoGame game(std::string image = "banner.png", std::string video = "promo.mp4") {
    CrossPromoGame g;
    g.Name = "Orchard Dash";
    g.Bundle = "com.studio.orcharddash";
    g.ImageURL = std::move(image);
    g.videoName = std::move(video);
    return g;
}

}  // namespace

TEST(CrossPromo, BannerIsPlacedHiddenUnlessConsistentAndSwitchesOnRequest) {
    for (bool consistent : {false, true}) {
        Promo p;
        p.replies[kImages + "banner.png"] = {200, picture(), ""};
        p.promote(CrossPromoAdType::BannerBottom, consistent, game());
        engine::Object* place = p.banner()->findChild("BannerBottom");
        // The two waits straddle the four-second mark: nothing is placed at 3.8 s, and the banner
        // is there at 4.2 s.
        p.h.runFor(3.8f);
        EXPECT_FALSE(place->activeSelf()) << "placed 4 s after the picture came";
        p.h.runFor(0.4f);
        // The place is switched on in both cases. Whether the player sees it depends on the canvas
        // around it, which is active from the start only for a consistent promotion.
        EXPECT_TRUE(place->activeSelf()) << consistent;
        ASSERT_TRUE(p.hub().crossPromoImage);
        // The hub, the game entry and the banner all refer to the same decoded picture.
        EXPECT_EQ(p.hub().Games->front().Image, p.hub().crossPromoImage);
        EXPECT_EQ(place->getComponent<engine::TextureImage>()->texture, p.hub().crossPromoImage);
        EXPECT_EQ(p.hub().crossPromoImage->width, 48);
        EXPECT_EQ(p.banner()->activeSelf(), consistent);
        EXPECT_FALSE(p.banner()->findChild("BannerTop")->activeSelf());

        p.hub().ShowCrossPromo();
        EXPECT_TRUE(p.banner()->activeSelf());
        p.hub().HideCrossPromo();
        // Hiding works only on a banner that is not consistent: for false the canvas goes off
        // again, for true it stays on.
        EXPECT_EQ(p.banner()->activeSelf(), consistent) << "a consistent banner stays";

        p.hub().ItemClicked();
        ASSERT_FALSE(p.platform().openedUrls().empty());
        EXPECT_EQ(p.platform().openedUrls().back(), "market://details?id=com.studio.orcharddash");
    }
}

TEST(CrossPromo, PicturesThatFailOrDoNotDecodeAreNotPlaced) {
    // Each reply fails for its own reason: bytes that are no picture, an empty body, an error
    // status despite a valid picture, a refused connection, and a real picture that is 4097 wide.
    const engine::WebFake::Reply bad[] = {{200, "not a picture", ""},
                                          {200, "", ""},
                                          {500, picture(), ""},
                                          {0, "", "refused"},
                                          {200, StudioServer::samplePicture(4097, 2), ""}};
    for (const auto& reply : bad) {
        Promo p;
        p.replies[kImages + "banner.png"] = reply;
        p.promote(CrossPromoAdType::BannerBottom, true, game());
        // Longer than the four-second delay before placing, so a picture that had been accepted
        // would be visible by now.
        p.h.runFor(7.0f);
        EXPECT_FALSE(p.hub().crossPromoImage) << reply.status;
        EXPECT_FALSE(p.hub().Games->front().Image) << reply.status;
        EXPECT_FALSE(p.banner()->findChild("BannerBottom")->activeSelf()) << reply.status;
    }
}

TEST(CrossPromo, VideoCachedOnceThenPlayedWithoutDownloadAndExtraPlacesFilled) {
    Promo p;
    engine::Object* extra = p.extraPlace();
    p.replies[kVideos + "promo.mp4"] = {200, "video-bytes", ""};
    p.promote(CrossPromoAdType::Video, true, game());
    p.h.runFor(0.5f);
    const fs::path cached = p.dir.path / "promo-videos" / "promo.mp4";
    // The cached file carries the promoted name and holds the reply's bytes unchanged.
    EXPECT_EQ(slurp(cached), "video-bytes");
    EXPECT_TRUE(p.holder()->activeSelf()) << "consistent: shown at once";
    EXPECT_TRUE(p.player()->isPlaying());
    // The player is given the local file and not the network address.
    EXPECT_EQ(p.player()->url, cached.string());
    EXPECT_EQ(Promo::nameText(p.holder()), "Orchard Dash");
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(Promo::nameText(extra->child(0)), "Orchard Dash");
    EXPECT_EQ(p.gets().size(), 1u);

    // A later run promoting the same file takes it from the cache.
    p.holder()->setActive(false);
    // Everything the first promotion switched on is switched off again, so whatever is active
    // below comes from the second one.
    extra->setActive(false);
    p.player()->Stop();
    p.promote(CrossPromoAdType::Video, false, game("banner.png", "promo.mp4"));
    p.h.runFor(0.5f);
    // Still the one request from the first promotion: the file name alone was enough to find the
    // video in the cache.
    EXPECT_EQ(p.gets().size(), 1u) << "no second download";
    EXPECT_FALSE(p.holder()->activeSelf()) << "not consistent: left hidden";
    EXPECT_TRUE(extra->activeSelf()) << "extra places show either way";
    p.hub().ShowCrossPromo();
    EXPECT_TRUE(p.holder()->activeSelf());
    EXPECT_TRUE(p.player()->isPlaying());
    // This promotion is not consistent, so hiding takes effect here, unlike for a consistent one.
    p.hub().HideCrossPromo();
    EXPECT_FALSE(p.holder()->activeSelf());

    // A new name downloads its own file and keeps the old one.
    p.replies[kVideos + "promo2.mp4"] = {200, "second", ""};
    p.promote(CrossPromoAdType::Video, false, game("banner.png", "promo2.mp4"));
    p.h.runFor(0.5f);
    EXPECT_EQ(p.gets().size(), 2u);
    EXPECT_EQ(slurp(p.dir.path / "promo-videos" / "promo2.mp4"), "second");
    // The cache is kept by name, so a second video neither replaces nor removes the first.
    EXPECT_EQ(slurp(cached), "video-bytes");
}

TEST(CrossPromo, WithoutAVideoPlayerTheNamesAndExtraPlacesAreStillFilled) {
    Promo p;
    engine::Object* extra = p.extraPlace();
    // From here on player() gives null. Showing the names and the places must not depend on it.
    p.hub().crossPromoVideoPlayer->removeComponent(p.player());
    p.replies[kVideos + "promo.mp4"] = {200, "video-bytes", ""};
    p.promote(CrossPromoAdType::Video, true, game());
    p.h.runFor(0.5f);
    EXPECT_TRUE(p.holder()->activeSelf());
    EXPECT_EQ(Promo::nameText(p.holder()), "Orchard Dash");
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(Promo::nameText(extra->child(0)), "Orchard Dash");
    p.hub().HideCrossPromo();  // consistent: stays
    p.hub().ShowCrossPromo();
    EXPECT_TRUE(p.holder()->activeSelf());
}

// A name from the reply is shown cut to a name's length, clipped to its label, with no control
// characters; logs carry a short, cleaned form too.
TEST(CrossPromo, LongOrHostileNamesAreShownCutAndClipped) {
    struct Case {
        std::string name, shown;
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    // A control character turns into one question mark and the printable text around it stays, so
    // an escape sequence can no longer act. In the last case the two-byte letter is the last
    // character allowed: a cut counted in bytes would fall in its middle, but counted in
    // characters it is kept whole and only the final letter goes.
    const Case cases[] = {
        {"Orchard Dash", "Orchard Dash"},
        {std::string(60000, 'x'), std::string(kMaxShownNameChars, 'x') + ellipsis},
        {"Orchard \x1b[2J\x1b]0;owned\x07", "Orchard ?[2J?]0;owned?"},
        // Characters, not bytes: a cut never splits one.
        {std::string(kMaxShownNameChars + 1, 'a').replace(kMaxShownNameChars - 1, 1, "\xC3\xA9"),
         std::string(kMaxShownNameChars - 1, 'a') + "\xC3\xA9" + ellipsis},
    };
    for (const Case& c : cases) {
        Promo p;
        p.replies[kVideos + "promo.mp4"] = {200, "video-bytes", ""};
        CrossPromoGame g = game();
        g.Name = c.name;
        p.promote(CrossPromoAdType::Video, true, g);
        p.h.runFor(0.5f);
        EXPECT_EQ(Promo::nameText(p.holder()), c.shown);
        // The player's title gets the same shortened form as the label.
        EXPECT_EQ(p.player()->title, c.shown);
        auto* label = p.holder()->findChild("Text_Label_Name");
        EXPECT_TRUE(label->getComponent<engine::Text>()->clipToBox);
        // The clip area is exactly as wide as the label, so a name that fits the character limit
        // but not the box is cut at its edge.
        EXPECT_EQ(engine::clipRect(*label)->width, engine::worldRect(*label).width);
    }
    // The limit is an argument and the ellipsis comes on top of it: 100 characters with a limit of
    // 80 give 80 and the ellipsis.
    EXPECT_EQ(shownReplyText(std::string(100, 'b'), 80), std::string(80, 'b') + ellipsis);
}

TEST(CrossPromo, ALeftoverPartialFileIsNotTakenForTheVideo) {
    Promo p;
    fs::create_directories(p.dir.path / "promo-videos");
    // The partial file's path is taken from the hub itself, so the leftover lies exactly where a
    // download would write.
    const fs::path part = TKUtilities::PromoVideoDownloadPath("promo.mp4");
    EXPECT_EQ(part.parent_path(), p.dir.path / "promo-videos");
    { std::ofstream(part) << "half"; }
    p.replies[kVideos + "promo.mp4"] = {200, "whole", ""};
    p.promote(CrossPromoAdType::Video, true, game());
    p.h.runFor(0.5f);
    // One request shows that the half file was not used as a cached video.
    EXPECT_EQ(p.gets().size(), 1u);
    // The whole list is compared, so a partial file still lying beside the finished one would fail
    // the test.
    EXPECT_EQ(filesUnder(p.dir.path), (std::vector<std::string>{"promo-videos/promo.mp4"}));
    EXPECT_EQ(slurp(p.dir.path / "promo-videos" / "promo.mp4"), "whole");
}

TEST(CrossPromo, OnlyANonEmptyRegularFileIsTakenForTheCachedVideo) {
    struct Case {
        const char* what;
        // Puts something other than a usable video under the cached name. The functions return
        // void because ASSERT_EQ requires it; a failure there leaves only the function, not the
        // test.
        std::function<void(const fs::path&)> put;
        bool placed;  // the download takes the name's place
    } cases[] = {
        {"an empty file", [](const fs::path& f) { std::ofstream{f}; }, true},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, true},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/full", f); }, true},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directories(f);
             std::ofstream{f / "kept"};
         },
         false},
    };
    for (const auto& c : cases) {
        Promo p;
        const fs::path cached = p.dir.path / "promo-videos" / "promo.mp4";
        // The folder has to exist before an entry can be put into it.
        fs::create_directories(cached.parent_path());
        c.put(cached);
        p.replies[kVideos + "promo.mp4"] = {200, "whole", ""};
        p.promote(CrossPromoAdType::Video, true, game());
        p.h.runFor(0.5f);
        // None of these entries may pass for the video, so each one leads to a download, even
        // where its result cannot be placed.
        EXPECT_EQ(p.gets().size(), 1u) << c.what;
        if (c.placed) {
            // Looks at the entry itself without following links, so a link that was still there
            // would be noticed.
            EXPECT_EQ(fs::symlink_status(cached).type(), fs::file_type::regular) << c.what;
            EXPECT_EQ(slurp(cached), "whole") << c.what;
            EXPECT_TRUE(p.player()->isPlaying()) << c.what;
        } else {
            // A folder under the name is left with its contents, and the promotion simply has no
            // video to play.
            EXPECT_TRUE(fs::exists(cached / "kept")) << c.what;
            EXPECT_FALSE(p.player()->isPlaying()) << c.what;
        }
        // The link was replaced and not written through: the device it pointed to is still a
        // device.
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

TEST(CrossPromo, PictureNamesArePercentEncodedAndOnlyPlainOnesAreFetched) {
    struct Case {
        std::string name;
        std::string address;  // empty: no request
    };
    // The hash sign and the question mark would otherwise end the path and start a fragment or a
    // query, so they are encoded and the whole name remains one path segment. Names with a slash,
    // a backslash or a control character, and one of 256 characters, cause no request.
    const Case cases[] = {
        {"my banner#1.png", kImages + "my%20banner%231.png"},
        {"b?x=1&y.png", kImages + "b%3Fx%3D1%26y.png"},
        {"../x", ""},
        {"a\\b.png", ""},
        {"tab\there.png", ""},
        {std::string(256, 'a'), ""},
    };
    for (const Case& c : cases) {
        Promo p;
        // No reply is registered, so the request gets a 404; only the address asked for matters
        // here.
        p.promote(CrossPromoAdType::BannerTop, true, game(c.name));
        p.h.runFor(0.5f);
        if (c.address.empty()) {
            EXPECT_TRUE(p.gets().empty()) << c.name;
            EXPECT_TRUE(HubFixture::logs().back().starts_with("CROSS PROMO SKIPPED")) << c.name;
        } else {
            EXPECT_EQ(p.gets(), std::vector<std::string>{c.address});
        }
    }
}

TEST(CrossPromo, StoreLinkOpensOnlyForAPackageId) {
    struct Case {
        const char* bundle;
        bool opens;
    };
    // The accepted ids have at least two parts separated by dots, each starting with a letter;
    // digits and underscores may follow. A single part, an empty part, or a part starting with a
    // digit or an underscore is refused, and so are characters that would add a path or a
    // parameter to the link.
    const Case cases[] = {{"com.studio.game", true}, {"a.b_2", true},      {"com", false},
                          {"com..game", false},      {"1com.game", false}, {"com.game/x", false},
                          {"com.game&x=1", false},   {"com._x", false},    {"", false}};
    Promo p;
    p.hub().ItemClicked();  // no promoted game
    EXPECT_TRUE(p.platform().openedUrls().empty());
    for (const Case& c : cases) {
        // The opened links add up over the loop, so each case compares with the count before its
        // own click.
        const size_t before = p.platform().openedUrls().size();
        CrossPromoGame g = game();
        g.Bundle = c.bundle;
        p.hub().Games = std::vector<CrossPromoGame>{g};
        p.h.clearLogs();
        p.hub().ItemClicked();
        EXPECT_EQ(p.platform().openedUrls().size() - before, c.opens ? 1u : 0u) << c.bundle;
        // Exactly one of two things happens: the link opens and nothing is logged, or nothing
        // opens and one line is logged.
        EXPECT_EQ(HubFixture::logs().size(), c.opens ? 0u : 1u) << c.bundle;
    }
    // All cases after the second are refused, so its link must still be the last one opened.
    EXPECT_EQ(p.platform().openedUrls().back(), "market://details?id=a.b_2");
}

TEST(CrossPromo, ABannerCanvasMadeLaterGetsTheBannerAndASecondRemovesItself) {
    Promo p;
    p.replies[kImages + "banner.png"] = {200, picture(), ""};
    engine::Object* old = p.banner();
    // The hub loses its canvas, and the new name keeps a search by name from finding the old
    // object again.
    p.hub().bannerCanvas.reset();
    old->setName("Gone");
    p.promote(CrossPromoAdType::BannerCenter, true, game());
    p.h.runFor(9.0f);  // the picture, 4 s, then a try every 2 s
    engine::Object* late = p.h.tw.scene().createObject("TKCrossPromoBannerCanvas");
    late->createChild("BannerCenter")->addComponent<engine::TextureImage>();
    late->findChild("BannerCenter")->setActive(false);
    // The tries fall at about 4, 6, 8 and 10 s. The canvas is made after 9 s, so the try at 10 s
    // finds it within these two seconds.
    p.h.runFor(2.0f);
    EXPECT_EQ(p.hub().bannerCanvas.get(), late);
    EXPECT_TRUE(late->findChild("BannerCenter")->activeSelf());

    // The handle turns false when its object is destroyed, so the test can still ask about the
    // object after it has removed itself.
    engine::Handle<engine::Object> second(p.h.tw.scene().createObject("Second"));
    second->addComponent<TKCrossPromoBannerCanvasScript>();
    p.h.tw.step();
    EXPECT_FALSE(second) << "the first canvas keeps the banner";
    EXPECT_TRUE(old->getComponent<TKCrossPromoBannerCanvasScript>());
}

// The whole chain against the loopback server: the configuration turns a consistent video
// promotion on, and the hub fetches the video into its cache folder.
TEST(CrossPromoCache, OnlyAWholeDownloadOfAPlainNameIsPlaced) {
    struct Case {
        const char* label;
        std::string name;
        MediaMode mode;
        size_t bytes;
        // The first flag says whether the video is asked for at all; the second whether it ends up
        // in the cache and is shown.
        bool requested, placed;
    };
    // 256 * 1024 = 262144 bytes: the 200000-byte videos stay below the cap, and the case that
    // exceeds it does so by a single byte.
    constexpr size_t kCap = 256 * 1024;
    const Case cases[] = {
        {"complete", "promo.mp4", MediaMode::Whole, 200000, true, true},
        {"truncated", "promo.mp4", MediaMode::Truncated, 200000, true, false},
        {"wrong declared size", "promo.mp4", MediaMode::WrongLength, 200000, true, false},
        {"error status", "promo.mp4", MediaMode::ErrorStatus, 200000, true, false},
        {"past the cap", "promo.mp4", MediaMode::Whole, kCap + 1, true, false},
        {"parent", "../x", MediaMode::Whole, 1000, false, false},
        {"sub-folder", "a/b", MediaMode::Whole, 1000, false, false},
        {"absolute", "/etc/x", MediaMode::Whole, 1000, false, false},
        {"hidden", ".x", MediaMode::Whole, 1000, false, false},
        {"empty", "", MediaMode::Whole, 1000, false, false},
        {"the save's name", "prefs.sqlite", MediaMode::Whole, 1000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StudioServer server;
        ASSERT_TRUE(server.listening());
        std::string video(c.bytes, '\0');
        // The bytes vary with their position and the pattern shifts every 251 bytes, so a lost,
        // repeated or misplaced block shows up in the comparison.
        for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<char>(i * 7 + i / 251);
        server.setReply(StudioServer::promoReply("Video", true, "banner.png", c.name));
        server.setMedia("ADN/PromoVideos/" + c.name, video);
        server.setMediaMode(c.mode);

        HubFixture h;
        TempDir dir("cross-promo-cache");
        // A save lies in the data folder itself, under the same name as one of the promoted
        // videos. It must survive because videos go into a folder of their own.
        const std::string save = "a player's progress";
        { std::ofstream(dir.path / "prefs.sqlite") << save; }
        h.tw.world().service<engine::Platform>().setDataDir(dir.path);
        h.useNetwork = true;
        h.settings.baseUrl = server.baseUrl();
        h.tweak = [&](TKUtilities& t, engine::Object&) { t.promoVideoOptions.maxBytes = kCap; };
        h.consent(1);
        h.load();
        h.runFor(1.1f);
        h.settleTransfers();  // the configuration
        // The video is requested only after the configuration has been applied, so the transfers
        // have to be settled twice.
        h.settleTransfers();  // the video
        // Needed for the refused names above all: a missing request means something only if the
        // configuration did arrive.
        ASSERT_TRUE(h.hub->Games) << "the configuration was applied";

        size_t videoGets = 0;
        // The request for the configuration is not counted here: a refused name expects zero
        // although the configuration came through.
        for (const auto& hit : server.hits()) videoGets += hit.method == "GET" ? 1 : 0;
        EXPECT_EQ(videoGets, c.requested ? 1u : 0u);
        // The exact list also rules out a partial file left behind by a failed download. Both
        // entries are already in sorted order, as filesUnder returns them.
        std::vector<std::string> files{"prefs.sqlite"};
        if (c.placed) files.push_back("promo-videos/" + c.name);
        EXPECT_EQ(filesUnder(dir.path), files);
        EXPECT_EQ(slurp(dir.path / "prefs.sqlite"), save);
        if (c.placed) {
            EXPECT_EQ(slurp(dir.path / "promo-videos" / c.name), video);
        }
        // The promotion is consistent, so the holder opens as soon as a video is in place and
        // stays closed without one.
        EXPECT_EQ(h.hub->crossPromoVideoHolder->activeSelf(), c.placed);
    }
}

TEST(CrossPromo, TheBannerCanvasOutlivesAReloadWithTheHub) {
    Promo p;
    p.replies[kImages + "banner.png"] = {200, picture(), ""};
    p.promote(CrossPromoAdType::BannerBottom, true, game());
    p.h.runFor(4.5f);
    // A handle shows whether the object still exists after the reload, where a plain pointer could
    // not tell.
    engine::Handle<engine::Object> canvas(p.banner());
    TKUtilities* hub = &p.hub();
    // The hub and canvas already there must win over the pair from the new scene.
    p.h.load();  // the next scene brings its own hub and canvas
    p.h.runFor(1.5f);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(TKUtilities::Instance.get(), hub);
    EXPECT_EQ(hub->bannerCanvas.get(), canvas.get());
    EXPECT_TRUE(canvas->findChild("BannerBottom")->activeSelf());
    // The canvas of the second scene has removed itself, so a single banner script remains.
    EXPECT_EQ(p.h.tw.scene().findComponents<TKCrossPromoBannerCanvasScript>(true).size(), 1u);
}
