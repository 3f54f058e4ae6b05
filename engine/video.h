#pragma once
// A video player with no decoder behind it: it checks that its source file is there, records
// what it was asked to play, and while "playing" shows a placeholder card with a title over its
// own rectangle (drawn like any other graphic, so the window and screenshots show it).
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class World;

// What the world's video players were asked to play, in order.
struct VideoLog {
    explicit VideoLog(World&) {}
    std::vector<std::string> played;
};

class VideoPlayer : public ComponentOf<VideoPlayer> {
  public:
    static constexpr const char* kPlaceholderName = "VideoPlaceholder";

    std::string url;    // the source file
    std::string title;  // shown on the placeholder
    // Where the picture shows, like a texture the video renders into: hiding that object hides
    // the video. Empty: the player's own rectangle.
    Handle<Object> screen;
    // Real seconds a play lasts; 0 or less: until stopped.
    double length = 15;

    // False, with an error line, when the source file is missing or empty.
    bool Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    void onUpdate() override;
    void onDisable() override { Stop(); }

  private:
    void showPlaceholder(bool on);
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
