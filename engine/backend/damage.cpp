#include "engine/backend/damage.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Scaled and filtered copies may touch a pixel beyond their rounded bounds.
constexpr int kMargin = 2;
// Two regions closer than this are drawn as one: a walk of the scene costs more than the
// pixels between them.
constexpr std::int64_t kMergeSlackPx = 48 * 48;

std::int64_t area(const SDL_Rect& r) {
    return static_cast<std::int64_t>(r.w) * r.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// What drawing the two as one region costs beyond drawing them apart.
std::int64_t growth(const SDL_Rect& a, const SDL_Rect& b) {
    return area(unite(a, b)) - area(a) - area(b);
}

}  // namespace

void DamageTracker::begin() {
    current_.clear();
}

void DamageTracker::add(std::uint64_t key, std::uint64_t signature, const SDL_Rect& bounds,
                        bool whole) {
    current_.push_back({key, signature, bounds, whole});
}

void DamageTracker::mark(const SDL_Rect& bounds) {
    if (bounds.w <= 0 || bounds.h <= 0) return;
    SDL_Rect r{bounds.x - kMargin, bounds.y - kMargin, bounds.w + 2 * kMargin,
               bounds.h + 2 * kMargin};
    // Fold it into a region it overlaps or nearly touches, then fold on while that grows.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < regions_.size(); ++i) {
            if (growth(regions_[i], r) > kMergeSlackPx) continue;
            r = unite(regions_[i], r);
            regions_[i] = regions_.back();
            regions_.pop_back();
            again = true;
            break;
        }
    }
    regions_.push_back(r);
}

// Grows the region until every whole piece it touches lies inside it; true when it grew.
bool DamageTracker::takeInWholePieces(SDL_Rect& region) const {
    bool grew = false;
    for (bool again = true; again;) {
        again = false;
        for (const size_t i : whole_) {
            const Record& c = current_[i];
            const SDL_Rect b{c.bounds.x - kMargin, c.bounds.y - kMargin, c.bounds.w + 2 * kMargin,
                             c.bounds.h + 2 * kMargin};
            if (!SDL_HasIntersection(&region, &c.bounds)) continue;
            SDL_Rect u = unite(region, b);
            if (SDL_RectEquals(&u, &region)) continue;
            region = u;
            again = grew = true;
        }
    }
    return grew;
}

void DamageTracker::merge(const SDL_Rect& target) {
    whole_.clear();
    for (size_t i = 0; i < current_.size(); ++i)
        if (current_[i].whole && current_[i].bounds.w > 0 && current_[i].bounds.h > 0)
            whole_.push_back(i);
    // The edges of the target are included with the margin: a scaled target rounds them.
    const SDL_Rect around{target.x - kMargin, target.y - kMargin, target.w + 2 * kMargin,
                          target.h + 2 * kMargin};
    std::vector<SDL_Rect> kept;
    for (SDL_Rect r : regions_) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&r, &around, &in)) continue;
        takeInWholePieces(in);
        kept.push_back(in);
    }
    regions_.swap(kept);
    while (regions_.size() > kMaxRegions) {
        size_t bi = 0, bj = 1;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (size_t i = 0; i < regions_.size(); ++i)
            for (size_t j = i + 1; j < regions_.size(); ++j)
                if (const std::int64_t g = growth(regions_[i], regions_[j]); g < best) {
                    best = g;
                    bi = i;
                    bj = j;
                }
        regions_[bi] = unite(regions_[bi], regions_[bj]);
        takeInWholePieces(regions_[bi]);
        regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

const std::vector<SDL_Rect>& DamageTracker::finish(const SDL_Rect& target) {
    regions_.clear();
    if (!havePrevious_) {
        if (target.w > 0 && target.h > 0)
            regions_.push_back({target.x - kMargin, target.y - kMargin, target.w + 2 * kMargin,
                                target.h + 2 * kMargin});
    } else {
        // Most frames draw the same pieces in the same order: each is looked for where the
        // last match leaves off, and the index by key is built only when that misses.
        bool indexed = false;
        auto find = [&](std::uint64_t key, size_t next) -> size_t {
            if (next < previous_.size() && previous_[next].key == key) return next;
            if (!indexed) {
                previousIndex_.clear();
                previousIndex_.reserve(previous_.size());
                for (size_t i = 0; i < previous_.size(); ++i)
                    previousIndex_.emplace(previous_[i].key, i);
                indexed = true;
            }
            const auto it = previousIndex_.find(key);
            return it == previousIndex_.end() ? previous_.size() : it->second;
        };
        matched_.assign(previous_.size(), 0);
        // A piece drawn earlier in the previous frame than one drawn before it now has moved
        // in the draw order; where the two overlap lies inside its bounds.
        size_t highest = 0, next = 0;
        bool any = false;
        for (const Record& c : current_) {
            const size_t at = find(c.key, next);
            if (at == previous_.size()) {
                mark(c.bounds);
                continue;
            }
            next = at + 1;
            const Record& p = previous_[at];
            matched_[at] = 1;
            if (p.signature != c.signature || !SDL_RectEquals(&p.bounds, &c.bounds)) {
                mark(p.bounds);
                mark(c.bounds);
            } else if (any && at < highest) {
                mark(c.bounds);
            }
            if (!any || at > highest) highest = at;
            any = true;
        }
        for (size_t i = 0; i < previous_.size(); ++i)
            if (!matched_[i]) mark(previous_[i].bounds);
        merge(target);
    }
    previous_.swap(current_);
    current_.clear();
    havePrevious_ = true;
    return regions_;
}

}  // namespace engine
