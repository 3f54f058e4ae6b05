/*
 * Builds the game's screen panels in code and hands their texts, images and buttons to the screen
 * components that drive them. The panel builders start from a shared frame, full screen or pop-up,
 * and several stop there, leaving a title and a close button. buildScreens runs them in draw
 * order, and only then does wireMainMenu look the finished panels up by name to bind the menu's
 * buttons to them. Object names are the contract here: the shop's builder later finds panels,
 * "Window" and "BottomUI" by name and adds its own content to them.
 */
#include "game/scene/screens_scene.h"

#include <array>
#include <utility>

#include "engine/pictures.h"
#include "engine/row_layout.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/economy/EarningsScreen.h"
#include "game/scene/scene_kit.h"
#include "game/screens/GUIManager.h"
#include "game/screens/LevelUpScreen.h"
#include "game/screens/LinkNotice.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/NewUnitMessage.h"
#include "game/screens/Screen.h"

namespace Corvantis {

namespace {

using namespace kit;

constexpr Tone kScreenBackground = Tone::Screen;
constexpr Tone kCancel = Tone::Cancel;

// ---- building blocks ---------------------------------------------------------------------------

Object* makePanel(Object* canvas, ScreenId id, bool fullScreen, bool firstScreen = false) {
    // The name comes from panelName because findPanel searches by that same string; a literal here
    // could drift away from it.
    Object* panel = stretchedChild(canvas, panelName(id));
    auto* screen = panel->addComponent<Screen>();
    screen->screenName = id;
    screen->fullScreen = fullScreen;
    screen->firstScreen = firstScreen;
    return panel;
}

// An opaque screen with its title at the top and a close button at the top right.
Object* makeFullScreen(Object* canvas, ScreenId id, std::string title) {
    Object* panel = makePanel(canvas, id, true);
    // Added before the title and the close button, so both draw over it.
    addImage(stretchedChild(panel, "Background"), kScreenBackground);
    addText(panel, "Text_Title", std::move(title), kTop, {0, -70}, {420, 60}, Type::Title,
            kLightText);
    bindBack(addButton(panel, "Button_Close", "X", kTopRight, {-44, -44}, {64, 64}, kClose));
    return panel;
}

// A pop-up: a dimmed backdrop that keeps the pointer from the screens below, and the window
// "Window" in the middle with its title.
Object* makePopup(Object* canvas, ScreenId id, Vec2 windowSize, std::string title) {
    Object* panel = makePanel(canvas, id, false);
    // ScreenBands finds a shown pop-up's backdrop by looking through the panel's direct children
    // for a see-through image over the whole game area. Nested deeper or made smaller, it would no
    // longer be found and the surrounding shade would stay off.
    addImage(stretchedChild(panel, "Backdrop"), kBackdrop);
    addWindow(panel, windowSize, std::move(title));
    return panel;
}

// A screen whose content comes later: its title and a close button that goes back.
void placeholderScreen(Object* canvas, ScreenId id, std::string title) {
    makeFullScreen(canvas, id, std::move(title));
}

// The frame of a standard 460 by 420 pop-up. Its close button hangs on the window, not on the
// panel, so it is placed from the window's own corner and follows it when a later builder changes
// the window's size.
void placeholderPopup(Object* canvas, ScreenId id, std::string title) {
    Object* panel = makePopup(canvas, id, {460, 420}, std::move(title));
    bindBack(addButton(panel->findChild("Window"), "Button_Close", "X", kTopRight, {-42, -42},
                       {48, 48}, kClose));
}

// ---- the panels --------------------------------------------------------------------------------

// Transparent: no graphic of its own, so the board below shows and takes the pointer; only its
// buttons catch it.
void buildMainMenu(Object* canvas) {
    Object* panel = makePanel(canvas, ScreenId::MainMenu, true, true);
    // The name is looked up again by wireMainMenu below and by the shop's builder.
    Object* bar = panel->createChild("BottomUI");
    band(bar, 0, 100);
    addRoundedImage(bar, Tone::BottomBar, false);
    // Laid out by the buttons shown, so a hidden one leaves no gap.
    auto* row = bar->addComponent<engine::RowLayout>();
    row->setPadding({6, 6, 8, 8});
    // Six buttons of 84 with five gaps of 6 take 534 units across before padding; a wider button
    // or a seventh entry has to be checked against the bar's width.
    row->spacing = 6;
    row->setChildAlignment(engine::ChildAlignment::MiddleCenter);
}

// The main menu's buttons for the screens opened only from the scene.
void wireMainMenu(Object* canvas) {
    // The array order is the order the buttons are added to the row. Each id listed here needs its
    // panel built before this function runs, because the button is bound to the panel object
    // itself.
    static constexpr std::array<std::pair<ScreenId, const char*>, 6> buttons{{
        {ScreenId::Store, "STORE"},
        {ScreenId::Settings, "SETTINGS"},
        {ScreenId::DoubleCoin, "2X"},
        {ScreenId::EarningOnStart, "EARN"},
        {ScreenId::LevelUp, "LEVEL"},
        {ScreenId::Achievements, "AWARDS"},
    }};
    Object* bar = findPanel(canvas, ScreenId::MainMenu)->findChild("BottomUI");
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto [id, label] = buttons[i];
        // The middle of the button's equal share of the bar, as a fraction of its width: 0.5 / 6 =
        // 0.083 for the first button and 5.5 / 6 = 0.917 for the last.
        float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(buttons.size());
        // Named after the screen it opens; the shop's builder finds the double-coin button by this
        // pattern.
        auto* button = addButton(bar, "Button_" + std::string(ScreenIdName(id)), label, {x, 0.5f},
                                 {0, 0}, {84, 84}, kMenuButton, Type::Small);
        bindOpen(button, findPanel(canvas, id));
    }
}

void buildStore(Object* canvas) {
    placeholderScreen(canvas, ScreenId::Store, "STORE");
}

void buildSettings(Object* canvas) {
    placeholderPopup(canvas, ScreenId::Settings, "SETTINGS");
}

void buildNewUnit(Object* canvas) {
    Object* panel = makePopup(canvas, ScreenId::NewUnit, {460, 480}, "NEW UNIT!");
    Object* window = panel->findChild("Window");
    auto* message = panel->addComponent<NewUnitMessage>();
    // White, so the tint adds no colour of its own, and with the pointer flag off, so the picture
    // catches no taps. No sprite is set here.
    message->unit_Image = addImage(placedChild(window, "Image_Unit", kCenter, {0, 30}, {200, 200}),
                                   {1, 1, 1, 1}, false);
    message->unitName_Text =
        addText(window, "Text_UnitName", "", kCenter, {0, -100}, {400, 44}, Type::Title, kDarkText);
    // Goes back just as a close button does; this pop-up has no corner button.
    bindBack(addButton(window, "Button_Close", "OK", kBottom, {0, 60}, {200, 70}, kConfirm));
}

// Put together by hand instead of with makePopup, because the rays have to go in after the
// backdrop and before the window to be drawn between the two.
void buildMessagePanel(Object* canvas) {
    Object* panel = makePanel(canvas, ScreenId::MessagePanel, false);
    auto* message = panel->addComponent<MessagePanel>();
    addImage(stretchedChild(panel, "Backdrop"), kBackdrop);
    // Behind the window, decoration only.
    Object* rays = placedChild(panel, "Rays", kCenter, {0, 0}, {640, 640});
    // At 640 square behind a 460 by 420 window, the rays show 90 units at each side and 110 above
    // and below.
    addImage(rays, kRays, false);
    // Only the rays object is switched off; the message keeps a handle to it, so it can be turned
    // on without touching the rest of the panel.
    rays->setActive(false);
    message->rays = rays;

    Object* window = addWindow(panel, {460, 420}, "");
    // Relies on addWindow creating "Text_Title" even for an empty title, which is why the window
    // is built with "" and not without one.
    message->title_Text = window->findChild("Text_Title")->getComponent<engine::Text>();
    message->message_Text =
        addText(window, "Text_Message", "", kCenter, {0, 20}, {400, 160}, Type::Body, kDarkText);

    // The buttons form two layouts: this one alone in the middle, or the labelled and back buttons
    // side by side. The pair sits at 100 and -100 and each is 180 wide, which leaves 20 between
    // them. The single button starts shown and the pair hidden.
    auto* plain = addButton(window, "Button_Default", "OK", kBottom, {0, 60}, {200, 70}, kConfirm);
    plain->onClick.addListener(message, &MessagePanel::Button_Confirm);
    message->defaultButton = plain->object();

    auto* labelled = addButton(window, "Button_Text", "", kBottom, {100, 60}, {180, 70}, kConfirm);
    // Same listener as the plain button, so a confirmation takes one path whichever layout is
    // showing.
    labelled->onClick.addListener(message, &MessagePanel::Button_Confirm);
    message->textButton = labelled->object();
    message->button_Text = labelOf(labelled);
    labelled->object()->setActive(false);

    auto* back = addButton(window, "Button_Back", "BACK", kBottom, {-100, 60}, {180, 70}, kCancel);
    back->onClick.addListener(message, &MessagePanel::Button_Cancel);
    message->backButton = back->object();
    back->object()->setActive(false);
}

void buildDoubleCoin(Object* canvas) {
    placeholderPopup(canvas, ScreenId::DoubleCoin, "DOUBLE COINS");
}

// What the board earns now and what the last welcome back paid.
void buildEarningOnStart(Object* canvas) {
    placeholderPopup(canvas, ScreenId::EarningOnStart, "EARNINGS");
    // placeholderPopup returns nothing, so the panel it has just made is fetched back by its id.
    Object* panel = findPanel(canvas, ScreenId::EarningOnStart);
    Object* window = panel->findChild("Window");
    auto* screen = panel->addComponent<EarningsScreen>();
    Object* coin = placedChild(window, "Image_Coin", kTop, {0, -120}, {56, 56});
    addImage(coin, kPlain, false)->sprite = engine::pictureSprite("coin");
    // The texts start empty, and the screen component gets handles to them. Their offsets count
    // down from the window's top edge, so a new row means moving the ones below it.
    screen->perSecondText =
        addText(window, "Text_PerSecond", "", kTop, {0, -180}, {420, 48}, Type::Title, kDarkText);
    screen->perSecondText->bold = true;
    screen->doublerText = addText(window, "Text_Doubler", "", kTop, {0, -226}, {420, 34},
                                  Type::Body, Tone::MutedText);
    // An image 3 units high serves as a dividing line between the current earnings and the last
    // payout.
    Object* rule = placedChild(window, "Image_Rule", kTop, {0, -260}, {360, 3});
    addImage(rule, Tone::BarBack, false);
    screen->lastWelcomeBackText = addText(window, "Text_LastWelcomeBack", "", kTop, {0, -320},
                                          {420, 80}, Type::Body, kDarkText);
}

void buildMystryGiftBox(Object* canvas) {
    placeholderPopup(canvas, ScreenId::MystryGiftBox, "MYSTERY BOX");
}

void buildStarterPack(Object* canvas) {
    placeholderPopup(canvas, ScreenId::StarterPack, "STARTER PACK");
}

// Only the frame is made here. buildShopScreens adds the offers later and finds this panel by its
// id.
void buildShop(Object* canvas) {
    placeholderScreen(canvas, ScreenId::Shop, "SHOP");
}

void buildWelcomeBack(Object* canvas) {
    placeholderPopup(canvas, ScreenId::WelcomeBack, "WELCOME BACK");
}

void buildGiftBoxSuccess(Object* canvas) {
    placeholderPopup(canvas, ScreenId::GiftBoxSuccess, "GIFT BOX");
}

void buildAutoLandFill(Object* canvas) {
    placeholderPopup(canvas, ScreenId::AutoLandFill, "LAND FILL");
}

// The shop's builder later shrinks this window and adds a spinner and a message.
void buildLoader(Object* canvas) {
    placeholderPopup(canvas, ScreenId::Loader, "PLEASE WAIT");
}

void buildLandFillTUT(Object* canvas) {
    placeholderPopup(canvas, ScreenId::LandFillTUT, "MORE LAND");
}

// The level, its points bar and what the next level opens.
void buildLevelUp(Object* canvas) {
    placeholderPopup(canvas, ScreenId::LevelUp, "LEVEL UP");
    Object* panel = findPanel(canvas, ScreenId::LevelUp);
    Object* window = panel->findChild("Window");
    auto* screen = panel->addComponent<LevelUpScreen>();
    screen->levelText =
        addText(window, "Text_Level", "", kTop, {0, -120}, {420, 52}, Type::Title, kDarkText);
    screen->levelText->bold = true;
    // The track of the points bar. The fill and then the text are added as its children, so the
    // text draws over the fill and both move with the track.
    Object* back = placedChild(window, "Image_PointsBarBg", kTop, {0, -184}, {360, 40});
    addRoundedImage(back, Tone::BarBack, false);
    auto* fill = addRoundedImage(stretchedChild(back, "Image_PointsBar"), Tone::LevelFill, false);
    // The fill spans the whole track and is cut off by its amount instead of being resized: at
    // 0.25 it would show 90 of the 360 units. It starts at 0, so the bar is empty until an amount
    // is set.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->setFillAmount(0);
    screen->pointsBar = fill;
    screen->pointsText = addFillText(back, "Text_Points", "", Type::Body, kLightText);
    // The light text lies partly over the fill and partly over the bare track, and the outline
    // sets it off from both.
    outline(screen->pointsText.get());
    screen->nextText =
        addText(window, "Text_Next", "", kTop, {0, -290}, {420, 110}, Type::Body, kDarkText);
}

void buildCoinsShop(Object* canvas) {
    placeholderScreen(canvas, ScreenId::CoinsShop, "COINS SHOP");
}

void buildAchievements(Object* canvas) {
    placeholderScreen(canvas, ScreenId::Achievements, "ACHIEVEMENTS");
}

void buildAchievementUnlocked(Object* canvas) {
    placeholderPopup(canvas, ScreenId::AchievementUnlocked, "ACHIEVEMENT UNLOCKED");
}

void buildRateUs(Object* canvas) {
    placeholderPopup(canvas, ScreenId::RateUs, "RATE US");
}

void buildVipMember(Object* canvas) {
    placeholderPopup(canvas, ScreenId::VipMember, "VIP MEMBER");
}

void buildShowAdsTip(Object* canvas) {
    placeholderPopup(canvas, ScreenId::ShowAdsTip, "AD BREAK");
}

// Above every canvas, the consent pop-up's too, since its privacy link may fail.
void buildLinkNotice(engine::Scene& scene) {
    // A canvas of its own at the scene root, so it is not scaled with the game's canvas when
    // ScreenBands makes room for an ad or a promotion.
    Object* root = scene.createObject("LinkNotice");
    stretch(root);
    root->addComponent<engine::Canvas>()->sortingOrder = kLinkNoticeCanvasOrder;
    // Taps pass through the notice to whatever lies below, even while it is showing.
    root->addComponent<engine::FadeGroup>()->blocksPointer = false;
    auto* notice = root->addComponent<LinkNotice>();
    Object* panel = placedChild(root, "Panel_Notice", kBottom, {0, 190}, {440, 76});
    addRoundedImage(panel, Color{0.16f, 0.12f, 0.3f, 0.96f}, false, true);
    notice->text =
        addFillText(panel, "Text_Notice", "COULD NOT OPEN THE LINK", Type::Body, kLightText);
    notice->text->bold = true;
    notice->panel = panel;
    // The panel is hidden, not the root: the notice component sits on the root and stays active
    // while its panel is off.
    panel->setActive(false);
}

}  // namespace

