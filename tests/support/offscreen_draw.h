#pragma once
// What the drawing tests share: objects placed by canvas rectangle and a world drawn into an
// offscreen 540x960 target.
#include <gtest/gtest.h>

#include "engine/backend/headless.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "support/test_world.h"

// A child placed by its canvas rectangle (lower-left origin, anchored at its parent's corner).
inline engine::Object* placeAt(engine::Object* parent, const char* name, engine::Rect r) {
    engine::Object* o = parent->createChild(name);
    auto& t = o->rect();
    t.anchorMin = t.anchorMax = t.pivot = {0, 0};
    t.anchoredPosition = {r.x, r.y};
    t.sizeOffset = {r.width, r.height};
    return o;
}

// A test world drawn on black into a 540x960 offscreen target.
class OffscreenDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(out.valid());
        out.drawer().background = {0, 0, 0, 1};
    }
    void draw() {
        tw.step();
        out.draw(tw.world());
    }
    // The target's pixel at a canvas point.
    SDL_Color at(float cx, float cy) {
        return out.pixel(static_cast<int>(cx), static_cast<int>(960 - cy));
    }
    TestWorld tw;
    engine::OffscreenRenderer out{540, 960};
};
