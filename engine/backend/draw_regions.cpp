// Regions: where a recorded piece lands, whether a region's clip may cut it, and painting the
// recorded frame whole or inside one damaged region.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backend/draw_parts.h"
#include "engine/backend/sdl_draw.h"

namespace engine {
using namespace draw_parts;

SdlDrawer::Placement SdlDrawer::place(const Piece& p) const {
    Placement at;
    const Vec2 tl = canvasToTarget({p.rect.x, p.rect.y + p.rect.height}, target_, canvas_);
    const Vec2 br = canvasToTarget({p.rect.x + p.rect.width, p.rect.y}, target_, canvas_);
    at.dst = {tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    if (p.wholePixels)
        at.dst = {std::round(tl.x), std::round(tl.y), std::round(br.x) - std::round(tl.x),
                  std::round(br.y) - std::round(tl.y)};
    at.src = {static_cast<int>(std::lround(p.u0 * p.texW)),
              static_cast<int>(std::lround(p.v0 * p.texH)),
              std::max(1, static_cast<int>(std::lround((p.u1 - p.u0) * p.texW))),
              std::max(1, static_cast<int>(std::lround((p.v1 - p.v0) * p.texH)))};
    return at;
}

// A scaled copy cut by a clip lands a pixel apart from an uncut one, so a region touching it
// takes it in whole. A plain copy on whole pixels, each axis either 1:1 or stretched from a
// single texel, comes out the same however it is cut: the parts of rounded shapes, painted
// pictures and texts need not drag a whole panel into every redraw. So does every copy the
// software renderer draws from a prepared one.
bool SdlDrawer::clipSafe(const Piece& p) const {
    if (p.turns && !p.turns->empty()) return false;
    const Placement at = place(p);
    if (software_ && p.texture && sources_.count(p.texture) && preparable(at.dst)) return true;
    if (!p.wholePixels || p.flipX || p.flipY) return false;
    auto axisSafe = [](int texels, float px) {
        return texels == 1 || std::fabs(texels - px) < 0.01f;
    };
    return axisSafe(at.src.w, at.dst.w) && axisSafe(at.src.h, at.dst.h);
}
bool SdlDrawer::drawIfChanged(World& world) {
    ++frame_;
    PixelTarget pixels(*this);
    // One walk records what the frame draws; only what differs from the last frame is drawn
    // again, which spares the renderer filling every pixel of a mostly still screen.
    damage_.begin();
    recordFrame(world);
    if (frameHash_ != frameSignature_) {
        frameSignature_ = frameHash_;
        damage_.reset();
    }
    const SDL_Rect whole{0, 0, static_cast<int>(std::lround(target_.x)),
                         static_cast<int>(std::lround(target_.y))};
    const std::vector<SDL_Rect>& regions = damage_.finish(whole);
    if (!regions.empty() && !keepsPixels_) paintRecorded(nullptr);
    if (!regions.empty() && keepsPixels_)
        for (const SDL_Rect& r : regions) paintRecorded(&r);
    evictStale();
    return !regions.empty();
}
void SdlDrawer::paintRecorded(const SDL_Rect* region) {
    region_ = region;
    const SDL_Color bg = toSdl(background);
    if (region) {
        SDL_RenderSetClipRect(renderer_, region);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        // Larger than the clip: a scaled fill and a scaled clip round their edges apart, and a
        // pixel left unfilled would take the pieces over it blended twice.
        const SDL_Rect over{region->x - 4, region->y - 4, region->w + 8, region->h + 8};
        SDL_RenderFillRect(renderer_, &over);
    } else {
        // Black bars outside the canvas, the background inside it.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        const SDL_FRect all{0, 0, target_.x, target_.y};
        SDL_RenderFillRectF(renderer_, &all);
    }
    // The clip last set, so runs of pieces under one clip set it once.
    bool clipped = region != nullptr;
    SDL_Rect clipNow = region ? *region : SDL_Rect{};
    for (const Op& op : ops_) {
        if (region && !SDL_HasIntersection(&op.bounds, region)) continue;
        SDL_Rect clip{};
        const bool clip1 = op.clipped || region;
        if (op.clipped && region) {
            if (!SDL_IntersectRect(&op.clip, region, &clip)) continue;
        } else if (op.clipped) {
            clip = op.clip;
        } else if (region) {
            clip = *region;
        }
        if (clip1 != clipped || (clip1 && !SDL_RectEquals(&clip, &clipNow))) {
            SDL_RenderSetClipRect(renderer_, clip1 ? &clip : nullptr);
            clipped = clip1;
            clipNow = clip;
        }
        paintOp(op);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    region_ = nullptr;
}
}  // namespace engine
