/*
 * Creates the managers behind coins, gifts, the starter pack, settings and notifications, then
 * fills the placeholder screens with the widgets that belong to them. Managers come first because
 * the builders store text, image and button handles in them and bind clicks to their methods. Each
 * screen builder looks up its panel by ScreenId and leaves quietly when the panel is absent, so a
 * partly built canvas still works. The store badge, the sound list and the item panel's link also
 * look up other objects in the scene by name, so those must exist before buildEconomy runs. The
 * limits in hours come from a validated JSON file.
 */
#include "game/scene/economy_scene.h"

#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/pictures.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/TKNotificationsManager.h"
#include "game/board/CoinPopUp.h"
#include "game/economy/Coin2XManager.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/PlayerCoinsDisplay.h"
#include "game/economy/Script_GiftBoxSuccess.h"
#include "game/economy/Script_ItemInfo.h"
#include "game/economy/Script_RateUsScreen.h"
#include "game/economy/Script_StarterPack.h"
#include "game/economy/SettingsManager.h"
#include "game/economy/StarterPackManager.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/economy/WelcomeBackScreen.h"
#include "game/scene/effects_scene.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/Screen.h"

namespace Corvantis {

namespace {

using namespace kit;
using engine::AssetReader;

constexpr Tone kCoinColor = Tone::Gold;
constexpr Tone kBarBack = Tone::BarBack;
constexpr Tone kBarFill = Tone::BarFill;
constexpr Tone kVideo = Tone::Video;
constexpr Tone kOff = Tone::Cancel;
constexpr Tone kBadge = Tone::Badge;
constexpr Tone kOffer = Tone::Offer;
constexpr Tone kInfoWindow = Tone::Info;

// The path handed to the reader as the document's name, next to the parsed JSON itself.
std::string fileName() {
    return std::string("content/") + kEconomyFile;
}

// The test is written as !(v > 0) rather than v <= 0 so that NaN is refused along with zero and
// negative values.
double positiveHours(const AssetReader& r, const std::string& key) {
    const float v = r.number(key);
    if (!(v > 0)) r.fail(key, "must be above 0 hours");
    return v;
}

// Null when either the panel or its "Window" child is missing, so one check by the caller covers
// both cases.
Object* windowOf(Object* canvas, ScreenId id) {
    Object* panel = findPanel(canvas, id);
    return panel ? panel->findChild("Window") : nullptr;
}

// Makes a placeholder pop-up's window taller, keeping its title at the top.
void resizeWindow(Object* window, Vec2 size) {
    if (window) window->rect().sizeOffset = size;
}

// ---- main screen --------------------------------------------------------------------------------
void buildCoinLabels(Object* canvas, EconomyScene& out) {
    // Without a main menu nothing is created and the two label pointers in out stay untouched.
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    if (!menu) return;
    // The top bar's first row at the right, beside the level display.
    Object* box = placedChild(menu, "CoinsDisplay", kTopRight, {-128, -56}, {236, 84});
    addRoundedImage(box, kBarBack, false);
    Object* coin = placedChild(box, "Image_Coin", kLeft, {30, 12}, {40, 40});
    addImage(coin, kPlain, false)->sprite = engine::pictureSprite("coin");
    engine::Text* total = addText(box, kTotalCoinsName, "0", kLeft, {140, 14}, {160, 40},
                                  Type::Title, kLightText, engine::Text::Align::Left);
    total->bold = true;
    // The display component sits on the text's own object, and its mode selects which number it
    // stands for. The same class serves both labels, so setting the mode is what tells them apart.
    out.totalCoins = total->object()->addComponent<PlayerCoinsDisplay>();
    out.totalCoins->display = CoinsDisplayMode::totalCoins;
    // Right-aligned so that the number ends next to its caption whatever its length. It spans x 60
    // to 148 in the box, and the caption starts at 157.
    engine::Text* perSec = addText(box, kCoinPerSecName, "0", kLeft, {104, -22}, {88, 28},
                                   Type::Body, kLightText, engine::Text::Align::Right);
    out.coinPerSec = perSec->object()->addComponent<PlayerCoinsDisplay>();
    out.coinPerSec->display = CoinsDisplayMode::coinPerSec;
    addText(box, "Text_PerSecCaption", "/ SEC", kLeft, {192, -22}, {70, 28}, Type::Body, kLightText,
            engine::Text::Align::Left);
}

// A full screen hides the main menu's total, so the screens where coins are spent or won show
// their own in the header, left of the title. Named like the main one: claimed coins fly to it.
void buildHeaderBalance(Object* canvas, ScreenId id) {
    Object* panel = findPanel(canvas, id);
    if (!panel) return;
    // The title is narrowed to make room for the balance at its left. A panel without a title
    // still gets its balance.
    if (Object* title = panel->findChild("Text_Title")) title->rect().sizeOffset = {236, 60};
    Object* box = placedChild(panel, "CoinsDisplay", kTopLeft, {78, -70}, {140, 50});
    addRoundedImage(box, kBarBack, false);
    Object* coin = placedChild(box, "Image_Coin", kLeft, {24, 0}, {34, 34});
    addImage(coin, kPlain, false)->sprite = engine::pictureSprite("coin");
    engine::Text* total = addText(box, kTotalCoinsName, "0", kLeft, {88, 0}, {96, 44}, Type::Body,
                                  kLightText, engine::Text::Align::Left);
    total->bold = true;
    // This display is not returned in EconomyScene; it is reachable just through the screen's
    // object tree.
    total->object()->addComponent<PlayerCoinsDisplay>()->display = CoinsDisplayMode::totalCoins;
}

// Joins two things built elsewhere: the store button in the menu's bottom bar and the
// StoreChangeIcon component in the scene. If one of them is missing, no badge is made.
void buildStoreBadge(engine::Scene& scene, Object* canvas) {
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    Object* bar = menu ? menu->findChild("BottomUI") : nullptr;
    Object* button = bar ? bar->findChild("Button_Store") : nullptr;
    // Looked up before the badge is created, because the badge gets the same object name and a
    // later search by name could find it instead of the component's holder.
    Object* holder = scene.find("StoreChangeIcon");
    StoreChangeIcon* icon = holder ? holder->getComponent<StoreChangeIcon>() : nullptr;
    if (!button || !icon) return;
    Object* badge = placedChild(button, "StoreChangeIcon", kTopRight, {-8, -8}, {26, 26});
    addImage(badge, kBadge, false)->sprite = engine::makeSprite("Badge", "!", style()[kBadge]);
    // Starts hidden; the component receives the object on the next line and so has the means to
    // show it.
    badge->setActive(false);
    icon->storeChangeIcon = badge;
}

// ---- coin doubler and welcome back --------------------------------------------------------------

void buildDoubleCoin(Object* canvas, Coin2XManager* coins) {
    // Without the window the manager's timeBar and timeText are never assigned here, so code using
    // them has to allow for empty handles.
    Object* window = windowOf(canvas, ScreenId::DoubleCoin);
    if (!window) return;
    addText(window, "Text_Message", "ALL UNITS EARN\nDOUBLE COINS.\nEACH VIDEO ADDS 2 HOURS.",
            kCenter, {0, 70}, {400, 90}, Type::Body, kDarkText);
    Object* back = placedChild(window, "Image_TimeBarBg", kCenter, {0, -10}, {360, 44});
    addImage(back, kBarBack, false);
    // The fill is created before the time text under the same parent, so the text draws on top of
    // it.
    engine::Image* bar = addImage(stretchedChild(back, "Image_TimeBarFg"), kBarFill, false);
    bar->type = engine::Image::Type::Filled;
    // Starts empty, matching the 00:00:00 text below.
    bar->setFillAmount(0);
    coins->timeBar = bar;
    coins->timeText = addFillText(back, "Text_Time", "00:00:00", Type::Body, kLightText);
    auto* watch =
        addButton(window, "Button_WatchVideo", "WATCH VIDEO", kBottom, {0, 70}, {260, 76}, kVideo);
    watch->onClick.addListener(coins, &Coin2XManager::DoubleCoins);
}

// Returns null when the screen was not built, and that null ends up in EconomyScene::welcomeBack.
WelcomeBackScreen* buildWelcomeBack(Object* canvas) {
    Object* panel = findPanel(canvas, ScreenId::WelcomeBack);
    Object* window = windowOf(canvas, ScreenId::WelcomeBack);
    if (!panel || !window) return nullptr;
    // The offer closes only through its own two buttons, so it is never dismissed unpaid.
    if (Object* close = window->findChild("Button_Close")) close->setActive(false);
    // The component belongs on the panel, while the texts and buttons it refers to live inside the
    // window.
    auto* screen = panel->addComponent<WelcomeBackScreen>();
    screen->coinText =
        addText(window, "Text_Coins", "", kCenter, {0, 60}, {420, 50}, Type::Title, kDarkText);
    screen->coinText->bold = true;
    addText(window, "Text_DoubleCaption", "WATCH A VIDEO TO GET", kCenter, {0, 4}, {420, 34},
            Type::Body, kDarkText);
    screen->doubleCoinText =
        addText(window, "Text_DoubleCoins", "", kCenter, {0, -34}, {420, 44}, Type::Title, kVideo);
    screen->doubleCoinText->bold = true;
    // The two buttons are 190 wide with centres at -105 and 105, so they cover -200 to -10 and 10
    // to 200. That leaves a gap of 20 between them; widening one means moving both.
    auto* confirm = addButton(window, "Button_Confirm", "2X VIDEO", kBottom, {-105, 64}, {190, 76},
                              kVideo, Type::Body);
    confirm->onClick.addListener(screen, &WelcomeBackScreen::Button_Confirm);
    auto* cancel = addButton(window, "Button_Cancel", "COLLECT", kBottom, {105, 64}, {190, 76},
                             kConfirm, Type::Body);
    cancel->onClick.addListener(screen, &WelcomeBackScreen::Button_Cancel);
    return screen;
}

// ---- gift box -----------------------------------------------------------------------------------

void buildGiftButton(Object* canvas, GiftBoxTimer* gift) {
    // Without a store screen the timer keeps its empty button and text handles.
    Object* store = findPanel(canvas, ScreenId::Store);
    if (!store) return;
    // The unit store binds the button to its free-gift operation.
    auto* button =
        addButton(store, "Button_FreeGift", "FREE", kTop, {0, -200}, {240, 90}, kOffer, Type::Body);
    gift->giftBoxButton = button;
    // The label made by addButton is kept as a handle of its own, so the timer can reach the text
    // without searching the button's children.
    gift->giftBoxText = labelOf(button);
    // A child of the button, so it moves and hides with it. Its centre lies 20 above the button's
    // top edge, and with a height of 30 it covers 5 to 35 above that edge, clear of the button's
    // face.
    addText(button->object(), "Text_GiftCaption", "GIFT BOX", kTop, {0, 20}, {240, 30}, Type::Body,
            kLightText);
}

// The message is fixed text, so nothing has to be stored or returned; the OK button uses the kit's
// back binding instead of a method of the script.
void buildGiftBoxSuccess(Object* canvas) {
    Object* panel = findPanel(canvas, ScreenId::GiftBoxSuccess);
    Object* window = windowOf(canvas, ScreenId::GiftBoxSuccess);
    if (!panel || !window) return;
    panel->addComponent<Script_GiftBoxSuccess>();
    addText(window, "Text_Message", "YOUR GIFT BOX IS ON THE BOARD!", kCenter, {0, 20}, {400, 120},
            26, kDarkText);
    bindBack(addButton(window, "Button_OK", "OK", kBottom, {0, 60}, {200, 70}, kConfirm));
}

// ---- starter pack -------------------------------------------------------------------------------

Object* packView(Object* window, const char* name, const char* title, const char* contents) {
    // Both pack views use this same rectangle, so they overlap exactly and are meant to be shown
    // one at a time.
    Object* view = placedChild(window, name, kCenter, {0, -10}, {400, 200});
    addText(view, "Text_Name", title, kTop, {0, -24}, {400, 44}, Type::Title, kOffer);
    addText(view, "Text_Contents", contents, kCenter, {0, -20}, {400, 110}, Type::Body, kDarkText);
    return view;
}

void buildStarterPack(Object* canvas, StarterPackManager* manager) {
    Object* panel = findPanel(canvas, ScreenId::StarterPack);
    Object* window = windowOf(canvas, ScreenId::StarterPack);
    if (!panel || !window) return;
    resizeWindow(window, {460, 520});
    // Lives on the panel and receives the clicks of both tab buttons. It also holds the two views,
    // which are assigned below.
    auto* script = panel->addComponent<Script_StarterPack>();
    auto* starter = addButton(window, "Button_TryStarterPack", "STARTER", kTop, {-95, -110},
                              {170, 56}, kMenuButton, Type::Body);
    starter->onClick.addListener(script, &Script_StarterPack::Button_TryStarterPackClicked);
    auto* mega = addButton(window, "Button_TryMegaPack", "MEGA", kTop, {95, -110}, {170, 56},
                           kMenuButton, Type::Body);
    mega->onClick.addListener(script, &Script_StarterPack::Button_TryMegaPackClicked);
    script->starterPack =
        packView(window, "StarterPackView", "STARTER PACK", "COINS, BETTER CRATES\nAND NO ADS");
    script->megaPack =
        packView(window, "MegaPackView", "MEGA PACK", "LOTS OF COINS, THE BEST CRATES\nAND NO ADS");
    // The starter view is the one visible at first. Leaving this one active too would draw its
    // text over the other's.
    script->megaPack->setActive(false);
    addText(window, "Text_OfferEnds", "OFFER ENDS IN", kBottom, {0, 150}, {300, 30}, Type::Body,
            kDarkText);
    // The manager has two countdown texts: this one in the pop-up and timeText on the main menu's
    // button.
    manager->timeText2 = addText(window, "Text_Time", "00:00:00", kBottom, {0, 118}, {300, 36},
                                 Type::Body, kDarkText);
}

// In the top bar's second row, left of the offers: wide, so the name and the countdown each
// have a line beside the icon and the button stays above the board.
void buildStarterPackButton(Object* canvas, StarterPackManager* manager) {
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    if (!menu) return;
    const Vec2 size{196, 48};
    // The label is empty because the name and countdown get their own texts below. The x offset is
    // half the width plus a margin of 12: 12 + 196 / 2 = 110, which puts the left edge at 12.
    auto* button = addButton(menu, "Button_StarterPack", "", kTopLeft, {12 + size.x / 2, -128},
                             size, kOffer, Type::Small);
    // The button is still built when the pop-up is missing, but then it has nothing to open.
    if (Object* panel = findPanel(canvas, ScreenId::StarterPack)) bindOpen(button, panel);
    // A separate container holds both lines, so making room for the icon moves them together.
    // Their width is 196 - 50 = 146; derive it from size if the button changes.
    Object* lines = stretchedChild(button->object(), "Lines");
    besideIcon(lines, size);
    addText(lines, "Text_Name", "STARTER PACK", kTop, {0, -13}, {size.x - 50, 24}, Type::Small,
            kLightText)
        ->bold = true;
    manager->timeText = addText(lines, "Text_Time", "", kBottom, {0, 12}, {size.x - 50, 22},
                                Type::Small, kLightText);
    manager->starterPackButton = button->object();
    // The shop shows it when the offer is due.
    button->object()->setActive(false);
}

// ---- settings and rating ------------------------------------------------------------------------

// An on/off pair: the "on" button mutes (or switches off), the "off" button unmutes.
void settingRow(Object* window, const std::string& name, const char* caption, float y,
                SettingsManager* settings, void (SettingsManager::*method)(bool), bool onMeans,
                engine::Handle<Object>& onButton, engine::Handle<Object>& offButton) {
    // One row of the settings window. Its two buttons occupy the same rectangle and are both left
    // active here; they are passed back through the handle references so that the manager can tell
    // them apart.
    addText(window, "Text_" + name, caption, kCenter, {-90, y}, {200, 50}, Type::Body, kDarkText,
            engine::Text::Align::Left);
    auto* on = addButton(window, name + "ON_Button", "ON", kCenter, {110, y}, {130, 56}, kConfirm,
                         Type::Body);
    // The argument is fixed when the listener is added. For sound, onMeans is true, so ON calls
    // Button_MuteSound(true) and OFF calls it with false. Vibration passes false, so ON calls
    // Button_SetVibration(false) and OFF calls it with true.
    on->onClick.addListener(settings, method, onMeans);
    auto* off = addButton(window, name + "OFF_Button", "OFF", kCenter, {110, y}, {130, 56}, kOff,
                          Type::Body);
    off->onClick.addListener(settings, method, !onMeans);
    onButton = on->object();
    offButton = off->object();
}

void buildSettings(Object* canvas, SettingsManager* settings) {
    Object* window = windowOf(canvas, ScreenId::Settings);
    if (!window) return;
    // The extra height holds four rows 70 apart, at y 170, 100, 30 and -40, with the follow
    // buttons below them. The switches are 56 high, which leaves 14 between rows.
    resizeWindow(window, {460, 600});
    // Tapping the showing state flips it: sound ON mutes, sound OFF unmutes.
    settingRow(window, "sound", "SOUND", 170, settings, &SettingsManager::Button_MuteSound, true,
               settings->soundON_Button, settings->soundOFF_Button);
    settingRow(window, "music", "MUSIC", 100, settings, &SettingsManager::Button_MuteMusic, true,
               settings->musicON_Button, settings->musicOFF_Button);
    // This method takes the wanted state, not a mute flag, so the sense is the reverse of the two
    // rows above.
    settingRow(window, "vibration", "VIBRATION", 30, settings,
               &SettingsManager::Button_SetVibration, false, settings->vibrationON_Button,
               settings->vibrationOFF_Button);

    addText(window, "Text_Notifications", "NOTIFICATIONS", kCenter, {-90, -40}, {200, 50},
            Type::Body, kDarkText, engine::Text::Align::Left);
    // Looks like the switches above it: a grey OFF face, covered by the green ON face while on.
    const Vec2 switchSize{130, 56};
    Object* box = placedChild(window, "Toggle_Notifications", kCenter, {110, -40}, switchSize);
    addRoundedImage(box, kOff, true, true);
    addFillText(box, "Text_Off", "OFF", Type::Body, kLightText)->bold = true;
    // Stretched over the whole switch, so while it is visible it hides the OFF face completely.
    // The toggle gets it as its checkmark.
    Object* check = stretchedChild(box, "Checkmark");
    addRoundedImage(check, kConfirm, false, true);
    addFillText(check, "Text_On", "ON", Type::Body, kLightText)->bold = true;
    auto* toggle = box->addComponent<engine::Toggle>();
    toggle->checkmark = check;
    // Sets the starting state without raising the change event, and the listener is added only
    // afterwards, so building the scene never flips the player's notification setting.
    toggle->setIsOnWithoutNotify(true);
    // The listener holds a handle instead of a raw pointer. It is looked up at each change, and if
    // the manager no longer exists the change is ignored.
    engine::Handle<SettingsManager> target(settings);
    // The new value is dropped because the manager's method takes no argument.
    toggle->onValueChanged.push_back([target](bool) {
        if (SettingsManager* s = target.get()) s->Button_ToggleNotification();
    });
    settings->localNotificationToggle = toggle;

    addText(window, "Text_Follow", "FOLLOW US", kCenter, {0, -110}, {300, 36}, Type::Body,
            kDarkText);
    // One entry per follow button: object name, picture, the manager method to call and the
    // horizontal position. To add a button, add an entry here and respace the x values; at 110
    // apart and 80 wide the gaps are 30.
    struct Social {
        const char* name;
        const char* icon;
        void (SettingsManager::*method)();
        float x;
    };
    for (const Social& s :
         {Social{"Button_Facebook", "icon_follow_friends", &SettingsManager::Button_FacebookClicked,
                 -110},
          Social{"Button_Twitter", "icon_follow_news", &SettingsManager::Button_TwitterClicked, 0},
          Social{"Button_Instagram", "icon_follow_photos",
                 &SettingsManager::Button_InstagramClicked, 110}}) {
        // A picture on the kit's button, as on the main screen's buttons.
        auto* b = addButton(window, s.name, "", kCenter, {s.x, -175}, {80, 80}, kMenuButton,
                            Type::Title, s.icon);
        b->onClick.addListener(settings, s.method);
    }
}

// The script is needed on the panel as the target of the rate button; no other builder uses it, so
// it is not returned.
void buildRateUs(Object* canvas) {
    Object* panel = findPanel(canvas, ScreenId::RateUs);
    Object* window = windowOf(canvas, ScreenId::RateUs);
    if (!panel || !window) return;
    auto* script = panel->addComponent<Script_RateUsScreen>();
    addText(window, "Text_Message", "ENJOYING THE GAME?\nPLEASE RATE US!", kCenter, {0, 30},
            {400, 120}, Type::Body, kDarkText);
    auto* rate =
        addButton(window, "Button_Rate", "RATE NOW", kBottom, {0, 64}, {240, 76}, kConfirm);
    rate->onClick.addListener(script, &Script_RateUsScreen::Button_LetsRateClicked);
}

// ---- item information ---------------------------------------------------------------------------

Object* buildItemInformation(engine::Scene& scene, Object* canvas) {
    // Created directly on the canvas instead of inside a screen panel, then moved in the drawing
    // order so that the screens cover it.
    Object* panel = placedChild(canvas, kItemInformationName, kTop, {0, -300}, {380, 300});
    putUnderPanels(canvas, panel);
    addImage(panel, kInfoWindow, false);
    auto* info = panel->addComponent<Script_ItemInfo>();
    info->text_label_itemName = addText(panel, "Text_Label_ItemName", "", kTop, {0, -34}, {340, 44},
                                        Type::Title, kLightText);
    info->text_label_itemName->bold = true;
    info->image_item = addImage(placedChild(panel, "Image_Item", kCenter, {-100, -10}, {110, 110}),
                                {1, 1, 1, 1}, false);
    addText(panel, "Text_Label_Earns", "EARNS", kCenter, {70, 40}, {180, 30}, Type::Body,
            kLightText);
    info->text_label_coinsPerSecond = addText(panel, "Text_Label_CoinsPerSecond", "", kCenter,
                                              {70, 8}, {180, 40}, Type::Body, kCoinColor);
    addText(panel, "Text_Label_Price", "STORE PRICE", kCenter, {70, -34}, {180, 30}, Type::Body,
            kLightText);
    info->text_label_storePrice = addText(panel, "Text_Label_StorePrice", "", kCenter, {70, -66},
                                          {180, 40}, Type::Body, kCoinColor);
    // Two tweens make up the entrance: a fade over 0.2 seconds and a growth over 0.25. OutBack
    // runs slightly past full size before settling, so the panel seems to pop. Both are handed to
    // the info script below.
    auto* fade = addTween<engine::AlphaTween>(panel, 0.2f, engine::Ease::OutQuad);
    fade->from = 0;
    fade->to = 1;
    auto* grow = addTween<engine::ScaleTween>(panel, 0.25f, engine::Ease::OutBack);
    grow->from = {0.7f, 0.7f, 1};
    grow->to = {1, 1, 1};
    info->tweenAlpha = fade;
    info->tweenScale = grow;

    auto* source = panel->addComponent<engine::SoundSource>();
    // Keeps the sound from starting by itself; the info script gets the source and can play it
    // when needed.
    source->playOnStart = false;
    source->clip =
        engine::SoundClip::sweep("sfx_ItemInfo", 520, 780, 0.08f, engine::Waveform::Sine, 0.3f);
    info->audioSource = source;
    // Listed with the effects, so muting the sound silences it too.
    if (Object* sfxObject = scene.find(kSFXManagerName))
        if (auto* sfx = sfxObject->getComponent<SFXManager>()) sfx->audios.emplace_back(source);
    // The GUI manager must already be in the scene to learn about this panel. If it is missing,
    // the panel is still built and returned, just not linked.
    if (Object* guiObject = scene.find("GUIManager"))
        if (auto* gui = guiObject->getComponent<GUIManager>()) gui->itemInformationScreen = panel;
    // Hidden last, once its texts, tweens and sound are wired up.
    panel->setActive(false);
    return panel;
}

}  // namespace

// The three limits all pass through positiveHours, so a returned EconomyContent holds values above
// zero.
EconomyContent parseEconomyContent(const nlohmann::json& doc) {
    const AssetReader root(fileName(), doc);
    EconomyContent out;
    const AssetReader doubler = root.child("coinDoubler");
    out.maxHours = positiveHours(doubler, "maxHours");
    out.startRewardMaxHours = positiveHours(doubler, "startRewardMaxHours");
    out.hoursToShowFor = positiveHours(root.child("starterPack"), "hoursToShowFor");
    return out;
}

// The file is read and parsed on the first call, and later calls return the same object, so edits
// to the file during a run have no effect. If parsing throws, the static stays uninitialised and
// the next call tries again.
const EconomyContent& loadEconomyContent() {
    static const EconomyContent loaded = parseEconomyContent(engine::loadContentJson(kEconomyFile));
    return loaded;
}

// The managers are created and configured even without a canvas, because they do not depend on the
// screens. The builders below write into them through plain pointers, so this order must stay.
EconomyScene buildEconomy(engine::Scene& scene, Object* canvas, const EconomyContent& content) {
    EconomyScene out;
    out.coins = scene.createObject(kCoin2XManagerName)->addComponent<Coin2XManager>();
    out.coins->maxHours = content.maxHours;
    out.coins->startRewardMaxHours = content.startRewardMaxHours;
    out.gift = scene.createObject(kGiftBoxTimerName)->addComponent<GiftBoxTimer>();
    out.starterPack =
        scene.createObject(kStarterPackManagerName)->addComponent<StarterPackManager>();
    out.starterPack->hoursToShowFor = content.hoursToShowFor;
    out.settings = scene.createObject(kSettingsManagerName)->addComponent<SettingsManager>();
    // Not stored in the result; its object name is the way to find it later.
    scene.createObject(kNotificationsName)->addComponent<TKNotificationsManager>();
    // With a null canvas the caller gets the managers and no widgets.
    if (!canvas) return out;

    buildCoinLabels(canvas, out);
    // These three get their own balance because each covers the main menu's total while open.
    for (ScreenId id : {ScreenId::Store, ScreenId::Shop, ScreenId::Achievements})
        buildHeaderBalance(canvas, id);
    buildStoreBadge(scene, canvas);
    buildDoubleCoin(canvas, out.coins);
    out.welcomeBack = buildWelcomeBack(canvas);
    buildGiftButton(canvas, out.gift);
    buildGiftBoxSuccess(canvas);
    buildStarterPack(canvas, out.starterPack);
    buildStarterPackButton(canvas, out.starterPack);
    buildSettings(canvas, out.settings);
    buildRateUs(canvas);
    out.itemInformation = buildItemInformation(scene, canvas);
    return out;
}

// Convenience form that uses the cached content file; pass an EconomyContent to the other overload
// to choose the limits directly.
EconomyScene buildEconomy(engine::Scene& scene, Object* canvas) {
    return buildEconomy(scene, canvas, loadEconomyContent());
}

}  // namespace Corvantis
