/*
 * Breaks text into lines greedily and searches for the largest font size whose lines fit a box.
 * fit() looks in a cache first and calls layout() for a few sizes on a miss; each use stamps the
 * entry with the frame number. evict() uses that stamp to drop old entries, so the caller has to
 * pass both the same frame count.
 */
#include "engine/backend/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// An empty string or a failed measurement counts as width 0.
int widthOf(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Always returns at least one part, and neighbouring separators give empty parts: "a\n\nb" becomes
// "a", "" and "b", which keeps blank lines.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

TextFit TextLayouter::layout(const std::string& text, bool bold, int px, int boxW) {
    TextFit out;
    out.px = px;
    TTF_Font* f = font_(px, bold);
    if (!f) {
        // Without a font the text stays unbroken with width and height 0, so fit() accepts it at
        // the first size tried for any box that is not negative.
        out.lines = text;
        return out;
    }
    int count = 0;
    for (const std::string& paragraph : split(text, '\n')) {
        std::string line;
        auto flush = [&] {
            out.width = std::max(out.width, widthOf(f, line));
            // The line break goes before every line but the first, so the result has none at its
            // end.
            if (count++) out.lines += '\n';
            out.lines += line;
            line.clear();
        };
        for (const std::string& word : split(paragraph, ' ')) {
            // Runs of spaces shrink to one, and those at the start or end of a paragraph vanish.
            if (word.empty() && !line.empty()) continue;
            const std::string longer = line.empty() ? word : line + ' ' + word;
            // The check for an empty line lets an overlong word stand alone instead of flushing an
            // empty line before it.
            if (!line.empty() && widthOf(f, longer) > boxW)
                flush(), line = word;
            else
                line = longer;
        }
        flush();
    }
    out.height = count * TTF_FontLineSkip(f);
    return out;
}

// The reference points into the cache and stays valid when other texts are added, but not after
// evict() removes its entry.
const TextFit& TextLayouter::fit(const std::string& text, bool bold, int maxPx, int minPx, int boxW,
                                 int boxH, std::int64_t frame) {
    // Gives 1 <= minPx <= maxPx for any input; a maxPx of 10 with a minPx of 20 makes both 10.
    minPx = std::clamp(minPx, 1, std::max(maxPx, 1));
    maxPx = std::max(maxPx, minPx);
    // The text comes last, so digits or commas in it cannot be mistaken for the numbers before it.
    std::string key = std::to_string(maxPx) + "," + std::to_string(minPx) + "," +
                      std::to_string(boxW) + "x" + std::to_string(boxH) + (bold ? "b|" : "r|") +
                      text;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        auto fits = [&](const TextFit& t) { return t.width <= boxW && t.height <= boxH; };
        TextFit best = layout(text, bold, maxPx, boxW);
        if (!fits(best) && minPx < maxPx) {
            // The largest size that fits, by halving the range.
            TextFit smallest = layout(text, bold, minPx, boxW);
            best = smallest;
            int lo = minPx, hi = maxPx;  // lo is taken (or the floor), hi does not fit
            if (fits(smallest))
                while (hi - lo > 1) {
                    // If 22 is the largest fit between 10 and 40, the sizes tried are 25, 17, 21,
                    // 23 and 22. The halving assumes that a size above one that is too large does
                    // not fit either.
                    const int mid = (lo + hi) / 2;
                    TextFit t = layout(text, bold, mid, boxW);
                    if (fits(t))
                        lo = mid, best = std::move(t);
                    else
                        hi = mid;
                }
        }
        it = cache_.emplace(std::move(key), Entry{std::move(best), frame}).first;
    }
    it->second.lastUsed = frame;
    return it->second.fit;
}

void TextLayouter::evict(std::int64_t frame, std::int64_t frames) {
    // With frames = 60, an entry last used in frame 10 goes at frame 71. erase() returns the next
    // iterator, so only the other branch advances.
    for (auto it = cache_.begin(); it != cache_.end();)
        if (frame - it->second.lastUsed > frames)
            it = cache_.erase(it);
        else
            ++it;
}

}  // namespace engine
