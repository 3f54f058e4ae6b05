#include "game/scene/tutorial_scene.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/BoxManager.h"
#include "game/board/GridManager.h"
#include "game/board/PosTempGridSlot.h"
#include "game/board/Slot.h"
#include "game/scene/board_scene.h"
#include "game/scene/crates_scene.h"
#include "game/scene/look_scene.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

namespace {

using engine::Handle;
using engine::Rect;
using namespace kit;

constexpr Tone kShade = Tone::Shade;
constexpr Tone kClear = Tone::Clear;
constexpr Tone kCrateColor = Tone::Land;

constexpr Vec2 kHandSize{64, 64};
constexpr float kHolePadding = 6;

// ---- the spotlight -------------------------------------------------------------------------

// Shades everything but the rectangle around its targets, and keeps the pointer away from what
// is shaded, so a step can only be done where it points. The targets may move with the board's
// layout, so the shade follows them every frame while the panel shows. Also sizes overlays to
// their slots and runs a hand along a drag.
class TutorialFocus : public engine::ComponentOf<TutorialFocus> {
  public:
    std::vector<Handle<Object>> targets;
    std::array<Handle<Object>, 4> shades;  // below, above, left and right of the hole
    // An overlay takes the size of the object it covers.
    std::vector<std::pair<Handle<Object>, Handle<Object>>> fitted;
    // A hand placed at the hole's centre plus an offset.
    Handle<Object> hand;
    Vec2 handOffset{0, 0};
    // A hand whose position tween runs from one object to another.
    Handle<engine::PositionTween> dragHint;
    Handle<Object> dragFrom, dragTo;

    void onEnable() override { apply(); }
    void onUpdate() override { apply(); }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(targets);
        for (auto& s : shades) m.remap(s);
        for (auto& [overlay, target] : fitted) {
            m.remap(overlay);
            m.remap(target);
        }
        m.remap(hand);
        m.remap(dragHint);
        m.remap(dragFrom);
        m.remap(dragTo);
    }

  private:
    void apply() {
        for (auto& [overlay, target] : fitted)
            if (Object* o = overlay.get())
                if (Object* t = target.get()) engine::setRectSize(*o, engine::rectSize(*t));
        placeShades();
        placeDragHint();
    }

    void placeShades() {
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (auto& h : targets) {
            Object* t = h.get();
            if (!t || !t->activeInHierarchy()) continue;
            const Rect r = engine::worldRect(*t);
            if (!any) {
                x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
                any = true;
            } else {
                x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
                x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
            }
        }
        // Without its target the step shades nothing rather than everything.
        for (auto& s : shades)
            if (Object* o = s.get()) o->setActive(any);
        if (Object* h = hand.get()) h->setActive(any);
        if (!any) return;

        const Rect area = engine::worldRect(*object());
        const float ax1 = area.x + area.width, ay1 = area.y + area.height;
        x0 = std::clamp(x0 - kHolePadding, area.x, ax1);
        x1 = std::clamp(x1 + kHolePadding, area.x, ax1);
        y0 = std::clamp(y0 - kHolePadding, area.y, ay1);
        y1 = std::clamp(y1 + kHolePadding, area.y, ay1);
        const std::array<Rect, 4> parts{{
            {area.x, area.y, area.width, y0 - area.y},
            {area.x, y1, area.width, ay1 - y1},
            {area.x, y0, x0 - area.x, y1 - y0},
            {x1, y0, ax1 - x1, y1 - y0},
        }};
        for (size_t i = 0; i < shades.size(); ++i)
            if (Object* o = shades[i].get()) {
                auto& r = o->rect();
                r.anchorMin = r.anchorMax = r.pivot = {0, 0};
                r.anchoredPosition = {parts[i].x - area.x, parts[i].y - area.y};
                r.sizeOffset = {std::max(parts[i].width, 0.0f), std::max(parts[i].height, 0.0f)};
            }
        if (Object* h = hand.get())
            engine::setWorldPosition(*h, Vec2{(x0 + x1) / 2, (y0 + y1) / 2} + handOffset);
    }

    void placeDragHint() {
        engine::PositionTween* tween = dragHint.get();
        Object* from = dragFrom.get();
        Object* to = dragTo.get();
        if (!tween || !from || !to) return;
        const Vec2 d = engine::worldPosition(*to) - engine::worldPosition(*from);
        tween->from = {0, 0, 0};
        tween->to = {d.x, d.y, 0};
    }
};

// ---- building blocks -----------------------------------------------------------------------

// A pointing hand that pulses, with its hint under it ("TAP", "DRAG"); it never takes the
// pointer. The pulse runs on real time, so it moves on panels that pause the game too.
Object* addHand(Object* parent, std::string name, std::string hint = "TAP") {
    Object* hand = placedChild(parent, std::move(name), kCenter, {0, 0}, kHandSize);
    addImage(hand, kPlain, false)->sprite = tapHandSprite();
    addPingPong(hand, 1.15f, 0.4f)->ignoreTimeScale = true;
    if (!hint.empty())
        outline(addText(hand, "Text_Hint", std::move(hint), kBottom, {0, -12}, {72, 28},
                        Type::Small, kLightText));
    return hand;
}

