/*
 * Fills the bare shop, coins-shop, VIP, loader and starter-pack panels with offers and buy
 * buttons, and adds the shop and no-ads buttons to the main menu. buildShopScreens finds the
 * ShopManager and passes it down; the builders store handles to cards, texts and buttons in it and
 * bind clicks back to its methods, while the coins shop uses a script of its own. Panels, the menu
 * bar and the managers are looked up by name, so they have to exist beforehand, and a missing
 * panel just skips its part. Price labels come from shopPriceTags by product id, and the land-fill
 * amounts from a purchase catalogue that is loaded once.
 */
#include "game/scene/shop_scene.h"

#include <string>

#include "engine/ui.h"
#include "game/board/BoxManager.h"
#include "game/board/LandFillManager.h"
#include "game/economy/Script_CoinsShop.h"
#include "game/economy/ShopManager.h"
#include "game/economy/TKInAppPurchaseManager.h"
#include "game/scene/crates_scene.h"
#include "game/scene/levels_scene.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/Rotate.h"

namespace Corvantis {

namespace {

using namespace kit;
using IAP = TKInAppPurchaseManager;

constexpr Tone kCard = Tone::ShopCard;
constexpr Tone kActiveCard = Tone::ActiveCard;
// Also tints the loader's spinner, so a change here reaches beyond the buy buttons.
constexpr Tone kPrice = Tone::Confirm;
// Doubles as the accent colour of texts in the VIP and starter-pack windows.
constexpr Tone kVideo = Tone::Video;
constexpr Tone kCoinText = Tone::Gold;
constexpr Tone kShopButton = Tone::Offer;
constexpr Tone kCaption = Tone::Caption;

// Loaded on the first call and kept for the rest of the run, so the returned reference stays valid
// and later calls cost nothing. buildPurchases and the land-fill offers therefore work from the
// same data.
const PurchaseCatalogue& catalogue() {
    static const PurchaseCatalogue loaded = loadPurchaseCatalogue();
    return loaded;
}

// The label text for a product id: "megacash" gives "$ 4.99". An id without a tag gives "BUY", so
// a mistyped id shows up as a button without a price and not as an error.
std::string priceOf(const std::string& product) {
    for (const PriceTag& t : shopPriceTags())
        if (t.product == product) return t.price;
    return "BUY";
}

// The base of an offer. Its contents are placed relative to it, so moving or hiding the card takes
// the whole offer along.
Object* card(Object* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Paint color) {
    Object* o = placedChild(parent, std::move(name), anchor, pos, size);
    // The card itself catches no pointer: only its buttons do.
    addImage(o, color, false);
    return o;
}

// A buy button whose label is the product's price tag.
engine::Button* priceButton(Object* parent, const std::string& name, const std::string& product,
                            Vec2 anchor, Vec2 pos, Vec2 size, TextSize fontSize = Type::Body) {
    // The product id only picks the label. What a click buys is decided by the listener the caller
    // adds, so the id and the method have to be kept in step at each call.
    return addButton(parent, name, priceOf(product), anchor, pos, size, kPrice, fontSize);
}

// A video button: a caption over the progress text, which the shop writes.
engine::Button* videoButton(Object* parent, const std::string& name, Vec2 pos, Vec2 size,
                            engine::Handle<engine::Text>& progress, const char* caption) {
    // Created with an empty label, which becomes the progress line; the caption is a second text
    // added below.
    auto* b = addButton(parent, name, "", kCenter, pos, size, kVideo, Type::Body);
    engine::Text* label = labelOf(b);
    // Moves the button's own label down by 10 to make room for the caption above it.
    label->object()->rect().anchoredPosition = {0, -10};
    // The parameter refers to a handle inside the shop, so this assignment is what lets the shop
    // write the progress later.
    progress = label;
    addText(b->object(), "Text_Caption", caption, kTop, {0, -14}, {size.x, 22}, Type::Small,
            kLightText);
    return b;
}

// ---- the shop -----------------------------------------------------------------------------------

void buildBetterCrates(Object* panel, ShopManager* shop, BoxManager* boxes) {
    Object* o = card(panel, "Offer_BetterCrates", kTop, {0, -205}, {500, 150}, kCard);
    // Lets the shop show or hide the whole offer through one object.
    shop->betterCrates = o;
    Object* picture = placedChild(o, "Image_Crate", kLeft, {75, 0}, {110, 110});
    shop->crateImage = addImage(picture, {1, 1, 1, 1}, false);
    // One picture per crate level, the same as the board's crates.
    if (boxes)
        for (auto& h : boxes->boxes)
            if (Object* crate = h.get())
                if (auto* img = crate->getComponent<engine::Image>())
                    shop->crateSprites.push_back(img->sprite);
    // front() on an empty list is undefined, and the list is empty when there is no box manager or
    // none of its boxes has an image. The picture then stays a plain white square.
    if (!shop->crateSprites.empty()) shop->crateImage->sprite = shop->crateSprites.front();
    addText(o, "Text_Name", "BETTER CRATES", kCenter, {70, 46}, {330, 32}, Type::Body, kLightText)
        ->bold = true;
    shop->betterCrate_Disc =
        addText(o, "Text_Disc", "", kCenter, {70, 10}, {330, 32}, Type::Body, kCoinText);
    // Not a priceButton: the label starts empty and its handle goes to the shop, because this
    // price is not one of the fixed tags.
    auto* buy =
        addButton(o, "Button_UpgradeCrate", "", kCenter, {-10, -40}, {150, 56}, kPrice, Type::Body);
    buy->onClick.addListener(shop, &ShopManager::Button_UpgradeCrate);
    shop->betterCrate_Price = labelOf(buy);
    auto* watch = videoButton(o, "Button_WatchBetterCrates", {160, -40}, {150, 56},
                              shop->betterGratesVideoText, "WATCH VIDEOS");
    // The bound number tells the shared method which offer was tapped: 0 for better crates here, 1
    // for faster crates and 2 for more mystery, the latter two passed in through buildBoost.
    watch->onClick.addListener(shop, &ShopManager::WatchBoxAdsVideo, 0);
}

// Faster crates and more mystery: the offer while the boost is off, its banner once it is on.
void buildBoost(Object* panel, ShopManager* shop, float y, const char* name, const char* title,
                const char* what, const char* product, void (ShopManager::*buyMethod)(),
                int adsType, engine::Handle<Object>& offer, engine::Handle<Object>& banner,
                engine::Handle<engine::Text>& progress) {
    Object* o = card(panel, std::string("Offer_") + name, kTop, {0, y}, {500, 110}, kCard);
    // offer, like banner and progress, refers to a handle in the shop, so one builder can serve
    // both boosts and still fill separate fields.
    offer = o;
    addText(o, "Text_Name", title, kLeft, {140, 20}, {260, 32}, Type::Body, kLightText)->bold =
        true;
    addText(o, "Text_What", what, kLeft, {140, -18}, {260, 28}, Type::Small, kCaption);
    // The buy and video buttons are both 100 wide and sit at 85 and 195, which leaves 10 between
    // them.
    auto* buy =
        priceButton(o, std::string("Button_Buy") + name, product, kCenter, {85, 0}, {100, 64});
    buy->onClick.addListener(shop, buyMethod);
    auto* watch =
        videoButton(o, std::string("Button_Watch") + name, {195, 0}, {100, 64}, progress, "VIDEOS");
    watch->onClick.addListener(shop, &ShopManager::WatchBoxAdsVideo, adsType);

    // Same anchor, position and size as the offer card, so swapping one for the other shifts
    // nothing else in the panel. Only one of the two is meant to be active at a time.
    Object* b = card(panel, std::string("Banner_") + name, kTop, {0, y}, {500, 110}, kActiveCard);
    addText(b, "Text_Name", title, kCenter, {0, 18}, {460, 34}, Type::Body, kLightText)->bold =
        true;
    addText(b, "Text_Active", "ACTIVE FOR GOOD", kCenter, {0, -20}, {460, 30}, Type::Body,
            kCoinText);
    // Starts hidden with the offer showing, which is the state of a boost not yet bought.
    b->setActive(false);
    banner = b;
}

void buildRemoveAdsOffer(Object* panel, ShopManager* shop) {
    Object* o = card(panel, "Offer_RemoveAds", kTop, {0, -570}, {500, 80}, kCard);
    // This is the card inside the shop panel. The button on the main screen is a separate object,
    // kept in removeAdsButton and bound to a different method, so the two are not interchangeable.
    shop->removeAds = o;
    addText(o, "Text_Name", "REMOVE ADS", kLeft, {140, 12}, {260, 32}, Type::Body, kLightText)
        ->bold = true;
    addText(o, "Text_What", "NO MORE AD BREAKS", kLeft, {140, -18}, {260, 26}, Type::Small,
            kCaption);
    // Bought from the shop at once: its price is on the button.
    priceButton(o, "Button_BuyRemoveAds", "removeads", kCenter, {160, 0}, {150, 56})
        ->onClick.addListener(shop, &ShopManager::Button_RemoveAdsClicked);
}

void buildCoinPacks(Object* panel, ShopManager* shop) {
    // One row of the table below. Both packs share the layout code and differ only in these
    // values.
    struct Pack {
        const char* name;
        const char* title;
        const char* product;
        float x;
        // Points at the shop's handle, which the loop fills once the text exists.
        engine::Handle<engine::Text>* amount;
        void (ShopManager::*buy)();
    };
    // The cards are 245 wide with 254 between their positions, so 9 units separate them and the
    // pair spans 499, about the width of the 500-wide cards above.
    for (const Pack& p : {Pack{"InstantCoins", "INSTANT COINS", "instantcoins", -127,
                               &shop->coin_Disc, &ShopManager::BuyCoins},
                          Pack{"MegaCash", "MEGA CASH", "megacash", 127, &shop->megaCoin_Disc,
                               &ShopManager::BuyMegaCoins}}) {
        Object* o =
            card(panel, std::string("Offer_") + p.name, kTop, {p.x, -675}, {245, 110}, kCard);
        addText(o, "Text_Name", p.title, kTop, {0, -16}, {230, 26}, Type::Small, kLightText)->bold =
            true;
        // Left empty: the amount is written through the shop's handle, not here.
        engine::Text* amount =
            addText(o, "Text_Amount", "", kCenter, {0, 8}, {230, 32}, Type::Body, kCoinText);
        amount->bold = true;
        *p.amount = amount;
        priceButton(o, std::string("Button_Buy") + p.name, p.product, kBottom, {0, 24}, {130, 40},
                    Type::Body)
            ->onClick.addListener(shop, p.buy);
    }
}

void buildLandFillOffers(Object* panel, ShopManager* shop, LandFillManager* landFill,
                         const std::vector<int>& amounts) {
    // Four cards of 118 at steps of 127 leave gaps of 9 and span 3 * 127 + 118 = 499, the same as
    // the coin packs. Change one number and the other has to follow to keep the row in line.
    constexpr float kWidth = 118, kStep = 127;
    // Builds the part that the video card and the paid cards have in common and returns the card,
    // so the caller only adds its button.
    auto offer = [&](int slot, const std::string& name, const std::string& title) {
        // Centres slots 0 to 3 about the middle of the panel: -190.5, -63.5, 63.5 and 190.5.
        const float x = (static_cast<float>(slot) - 1.5f) * kStep;
        Object* o = card(panel, name, kTop, {x, -810}, {kWidth, 140}, kCard);
        addText(o, "Text_Name", title, kTop, {0, -26}, {kWidth - 8, 34}, Type::Body, kCoinText)
            ->bold = true;
        addText(o, "Text_What", "LAND FILLS", kTop, {0, -56}, {kWidth - 8, 22}, Type::Small,
                kCaption);
        return o;
    };
    // Slot 0 belongs to the video offer; the paid amounts start from slot 1.
    Object* watch =
        offer(0, "Offer_LandFillWatch", "+" + std::to_string(LandFillManager::kVideoFills));
    shop->autoFillWatch = watch;
    // A plain button and not a videoButton, since this offer has no progress text to keep.
    auto* video = addButton(watch, "Button_WatchLandFills", "VIDEO", kBottom, {0, 26},
                            {kWidth - 14, 40}, kVideo, Type::Small);
    // The listener holds a handle, not the raw pointer, so a tap does nothing once the manager is
    // gone. It also covers a scene without the manager, where landFill is null.
    engine::Handle<LandFillManager> fills(landFill);
    video->onClick.addListener([fills] {
        if (LandFillManager* m = fills.get()) m->WatchVideoToFillLand();
    });

    // Handles are matched to amounts by position, not by value: the first amount goes to
    // autoFill100 whatever its number. The catalogue's order therefore matters.
    engine::Handle<Object>* fields[] = {&shop->autoFill100, &shop->autoFill300,
                                        &shop->autoFill1000};
    // Stops at three, the number of handles and of free slots. With fewer amounts the remaining
    // slots stay empty and their handles unset.
    for (size_t i = 0; i < amounts.size() && i < 3; ++i) {
        const std::string n = std::to_string(amounts[i]);
        Object* o = offer(static_cast<int>(i) + 1, "Offer_LandFill" + n, "+" + n);
        *fields[i] = o;
        // The product id is put together from the amount: 300 gives "landfill300", tagged "$
        // 1.99". The listener gets the same number, so label and purchase agree.
        priceButton(o, "Button_BuyLandFill" + n, "landfill" + n, kBottom, {0, 26},
                    {kWidth - 14, 40}, Type::Small)
            ->onClick.addListener(shop, &ShopManager::BuyLandFill, amounts[i]);
    }
}

void buildShopPanel(Object* canvas, ShopManager* shop, BoxManager* boxes, LandFillManager* landFill,
                    const std::vector<int>& landFills) {
    Object* panel = findPanel(canvas, ScreenId::Shop);
    // Without the panel nothing is built and the shop's handles for these offers stay unset.
    if (!panel) return;
    buildBetterCrates(panel, shop, boxes);
    // The two boosts lie 120 apart and their cards are 110 high, which leaves 10 between them.
    // Positions are fixed, so the offers below do not move up when one is hidden.
    buildBoost(panel, shop, -345, "FasterCrates", "FASTER CRATES", "CRATES DROP TWICE AS OFTEN",
               "fastercrates", &ShopManager::Button_FasterCrates, 1, shop->fasterCrates,
               shop->fasterCrate_Banner, shop->fasterCreatesText);
    buildBoost(panel, shop, -465, "MoreMystery", "MORE MYSTERY", "TWICE THE MYSTERY CRATES",
               "moremystery", &ShopManager::Button_MoreMystry, 2, shop->moreMystry,
               shop->moreMystry_Banner, shop->moreMysteryText);
    buildRemoveAdsOffer(panel, shop);
    buildCoinPacks(panel, shop);
    buildLandFillOffers(panel, shop, landFill, landFills);
}

// ---- the other screens --------------------------------------------------------------------------

void buildCoinsShop(Object* canvas) {
    // Fills in the frame that a function of the same name made in screens_scene.cpp. Both are in
    // unnamed namespaces, so the names do not clash.
    Object* panel = findPanel(canvas, ScreenId::CoinsShop);
    if (!panel) return;
    // Clicks and amounts on this screen go through this script and not through the ShopManager.
    auto* script = panel->addComponent<Script_CoinsShop>();
    addText(panel, "Text_Message", "NEED MORE COINS?", kTop, {0, -150}, {460, 40}, Type::Body,
            kCaption);
    // The same idea as the shop's coin packs, but stacked by y and with methods of the script.
    struct Pack {
        const char* name;
        const char* title;
        const char* product;
        float y;
        engine::Handle<engine::Text>* amount;
        void (Script_CoinsShop::*buy)();
    };
    // The positions are 230 apart and the cards 200 high, which leaves 30 between them. The
    // product ids equal the ones in the shop panel, so both screens show the same price.
    for (const Pack& p :
         {Pack{"InstantCoins", "INSTANT COINS", "instantcoins", -310,
               &script->text_label_instantCoinsAmount,
               &Script_CoinsShop::Button_BuyInstantCoinsClicked},
          Pack{"MegaCash", "MEGA CASH", "megacash", -540, &script->text_label_megaCoinsAmount,
               &Script_CoinsShop::Button_BuyMegaCoinsClicked}}) {
        Object* o = card(panel, std::string("Offer_") + p.name, kTop, {0, p.y}, {440, 200}, kCard);
        addText(o, "Text_Name", p.title, kTop, {0, -30}, {400, 36}, Type::Body, kLightText)->bold =
            true;
        engine::Text* amount =
            addText(o, "Text_Amount", "", kCenter, {0, 6}, {400, 48}, Type::Title, kCoinText);
        amount->bold = true;
        *p.amount = amount;
        priceButton(o, std::string("Button_Buy") + p.name, p.product, kBottom, {0, 42}, {200, 60},
                    Type::Body)
            ->onClick.addListener(script, p.buy);
    }
}

void buildVipMember(Object* canvas, ShopManager* shop) {
    Object* panel = findPanel(canvas, ScreenId::VipMember);
    Object* window = panel ? panel->findChild("Window") : nullptr;
    // One check covers a missing panel and a panel without a window.
    if (!window) return;
    // 60 taller than the standard pop-up, to fit the perks between the offer line and the button.
    window->rect().sizeOffset = {460, 480};
    addText(window, "Text_Offer", "FOR 4 DAYS", kTop, {0, -108}, {400, 34}, Type::Body, kVideo)
        ->bold = true;
    addText(window, "Text_Perks",
            "AUTOMATIC MERGES\nMORE MYSTERY CRATES\nBETTER CRATES\nAND NO ADS, FOR GOOD", kCenter,
            {0, 0}, {400, 150}, Type::Body, kDarkText);
    // The tag is joined to the caption, so the label reads "BECOME VIP  $ 2.99".
    auto* trial = addButton(window, "Button_VipTrail", "BECOME VIP  " + priceOf("vipmember"),
                            kBottom, {0, 64}, {300, 76}, kPrice, Type::Body);
    trial->onClick.addListener(shop, &ShopManager::Button_VipTrail);
}

void buildLoader(Object* canvas) {
    Object* panel = findPanel(canvas, ScreenId::Loader);
    Object* window = panel ? panel->findChild("Window") : nullptr;
    if (!window) return;
    // Smaller than the standard 460 by 420 frame it was built with, as it holds only a spinner and
    // one line.
    window->rect().sizeOffset = {420, 340};
    Object* spinner = placedChild(window, "Image_Spinner", kCenter, {0, 10}, {80, 80});
    addImage(spinner, kPrice, false)->sprite =
        engine::makeSprite("Spinner", "...", style()[kPrice]);
    spinner->addComponent<Rotate>()->speed = -180;
    addText(window, "Text_Message", "TALKING TO THE STORE", kBottom, {0, 60}, {380, 40}, 22,
            kDarkText);
}

// The two buy buttons and the texts the shop writes, inside the starter-pack screen's views.
void buildStarterPackBuy(Object* canvas, ShopManager* shop) {
    Object* panel = findPanel(canvas, ScreenId::StarterPack);
    Object* window = panel ? panel->findChild("Window") : nullptr;
    if (!window) return;
    // 220 taller than the standard frame; the views placed below are 300 high and hold two rows
    // and a buy button.
    window->rect().sizeOffset = {460, 640};
    struct View {
        const char* name;
        const char* product;
        void (ShopManager::*buy)();
        // Null for a pack whose crate text is fixed: the mega pack shows "Level 5", and the shop
        // gets no handle to rewrite it.
        engine::Handle<engine::Text>* crates;
        engine::Handle<engine::Text>* coins;
    };
    for (const View& v : {View{"StarterPackView", "starterpack", &ShopManager::BuyStarterPack,
                               &shop->boxLevel_SP, &shop->bonusCoin_SP},
                          View{"MegaPackView", "megapack", &ShopManager::BuyMegaPack, nullptr,
                               &shop->bonusCoin_MP}}) {
        // The views are made elsewhere and only found here, so they have to be in the window by
        // now; a missing one is skipped and the other still gets its button.
        Object* view = window->findChild(v.name);
        if (!view) continue;
        place(view, kCenter, {0, 30}, {400, 300});
        if (Object* contents = view->findChild("Text_Contents"))
            place(contents, kTop, {0, -80}, {400, 60});
        // Each row is a left-aligned caption and a right-aligned value at the same height. The
        // crates row is at 14 and the coins row 40 below it, at -26.
        addText(view, "Text_CratesCaption", "CRATES", kCenter, {-110, 14}, {160, 34}, Type::Body,
                kDarkText, engine::Text::Align::Left);
        engine::Text* crates =
            addText(view, "Text_Crates", v.crates ? "" : "Level 5", kCenter, {80, 14}, {220, 34},
                    Type::Body, kVideo, engine::Text::Align::Right);
        crates->bold = true;
        // The text exists for both packs, but it is handed over only where there is a handle to
        // fill.
        if (v.crates) *v.crates = crates;
        addText(view, "Text_CoinsCaption", "COINS", kCenter, {-110, -26}, {160, 34}, Type::Body,
                kDarkText, engine::Text::Align::Left);
        engine::Text* coins = addText(view, "Text_Coins", "", kCenter, {80, -26}, {220, 34}, 24,
                                      kVideo, engine::Text::Align::Right);
        coins->bold = true;
        *v.coins = coins;
        addButton(view, std::string("Button_Buy") + v.name, "BUY  " + priceOf(v.product), kBottom,
                  {0, 48}, {240, 64}, kPrice, Type::Body)
            ->onClick.addListener(shop, v.buy);
    }
}

// ---- the main screen ----------------------------------------------------------------------------

// Left of the crate button, level with it: the shop from level 5, the remove-ads button before
// (the shop holds its own remove-ads offer), so the two never show together.
void buildMainScreenButtons(Object* canvas, ShopManager* shop) {
    Object* menu = findPanel(canvas, ScreenId::MainMenu);
    if (!menu) return;
    auto* open = addButton(menu, kShopButtonName, "SHOP", {0, 0}, {0, 0}, {150, 66}, kShopButton,
                           Type::Body);
    // Places the button again with anchor and pivot both in the bottom left corner, so {14, 106}
    // is where its own lower left corner lies, 6 above the 100-high bottom bar.
    place(open->object(), {0, 0}, {0, 0}, {14, 106}, {150, 66});
    labelOf(open)->bold = true;
    open->onClick.addListener(shop, &ShopManager::Button_OpenShop);
    shop->shopButton = open->object();

    auto* noAds = addButton(menu, kRemoveAdsButtonName, "NO ADS", {0, 0}, {0, 0}, {150, 66},
                            kShopButton, Type::Body);
    // Exactly the shop button's place, which works because at most one of the two is meant to
    // show.
    place(noAds->object(), {0, 0}, {0, 0}, {14, 106}, {150, 66});
    labelOf(noAds)->bold = true;
    noAds->onClick.addListener(shop, &ShopManager::Button_RemoveAds);
    shop->removeAdsButton = noAds->object();
    // The first refresh decides.
    open->object()->setActive(false);
    noAds->object()->setActive(false);

    // Picks up the button that wireMainMenu named after its screen, so buildScreens has to run
    // first.
    if (Object* bar = menu->findChild("BottomUI"))
        shop->doubleCoinButton =
            bar->findChild("Button_" + std::string(ScreenIdName(ScreenId::DoubleCoin)));
    // This button and the land-fill button are looked up, not created, so whatever makes them has
    // to run earlier. The first is sought in the menu, the second directly under the canvas.
    shop->starterPackButton = menu->findChild("Button_StarterPack");
    shop->landFillButton = canvas->findChild(kLandFillButtonName);
}

}  // namespace

// Display texts only, keyed by product id. The ids must match the ones the builders pass to
// priceOf, including the land-fill ids formed from an amount; a new product without an entry here
// is labelled "BUY".
const std::vector<PriceTag>& shopPriceTags() {
    static const std::vector<PriceTag> tags{
        {"removeads", "$ 1.99"},    {"instantcoins", "$ 0.99"}, {"megacash", "$ 4.99"},
        {"fastercrates", "$ 1.99"}, {"moremystery", "$ 1.99"},  {"starterpack", "$ 1.99"},
        {"megapack", "$ 9.99"},     {"vipmember", "$ 2.99"},    {"landfill100", "$ 0.99"},
        {"landfill300", "$ 1.99"},  {"landfill1000", "$ 4.99"},
    };
    return tags;
}

void buildPurchases(engine::Scene& scene) {
    auto* iap = scene.createObject(kPurchaseManagerObject)->addComponent<TKInAppPurchaseManager>();
    // Taken from the cached catalogue that also lists the land-fill amounts, so the products and
    // the offers come from a single load.
    iap->inAppProducts = catalogue().products;
}

void buildShopScreens(engine::Scene& scene, Object* canvas) {
    Object* holder = scene.find("ShopManager");
    ShopManager* shop = holder ? holder->getComponent<ShopManager>() : nullptr;
    // The shop is required, because the builders write into it and bind clicks to it. The canvas
    // is checked here once for all of them.
    if (!shop || !canvas) return;
    // The box and land-fill managers are optional: without the first the crate picture has no
    // sprites, and without the second the land-fill video button does nothing.
    Object* boxObject = scene.find(kBoxManagerName);
    Object* fillObject = scene.find(kLandFillManagerName);
    buildShopPanel(canvas, shop, boxObject ? boxObject->getComponent<BoxManager>() : nullptr,
                   fillObject ? fillObject->getComponent<LandFillManager>() : nullptr,
                   catalogue().landFillButtons);
    buildCoinsShop(canvas);
    buildVipMember(canvas, shop);
    buildLoader(canvas);
    buildStarterPackBuy(canvas, shop);
    buildMainScreenButtons(canvas, shop);
}

}  // namespace Corvantis
