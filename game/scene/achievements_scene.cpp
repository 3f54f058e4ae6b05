/*
 * Builds the objects behind the achievements feature and wires them to one manager. The manager
 * comes first, because the row template hangs under it and the menu button's listener calls it;
 * the list, the button and the notices are then added to panels that already exist on the canvas.
 * A panel that is not found is passed over and its part left out. One set of pictures is made per
 * build and shared by the template and the manager, and the notices share one builder that keeps
 * what a panel already has.
 */
#include "game/scene/achievements_scene.h"

#include <string>

#include "engine/pictures.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementListLayout.h"
#include "game/screens/AchievementSet.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/Script_AchievementUnlocked.h"

namespace Corvantis {

namespace {

using namespace kit;

constexpr Tone kRow = Tone::Card;
constexpr Tone kSoftText = Tone::MutedText;
constexpr Tone kBarBack = Tone::BarBack;
constexpr Tone kBarFill = Tone::LevelFill;
constexpr Tone kBadge = Tone::Badge;

constexpr float kRowHeight = 112;
constexpr float kNoticeRest = 0;     // the window's resting height over the centre
constexpr float kNoticeStart = 700;  // it drops in from above the screen
constexpr float kNoticeDip = -16;    // and settles back up from a little below

Object* addImageChild(Object* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
                      Paint color, engine::SpriteRef sprite = nullptr) {
    Object* o = placedChild(parent, std::move(name), anchor, pos, size);
    // Without a sprite the image shows its colour alone, as the back of the progress bar does.
    addImage(o, color, false)->sprite = std::move(sprite);
    return o;
}

Object* childOrCreate(Object* parent, const std::string& name) {
    // Reuses a child of that name, so a window that came with a panel keeps its contents.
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
    engine::SpriteRef coin = engine::pictureSprite("coin");
};

// The row template, kept inactive; the elements are found by name when a row is filled.
Object* buildRowTemplate(Object* parent, const Pictures& pics) {
    Object* row =
        placedChild(parent, kAchievementItemTemplateName, kTop, {0, 0}, {500, kRowHeight});
    addImage(row, kRow, false);

    // Since rows are filled by looking these names up, they must stay exactly as spelled here,
    // "Achivement" included.
    addImageChild(row, "Image_AchivementRibbon", kLeft, {48, 10}, {68, 72}, {1, 1, 1, 1},
                  pics.ribbon1);
    // Makes Star1 to Star3 with their centres at x 24, 48 and 72, in a line under the ribbon. All
    // start grey.
    for (int s = 0; s < 3; ++s)
        addImageChild(row, "Star" + std::to_string(s + 1), kLeft,
                      {24 + 24 * static_cast<float>(s), -38}, {22, 22}, {1, 1, 1, 1},
                      pics.starGrey);

    addText(row, "Text_AchievementName", "", kLeft, {228, 30}, {254, 30}, Type::Body, kDarkText,
            engine::Text::Align::Left)
        ->bold = true;
    addText(row, "Text_AchivementDescription", "", kLeft, {228, 2}, {254, 26}, Type::Small,
            kSoftText, engine::Text::Align::Left);
    Object* bar = addImageChild(row, "Image_ProgressBg", kLeft, {228, -30}, {254, 24}, kBarBack);
    auto* fillImage = addImage(stretchedChild(bar, "Image_ProgressFg"), kBarFill, false);
    // Progress is shown through the fill amount, not by resizing the image, which stays stretched
    // over the bar. It starts at 0, so a row shows no progress until it is filled in.
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->setFillAmount(0);
    addFillText(bar, "Text_Label_Progress", "", Type::Small, kLightText);

    Object* button = placedChild(row, "Button_Reward", kRight, {-70, 0}, {124, 84});
    addImage(button, {1, 1, 1, 1})->sprite = pics.rewardNotAvailble;
    button->addComponent<engine::Button>();
    // The first three children are hidden on a complete set; the third shows the amount.
    addText(button, "Text_Label", "REWARD", kTop, {0, -18}, {120, 24}, Type::Small, kLightText);
    addImageChild(button, "Image_Coin", kCenter, {-40, -12}, {24, 24}, {1, 1, 1, 1}, pics.coin);
    addText(button, "Text_Amount", "", kCenter, {12, -12}, {84, 30}, Type::Body, kLightText)->bold =
        true;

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
    // The view is 20 narrower and 150 lower than the panel. Centred, that would leave 75 above and
    // below; the shift of -65 turns it into 140 above, for the title, and 10 below. Change the two
    // values together.
    vr.sizeOffset = {-20, -150};
    vr.anchoredPosition = {0, -65};
    // Nearly clear, but it catches drags between the rows.
    addImage(view, {0, 0, 0, 0.15f});
    auto* scroll = view->addComponent<engine::ScrollView>();

    // Hangs from the top; the layout sets its height.
    Object* grid = view->createChild(kAchievementsGridName);
    band(grid, 1, 0);
    auto* layout = grid->addComponent<AchievementListLayout>();
    layout->setPadding({10, 10, 10, 10});
    layout->spacing = 10;
    // The scroll view moves the grid, not the rows one by one, so new rows belong under the grid.
    // It is returned to become the manager's gridRoot.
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
    // Reached both when the menu has no BottomUI bar and when the bar lacks the button. With no
    // menu there is nowhere to put one, and the function returns null.
    if (!button && menu) {
        auto* b = addButton(menu, kAchievementsButtonName, "AWARDS", kTopRight, {-56, -150},
                            {84, 84}, kMenuButton, Type::Small);
        // Only a new button is bound to open the list. One found in the bar keeps whatever it was
        // bound to and just gains the badge and the listener below.
        bindOpen(b, findPanel(canvas, ScreenId::Achievements));
        button = b->object();
    }
    if (!button) return nullptr;

    Object* badge = placedChild(button, "Badge", kTopRight, {-16, -4}, {34, 34});
    // The button may already have children such as its label, so the badge has to be moved ahead
    // of them to be the first child.
    badge->setSiblingIndex(0);
    addImage(badge, kBadge, false);
    addFillText(badge, "Text_Count", "0", Type::Small, kLightText);
    // Hidden from the start, so the placeholder "0" is not seen before a real count is set.
    badge->setActive(false);

    // The rows' rewards follow coins per second, so the list is built afresh on opening.
    if (auto* b = button->getComponent<engine::Button>())
        b->onClick.addListener(manager, &AchievementsManager::AchivementsManagerWorker);
    return button;
}

// ---- the notices -------------------------------------------------------------------------------

// A pop-up notice: the backdrop fades in, the window drops in and settles, and the close button
// that came with the panel goes back.
Script_AchievementUnlocked* fillNotice(Object* panel, const std::string& title, Vec2 windowSize) {
    Object* backdrop = panel->findChild("Backdrop");
    if (!backdrop) {
        backdrop = stretchedChild(panel, "Backdrop");
        // First among the children, so it lies behind a window the panel may already have.
        backdrop->setSiblingIndex(0);
        addImage(backdrop, kBackdrop);
    }
    Object* window = childOrCreate(panel, "Window");
    // Applied to a window that was already there as well, so its old position and size are
    // replaced.
    place(window, kCenter, {0, kNoticeRest}, windowSize);
    if (!window->getComponent<engine::Image>()) addImage(window, kWindow);
    Object* titleObject = window->findChild("Text_Title");
    if (!titleObject) titleObject = window->createChild("Text_Title");
    // Leaves room for the close button. In a window 460 wide the title is 340 wide and centred 20
    // left of the middle, so it spans 40 to 380, while the button begins at 396.
    place(titleObject, kTop, {-20, -44}, {windowSize.x - 120, 48});
    auto* titleText = titleObject->getComponent<engine::Text>();
    if (!titleText) titleText = titleObject->addComponent<engine::Text>();
    titleText->text = title;
    titleText->fontSize = style().size(Type::Body);
    titleText->minFontSize = style().small;
    // Light and bold on the window's title band; at this size an outline would fill the letters.
    titleText->color = style()[kLightText];
    titleText->bold = true;
    titleText->outline = {0, 0, 0, 0};

    // A close button that is already there is not bound again, so one press does not go back
    // twice.
    if (!window->findChild("Button_Close"))
        bindBack(addButton(window, "Button_Close", "X", kTopRight, {-36, -36}, {56, 56}, kClose));

    // Added without a check for an earlier one, unlike the parts above, so each panel should be
    // filled only once.
    auto* notice = panel->addComponent<Script_AchievementUnlocked>();
    notice->container = window;
    notice->overlay = backdrop;

    // The notice replays these each time it shows.
    auto* drop = addTween<engine::PositionTween>(window, 0.3f, engine::Ease::OutQuad);
    // The two moves meet: the window falls from 700 to -16 in 0.3 seconds, and the second starts
    // after that same delay from -16 and reaches 0 at 0.42 seconds. If the first duration changes,
    // the second delay must follow, or the window will jump or pause.
    drop->from = {0, kNoticeStart, 0};
    drop->to = {0, kNoticeDip, 0};
    auto* settle = addTween<engine::PositionTween>(window, 0.12f, engine::Ease::OutQuad, 0.3f);
    settle->from = {0, kNoticeDip, 0};
    settle->to = {0, kNoticeRest, 0};

    auto* fadeIn = addTween<engine::AlphaTween>(backdrop, 0.2f, engine::Ease::Linear);
    fadeIn->from = 0;
    fadeIn->to = 0.75f;
    // Takes over at 0.2 seconds from the 0.75 where the first fade ends and brings the backdrop to
    // the palette's own alpha by 0.4 seconds, just before the window comes to rest.
    auto* ease = addTween<engine::AlphaTween>(backdrop, 0.2f, engine::Ease::Linear, 0.2f);
    ease->from = 0.75f;
    ease->to = style()[kBackdrop].a;
    return notice;
}

void buildNotices(Object* canvas) {
    if (Object* panel = findPanel(canvas, ScreenId::AchievementUnlocked)) {
        auto* notice = fillNotice(panel, "ACHIEVEMENT UNLOCKED", {460, 230});
        Object* window = notice->container.get();
        // Left empty here, as the name is known only when an achievement is unlocked. It hangs in
        // the window, so it moves along with the drop.
        notice->text_label_achievementName =
            addText(window, "Text_AchievementName", "", kCenter, {0, -20}, {380, 60}, Type::Title,
                    {0.8f, 0.5f, 0.1f, 1});
        notice->text_label_achievementName->bold = true;
    }
    if (Object* panel = findPanel(canvas, ScreenId::ShowAdsTip)) {
        auto* notice = fillNotice(panel, "AD BREAK", {460, 230});
        // This notice uses the same component, so its fixed message sits in the achievement name's
        // field. Code that writes to that field would replace the message.
        notice->text_label_achievementName =
            addText(notice->container.get(), "Text_Message", "A SHORT AD WILL PLAY", kCenter,
                    {0, -20}, {380, 60}, Type::Body, kDarkText);
    }
}

}  // namespace

void buildAchievements(engine::Scene& scene, Object* canvas) {
    const Pictures pics;
    Object* root = scene.createObject(kAchievementsManagerName);
    auto* manager = root->addComponent<AchievementsManager>();
    manager->achievementSets = loadAchievementSets();
    // Kept under the manager's object and not in the grid, so the template is never one of the
    // list's own rows.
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
    // Needs the finished manager object, which the button's listener is bound to.
    manager->achievementsButton = buildButton(canvas, manager);
    buildNotices(canvas);
}

}  // namespace Corvantis
