// Pictures decoded from bytes and the video player stand-in.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/picture.h"
#include "engine/ui.h"
#include "engine/video.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> encoded(int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    const fs::path file = fs::temp_directory_path() / (jpeg ? "media-test.jpg" : "media-test.png");
    if (jpeg)
        IMG_SaveJPG(s, file.c_str(), 90);
    else
        IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(file);
    return bytes;
}

}  // namespace

TEST(DecodedPicture, PngAndJpegBecomeSpritesWithTheirPixels) {
    for (bool jpeg : {false, true}) {
        const auto bytes = encoded(6, 3, jpeg);
        std::string why;
        engine::SpriteRef a = engine::decodePicture(bytes, "promo", &why);
        ASSERT_TRUE(a) << why;
        EXPECT_EQ(a->width, 6);
        EXPECT_EQ(a->height, 3);
        ASSERT_TRUE(a->pixels);
        ASSERT_EQ(a->pixels->size(), 6u * 3u * 4u);
        EXPECT_NEAR((*a->pixels)[1], 200, 8) << "green of the first pixel";
        EXPECT_EQ((*a->pixels)[3], 255);
        engine::SpriteRef b = engine::decodePicture(bytes, "promo");
        EXPECT_NE(a->pictureId, b->pictureId) << "each decode is its own picture";
    }
}

TEST(DecodedPicture, BytesThatAreNoPictureGiveNothing) {
    auto png = encoded(4, 4, false);
    const std::vector<std::vector<std::uint8_t>> bad = {
        {}, {'n', 'o', 't'}, std::vector<std::uint8_t>(png.begin(), png.begin() + 20)};
    for (const auto& bytes : bad) {
        std::string why;
        EXPECT_FALSE(engine::decodePicture(bytes, "x", &why)) << bytes.size();
        EXPECT_FALSE(why.empty());
    }
}

TEST(VideoPlayer, PlaysOnlyAnExistingFileAndShowsItsPlaceholderWhilePlaying) {
    TestWorld tw;
    const fs::path file = fs::temp_directory_path() / "media-test-video.mp4";
    { std::ofstream(file) << "bytes"; }
    const fs::path empty = fs::temp_directory_path() / "media-test-empty.mp4";
    { std::ofstream{empty}; }
    engine::VideoPlayer* player = nullptr;
    tw.load([&](engine::Scene& s) {
        player = s.createObject("Player")->addComponent<engine::VideoPlayer>();
    });
    player->title = "Orchard Dash";
    player->length = 2;
    auto& log = tw.world().service<engine::VideoLog>();

    for (const fs::path& missing : {fs::path(), fs::temp_directory_path() / "none.mp4", empty}) {
        player->url = missing.string();
        EXPECT_FALSE(player->Play()) << missing;
        EXPECT_FALSE(player->isPlaying());
    }
    EXPECT_TRUE(log.played.empty());

    player->url = file.string();
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(log.played, std::vector<std::string>{file.string()});
    engine::Object* card = player->object()->findChild(engine::VideoPlayer::kPlaceholderName);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(
        card->findChild("Text_Title")->getComponent<engine::Text>()->text.find("Orchard Dash"),
        std::string::npos);

    tw.run(2.2f);
    EXPECT_FALSE(player->isPlaying()) << "a play lasts its length";
    tw.step();
    EXPECT_EQ(player->object()->findChild(engine::VideoPlayer::kPlaceholderName), nullptr);

    player->Play();
    player->object()->setActive(false);
    EXPECT_FALSE(player->isPlaying()) << "disabling stops it";
    fs::remove(file);
    fs::remove(empty);
}
