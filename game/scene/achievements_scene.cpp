#include "game/scene/achievements_scene.h"

#include <string>

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementListLayout.h"
#include "game/screens/AchievementSet.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/Script_AchievementUnlocked.h"

namespace Corvantis {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr Color kRow{0.95f, 0.92f, 0.85f, 1};
constexpr Color kDarkText{0.15f, 0.12f, 0.1f, 1};
constexpr Color kSoftText{0.35f, 0.3f, 0.25f, 1};
constexpr Color kLightText{1, 1, 1, 1};
constexpr Color kBarBack{0.3f, 0.28f, 0.26f, 1};
constexpr Color kBarFill{0.35f, 0.75f, 0.35f, 1};
constexpr Color kBadge{0.9f, 0.2f, 0.2f, 1};
constexpr Color kBackdrop{0, 0, 0, 0.6f};
constexpr Color kWindow{0.95f, 0.92f, 0.85f, 1};
constexpr Color kMenuButton{0.25f, 0.45f, 0.8f, 1};
constexpr Color kClose{0.85f, 0.3f, 0.3f, 1};

constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kTopRight{1, 1};

constexpr float kRowHeight = 112;
constexpr float kNoticeRest = 0;     // the window's resting height over the centre
constexpr float kNoticeStart = 700;  // it drops in from above the screen
constexpr float kNoticeDip = -16;    // and settles back up from a little below

void place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeOffset = size;
}

void stretch(Object* o, Vec2 inset = {0, 0}) {
    auto& r = o->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeOffset = {-inset.x, -inset.y};
}

engine::Image* addImage(Object* o, Color color, engine::SpriteRef sprite = nullptr) {
    auto* image = o->addComponent<engine::Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return image;
}

Object* addImageChild(Object* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
                      Color color, engine::SpriteRef sprite = nullptr) {
    Object* o = parent->createChild(std::move(name));
    place(o, anchor, pos, size);
    addImage(o, color, std::move(sprite))->pointerTarget = false;
    return o;
}

engine::Text* addText(Object* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos,
                      Vec2 size, int fontSize, Color color,
                      engine::Text::Align align = engine::Text::Align::Center) {
    Object* o = parent->createChild(std::move(name));
    place(o, anchor, pos, size);
    auto* t = o->addComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->align = align;
    return t;
}

Object* childOrCreate(Object* parent, const std::string& name) {
    Object* o = parent->findChild(name);
    return o ? o : parent->createChild(name);
}

// ---- the list ----------------------------------------------------------------------------------

struct Pictures {
    engine::SpriteRef ribbon1 =
        engine::makeSprite("achievements/ribbon_1", "1", {0.8f, 0.5f, 0.25f, 1});
    engine::SpriteRef ribbon2 =
        engine::makeSprite("achievements/ribbon_2", "2", {0.75f, 0.75f, 0.8f, 1});
    engine::SpriteRef ribbon3 =
        engine::makeSprite("achievements/ribbon_3", "3", {0.95f, 0.78f, 0.2f, 1});
    engine::SpriteRef starGrey =
        engine::makeSprite("achievements/star_grey", "", {0.6f, 0.6f, 0.6f, 1});
    engine::SpriteRef starGold =
        engine::makeSprite("achievements/star_gold", "", {1, 0.82f, 0.1f, 1});
    engine::SpriteRef rewardClaim =
        engine::makeSprite("achievements/reward_claim", "", {0.3f, 0.68f, 0.35f, 1});
    engine::SpriteRef rewardNotAvailble =
        engine::makeSprite("achievements/reward_locked", "", {0.55f, 0.55f, 0.6f, 1});
    engine::SpriteRef setComplete =
        engine::makeSprite("achievements/set_complete", "DONE", {0.25f, 0.45f, 0.8f, 1});
    engine::SpriteRef coin = engine::makeSprite("achievements/coin", "", {1, 0.8f, 0.2f, 1});
};

