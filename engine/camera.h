#pragma once
// The main camera: an orthographic view that maps screen points (canvas points, origin lower
// left, y up; z is the depth in front of the camera) to world points and back. By default it
// shows exactly the canvas, so world space equals canvas space: a screen point (x, y, d) is the
// world point (x, y, d). Position, size and screen size can be set to change that.
#include <optional>

#include "engine/object.h"
#include "engine/rect_placement.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
  public:
    Camera() { setWantsUpdate(false); }

    // The most recently created camera that still exists; null until one exists. A camera
    // registers itself at creation and leaves at destruction (an earlier one takes over).
    static Camera* main();

    // World point at the centre of the screen; z is the camera's own depth. Default: the centre
    // of the canvas at depth 0.
    Vec3 position() const;
    void setPosition(Vec3 p) { position_ = p; }
    // Half the view's height in world units. Default: half the canvas height.
    float orthographicSize() const;
    void setOrthographicSize(float s) { size_ = s; }
    // Size of the screen in screen points. Default: the canvas size.
    Vec2 screenSize() const;
    void setScreenSize(Vec2 s) { screen_ = s; }
    // Back to following the canvas.
    void followCanvas();

    // Screen point with z = depth in front of the camera -> world point (z = camera z + depth).
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // World point -> screen point with z = depth in front of the camera.
    Vec3 worldToScreenPoint(Vec3 world) const;

    void onCreate() override;
    void onDestroy() override;

  private:
    std::optional<Vec3> position_;
    std::optional<float> size_;
    std::optional<Vec2> screen_;
};

}  // namespace engine
