/*
 * Reads and checks the level table, then builds the level and land-fill managers and the pieces of
 * the screen that belong to them. loadLevelsContent parses the file once through
 * parseLevelsContent, and buildLevels passes the result to the managers before it builds any
 * display. The builders store their texts, bar and badge in the managers' fields, which is how the
 * managers reach the screen. The two land-fill panels are filled in here, not created, so the
 * screens have to be built before this runs.
 */
#include "game/scene/levels_scene.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/assets.h"
#include "engine/pictures.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/LandFillManager.h"
#include "game/board/Script_LandFillTut.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/Screen.h"

namespace Corvantis {

namespace {

using engine::AssetReader;
using namespace kit;

constexpr Tone kBarBackColor = Tone::BarBack;
constexpr Tone kBarColor = Tone::LevelFill;
constexpr Tone kLandFillColor = Tone::Land;
constexpr Tone kCounterColor = Tone::Badge;

// The level display sits in the top left corner; the land-fill button below the board on the
// right, clear of the crate button under the board's centre and of the menu bar at the bottom.
constexpr Vec2 kDisplayFromTopLeft{12, 12};
constexpr Vec2 kDisplaySize{270, 88};
// Measured from the canvas corner to the button's own corner: it spans 106 to 172 above the bottom
// edge, which also keeps it under the log window that starts at 190.
constexpr Vec2 kLandFillFromBottomRight{14, 106};
constexpr Vec2 kLandFillSize{150, 66};

// The badge grows by this much and back when points land.
constexpr float kPulseScale = 1.25f;
constexpr float kPulseSeconds = 0.35f;

std::string fileName() {
    return std::string("content/") + kLevelsFile;
}

Object* buildDisplay(engine::Scene& scene, Object* canvas, LevelManager* levels) {
    Object* display = scene.createObject(kLevelDisplayName, canvas);
    place(display, kTopLeft, kTopLeft, {kDisplayFromTopLeft.x, -kDisplayFromTopLeft.y},
          kDisplaySize);

    Object* badge =
        placedChild(display, ParticleManager::kLevelBadgeName, kLeft, {44, 0}, {84, 84});
    addImage(badge, kPlain, false)->sprite = engine::pictureSprite("level_star");
    levels->levelNo_Text = addFillText(badge, kLevelNoTextName, "1", Type::Title, kDarkText);
    levels->levelNo_Text->bold = true;
    auto* pulse = badge->addComponent<engine::ScaleTween>();
    pulse->from = {1, 1, 1};
    // The curve below is 0 at the start, 1 halfway and 0 again at the end, so the badge of 84
    // reaches 105 at 0.175 seconds and returns to 84.
    pulse->to = {kPulseScale, kPulseScale, 1};
    pulse->duration = kPulseSeconds;
    // Out and back within one play, so the badge always comes to rest at its own size.
    pulse->curve = [](float t) { return std::sin(std::numbers::pi_v<float> * t); };
    pulse->setEnabled(false);
    levels->LevelNoObject = badge;

    Object* title = display->createChild("Text_LevelTitle");
    place(title, kLeft, kLeft, {96, 22}, {168, 26});
    auto* titleText = addTextTo(title, "LEVEL", Type::Body, kLightText);
    titleText->bold = true;
    titleText->align = engine::Text::Align::Left;

    // Title and bar share the same left edge and width, 96 to 264 in a display 270 wide. The title
    // covers 9 to 35 above the middle line and the bar 28 below to 4 above, so 5 stays free
    // between them.
    Object* back = display->createChild("Image_LevelBarBg");
    place(back, kLeft, kLeft, {96, -12}, {168, 32});
    addRoundedImage(back, kBarBackColor, false);
    auto* fill = addRoundedImage(stretchedChild(back, kLevelBarName), kBarColor, false);
    // The image stays as wide as its background and only the drawn share of it changes; it starts
    // empty, and levelVal_Image gives the manager access to it.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->setFillAmount(0);
    levels->levelVal_Image = fill;
    levels->levelVal_Text = addFillText(back, kLevelValueTextName, "", Type::Small, kLightText);
    outline(levels->levelVal_Text.get());

    putUnderPanels(canvas, display);
    return display;
}

Object* buildLandFillButton(engine::Scene& scene, Object* canvas, LandFillManager* landFill) {
    Object* o = scene.createObject(kLandFillButtonName, canvas);
    place(o, kBottomRight, kBottomRight, {-kLandFillFromBottomRight.x, kLandFillFromBottomRight.y},
          kLandFillSize);
    addRoundedImage(o, kLandFillColor, true)->shadow = 4;
    auto* button = o->addComponent<engine::Button>();
    button->onClick.addListener(landFill, &LandFillManager::FillLand);
    addFillText(o, "Text_Label", "FILL LAND", Type::Body, kLightText)->bold = true;

    // Inside the canvas, though the button sits at its right edge.
    Object* counter = addBadge(o, "Counter", kTopRight, {-12, -2}, 36, kCounterColor);
    landFill->fillsText = addFillText(counter, kLandFillCounterName, "", Type::Small, kLightText);
    landFill->fillsText->bold = true;

    putUnderPanels(canvas, o);
    return o;
}

// The offer shown when the charges run out: a video for more.
void fillLandFillScreen(Object* canvas, LandFillManager* landFill) {
    // A missing panel or window leaves the offer out without an error.
    Object* panel = findPanel(canvas, ScreenId::AutoLandFill);
    Object* window = panel ? panel->findChild("Window") : nullptr;
    if (!window) return;
    addText(window, "Text_Message",
            "NO LAND FILLS LEFT\nWATCH A VIDEO FOR " +
                std::to_string(LandFillManager::kVideoFills) + " MORE",
            kCenter, {0, 30}, {400, 140}, Type::Body, kDarkText);

    auto* button = addButton(window, kWatchVideoButtonName, "WATCH VIDEO", kBottom, {0, 60},
                             {240, 70}, kConfirm, Type::Body);
    // The offer closes first, so a "not available" notice shows over the board.
    engine::Handle<LandFillManager> target(landFill);
    // Button and manager are separate objects, so the handle is asked at the tap; if the manager
    // is gone, the offer just closes.
    button->onClick.addListener([target] {
        goBack();
        if (LandFillManager* m = target.get()) m->WatchVideoToFillLand();
    });
}

void fillLandFillTutorial(Object* canvas) {
    Object* panel = findPanel(canvas, ScreenId::LandFillTUT);
    if (!panel) return;
    // Added before the window is looked for, so the panel has its script even when there is no
    // text to show.
    panel->addComponent<Script_LandFillTut>();
    Object* window = panel->findChild("Window");
    if (!window) return;
    addText(window, "Text_Message", "TAP FILL LAND TO PUT\nA CRATE ON EVERY FREE SLOT", kCenter,
            {0, 30}, {400, 160}, Type::Body, kDarkText);
    bindBack(addButton(window, "Button_OK", "OK", kBottom, {0, 60}, {200, 70}, kConfirm));
}

}  // namespace

LevelsContent parseLevelsContent(const nlohmann::json& doc) {
    const AssetReader root(fileName(), doc);
    LevelsContent out;
    out.defaultFills = root.integer("defaultFills");
    if (out.defaultFills < 0) root.fail("defaultFills", "must not be negative");
    const AssetReader rows = root.child("levels");
    for (size_t i = 0; i < rows.size(); ++i) {
        const AssetReader row = rows.at(i);
        PlayerLevel level;
        // The row's place gives the number it must have. Rows numbered 1, 3, 2 are refused at the
        // second, where 2 is expected and 3 is found.
        level.levelNo = row.integer("levelNo");
        // Features test the numbers, and the full bar of number 35 reads "MAX".
        if (level.levelNo != static_cast<int>(i) + 1)
            row.fail("levelNo",
                     "must be " + std::to_string(i + 1) + ": numbers go up by one from 1");
        level.MaxRange = row.integer("MaxRange");
        if (level.MaxRange <= 0) row.fail("MaxRange", "must be above 0");
        out.levels.push_back(level);
    }
    // A table that is too short passes every row check above, so its length is tested too.
    // Together the checks leave exactly the numbers 1 to kLevelCount, in order.
    if (out.levels.size() != static_cast<size_t>(kLevelCount))
        rows.fail("", "the table has levels 1 to " + std::to_string(kLevelCount));
    return out;
}

const LevelsContent& loadLevelsContent() {
    // A refused file throws here and is read again on the next call.
    static const LevelsContent loaded = parseLevelsContent(engine::loadContentJson(kLevelsFile));
    // The reference stays good until the program ends, and later changes to the file are not
    // picked up.
    return loaded;
}

LevelsScene buildLevels(engine::Scene& scene, Object* canvas, const LevelsContent& content) {
    LevelsScene out;
    out.levels = scene.createObject(kLevelManagerName)->addComponent<LevelManager>();
    out.levels->playerLevels = content.levels;
    out.landFill = scene.createObject(kLandFillManagerName)->addComponent<LandFillManager>();
    out.landFill->defaultFills = content.defaultFills;
    // Without a canvas the managers still exist with their content, and both object pointers in
    // the result stay null.
    if (!canvas) return out;
    out.display = buildDisplay(scene, canvas, out.levels);
    out.landFillButton = buildLandFillButton(scene, canvas, out.landFill);
    fillLandFillScreen(canvas, out.landFill);
    fillLandFillTutorial(canvas);
    return out;
}

LevelsScene buildLevels(engine::Scene& scene, Object* canvas) {
    return buildLevels(scene, canvas, loadLevelsContent());
}

}  // namespace Corvantis
