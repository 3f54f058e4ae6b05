// Seeded mutations of small pictures of every kind the header reader knows, fed to the decoder
// for a fixed time budget. A picture that decodes must never be larger than its header said, nor
// than the cap: otherwise a header could pass the check and the decode still take gigabytes.
//
//     picture_fuzz [--seconds S] [--seed N]
#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/picture.h"

namespace {

constexpr int kCap = 64;  // small, so mutated sizes land on both sides of it

std::vector<std::uint8_t> saved(SDL_Surface* s, int kind) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s->w) * s->h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (kind == 0) IMG_SavePNG_RW(s, rw, 0);
    if (kind == 1) IMG_SaveJPG_RW(s, rw, 0, 80);
    if (kind == 2) SDL_SaveBMP_RW(s, rw, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    return bytes;
}

std::vector<std::vector<std::uint8_t>> corpus() {
    std::vector<std::vector<std::uint8_t>> out;
    for (int side : {3, kCap - 1, kCap, kCap + 1, 80}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, 5, 24, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 40, side));
        for (int kind = 0; kind < 3; ++kind) out.push_back(saved(s, kind));
        SDL_FreeSurface(s);
    }
    // A GIF: a 4x4 screen holding one 2x2 image of a two-colour table.
    out.push_back({'G', 'I',  'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0, 0,    0,    0, 255, 255,
                   255, 0x2C, 1,   0,   1,   0,   2, 0, 2, 0, 0,    2, 2, 0x44, 0x01, 0, 0x3B});
    return out;
}

std::vector<std::uint8_t> mutate(std::vector<std::uint8_t> b, std::mt19937_64& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits && !b.empty(); ++i) {
        // Mostly the first bytes, where the sizes are.
        const std::size_t limit = rng() % 3 ? std::min<std::size_t>(b.size(), 40) : b.size();
        const std::size_t at = rng() % limit;
        switch (rng() % 4) {
            case 0:
                b[at] = static_cast<std::uint8_t>(rng());
                break;
            case 1:
                b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 2:
                b.resize(at + 1);
                break;
            default:
                b[at] = rng() % 2 ? 0xFF : 0x00;
                break;
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    std::uint64_t seed = 20270103;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    const auto inputs = corpus();
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0, decoded = 0;
    for (const auto& in : inputs) {
        if (!engine::pictureSize(in)) {
            std::fprintf(stderr, "picture_fuzz: a corpus picture of %zu bytes has no size\n",
                         in.size());
            return 1;
        }
    }
    // The image library reports every broken input on standard error: keep only this program's
    // own lines.
    const int err = ::dup(2);
    if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 2), ::close(null);
    FILE* report = ::fdopen(err, "w");
    while (std::chrono::steady_clock::now() < end) {
        const auto input = mutate(inputs[rng() % inputs.size()], rng);
        ++runs;
        const auto size = engine::pictureSize(input);
        engine::SpriteRef s = engine::decodePicture(input, "fuzz", nullptr, kCap);
        if (!s) continue;
        ++decoded;
        const bool fits = size && s->width <= kCap && s->height <= kCap &&
                          static_cast<std::uint32_t>(s->width) <= size->width &&
                          static_cast<std::uint32_t>(s->height) <= size->height;
        if (!fits) {
            std::fprintf(report, "picture_fuzz: decoded %dx%d, header said %ux%u (seed %llu)\n",
                         s->width, s->height, size ? size->width : 0, size ? size->height : 0,
                         static_cast<unsigned long long>(seed));
            return 1;
        }
    }
    std::printf("picture_fuzz: %ld pictures in %.0f s (seed %llu), %ld decoded\n", runs, seconds,
                static_cast<unsigned long long>(seed), decoded);
    return 0;
}
