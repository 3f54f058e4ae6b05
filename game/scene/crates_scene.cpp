#include "game/scene/crates_scene.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/assets.h"
#include "engine/effects.h"
#include "engine/pictures.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/GameData.h"
#include "game/economy/GiftboxPanel.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"

namespace Corvantis {

namespace {

using engine::AssetReader;
using namespace kit;

// ---- content -------------------------------------------------------------------------------

CrateLook readLook(const AssetReader& r) {
    CrateLook look;
    look.sprite = r.str("sprite");
    if (look.sprite.empty()) r.fail("sprite", "must not be empty");
    look.label = r.str("label", "");
    const AssetReader c = r.child("color");
    if (!c.node().is_array() || c.size() != 3) r.fail("color", "expected [r, g, b]");
    float rgb[3];
    for (size_t i = 0; i < 3; ++i) {
        rgb[i] = finiteNumber(c.at(i));
        if (rgb[i] < 0 || rgb[i] > 1) c.at(i).fail("", "colour parts lie from 0 to 1");
    }
    look.color = {rgb[0], rgb[1], rgb[2], 1};
    if (r.has("picture")) look.picture = engine::pictureOf(r, "picture").name;
    return look;
}

// ---- building blocks -----------------------------------------------------------------------

constexpr Tone kButtonColor = Tone::CrateButton;
constexpr Tone kBarBack = Tone::BarBack;
constexpr Tone kUpgrade = Tone::Upgrade;
constexpr Tone kMaxColor = Tone::Badge;

// The crate button sits in the strip between the main menu's bottom bar and the board.
constexpr Vec2 kCrateButtonAt{0, 140};
constexpr Vec2 kCrateButtonSize{200, 72};
constexpr Vec2 kAutoMergeAt{185, 140};
constexpr Vec2 kAutoMergeSize{150, 36};
constexpr Vec2 kRevealWindow{460, 560};

// Normal crates carry their level on a tag; the other kinds say what they are by the picture.
engine::SpriteRef sprite(const CrateLook& look, bool levelTag = false) {
    if (look.picture.empty()) return engine::makeSprite(look.sprite, look.label, look.color);
    auto s = std::make_shared<engine::Sprite>(
        *engine::pictureSprite(look.picture, levelTag ? look.label : "", look.color));
    s->label = look.label;  // the badge without the font reads as before
    return s;
}

// A crate: its picture, its button (bound by the crate itself), its idle animation and the
// canvas group that lets the tutorial hide it.
Object* makeCrate(Object* holder, std::string name, const CrateLook& look, BoxType type, int level,
                  float idleLength) {
    Object* o = placedChild(holder, std::move(name), kCenter, {0, 0}, {100, 100});
    addImage(o, {1, 1, 1, 1}, true)->sprite = sprite(look, type == BoxType::Normal);
    o->addComponent<engine::Button>();
    o->addComponent<engine::FadeGroup>();
    o->addComponent<engine::AnimationPlayer>()->addState(Box::kIdleAnimation, idleLength);
    Box* box = o->addComponent<Box>();
    box->boxType = type;
    box->boxlevel = level;
    return o;
}

void buildTemplates(engine::Scene& scene, CratesScene& out, const CrateContent& content) {
    BoxManager* m = out.manager;
    out.templates = scene.createObject(kCrateTemplatesName);
    // Templates wait inactive; their copies are active.
    out.templates->setActive(false);
    const float idle = content.idleAnimationLength;
    for (size_t i = 0; i < content.normal.size(); ++i) {
        const int level = static_cast<int>(i);
        m->boxes.emplace_back(makeCrate(out.templates, "Crate_" + std::to_string(level),
                                        content.normal[i], BoxType::Normal, level, idle));
    }
    m->mystryBox =
        makeCrate(out.templates, "Crate_Mystry", content.mystery, BoxType::Mystry, 0, idle);
    m->giftBox = makeCrate(out.templates, "Crate_Gift", content.gift, BoxType::Gift, 0, idle);
    m->freeVideoBox =
        makeCrate(out.templates, "Crate_FreeVideo", content.freeVideo, BoxType::FreeVideo, 0, idle);
}

void buildCrateButton(Object* parent, CratesScene& out, const CrateContent& content) {
    BoxManager* m = out.manager;
    Object* button =
        placedChild(parent, kCrateButtonName, kBottom, kCrateButtonAt, kCrateButtonSize);
    addRoundedImage(button, kButtonColor, true, true);
    button->addComponent<engine::Button>()->onClick.addListener(m, &BoxManager::CreateBox_Button);
    out.button = button;

    Object* barBack = button->createChild("Image_TimeBarBack");
    stretch(barBack, 6);
    addRoundedImage(barBack, kBarBack, false);
    Object* bar = button->createChild("Image_TimeBar");
    stretch(bar, 6);
    engine::Image* barImage = addImage(bar, {1, 1, 1, 1}, false);
    barImage->type = engine::Image::Type::Filled;
    barImage->fillMethod = engine::Image::FillMethod::Horizontal;
    barImage->setFillAmount(0);
    m->timebar_Image = barImage;
    for (const CrateLook& look : content.normal)
        m->boxButton_Sprites.push_back(engine::makeSprite(
            "crates/bar_" + look.sprite.substr(look.sprite.find_last_of('/') + 1), "", look.color));

    // The timer display is the text's parent, hidden as a whole while the board is full.
    Object* timer = stretchedChild(button, "Timer");
    m->time_Text = addFillText(timer, "Text_Time", "", Type::Title, kLightText);
    outline(m->time_Text.get());

    Object* full =
        addFillText(button, "Text_BoardFull", "BOARD FULL", Type::Body, kLightText)->object();
    full->setActive(false);
    m->fullText = full;
    // The button's icon sits at its left (content/button_icons.json).
    besideIcon(timer, kCrateButtonSize);
    besideIcon(full, kCrateButtonSize);

    // Beside the button at its left, pointing at it without covering it.
    Object* hand = placedChild(button, "Image_TapHand", kLeft, {-34, 4}, {48, 48});
    addImage(hand, kPlain, false)->sprite = tapHandSprite();
    hand->setActive(false);
    m->boxTapHand = hand;

    m->autoMergeTime = addText(parent, kAutoMergeLabelName, "", kBottom, kAutoMergeAt,
                               kAutoMergeSize, Type::Body, kLightText);
    Object* label = m->autoMergeTime->object();
    label->setActive(false);
    out.autoMergeLabel = label;
}

// The placeholder pop-up gets the reveal: box animation, rays, the unit and its name, the
// message, the upgrade offer or the max marker, and the button that takes the unit.
GiftboxPanel* fillRevealPanel(Object* canvas, const CrateContent& content) {
    Object* panel = findPanel(canvas, ScreenId::MystryGiftBox);
    Object* window = panel ? panel->findChild("Window") : nullptr;
    if (!window) return nullptr;
    auto* reveal = panel->addComponent<GiftboxPanel>();
    window->rect().sizeOffset = kRevealWindow;
    // Only the panel's own buttons close it, each through the crate's callbacks.
    if (Object* close = window->findChild("Button_Close")) close->setActive(false);
    if (Object* title = window->findChild("Text_Title"))
        reveal->title_Text = title->getComponent<engine::Text>();

    Object* rays = placedChild(window, "Rays", kCenter, {0, 60}, {320, 320});
    addImage(rays, kRays, false);
    reveal->rays = rays;

    Object* animation = placedChild(window, "GiftAnimation", kCenter, {0, 60}, {170, 170});
    addImage(animation, {1, 1, 1, 1}, false)->sprite = sprite(content.mystery);
    addPingPong(animation, 1.12f, 0.25f);
    reveal->giftAnimation = animation;

    Object* unit = placedChild(window, "Image_Unit", kCenter, {0, 60}, {180, 180});
    reveal->unit_Image = addImage(unit, {1, 1, 1, 1}, false);

    reveal->unitName_Text =
        addText(window, "Text_UnitName", "", kCenter, {0, -65}, {400, 44}, Type::Title, kDarkText);
    reveal->message_Text =
        addText(window, "Text_Message", "", kCenter, {0, -115}, {420, 40}, Type::Body, kDarkText);

    engine::Button* upgrade = addButton(window, "Button_Upgrade", "UPGRADE", kBottom, {100, 60},
                                        {180, 70}, kUpgrade, Type::Body);
    upgrade->onClick.addListener(reveal, &GiftboxPanel::Button_Confirm);
    reveal->upgrade_Button = upgrade->object();

    // A tag, not a button: a faint flat pill with coloured words, smaller than the buttons.
    Object* max = placedChild(window, "Image_Max", kBottom, {100, 60}, {160, 44});
    Color tint = style()[kMaxColor];
    tint.a = 0.16f;
    addRoundedImage(max, tint, false);
    addFillText(max, "Text_Label", "MAX LEVEL", Type::Small, kMaxColor)->bold = true;
    reveal->maxButton = max;

    engine::Button* collect = addButton(window, "Button_Collect", "COLLECT", kBottom, {-100, 60},
                                        {180, 70}, kConfirm, Type::Body);
    collect->onClick.addListener(reveal, &GiftboxPanel::Button_Cancel);
    return reveal;
}

}  // namespace

CrateContent parseCrateContent(const nlohmann::json& doc, const BoardContent& board) {
    const AssetReader root(std::string("content/") + kCratesFile, doc);
    CrateContent out;
    out.boxSpawnInterval = root.number("boxSpawnInterval", 10);
    if (!(out.boxSpawnInterval > 0) || !std::isfinite(out.boxSpawnInterval))
        root.fail("boxSpawnInterval", "must be above 0");
    if (root.has("offset")) out.offset = readVec2(root, "offset");
    out.idleAnimationLength = root.number("idleAnimationLength", 0.6f);
    if (!(out.idleAnimationLength > 0) || out.idleAnimationLength > Box::kIdleInterval)
        root.fail("idleAnimationLength", "must be above 0 and fit between two plays");

    const AssetReader normal = root.child("normal");
    // The shop pictures the next crate, level L + 1, for every crate level L from 0 to 4.
    if (normal.size() < 6)
        normal.fail("", "needs crates for levels 0 to 5 (the shop's next crate)");
    for (size_t i = 0; i < normal.size(); ++i) out.normal.push_back(readLook(normal.at(i)));
    out.mystery = readLook(root.child("mystery"));
    out.gift = readLook(root.child("gift"));
    out.freeVideo = readLook(root.child("freeVideo"));

    // A crate of level i hands out unit i + 1 and more.
    const int levels = static_cast<int>(out.normal.size());
    if (levels + 1 > static_cast<int>(board.units.size()))
        normal.fail("", "the unit table must reach one unit above the highest crate level");
    if (board.gameData && board.gameData->_currentBoxLevel >= levels)
        normal.fail("", "no crate for the first-run crate level " +
                            std::to_string(board.gameData->_currentBoxLevel));
    return out;
}

CrateContent loadCrateContent(const BoardContent& board) {
    return parseCrateContent(engine::loadContentJson(kCratesFile), board);
}

CratesScene buildCrates(engine::Scene& scene, Object* canvas) {
    return buildCrates(scene, canvas, loadCrateContent(loadBoardContent()));
}

CratesScene buildCrates(engine::Scene& scene, Object* canvas, const CrateContent& content) {
    CratesScene out;
    out.manager = scene.createObject(kBoxManagerName)->addComponent<BoxManager>();
    out.manager->_boxSpawnInterval = content.boxSpawnInterval;
    out.manager->remainingTime = content.boxSpawnInterval;
    out.manager->offset = content.offset;
    buildTemplates(scene, out, content);

    // On the main menu the button hides under full screens and stays below the pop-ups.
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    Object* parent = menu ? menu : canvas;
    if (parent) buildCrateButton(parent, out, content);
    out.panel = fillRevealPanel(canvas, content);
    return out;
}

}  // namespace Corvantis
