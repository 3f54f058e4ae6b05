// Cross promotion on the hub over the fake network: the video cache, the banner's placement and
// its switches, the store link, and the names and replies that must place nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/platform.h"
#include "engine/video.h"
#include "game/ads/TKCrossPromoBannerCanvasScript.h"
#include "support/hub_fixture.h"

using namespace Corvantis;
namespace fs = std::filesystem;

namespace {

// A small PNG, made at run time.
std::string pngBytes() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    const fs::path file = fs::temp_directory_path() / "promo-test-picture.png";
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Promo {
    HubFixture h;
    fs::path dir;
    std::map<std::string, engine::WebFake::Reply> replies;  // by address

    Promo() {
        dir = fs::temp_directory_path() /
              ("promo-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        h.tw.world().service<engine::Platform>().setDataDir(dir);
        h.consent(1);
        h.web.responder =
            [this](const engine::WebFake::Call& c) -> std::optional<engine::WebFake::Reply> {
            auto it = replies.find(c.url);
            if (it != replies.end()) return it->second;
            if (c.method == "POST") return engine::WebFake::Reply{404, "", ""};
            return engine::WebFake::Reply{404, "", ""};
        };
        h.load();
        h.runFor(1.5f);  // the hub finds its canvases
    }
    ~Promo() { fs::remove_all(dir); }
    TKUtilities& hub() { return *h.hub; }
    std::vector<std::string> gets() const {
        std::vector<std::string> out;
        for (const auto& c : h.web.calls())
            if (c.method == "GET") out.push_back(c.url);
        return out;
    }
    void promote(CrossPromoAdType type, bool consistent, CrossPromoGame game) {
        hub().fetchedGameCrossPromoAdType = type;
        hub().local_isConsistent = consistent;
        hub().Games = std::vector<CrossPromoGame>{std::move(game)};
        hub().FetchImages(type, consistent);
    }
    engine::Object* banner() { return hub().bannerCanvas.get(); }
    engine::Object* holder() { return hub().crossPromoVideoHolder.get(); }
    engine::VideoPlayer* player() {
        return hub().crossPromoVideoPlayer->getComponent<engine::VideoPlayer>();
    }
    std::string nameText() {
        return holder()->findChild("Text_Label_Name")->getComponent<engine::Text>()->text;
    }
};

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
        p.replies[kImages + "banner.png"] = {200, pngBytes(), ""};
        p.promote(CrossPromoAdType::BannerBottom, consistent, game());
        p.h.runFor(5.0f);
        ASSERT_NE(p.banner(), nullptr);
        engine::Object* place = p.banner()->findChild("BannerBottom");
        EXPECT_TRUE(place->activeSelf()) << consistent;
        ASSERT_TRUE(p.hub().crossPromoImage);
        EXPECT_EQ(place->getComponent<engine::TextureImage>()->texture, p.hub().crossPromoImage);
        EXPECT_EQ(p.hub().crossPromoImage->width, 4);
        EXPECT_EQ(p.banner()->activeSelf(), consistent);
        EXPECT_FALSE(p.banner()->findChild("BannerTop")->activeSelf());

        p.hub().ShowCrossPromo();
        EXPECT_TRUE(p.banner()->activeSelf());
        p.hub().HideCrossPromo();
        EXPECT_EQ(p.banner()->activeSelf(), consistent) << "a consistent banner stays";

        p.hub().ItemClicked();
        const auto& urls = p.h.tw.world().service<engine::Platform>().openedUrls();
        ASSERT_FALSE(urls.empty());
        EXPECT_EQ(urls.back(), "market://details?id=com.studio.orcharddash");
    }
}

TEST(CrossPromo, PicturesThatFailOrDoNotDecodeAreNotPlaced) {
    const engine::WebFake::Reply bad[] = {
        {200, "not a picture", ""}, {500, "", ""}, {0, "", "refused"}};
    for (const auto& reply : bad) {
        Promo p;
        p.replies[kImages + "banner.png"] = reply;
        p.promote(CrossPromoAdType::BannerBottom, true, game());
        p.h.runFor(5.0f);
        EXPECT_FALSE(p.hub().crossPromoImage) << reply.status;
        EXPECT_FALSE(p.banner()->findChild("BannerBottom")->activeSelf()) << reply.status;
    }
}

TEST(CrossPromo, VideoCachedOnceThenPlayedWithoutDownload) {
    Promo p;
    p.replies[kVideos + "promo.mp4"] = {200, "video-bytes", ""};
    p.promote(CrossPromoAdType::Video, true, game());
    p.h.runFor(0.5f);
    const fs::path cached = p.dir / "promo-videos" / "promo.mp4";
    EXPECT_EQ(slurp(cached), "video-bytes");
    EXPECT_TRUE(p.holder()->activeSelf()) << "consistent: shown at once";
    EXPECT_TRUE(p.player()->isPlaying());
    EXPECT_EQ(p.player()->url, cached.string());
    EXPECT_EQ(p.nameText(), "Orchard Dash");
    EXPECT_EQ(p.gets().size(), 1u);

    // The next promotion of the same file takes the cache.
    p.holder()->setActive(false);
    p.promote(CrossPromoAdType::Video, false, game());
    p.h.runFor(0.5f);
    EXPECT_EQ(p.gets().size(), 1u) << "no second download";
    EXPECT_FALSE(p.holder()->activeSelf()) << "not consistent: left hidden";
    p.hub().ShowCrossPromo();
    EXPECT_TRUE(p.holder()->activeSelf());
    p.hub().HideCrossPromo();
    EXPECT_FALSE(p.holder()->activeSelf());

    // A new name downloads its own file and keeps the old one.
    p.replies[kVideos + "promo2.mp4"] = {200, "second", ""};
    p.promote(CrossPromoAdType::Video, false, game("banner.png", "promo2.mp4"));
    p.h.runFor(0.5f);
    EXPECT_EQ(slurp(p.dir / "promo-videos" / "promo2.mp4"), "second");
    EXPECT_EQ(slurp(cached), "video-bytes");
}