// The row template, kept inactive; the elements are found by name when a row is filled.
Object* buildRowTemplate(Object* parent, const Pictures& pics) {
    Object* row = parent->createChild(kAchievementItemTemplateName);
    place(row, kTop, {0, 0}, {500, kRowHeight});
    addImage(row, kRow)->pointerTarget = false;

    addImageChild(row, "Image_AchivementRibbon", kLeft, {48, 10}, {68, 72}, {1, 1, 1, 1},
                  pics.ribbon1);
    for (int s = 0; s < 3; ++s)
        addImageChild(row, "Star" + std::to_string(s + 1), kLeft,
                      {24 + 24 * static_cast<float>(s), -38}, {22, 22}, {1, 1, 1, 1},
                      pics.starGrey);

    addText(row, "Text_AchievementName", "", kLeft, {228, 30}, {254, 30}, 22, kDarkText,
            engine::Text::Align::Left)
        ->bold = true;
    addText(row, "Text_AchivementDescription", "", kLeft, {228, 2}, {254, 26}, 16, kSoftText,
            engine::Text::Align::Left);
    Object* bar = addImageChild(row, "Image_ProgressBg", kLeft, {228, -30}, {254, 24}, kBarBack);
    Object* fill = bar->createChild("Image_ProgressFg");
    stretch(fill);
    auto* fillImage = addImage(fill, kBarFill);
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->pointerTarget = false;
    fillImage->setFillAmount(0);
    stretch(addText(bar, "Text_Label_Progress", "", kCenter, {0, 0}, {254, 24}, 16, kLightText)
                ->object());

    Object* button = row->createChild("Button_Reward");
    place(button, kRight, {-70, 0}, {124, 84});
    addImage(button, {1, 1, 1, 1}, pics.rewardNotAvailble);
    button->addComponent<engine::Button>();
    // The first three children are hidden on a complete set; the third shows the amount.
    addText(button, "Text_Label", "REWARD", kTop, {0, -18}, {120, 24}, 16, kLightText);
    addImageChild(button, "Image_Coin", kCenter, {-40, -12}, {24, 24}, {1, 1, 1, 1}, pics.coin);
    addText(button, "Text_Amount", "", kCenter, {12, -12}, {84, 30}, 22, kLightText)->bold = true;

    row->setActive(false);
    return row;
}

// The list screen's rows go into a scrolling container below the screen's title.
Object* buildList(Object* panel) {
    Object* view = panel->createChild("Scroll_Achievements");
    auto& vr = view->rect();
    vr.anchorMin = {0, 0};
    vr.anchorMax = {1, 1};
    vr.pivot = {0.5f, 0.5f};
    vr.sizeOffset = {-20, -150};
    vr.anchoredPosition = {0, -65};
    // Nearly clear, but it catches drags between the rows.
    addImage(view, {0, 0, 0, 0.15f});
    auto* scroll = view->addComponent<engine::ScrollView>();

    Object* grid = view->createChild(kAchievementsGridName);
    auto& gr = grid->rect();
    gr.anchorMin = {0, 1};
    gr.anchorMax = {1, 1};
    gr.pivot = {0.5f, 1};
    gr.anchoredPosition = {0, 0};
    gr.sizeOffset = {0, 0};
    auto* layout = grid->addComponent<AchievementListLayout>();
    layout->setPadding({10, 10, 10, 10});
    layout->spacing = 10;
    scroll->content = grid;
    return grid;
}

// ---- the button --------------------------------------------------------------------------------

// The main menu's achievements button, or a new one at its upper right; its first child
// becomes the badge with the claimable count.
Object* buildButton(Object* canvas, AchievementsManager* manager) {
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    Object* bar = menu ? menu->findChild("BottomUI") : nullptr;
    Object* button = bar ? bar->findChild(kAchievementsButtonName) : nullptr;
    if (!button && menu) {
        button = menu->createChild(kAchievementsButtonName);
        place(button, kTopRight, {-56, -150}, {84, 84});
        addImage(button, kMenuButton);
        auto* b = button->addComponent<engine::Button>();
        stretch(addText(button, "Text_Label", "AWARDS", kCenter, {0, 0}, {84, 84}, 16, kLightText)
                    ->object());
        engine::Handle<Object> target(findPanel(canvas, ScreenId::Achievements));
        b->onClick.addListener([target] {
            GUIManager* gui = GUIManager::Instance();
            if (gui && target) gui->OpenScreen(target.get());
        });
    }
    if (!button) return nullptr;

    Object* badge = button->createChild("Badge");
    badge->setSiblingIndex(0);
    place(badge, kTopRight, {-16, -4}, {34, 34});
    addImage(badge, kBadge)->pointerTarget = false;
    stretch(addText(badge, "Text_Count", "0", kCenter, {0, 0}, {34, 34}, 18, kLightText)->object());
    badge->setActive(false);

    // The rows' rewards follow coins per second, so the list is built afresh on opening.
    if (auto* b = button->getComponent<engine::Button>())
        b->onClick.addListener(manager, &AchievementsManager::AchivementsManagerWorker);
    return button;
}

// ---- the notices -------------------------------------------------------------------------------

template <class T>
T* addTween(Object* o, float duration, float delay, engine::Ease easing) {
    auto* t = o->addComponent<T>();
    t->duration = duration;
    t->delay = delay;
    t->easing = easing;
    t->playOnEnable = false;  // the notice replays them each time it shows
    return t;
}

