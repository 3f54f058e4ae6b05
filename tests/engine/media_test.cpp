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

// Makes the test's own picture files, so none have to be stored with the tests. One flat colour
// keeps even the pictures at the cap small and gives all pixels the same value to compare with.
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
    // The stream is still open here, which POSIX allows. The bytes have already been copied.
    fs::remove(file);
    return bytes;
}

// Writes straight into memory, with no file between.
std::vector<std::uint8_t> bmp(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    // The buffer has to be large enough beforehand, as SDL cannot grow it. BMP rows are padded to
    // 4 bytes, so a picture 1 wide needs 4 bytes a row, which 4 a pixel covers, and the extra 1024
    // hold the headers.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4 + 1024);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The final 0 keeps the stream open, because its position is needed on the next line to learn
    // how much was written.
    SDL_SaveBMP_RW(s, rw, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. The term 0u - (c & 1) is all ones when
// the low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
void putBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

TEST(DecodedPicture, SidesAboveTheCapAreRefusedFromTheHeader) {
    // The sizes below follow this constant, but the expected message spells out 4096, so a new cap
    // means changing both.
    const int cap = engine::kMaxPictureSide;
    struct Case {
        const char* kind;
        std::vector<std::uint8_t> bytes;
        bool ok;
    };
    // Each kind is tried at the cap and one above it. The other side stays at 1 or 2, so even the
    // largest picture takes little memory.
    const std::vector<Case> cases = {
        {"png at the cap", encoded(cap, 2, false), true},
        {"png too wide", encoded(cap + 1, 2, false), false},
        {"png too tall", encoded(2, cap + 1, false), false},
        {"jpeg at the cap", encoded(2, cap, true), true},
        {"jpeg too wide", encoded(cap + 1, 2, true), false},
        {"bmp at the cap", bmp(cap, 1), true},
        {"bmp too tall", bmp(1, cap + 1), false},
    };
    for (const Case& c : cases) {
        std::string why;
        engine::SpriteRef s = engine::decodePicture(c.bytes, "promo", &why);
        EXPECT_EQ(static_cast<bool>(s), c.ok) << c.kind << ": " << why;
        if (!c.ok) {
            EXPECT_NE(why.find("more than 4096 a side"), std::string::npos) << why;
        }
    }

    // A few bytes whose header claims 20000x20000: refused without a decode.
    auto png = encoded(4, 4, false);
    // A PNG opens with an 8-byte signature, then the length and the type of its first chunk. That
    // puts the width at byte 16 and the height at byte 20.
    putBe32(&png[16], 20000);
    putBe32(&png[20], 20000);
    // The checksum covers the chunk's type and its 13 bytes of data, 17 from byte 12 on. It has to
    // be worked out after both sides are written, or it would belong to the old header.
    putBe32(&png[29], crc32(&png[12], 17));
    const auto size = engine::pictureSize(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 20000u);
    EXPECT_EQ(size->height, 20000u);
    std::string why;
    EXPECT_FALSE(engine::decodePicture(png, "promo", &why));
    // Naming the size shows that the picture was refused for its sides and not because its pixel
    // data does not match.
    EXPECT_NE(why.find("20000x20000"), std::string::npos) << why;
}

TEST(DecodedPicture, HeaderSizesOfTheOtherKinds) {
    // A GIF's first image may reach past its logical screen: the larger extent counts.
    const std::vector<std::uint8_t> gif = {
        'G',  'I', 'F',  '8',  '9', 'a',  10,   0, 10, 0, 0,
        0,    0,   0x21, 0xF9, 4,   0,    0,    0, 0,  0,  // an extension
        0x2C, 5,   0,    0,    0,   0x20, 0x4E, 3, 0,  0};
    // WebP, lossless: 14-bit sides less one after the signature byte.
    std::vector<std::uint8_t> webp = {'R', 'I', 'F', 'F', 0,   0, 0, 0, 'W', 'E', 'B',
                                      'P', 'V', 'P', '8', 'L', 0, 0, 0, 0,   0x2F};
    // Width and height share one 32-bit number, lowest byte first, each stored less one: 5999 in
    // the low 14 bits and 6 in the next 14.
    const std::uint32_t bits = (6000 - 1) | ((7 - 1) << 14);
    for (int i = 0; i < 4; ++i) webp.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    webp.resize(30, 0);
    struct Case {
        const char* kind;
        std::vector<std::uint8_t> bytes;
        std::uint32_t width, height;
    };
    // The GIF's image starts at 5 and is 0x4E20, or 20000, wide, so it reaches 20005 and outgrows
    // the screen's 10. It is only 3 high, so there the screen's 10 counts.
    for (const Case& c : {Case{"gif", gif, 20005, 10}, Case{"webp", webp, 6000, 7}}) {
        const auto size = engine::pictureSize(c.bytes);
        ASSERT_TRUE(size) << c.kind;
        EXPECT_EQ(size->width, c.width) << c.kind;
        EXPECT_EQ(size->height, c.height) << c.kind;
        EXPECT_FALSE(engine::decodePicture(c.bytes, "promo")) << c.kind;
    }
    // A kind whose size cannot be read first is not decoded.
    const std::vector<std::uint8_t> pbm = {'P', '4', '\n', '8', ' ', '1', '\n', 0xFF};
    // These bytes are a complete bitmap of 8 by 1, so it is the kind that is turned down and not
    // damaged data.
    EXPECT_FALSE(engine::pictureSize(pbm));
    std::string why;
    EXPECT_FALSE(engine::decodePicture(pbm, "promo", &why));
    EXPECT_NE(why.find("known kind"), std::string::npos) << why;
}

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
        // JPEG does not keep colours exactly, hence the margin of 8. Pixels are four bytes each,
        // so index 1 is green and index 3 alpha, which must be full even for JPEG, a format
        // without alpha.
        EXPECT_NEAR((*a->pixels)[1], 200, 8) << "green of the first pixel";
        EXPECT_EQ((*a->pixels)[3], 255);
        engine::SpriteRef b = engine::decodePicture(bytes, "promo");
        EXPECT_NE(a->pictureId, b->pictureId) << "each decode is its own picture";
    }
}

TEST(DecodedPicture, BytesThatAreNoPictureGiveNothing) {
    auto png = encoded(4, 4, false);
    // Nothing at all, a few letters, and a PNG cut after 20 bytes, which still has its signature
    // and width but ends just before the height.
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
    // The stream lives only within its own block, so the bytes are written and the file closed
    // before the player looks at it.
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
    // Holds a reference to the world's log, so plays made later show up in it without asking
    // again.
    auto& log = tw.world().service<engine::VideoLog>();

    // No path, a path with no file, and a file with no bytes. Each must be refused without leaving
    // an entry in the log.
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
    // The placeholder is a child of the player's own object and is found by name, so it can be
    // looked for again once the play has ended.
    engine::Object* card = player->object()->findChild(engine::VideoPlayer::kPlaceholderName);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(
        card->findChild("Text_Title")->getComponent<engine::Text>()->text.find("Orchard Dash"),
        std::string::npos);

    tw.run(2.2f);
    EXPECT_FALSE(player->isPlaying()) << "a play lasts its length";
    // One more step before looking, so the card need not vanish in the very frame in which the
    // play ends.
    tw.step();
    EXPECT_EQ(player->object()->findChild(engine::VideoPlayer::kPlaceholderName), nullptr);

    player->Play();
    player->object()->setActive(false);
    EXPECT_FALSE(player->isPlaying()) << "disabling stops it";
    fs::remove(file);
    fs::remove(empty);
}