// The shade with its hole around the targets.
TutorialFocus* addFocus(Object* panel, std::vector<Handle<Object>> targets) {
    auto* focus = panel->addComponent<TutorialFocus>();
    focus->targets = std::move(targets);
    static constexpr std::array<const char*, 4> names{"Shade_Below", "Shade_Above", "Shade_Left",
                                                      "Shade_Right"};
    for (size_t i = 0; i < names.size(); ++i) {
        Object* shade = panel->createChild(names[i]);
        addImage(shade, kShade, true);
        focus->shades[i] = shade;
    }
    return focus;
}

// An instruction step: the shade around the targets and the message at the top. The game keeps
// running.
TutorialFocus* instructionPanel(Object* panel, std::string message,
                                std::vector<Handle<Object>> targets) {
    TutorialFocus* focus = addFocus(panel, std::move(targets));
    // Just under the top bar, so the level badge and the coins stay in sight.
    Object* window = placedChild(panel, "Window", kTop, {0, -(kTopBarHeight + 8 + 56)}, {500, 112});
    addRoundedImage(window, kWindow, true, true);
    addFillText(window, "Text_Message", std::move(message), Type::Body, kDarkText)->bold = true;
    return focus;
}

// A panel that pauses the game: a backdrop that takes every touch, a window with a title, a
// message and one button. With targets, the shade leaves them lit and a hand points at them,
// but the backdrop still keeps the pointer off them.
engine::Button* pausedPanel(Object* panel, std::string title, std::string message,
                            std::string label, std::vector<Handle<Object>> targets) {
    addImage(stretchedChild(panel, "Backdrop"), targets.empty() ? kShade : kClear, true);
    if (!targets.empty()) {
        TutorialFocus* focus = addFocus(panel, std::move(targets));
        focus->hand = addHand(panel, "Image_Hand");
        focus->handOffset = {0, 60};
    }
    Object* window = addWindow(panel, {460, 360}, std::move(title));
    window->rect().anchoredPosition = {0, 40};
    addText(window, "Text_Message", std::move(message), kCenter, {0, 10}, {420, 160}, Type::Body,
            kDarkText);
    return addButton(window, "Button_OK", std::move(label), kBottom, {0, 60}, {200, 70}, kConfirm);
}

// The overlay of a step that opens a crate: a crate picture with a hand over the slot. Its
// button opens the hidden crate the overlay put there.
PosTempGridSlot* crateOverlay(Object* panel, Object* slot, const engine::SpriteRef& crate) {
    Object* o = placedChild(panel, "TempGridSlot", kCenter, {0, 0}, {150, 150});
    addImage(o, {1, 1, 1, 1}, true)->sprite = crate;
    auto* overlay = o->addComponent<PosTempGridSlot>();
    overlay->targetSlot = slot;
    o->addComponent<engine::Button>()->onClick.addListener(overlay, &PosTempGridSlot::OnClick);
    Object* hand = addHand(o, "Image_Hand");
    hand->rect().anchoredPosition = {40, -40};
    return overlay;
}

// The level-0 crate's picture, so the overlay looks like the crate it opens.
engine::SpriteRef crateSprite(engine::Scene& scene) {
    if (auto* boxes = scene.findComponent<BoxManager>(true))
        if (Object* t = boxes->normalTemplate(0))
            if (auto* image = t->getComponent<engine::Image>())
                if (image->sprite) return image->sprite;
    return engine::makeSprite("crates/crate_00.png", "1", style()[kCrateColor]);
}

Object* boardSlot(Object* canvas, size_t index) {
    Object* board = canvas->findChild(kBoardName);
    GridManager* grid = board ? board->getComponent<GridManager>() : nullptr;
    if (!grid || index >= grid->gridSlots.size()) return nullptr;
    Slot* s = grid->gridSlots[index].get();
    return s ? s->object() : nullptr;
}

// ---- the parts -----------------------------------------------------------------------------

