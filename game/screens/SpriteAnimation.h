#pragma once
// Frame-by-frame animation of the sprite on its own object: the sprite renderer when there is
// one, else the UI image. Runs while enabled; a non-looping animation disables itself on its
// last frame.
#include <cstdint>
#include <vector>

#include "engine/effects.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class SpriteAnimation : public engine::ComponentOf<SpriteAnimation> {
  public:
    // Frames per second; negative plays backwards, 0 holds the current frame.
    std::int32_t framerate = 20;
    // Counts real time, so the animation runs on while the game's time scale is 0.
    bool ignoreTimeScale = true;
    bool loop = true;
    std::vector<engine::SpriteRef> frames;  // in play order

    std::int32_t framesPerSecond() const { return framerate; }
    void setFramesPerSecond(std::int32_t fps) { framerate = fps; }
    bool isPlaying() const { return enabled(); }

    // Starts or goes on; a non-looping animation that ran out starts over.
    void Play();
    void Pause() { setEnabled(false); }
    // Shows the first frame of the play direction.
    void ResetToBeginning();

    // The index wrapped into [0, max); 0 when max is 0 or less.
    static std::int32_t RepeatIndex(std::int32_t val, std::int32_t max);

    // The frame shown last (tests, drawing).

    void onStart() override { Play(); }
    void onUpdate() override;
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(mSprite);
        m.remap(mImage);
    }

  private:
    double now() const;
    std::int32_t nextIndex() const { return framerate > 0 ? mIndex + 1 : mIndex - 1; }
    std::int32_t firstIndex() const;
    bool inRange(std::int32_t i) const { return i >= 0 && static_cast<size_t>(i) < frames.size(); }
    void UpdateSprite();

    engine::Handle<engine::SpriteView> mSprite;
    engine::Handle<engine::Image> mImage;
    std::int32_t mIndex = 0;
    double mUpdate = 0;  // when the next frame is due
};

}  // namespace Corvantis