// A pop-up notice: the backdrop fades in, the window drops in and settles, and the close button
// that came with the panel goes back.
Script_AchievementUnlocked* fillNotice(Object* panel, const std::string& title, Vec2 windowSize) {
    Object* backdrop = panel->findChild("Backdrop");
    if (!backdrop) {
        backdrop = panel->createChild("Backdrop");
        backdrop->setSiblingIndex(0);
        stretch(backdrop);
        addImage(backdrop, kBackdrop);
    }
    Object* window = childOrCreate(panel, "Window");
    place(window, kCenter, {0, kNoticeRest}, windowSize);
    if (!window->getComponent<engine::Image>()) addImage(window, kWindow);
    Object* titleObject = window->findChild("Text_Title");
    if (!titleObject) titleObject = window->createChild("Text_Title");
    place(titleObject, kTop, {-20, -44}, {windowSize.x - 120, 48});
    auto* titleText = titleObject->getComponent<engine::Text>();
    if (!titleText) titleText = titleObject->addComponent<engine::Text>();
    titleText->text = title;
    titleText->fontSize = 24;
    titleText->color = kDarkText;

    if (!window->findChild("Button_Close")) {
        Object* close = window->createChild("Button_Close");
        place(close, kTopRight, {-36, -36}, {56, 56});
        addImage(close, kClose);
        close->addComponent<engine::Button>()->onClick.addListener([] {
            if (GUIManager* gui = GUIManager::Instance()) gui->Back();
        });
        stretch(
            addText(close, "Text_Label", "X", kCenter, {0, 0}, {56, 56}, 26, kLightText)->object());
    }

    auto* notice = panel->addComponent<Script_AchievementUnlocked>();
    notice->container = window;
    notice->overlay = backdrop;

    auto* drop = addTween<engine::PositionTween>(window, 0.3f, 0, engine::Ease::OutQuad);
    drop->from = {0, kNoticeStart, 0};
    drop->to = {0, kNoticeDip, 0};
    auto* settle = addTween<engine::PositionTween>(window, 0.12f, 0.3f, engine::Ease::OutQuad);
    settle->from = {0, kNoticeDip, 0};
    settle->to = {0, kNoticeRest, 0};

    auto* fadeIn = addTween<engine::AlphaTween>(backdrop, 0.2f, 0, engine::Ease::Linear);
    fadeIn->from = 0;
    fadeIn->to = 0.75f;
    auto* ease = addTween<engine::AlphaTween>(backdrop, 0.2f, 0.2f, engine::Ease::Linear);
    ease->from = 0.75f;
    ease->to = kBackdrop.a;
    return notice;
}

void buildNotices(Object* canvas) {
    if (Object* panel = findPanel(canvas, ScreenId::AchievementUnlocked)) {
        auto* notice = fillNotice(panel, "ACHIEVEMENT UNLOCKED", {460, 230});
        Object* window = notice->container.get();
        notice->text_label_achievementName =
            addText(window, "Text_AchievementName", "", kCenter, {0, -20}, {380, 60}, 30,
                    {0.8f, 0.5f, 0.1f, 1});
        notice->text_label_achievementName->bold = true;
    }
    if (Object* panel = findPanel(canvas, ScreenId::ShowAdsTip)) {
        auto* notice = fillNotice(panel, "AD BREAK", {460, 230});
        notice->text_label_achievementName =
            addText(notice->container.get(), "Text_Message", "A SHORT AD WILL PLAY", kCenter,
                    {0, -20}, {380, 60}, 26, kDarkText);
    }
}

}  // namespace

void buildAchievements(engine::Scene& scene, Object* canvas) {
    const Pictures pics;
    Object* root = scene.createObject(kAchievementsManagerName);
    auto* manager = root->addComponent<AchievementsManager>();
    manager->achievementSets = loadAchievementSets();
    manager->achievementItemPrefab = buildRowTemplate(root, pics);
    manager->ribbon1 = pics.ribbon1;
    manager->ribbon2 = pics.ribbon2;
    manager->ribbon3 = pics.ribbon3;
    manager->starGrey = pics.starGrey;
    manager->starGold = pics.starGold;
    manager->rewardClaim = pics.rewardClaim;
    manager->rewardNotAvailble = pics.rewardNotAvailble;
    manager->achievementSetComplete = pics.setComplete;

    if (Object* panel = findPanel(canvas, ScreenId::Achievements))
        manager->gridRoot = buildList(panel);
    manager->achievementsButton = buildButton(canvas, manager);
    buildNotices(canvas);
}

}  // namespace Corvantis
