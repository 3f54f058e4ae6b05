#pragma once
// Which parts of the target changed between two drawn frames. Every piece a frame draws is
// recorded with a key naming who drew it, a signature of everything that decides its pixels and
// its bounds in target pixels; comparing two frames' records gives the regions to draw again:
// a piece that appeared, went, changed or moved in the draw order marks its old and new bounds.
// Nothing about the drawables themselves is known here, so any drawable kind is covered.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class DamageTracker {
  public:
    // Regions are merged down to at most this many (each costs a pass over the frame's pieces).
    static constexpr size_t kMaxRegions = 12;

    // Starts recording a frame.
    void begin();
    // A piece of the frame being recorded, in draw order. Keys are unique within a frame.
    // `whole`: the piece must be drawn whole or not at all (a scaled copy of a texture comes
    // out a pixel different when a clip cuts it), so a region that touches it takes it in.
    void add(std::uint64_t key, std::uint64_t signature, const SDL_Rect& bounds,
             bool whole = false);
    // Ends the frame: the regions that differ from the previous frame, inside `target`. After
    // reset() (or on the first frame) the whole target. The frame becomes the previous one.
    const std::vector<SDL_Rect>& finish(const SDL_Rect& target);
    // The next finish() marks the whole target (the picture under it is unknown).
    void reset() { havePrevious_ = false; }

    const std::vector<SDL_Rect>& regions() const { return regions_; }
    size_t recordCount() const { return current_.size(); }

  private:
    struct Record {
        std::uint64_t key, signature;
        SDL_Rect bounds;
        bool whole;
    };
    void mark(const SDL_Rect& r);
    void merge(const SDL_Rect& target);
    bool takeInWholePieces(SDL_Rect& region) const;

    std::vector<Record> previous_, current_;
    std::unordered_map<std::uint64_t, size_t> previousIndex_;  // key -> index in previous_
    std::vector<char> matched_;
    std::vector<size_t> whole_;  // current_ pieces drawn whole or not at all
    std::vector<SDL_Rect> regions_;
    bool havePrevious_ = false;
};

// Mixes bytes into an FNV-1a signature.
inline std::uint64_t mixSignature(std::uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}
constexpr std::uint64_t kSignatureSeed = 14695981039346656037ull;

}  // namespace engine
