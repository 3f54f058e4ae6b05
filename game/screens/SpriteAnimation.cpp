/*
 * Steps through a list of frames on a timer and writes the current one to a sprite view or,
 * failing that, an image on the same object. Each update compares the clock with the stored due
 * time; drawing a frame also sets when the next is due.
 */
#include "game/screens/SpriteAnimation.h"

#include <cmath>

#include "engine/world.h"

namespace Corvantis {

std::int32_t SpriteAnimation::RepeatIndex(std::int32_t val, std::int32_t max) {
    if (max <= 0) return 0;
    std::int32_t r = val % max;  // the same remainder as stepping by max, without the steps
    // With max 5, 7 gives 2 and -1 gives -1 + 5 = 4, so stepping below the first frame wraps to
    // the last.
    return r < 0 ? r + max : r;
}

double SpriteAnimation::now() const {
    return ignoreTimeScale ? engine::Time::unscaledTime() : engine::Time::time();
}

std::int32_t SpriteAnimation::firstIndex() const {
    if (framerate < 0 && !frames.empty()) return static_cast<std::int32_t>(frames.size()) - 1;
    return 0;
}

void SpriteAnimation::Play() {
    if (frames.empty()) return;
    // A one-shot that has run out starts over; one disabled midway resumes where it stopped.
    if (!enabled() && !loop && !inRange(nextIndex())) mIndex = firstIndex();
    setEnabled(true);
    UpdateSprite();
}

void SpriteAnimation::ResetToBeginning() {
    mIndex = firstIndex();
    UpdateSprite();
}

void SpriteAnimation::onUpdate() {
    if (frames.empty()) {
        setEnabled(false);
        return;
    }
    if (framerate == 0) return;
    double time = now();
    if (time <= mUpdate) return;
    mUpdate = time;
    std::int32_t index = nextIndex();
    if (loop || inRange(index)) {
        mIndex = RepeatIndex(index, static_cast<std::int32_t>(frames.size()));
        UpdateSprite();
    } else {
        setEnabled(false);  // ran past its end: the last frame stays
    }
}

void SpriteAnimation::UpdateSprite() {
    if (!mSprite && !mImage) {
        mSprite = getComponent<engine::SpriteView>();
        if (!mSprite) mImage = getComponent<engine::Image>();
        if (!mSprite && !mImage) {
            setEnabled(false);
            return;
        }
    }
    // The sign of the rate does not affect the delay: 10 and -10 both give 0.1 seconds.
    if (framerate != 0) mUpdate = now() + std::fabs(1.0 / framerate);
    // Frames may have been replaced since the index was set.
    if (!inRange(mIndex)) return;
    const engine::SpriteRef& frame = frames[static_cast<size_t>(mIndex)];
    if (engine::SpriteView* sr = mSprite.get())
        sr->sprite = frame;
    else if (engine::Image* image = mImage.get())
        image->sprite = frame;
}

}  // namespace Corvantis