std::string panelName(ScreenId id) {
    return "Panel_" + std::string(ScreenIdName(id));
}

Object* findPanel(const Object* canvas, ScreenId id) {
    // A null canvas gives the same answer as a missing panel, so callers have one result to check.
    return canvas ? canvas->findChild(panelName(id)) : nullptr;
}

void buildScreens(Object* canvas) {
    // Child order is draw order: the main menu lies under every other panel.
    buildMainMenu(canvas);
    buildStore(canvas);
    buildSettings(canvas);
    buildNewUnit(canvas);
    buildMessagePanel(canvas);
    buildDoubleCoin(canvas);
    buildEarningOnStart(canvas);
    buildMystryGiftBox(canvas);
    buildStarterPack(canvas);
    buildShop(canvas);
    buildWelcomeBack(canvas);
    buildGiftBoxSuccess(canvas);
    buildAutoLandFill(canvas);
    buildLoader(canvas);
    buildLandFillTUT(canvas);
    buildLevelUp(canvas);
    buildCoinsShop(canvas);
    buildAchievements(canvas);
    buildAchievementUnlocked(canvas);
    buildRateUs(canvas);
    buildVipMember(canvas);
    buildShowAdsTip(canvas);
    // Has to follow every panel builder, since the buttons are bound to panels that must already
    // be found under the canvas.
    wireMainMenu(canvas);

    // At the scene root, so it is not one of the canvas's drawn and scaled children.
    canvas->scene()->createObject("GUIManager")->addComponent<GUIManager>();
    buildLinkNotice(*canvas->scene());
}

}  // namespace Corvantis
