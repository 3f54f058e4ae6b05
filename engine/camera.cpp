/*
 * Keeps a list of cameras in order of creation and converts points between screen and world. Unset
 * position, size and screen size are read from the canvas on each call, so a camera without
 * settings follows canvas changes. Both conversions use these same getters, which makes them
 * inverses while neither height is 0.
 */
#include "engine/camera.h"

#include <algorithm>

#include "engine/ui.h"

namespace engine {

namespace {
std::vector<Handle<Camera>>& cameras() {
    static std::vector<Handle<Camera>> list;
    return list;
}
void prune() {
    // A handle tests false once its camera is gone; dropping those lets back() be a live one.
    auto& l = cameras();
    l.erase(std::remove_if(l.begin(), l.end(), [](auto& h) { return !h; }), l.end());
}
}  // namespace

Camera* Camera::main() {
    prune();
    return cameras().empty() ? nullptr : cameras().back().get();
}

void Camera::onCreate() {
    prune();
    cameras().emplace_back(this);
}

void Camera::onDestroy() {
    auto& l = cameras();
    // Also compares with this, as the handle may still resolve during destruction.
    l.erase(std::remove_if(l.begin(), l.end(), [this](auto& h) { return !h || h.get() == this; }),
            l.end());
}

Vec3 Camera::position() const {
    if (position_) return *position_;
    Vec2 c = canvasSize();
    return {c.x / 2, c.y / 2, 0};
}

float Camera::orthographicSize() const {
    return size_ ? *size_ : canvasSize().y / 2;
}

Vec2 Camera::screenSize() const {
    return screen_ ? *screen_ : canvasSize();
}

void Camera::followCanvas() {
    position_.reset();
    size_.reset();
    screen_.reset();
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    Vec2 screen = screenSize();
    Vec3 pos = position();
    float h = orthographicSize() * 2;
    // The height sets the scale for both axes. With size 5, a 540 x 960 screen and the camera at
    // 0, 0, screen point 0, 0 becomes world -2.8125, -5. A screen height of 0 sends every point to
    // the camera's x and y.
    float perPoint = screen.y != 0 ? h / screen.y : 0;  // world units per screen point
    return {pos.x + (s.x - screen.x / 2) * perPoint, pos.y + (s.y - screen.y / 2) * perPoint,
            pos.z + s.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec2 screen = screenSize();
    Vec3 pos = position();
    float h = orthographicSize() * 2;
    float pointsPer = h != 0 ? screen.y / h : 0;  // screen points per world unit
    return {screen.x / 2 + (w.x - pos.x) * pointsPer, screen.y / 2 + (w.y - pos.y) * pointsPer,
            w.z - pos.z};
}

}  // namespace engine
