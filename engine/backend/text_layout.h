#pragma once
// Fits a text to its box: breaks lines at spaces and steps the size down until the lines fit.
// Results are kept per text, size and box, so a still label is measured once, not every frame.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextFit {
    int px = 0;                 // the font size chosen
    std::string lines;          // the text with its line breaks, drawn as it stands
    int width = 0, height = 0;  // the lines' extent at that size
};

class TextLayouter {
  public:
    // Opens the font of a pixel size (null when there is none).
    using FontOf = std::function<TTF_Font*(int px, bool bold)>;
    explicit TextLayouter(FontOf font) : font_(std::move(font)) {}

    // The largest size from maxPx down to minPx whose lines fit boxW x boxH pixels (minPx when
    // none does). Lines break at spaces and at the text's own line ends; a word wider than the
    // box stays whole on its line.
    const TextFit& fit(const std::string& text, bool bold, int maxPx, int minPx, int boxW, int boxH,
                       std::int64_t frame);
    // Forgets layouts unused for more than `frames` frames.
    void evict(std::int64_t frame, std::int64_t frames);
    size_t size() const { return cache_.size(); }

  private:
    struct Entry {
        TextFit fit;
        std::int64_t lastUsed = 0;
    };
    TextFit layout(const std::string& text, bool bold, int px, int boxW);
    FontOf font_;
    std::unordered_map<std::string, Entry> cache_;
};

}  // namespace engine
