// Recording: one walk of the draw order a frame turns every graphic into pieces, each with its
// key, signature and bounds for the damage tracker and an operation to paint it later.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/backend/draw_parts.h"
#include "engine/backend/sdl_draw.h"
#include "engine/effect_art.h"
#include "engine/effects.h"
#include "engine/input.h"
#include "engine/world.h"

namespace engine {
using namespace draw_parts;

// Folds raw bytes into the running hash_, so the result depends on byte order and on everything
// mixed before. Callers reset hash_ to kSignatureSeed before starting a new signature.
void SdlDrawer::mix(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash_ = (hash_ ^ b[i]) * 1099511628211ull;  // FNV-1a
}

// Covers what makes a piece look different: texture, place, part shown, colour, flips and turns.
// The texture counts by its pointer, not by its pixels. Numbers go in through packed local arrays,
// so no padding bytes reach the hash.
void SdlDrawer::mixPiece(const Piece& p) {
    mix(&p.texture, sizeof p.texture);
    const float f[] = {p.rect.x, p.rect.y, p.rect.width, p.rect.height, p.u0, p.v0, p.u1, p.v1};
    mix(f, sizeof f);
    mix(&p.color, sizeof p.color);
    const bool flips[] = {p.flipX, p.flipY};
    mix(flips, sizeof flips);
    if (p.turns)
        for (const Turn& t : *p.turns) {
            const float v[] = {t.pivot.x, t.pivot.y, t.radians};
            mix(v, sizeof v);
        }
}
// Works on the caller's copy. Both looks can apply to one piece, the held shade first, so the grey
// below is made from the already darkened colour.
void SdlDrawer::applyLook(Piece& p) const {
    if (look_.held) {
        const float k = shapes::kHeldScale;
        // Shrinks about look_.centre rather than the piece's own centre, so all the pieces under
        // one look move together and keep their layout.
        p.rect = {look_.centre.x + (p.rect.x - look_.centre.x) * k,
                  look_.centre.y + (p.rect.y - look_.centre.y) * k, p.rect.width * k,
                  p.rect.height * k};
        p.color.r = static_cast<Uint8>(p.color.r * shapes::kHeldShade);
        p.color.g = static_cast<Uint8>(p.color.g * shapes::kHeldShade);
        p.color.b = static_cast<Uint8>(p.color.b * shapes::kHeldShade);
    }
    if (look_.disabled) {
        // Greyed and faded, keeping a little of its colour.
        const int grey = (p.color.r * 3 + p.color.g * 6 + p.color.b) / 10;
        // Three parts grey to one part colour. For (200, 100, 50) the grey is (600 + 600 + 50) /
        // 10 = 125, which gives (143, 118, 106); an alpha of 255 becomes 178.
        p.color.r = static_cast<Uint8>((grey * 3 + p.color.r) / 4);
        p.color.g = static_cast<Uint8>((grey * 3 + p.color.g) / 4);
        p.color.b = static_cast<Uint8>((grey * 3 + p.color.b) / 4);
        p.color.a = static_cast<Uint8>(p.color.a * 0.7f);
    }
}

// Entry point for plain pieces, which get the current look here. A caller that has already applied
// the look must not come through here, or the piece would shrink and darken twice.
void SdlDrawer::recordPiece(const Piece& p) {
    if (look_.plain()) return recordPieceAsIs(p);
    Piece q = p;
    applyLook(q);
    recordPieceAsIs(q);
}

void SdlDrawer::recordPieceAsIs(const Piece& p) {
    // Empty, non-finite or fully transparent pieces leave no operation and take no piece index.
    if (!finiteRect(p.rect) || p.color.a == 0) return;
    ++drawn_;
    hash_ = kSignatureSeed;
    mixPiece(p);
    // A textured piece that a region's clip could visibly alter is marked to be redrawn whole;
    // untextured ones may be cut anywhere.
    record(p, -1, p.texture != nullptr && !clipSafe(p));
}
// Expects hash_ to hold the piece's finished signature already, with the look applied. It adds the
// clip, reports the piece to the damage tracker and queues the operation, so ops_ ends up in paint
// order.
void SdlDrawer::record(const Piece& p, float amount, bool whole) {
    const SDL_Rect bounds = pieceBounds(p);
    SDL_Rect shown = bounds;
    if (recordClipped_) {
        // The clip is part of the signature: a piece that stands still under a moving clip still
        // has to be repainted.
        mix(&recordClip_, sizeof recordClip_);
        // A piece wholly outside its clip is still recorded, with an empty shown area, so its key
        // stays known and the indices after it do not shift.
        if (!SDL_IntersectRect(&bounds, &recordClip_, &shown)) shown = {0, 0, 0, 0};
    }
    // The key says which piece this is from frame to frame (the graphic being drawn and the
    // piece's number within it), while hash_ says what it looks like. Keeping them apart lets a
    // changed piece be matched with its former self.
    std::uint64_t key = mixSignature(kSignatureSeed, &drawing_, sizeof drawing_);
    key = mixSignature(key, &pieceIndex_, sizeof pieceIndex_);
    ++pieceIndex_;
    damage_.add(key, hash_, shown, whole);
    Op& op = ops_.emplace_back();
    op.piece = p;
    // The turns usually live in a local vector of the calling record method, which is gone by
    // painting time. The pointer is dropped and the values are copied into opTurns_.
    op.piece.turns = nullptr;
    op.amount = amount;
    op.clipped = recordClipped_;
    op.clip = recordClip_;
    op.bounds = bounds;
    // An offset rather than a pointer, because opTurns_ may reallocate as later pieces are added.
    // Each turn takes three floats, hence the division by 3 for the count.
    op.turnsAt = static_cast<std::uint32_t>(opTurns_.size());
    if (p.turns)
        for (const Turn& t : *p.turns)
            opTurns_.insert(opTurns_.end(), {t.pivot.x, t.pivot.y, t.radians});
    op.turnsCount = static_cast<std::uint32_t>((opTurns_.size() - op.turnsAt) / 3);
}
// A clockwise pie from twelve o'clock, as a fan of triangles clipped to the rectangle.
void SdlDrawer::recordRadial(const Piece& in, float amount) {
    // Goes to record directly, as recordPiece has no room for the amount, so the look is applied
    // here.
    Piece p = in;
    applyLook(p);
    if (!finiteRect(p.rect) || p.color.a == 0 || amount <= 0) return;
    ++drawn_;
    hash_ = kSignatureSeed;
    mixPiece(p);
    // The amount is not part of the piece, so it is mixed in separately; without it a moving
    // radial fill would keep the same signature and not be redrawn.
    mix(&amount, sizeof amount);
    record(p, amount, p.texture != nullptr);
}
bool SdlDrawer::applyClip(const Object& o) {
    // Sets the clip that record reads for the pieces that follow. Returns false when the clip
    // leaves nothing to show, and the graphic is then skipped; an object without a clip is drawn
    // unclipped.
    const auto clip = clipRect(o);
    if (!clip) {
        clearClip();
        return true;
    }
    if (!(clip->width > 0 && clip->height > 0)) return false;
    // Canvas y grows upwards and target y downwards, so the top-left target corner comes from y +
    // height.
    const Vec2 tl = canvasToTarget({clip->x, clip->y + clip->height}, target_, canvas_);
    const Vec2 br = canvasToTarget({clip->x + clip->width, clip->y}, target_, canvas_);
    // Rounded outwards so that partly covered pixels stay inside: an edge pair of 10.4 and 20.2
    // gives x = 10 and a width of 21 - 10 = 11.
    const SDL_Rect r{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                     static_cast<int>(std::ceil(br.x) - std::floor(tl.x)),
                     static_cast<int>(std::ceil(br.y) - std::floor(tl.y))};
    if (r.w <= 0 || r.h <= 0) return false;
    recordClipped_ = true;
    recordClip_ = r;
    return true;
}

void SdlDrawer::recordImage(const Image& img, float alpha) {
    const Object& o = *img.object();
    Piece p;
    p.rect = worldRect(o);
    p.color = toSdl(img.color, alpha);
    if (img.sprite) p.texture = spriteTexture(*img.sprite, &p.texW, &p.texH);
    p.mirrorBy(o);
    const auto turns = turnsOf(o);
    // Points at the local vector above, which has to outlive every record call made with this
    // piece.
    p.turns = &turns;
    // Fits the picture inside the rectangle about the same centre. A square texture in a 200 by
    // 100 rectangle becomes 100 by 100, moved 50 to the right. This comes before the fill, so the
    // fill is a share of the fitted picture.
    if (img.preserveAspect && p.texture && p.texW > 0 && p.texH > 0 && finiteRect(p.rect)) {
        const float aspect = static_cast<float>(p.texW) / static_cast<float>(p.texH);
        const Vec2 c = p.rect.center();
        if (p.rect.width / p.rect.height > aspect)
            p.rect.width = p.rect.height * aspect;
        else
            p.rect.height = p.rect.width / aspect;
        p.rect.x = c.x - p.rect.width / 2;
        p.rect.y = c.y - p.rect.height / 2;
    }
    if (img.type == Image::Type::Filled) {
        const float f = img.fillAmount();
        if (f <= 0) return;
        switch (img.fillMethod) {
            case Image::FillMethod::Horizontal:  // grows from the left edge (right when mirrored)
                // The rectangle and the texture part shrink together, so the picture is uncovered
                // rather than squeezed. With width 100 and f = 0.25 the piece spans 0 to 25, or 75
                // to 100 when mirrored, and shows u from 0 to 0.25 either way.
                if (p.flipX) p.rect.x += p.rect.width * (1 - f);
                p.rect.width *= f;
                p.u1 = f;
                break;
            case Image::FillMethod::Vertical:  // grows from the bottom edge (top when mirrored)
                if (p.flipY) p.rect.y += p.rect.height * (1 - f);
                p.rect.height *= f;
                // v runs down from the texture's top, so the lowest quarter of the picture is v
                // from 0.75 to 1.
                p.v0 = 1 - f;
                break;
            case Image::FillMethod::Radial:
                // A full circle is just the rectangle, so it falls through to the ordinary path
                // below.
                if (f < 1) return recordRadial(p, f);
                break;
        }
    }
    // Corners and shadow apply only to images without a sprite, since the rounded path puts its
    // own corner texture on the piece.
    if (!img.sprite && (img.cornerRadius > 0 || img.shadow > 0))
        return recordRounded(p, img.cornerRadius, img.shadow);
    recordPiece(p);
}
void SdlDrawer::recordRounded(const Piece& base, float radius, float shadow) {
    if (!finiteRect(base.rect)) return;
    // Canvas units to target pixels, by height. At 1080 over 720 this is 1.5, so a radius of 8
    // becomes 12 pixels.
    const float toPx = target_.y / canvas_.y;
    // Draws one rounded shape as a three by three grid cut from a single small texture: corners at
    // their own size, edges and middle stretched from one texel. Without a corner texture it falls
    // back to a square-cornered piece.
    auto nine = [&](Piece p, int radiusPx, int blurPx) {
        Cached* c = cornerTexture(radiusPx, blurPx);
        if (!c || !c->texture) return recordPiece(p);
        p.texture = c->texture;
        p.texW = c->w;
        p.texH = c->h;
        const Rect r = p.rect;
        // Each corner keeps its size in pixels unless the rectangle is too small for it.
        const float corner = std::min({(radiusPx + blurPx) / toPx, r.width / 2, r.height / 2});
        // Cuts on whole target pixels, so neighbouring pieces neither gap nor overlap.
        const float sx = target_.x / canvas_.x, sy = target_.y / canvas_.y;
        auto snapX = [&](float x) { return std::round(x * sx) / sx; };
        auto snapY = [&](float y) { return std::round(y * sy) / sy; };
        const float xs[4] = {snapX(r.x), snapX(r.x + corner), snapX(r.x + r.width - corner),
                             snapX(r.x + r.width)};
        // Listed from the top down, opposite to canvas y, so that row 0 matches the top of the
        // texture.
        const float ys[4] = {snapY(r.y + r.height), snapY(r.y + r.height - corner),
                             snapY(r.y + corner), snapY(r.y)};
        const float side = static_cast<float>(c->w);
        // The middle band is exactly one texel wide. With 13 pixel corners and a texture 27 wide,
        // the cuts are at 13/27 and 14/27.
        const float us[4] = {0, (radiusPx + blurPx) / side, (radiusPx + blurPx + 1) / side, 1};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                Piece q = p;
                q.rect = {xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
                // When the corners use up the whole width or height, the middle band is empty and
                // gets no piece.
                if (!(q.rect.width > 0 && q.rect.height > 0)) continue;
                q.u0 = us[col], q.u1 = us[col + 1], q.v0 = us[row], q.v1 = us[row + 1];
                // Makes place round to the same pixels the cuts were snapped to, and lets clipSafe
                // accept the piece, so a large panel need not be redrawn whole.
                q.wholePixels = true;
                recordPiece(q);
            }
    };
    const int radiusPx = std::clamp(static_cast<int>(std::lround(radius * toPx)), 0, 128);
    if (shadow > 0) {
        // A soft dark copy, a little larger and lower, fading like the panel.
        const int blurPx = std::clamp(static_cast<int>(std::lround(shadow * toPx)), 1, 64);
        Piece s = base;
        const float grow = shadow * 0.5f;
        // For a shadow of 10, grow is 5: the copy sticks out 5 at each side, its bottom edge falls
        // 15 lower and its top edge sits 5 below the panel's.
        s.rect = {base.rect.x - grow, base.rect.y - shadow - grow, base.rect.width + 2 * grow,
                  base.rect.height + 2 * grow};
        s.color = {0, 0, 0, static_cast<Uint8>(base.color.a * 0.35f)};
        // Recorded before the panel, so it is painted underneath.
        nine(s, radiusPx, blurPx);
    }
    nine(base, radiusPx, 1);
}

void SdlDrawer::recordTextureImage(const TextureImage& img, float alpha) {
    Piece p;
    p.rect = worldRect(*img.object());
    p.color = toSdl(img.color, alpha);
    if (img.texture) p.texture = spriteTexture(*img.texture, &p.texW, &p.texH);
    p.mirrorBy(*img.object());
    const auto turns = turnsOf(*img.object());
    p.turns = &turns;
    recordPiece(p);
}

void SdlDrawer::recordText(const Text& text, float alpha) {
    if (text.text.empty()) return;
    const Object& o = *text.object();
    const Rect r = worldRect(o);
    if (!finiteRect(r)) return;
    // The sign only matters for mirroring; sizes below use the absolute scale. A zero or
    // non-finite scale stops here, before it is divided by.
    const Vec2 signedScale = lossyScale(o);
    const Vec2 scale{std::abs(signedScale.x), std::abs(signedScale.y)};
    if (!(scale.x > 0 && scale.y > 0) || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return;
    // Rendered at the unscaled size, so a pulsing label reuses one texture.
    const float px = target_.y / canvas_.y;
    auto toPx = [&](float size) {
        return static_cast<int>(std::lround(std::clamp(size * px, 1.0f, float(kMaxFontPx))));
    };
    const int fontPx = toPx(static_cast<float>(text.fontSize));
    const float pad = std::isfinite(text.padding) ? std::max(text.padding, 0.0f) : 0;
    // The room for text in target pixels at scale 1. A rectangle 200 wide at scale 2 with padding
    // 5 leaves 200 / 2 - 10 = 90 canvas units. At least one pixel is always asked for.
    const int boxW =
        std::max(1, static_cast<int>((r.width / scale.x - 2 * pad) * target_.x / canvas_.x));
    const int boxH = std::max(1, static_cast<int>((r.height / scale.y - 2 * pad) * px));
    // The smallest size never exceeds the wanted one; without a minimum both are equal, so the
    // text has no room to shrink.
    const int minPx = text.minFontSize > 0
                          ? std::min(toPx(static_cast<float>(text.minFontSize)), fontPx)
                          : fontPx;
    const TextFit& fit = layouter_.fit(text.text, text.bold, fontPx, minPx, boxW, boxH, frame_);
    // The lines come broken already; the renderer only breaks at their ends.
    Cached* c = textTexture(fit.lines, fit.px, text.bold, 0, static_cast<int>(text.align),
                            text.color, text.outline);
    if (!c || !c->texture) return;
    Piece p;
    p.texture = c->texture;
    p.texW = c->w;
    p.texH = c->h;
    // White, so the texture's own colours come through unchanged and only the alpha fades it.
    p.color = {255, 255, 255, toByte(text.color.a * alpha)};
    p.mirrorBy(o);
    // Texture size back in canvas units, scaled like the object.
    const float w = c->w * canvas_.x / target_.x * scale.x,
                h = c->h * canvas_.y / target_.y * scale.y;
    // The padding was taken off in unscaled units, so it is scaled again to set the text in from
    // the edge.
    const float inset = pad * scale.x;
    float x = r.x + (r.width - w) / 2;
    if (text.align == Text::Align::Left) x = r.x + inset;
    if (text.align == Text::Align::Right) x = r.x + r.width - inset - w;
    p.rect = {x, r.y + (r.height - h) / 2, w, h};
    const auto turns = turnsOf(o);
    p.turns = &turns;
    recordPiece(p);
}

void SdlDrawer::recordGuiButton(const GuiButton& b) {
    clearClip();
    // The darker edge goes first and the face, 2 units smaller on every side, covers all but a
    // thin frame of it.
    Piece edge;
    edge.rect = b.rect;
    edge.color = {20, 22, 28, 230};
    recordPiece(edge);
    Piece face;
    face.rect = {b.rect.x + 2, b.rect.y + 2, b.rect.width - 4, b.rect.height - 4};
    face.color = {70, 78, 96, 235};
    recordPiece(face);
    if (b.label.empty() || !finiteRect(b.rect)) return;
    const float px = target_.y / canvas_.y;
    // Half the button's height, at most 24 units: a height of 40 gives 20 units, or 30 pixels at
    // 1.5 pixels per unit.
    const int fontPx = static_cast<int>(std::lround(
        std::clamp(std::min(24.0f, b.rect.height * 0.5f) * px, 1.0f, float(kMaxFontPx))));
    Cached* c = textTexture(b.label, fontPx, false,
                            std::max(1, static_cast<int>(b.rect.width * px)), 1, {1, 1, 1, 1});
    if (!c || !c->texture) return;
    Piece t;
    t.texture = c->texture;
    t.texW = c->w;
    t.texH = c->h;
    const float w = c->w * canvas_.x / target_.x, h = c->h * canvas_.y / target_.y;
    t.rect = {b.rect.x + (b.rect.width - w) / 2, b.rect.y + (b.rect.height - h) / 2, w, h};
    recordPiece(t);
}

void SdlDrawer::recordSprite(const SpriteView& sr, float alpha) {
    Piece p;
    p.rect = worldRect(*sr.object());
    p.color = toSdl(sr.color, alpha);
    if (sr.sprite) p.texture = spriteTexture(*sr.sprite, &p.texW, &p.texH);
    // Set before mirrorBy, which toggles the flag: a flipped sprite on a negatively scaled object
    // comes out unflipped.
    p.flipX = sr.flipX;
    p.mirrorBy(*sr.object());
    const auto turns = turnsOf(*sr.object());
    p.turns = &turns;
    recordPiece(p);
}

// A burst's particles as soft dots (or the burst's own picture), with its glow under them.
void SdlDrawer::recordParticles(const ParticleEffect& fx, float alpha) {
    // One more slot than kMaxParticles.
    std::array<BurstParticle, ParticleEffect::kMaxParticles + 1> parts;
    const int n = fx.particlesNow(parts);
    if (n == 0) return;
    // Two templates are reused for all particles, with only the rectangle and colour changing. The
    // glow always uses the soft dot; the rest use the burst's picture when there is one.
    Piece dot, own;
    dot.texture = spriteTexture(*softDotSprite(), &dot.texW, &dot.texH);
    own = dot;
    if (fx.particleSprite) own.texture = spriteTexture(*fx.particleSprite, &own.texW, &own.texH);
    for (int i = 0; i < n; ++i) {
        const BurstParticle& b = parts[static_cast<size_t>(i)];
        Piece& p = b.glow ? dot : own;
        p.rect = {b.center.x - b.size / 2, b.center.y - b.size / 2, b.size, b.size};
        p.color = toSdl(b.color, alpha);
        recordPiece(p);
    }
}

namespace {
// The drawn canvas a graphic belongs to: its topmost ancestor with a canvas.
const Object* rootCanvasOf(const Object& o) {
    // The walk does not stop at the first canvas, so the last one found, the topmost, wins. Null
    // means there is none, and sortSprites treats neighbours without a canvas as one group.
    const Object* found = nullptr;
    for (const Object* at = &o; at; at = at->parent())
        if (at->getComponent<Canvas>()) found = at;
    return found;
}
}  // namespace

// Sprite renderers take their places in the draw order sorted by their own sorting order, among
// the sprites of the same canvas; other graphics keep theirs.
void SdlDrawer::sortSprites(std::vector<Drawable*>& order) {
    size_t begin = 0;
    // Handles one run of neighbours under the same root canvas at a time, so a sprite never moves
    // into another canvas's part of the order.
    while (begin < order.size()) {
        const Object* canvas = rootCanvasOf(*order[begin]->object());
        size_t end = begin + 1;
        while (end < order.size() && rootCanvasOf(*order[end]->object()) == canvas) ++end;
        // Only the places held by sprites are refilled. Sprite A (order 5), an image, sprite B
        // (order 1) becomes B, image, A: the image stays second.
        std::vector<size_t> slots;
        std::vector<SpriteView*> sprites;
        for (size_t i = begin; i < end; ++i)
            if (auto* sr = dynamic_cast<SpriteView*>(order[i])) {
                slots.push_back(i);
                sprites.push_back(sr);
            }
        if (sprites.size() > 1) {
            // Stable, so sprites with equal sorting order keep their draw order and do not swap
            // from frame to frame.
            std::stable_sort(sprites.begin(), sprites.end(),
                             [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
            for (size_t k = 0; k < slots.size(); ++k) order[slots[k]] = sprites[k];
        }
        begin = end;
    }
}
// The upright pixel box around the piece after its turns. All four corners are carried over,
// because any of them can become the outermost once rotated.
SDL_Rect SdlDrawer::pieceBounds(const Piece& p) const {
    const Rect& r = p.rect;
    const Vec2 corners[4] = {
        {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2& c : corners) {
        const Vec2 t =
            canvasToTarget(p.turns && !p.turns->empty() ? turn(c, *p.turns) : c, target_, canvas_);
        x0 = std::min(x0, t.x), y0 = std::min(y0, t.y);
        x1 = std::max(x1, t.x), y1 = std::max(y1, t.y);
    }
    // Far outside any target: kept within int range.
    static constexpr float kFar = 1e6f;
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    // Rounded outwards so that half-covered edge pixels count: 10.2 to 19.7 gives left 10 and
    // width 10.
    const int left = px(std::floor(x0)), top = px(std::floor(y0));
    return {left, top, px(std::ceil(x1)) - left, px(std::ceil(y1)) - top};
}

void SdlDrawer::clearClip() {
    recordClipped_ = false;
}
// Fills ops_, opTurns_ and the damage tracker without painting anything. drawIfChanged calls
// damage_.begin() first and compares frameHash_ afterwards.
void SdlDrawer::recordFrame(World& world) {
    drawn_ = 0;
    ops_.clear();
    opTurns_.clear();
    target_ = pixelTarget_.x > 0 && pixelTarget_.y > 0 ? pixelTarget_ : targetSize();
    canvas_ = canvasSize();
    // The canvas size is divided by throughout, so an empty one is replaced by the target's,
    // making one unit one pixel.
    if (!(canvas_.x > 0 && canvas_.y > 0)) canvas_ = target_;
    const SDL_Color bg = toSdl(background);
    // What the whole frame is drawn over; a change redraws everything.
    hash_ = kSignatureSeed;
    const float sizes[] = {target_.x, target_.y, canvas_.x, canvas_.y};
    mix(sizes, sizeof sizes);
    mix(&bg, sizeof bg);
    frameHash_ = hash_;
    recordClipped_ = false;

    World* outer = World::currentOrNull();
    // The world being drawn is current during the walk; the one that was current before is put
    // back at the end.
    world.makeCurrent();
    std::vector<Drawable*> order = world.service<PointerInput>().drawOrder();
    if (std::count_if(order.begin(), order.end(),
                      [](Drawable* g) { return dynamic_cast<SpriteView*>(g); }) > 1)
        sortSprites(order);
    for (Drawable* g : order) {
        if (!g || !g->isActiveAndEnabled()) continue;
        drawing_ = g;
        // Numbering restarts for each graphic, so one that gains or loses a piece does not change
        // the keys of those after it.
        pieceIndex_ = 0;
        const Object& o = *g->object();
        const float alpha = groupAlpha(o);
        if (!(alpha > 0) || !(g->color.a > 0)) continue;
        // The clip and the look must both be set before the record calls below, which read them
        // from members.
        if (!applyClip(o)) continue;
        look_ = shapes::buttonLookOf(o);
        if (auto* img = dynamic_cast<const Image*>(g))
            recordImage(*img, alpha);
        else if (auto* raw = dynamic_cast<const TextureImage*>(g))
            recordTextureImage(*raw, alpha);
        else if (auto* text = dynamic_cast<const Text*>(g))
            recordText(*text, alpha);
        else if (auto* sprite = dynamic_cast<const SpriteView*>(g))
            recordSprite(*sprite, alpha);
        else if (auto* fx = dynamic_cast<const ParticleEffect*>(g))
            recordParticles(*fx, alpha);
    }
    // The last graphic's look and clip would otherwise carry over to the buttons.
    look_ = {};
    clearClip();
    // The buttons are not graphics of their own, so they share the list's address as their key and
    // are told apart by the running piece number, which is therefore not reset between them.
    drawing_ = &Gui::frameButtons();
    pieceIndex_ = 0;
    for (const GuiButton& b : Gui::frameButtons()) recordGuiButton(b);
    if (outer) outer->makeCurrent();
}

}  // namespace engine