void buildPart1(engine::Scene& scene, Object* canvas, Object* holder, TutorialManager* tm) {
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    Object* crateButton = menu ? menu->findChild(kCrateButtonName) : nullptr;
    Object* first = boardSlot(canvas, 0);
    Object* second = boardSlot(canvas, 1);
    const engine::SpriteRef crate = crateSprite(scene);

    auto add = [&](Object* panel) {
        tm->Tut1_Panel.emplace_back(panel);
        tm->Tut1_Part.push_back(false);
    };

    // The crate button drops a crate; the tap itself completes the step.
    Object* tap = stretchedChild(holder, "Panel_Tut1_CrateButton");
    TutorialFocus* focus =
        instructionPanel(tap, "TAP THE CRATE BUTTON TO GET A CRATE", {Handle<Object>(crateButton)});
    focus->hand = addHand(tap, "Image_Hand");
    // Beside the button, pointing at it, never over it.
    const float buttonWidth = crateButton ? engine::rectSize(*crateButton).x : 200;
    focus->handOffset = {-(buttonWidth / 2 + kHandSize.x / 2 + 20), 8};
    add(tap);

    // Two crates under overlays, one per slot, so the next step has a pair to merge.
    const std::array<std::pair<Object*, const char*>, 2> opens{{
        {first, "TAP THE CRATE TO OPEN IT"},
        {second, "OPEN ONE MORE CRATE"},
    }};
    for (size_t i = 0; i < opens.size(); ++i) {
        auto [slot, message] = opens[i];
        Object* panel = stretchedChild(holder, "Panel_Tut1_OpenCrate" + std::to_string(i + 1));
        TutorialFocus* f = instructionPanel(panel, message, {Handle<Object>(slot)});
        if (slot) {
            PosTempGridSlot* overlay = crateOverlay(panel, slot, crate);
            f->fitted.emplace_back(overlay->object(), slot);
        }
        add(panel);
    }

    // The merge: a hand runs from the second unit to the first; the overlay only points, so the
    // drag reaches the unit below it.
    Object* merge = stretchedChild(holder, "Panel_Tut1_Merge");
    TutorialFocus* m = instructionPanel(merge, "DRAG ONE UNIT ONTO THE OTHER TO MERGE THEM",
                                        {Handle<Object>(first), Handle<Object>(second)});
    if (second) {
        Object* o = placedChild(merge, "TempGridSlot", kCenter, {0, 0}, {10, 10});
        auto* overlay = o->addComponent<PosTempGridSlot>();
        overlay->targetSlot = second;
        overlay->handsOnly = true;
        Object* hand = addHand(o, "Image_Hand", "DRAG");
        auto* move = hand->addComponent<engine::PositionTween>();
        move->duration = 1.2f;
        move->style = engine::TweenStyle::Loop;
        m->dragHint = move;
        m->dragFrom = second;
        m->dragTo = first;
    }
    add(merge);

    // The closing panel pauses the game until its button.
    Object* done = stretchedChild(holder, "Panel_Tut1_Complete");
    pausedPanel(done, "WELL DONE!",
                "Crates now drop on their own.\nMerge them into better units to earn more coins.",
                "OK", {})
        ->onClick.addListener([] { TutorialManager::CompleteTask_TUT1(); });
    add(done);
}

void buildPart2(Object* canvas, Object* holder, TutorialManager* tm) {
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    Object* store =
        menu ? menu->find("BottomUI/Button_" + std::string(ScreenIdName(ScreenId::Store)))
             : nullptr;

    struct Note {
        const char* name;
        const char* title;
        const char* message;
        const char* button;
        Object* target;
    };
    const std::array<Note, 2> notes{{
        {"Panel_Tut2_Store", "1000 COINS!",
         "Spend your coins in the STORE on new units and place them on a free slot.", "NEXT",
         store},
        {"Panel_Tut2_Earn", "KEEP MERGING",
         "Better units earn more coins every second, even while you are away.", "OK", nullptr},
    }};
    for (const Note& n : notes) {
        Object* panel = stretchedChild(holder, n.name);
        std::vector<Handle<Object>> targets;
        if (n.target) targets.emplace_back(n.target);
        pausedPanel(panel, n.title, n.message, n.button, std::move(targets))
            ->onClick.addListener([] { TutorialManager::CompleteTask_TUT2(); });
        tm->Tut2_Panel.emplace_back(panel);
        tm->Tut2_Part.push_back(false);
    }
}

// Part 1 waits for the new-unit pop-up to be dismissed.
void wireNewUnitClose(Object* canvas) {
    Object* panel = findPanel(canvas, ScreenId::NewUnit);
    Object* close = panel ? panel->find("Window/Button_Close") : nullptr;
    if (auto* button = close ? close->getComponent<engine::Button>() : nullptr)
        button->onClick.addListener([] { TutorialManager::CloseNewUnitDLG(); });
}

}  // namespace

TutorialScene buildTutorial(engine::Scene& scene, Object* canvas) {
    TutorialScene out;
    out.manager = scene.createObject(kTutorialManagerName)->addComponent<TutorialManager>();
    out.holder = stretchedChild(canvas, kTutorialHolderName);

    if (Object* menu = findPanel(canvas, ScreenId::MainMenu))
        out.manager->BottomUI = menu->findChild("BottomUI");
    buildPart1(scene, canvas, out.holder, out.manager);
    buildPart2(canvas, out.holder, out.manager);
    for (auto& h : out.manager->Tut1_Panel) h->setActive(false);
    for (auto& h : out.manager->Tut2_Panel) h->setActive(false);
    wireNewUnitClose(canvas);
    return out;
}

}  // namespace Corvantis