TEST(CrossPromo, UnsafeNamesAndFailedDownloadsWriteNothing) {
    struct Case {
        std::string name;
        bool requested;
        engine::WebFake::Reply reply;
    };
    const Case cases[] = {
        {"../x", false, {}},
        {"a/b", false, {}},
        {"/etc/x", false, {}},
        {".x", false, {}},
        {"", false, {}},
        {"a\\b", false, {}},
        {"ok.mp4", true, {500, "", ""}},
        {"ok.mp4", true, {0, "", "transfer closed with bytes remaining"}},
    };
    for (const Case& c : cases) {
        Promo p;
        p.replies[kVideos + c.name] = c.reply;
        p.promote(CrossPromoAdType::Video, true, game("banner.png", c.name));
        p.h.runFor(0.5f);
        EXPECT_EQ(p.gets().size(), c.requested ? 1u : 0u) << c.name;
        EXPECT_FALSE(p.holder()->activeSelf()) << c.name;
        size_t files = 0;
        for (auto it = fs::recursive_directory_iterator(p.dir);
             it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && it->path().filename() != "services.json") ++files;
        EXPECT_EQ(files, 0u) << c.name;
    }
}

TEST(CrossPromo, TheSaveFilesNameLandsInTheCacheFolder) {
    Promo p;
    const fs::path save = p.dir / "prefs.sqlite";
    { std::ofstream(save) << "save"; }
    p.replies[kVideos + "prefs.sqlite"] = {200, "video", ""};
    p.promote(CrossPromoAdType::Video, true, game("banner.png", "prefs.sqlite"));
    p.h.runFor(0.5f);
    EXPECT_EQ(slurp(save), "save");
    EXPECT_EQ(slurp(p.dir / "promo-videos" / "prefs.sqlite"), "video");
}

TEST(CrossPromo, ALeftoverPartialFileIsNotTakenForTheVideo) {
    Promo p;
    fs::create_directories(p.dir / "promo-videos");
    { std::ofstream(p.dir / "promo-videos" / ".download-promo.mp4") << "half"; }
    p.replies[kVideos + "promo.mp4"] = {200, "whole", ""};
    p.promote(CrossPromoAdType::Video, true, game());
    p.h.runFor(0.5f);
    EXPECT_EQ(p.gets().size(), 1u);
    EXPECT_EQ(slurp(p.dir / "promo-videos" / "promo.mp4"), "whole");
}

TEST(CrossPromo, NamesArePercentEncodedInTheAddress) {
    Promo p;
    p.promote(CrossPromoAdType::BannerTop, true, game("my banner#1.png"));
    p.h.runFor(0.5f);
    ASSERT_EQ(p.gets().size(), 1u);
    EXPECT_EQ(p.gets()[0], kImages + "my%20banner%231.png");
}

TEST(CrossPromo, StoreLinkOnlyForAPackageId) {
    struct Case {
        const char* bundle;
        bool opens;
    };
    const Case cases[] = {{"com.studio.game", true}, {"a.b_2", true},      {"com", false},
                          {"com..game", false},      {"1com.game", false}, {"com.game/x", false},
                          {"com.game&x=1", false},   {"", false}};
    Promo p;
    auto& platform = p.h.tw.world().service<engine::Platform>();
    p.hub().ItemClicked();  // no promoted game
    EXPECT_TRUE(platform.openedUrls().empty());
    for (const Case& c : cases) {
        const size_t before = platform.openedUrls().size();
        CrossPromoGame g = game();
        g.Bundle = c.bundle;
        p.hub().Games = std::vector<CrossPromoGame>{g};
        p.hub().ItemClicked();
        EXPECT_EQ(platform.openedUrls().size() - before, c.opens ? 1u : 0u) << c.bundle;
    }
}

TEST(CrossPromo, ABannerCanvasMadeLaterGetsTheBannerAndASecondRemovesItself) {
    Promo p;
    p.replies[kImages + "banner.png"] = {200, pngBytes(), ""};
    engine::Object* old = p.banner();
    p.hub().bannerCanvas.reset();
    old->setName("Gone");
    p.promote(CrossPromoAdType::BannerCenter, true, game());
    p.h.runFor(7.0f);  // picture, 4 s, then tries every 2 s
    engine::Object* late = p.h.tw.scene().createObject("TKCrossPromoBannerCanvas");
    late->createChild("BannerCenter")->addComponent<engine::TextureImage>();
    late->findChild("BannerCenter")->setActive(false);
    p.h.runFor(2.1f);
    EXPECT_EQ(p.hub().bannerCanvas.get(), late);
    EXPECT_TRUE(late->findChild("BannerCenter")->activeSelf());

    engine::Handle<engine::Object> second(p.h.tw.scene().createObject("Second"));
    second->addComponent<TKCrossPromoBannerCanvasScript>();
    p.h.tw.step();
    EXPECT_FALSE(second) << "the first canvas keeps the banner";
    EXPECT_EQ(p.hub().bannerCanvas.get(), late);
}
