/*
 * Turns the store's list of unit ids and the four corner tap counts from content JSON into screen
 * objects. buildStore drives it: the checked rows and the board's unit table go to buildUnitStore,
 * which puts a UnitStore on the store panel, adds the two gift box looks and then makes one
 * Item_UnitStore per row, in content order. The builders index with the parsed values without
 * checking them again, so the parsers have to run first. The store document is parsed before the
 * panel is touched, so a bad one leaves no half-built store.
 */
#include "game/scene/store_scene.h"

#include <string>

#include "engine/assets.h"
#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/board/Unit.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/Item_UnitStore.h"
#include "game/economy/Script_Secret_SettingsScreen.h"
#include "game/economy/UnitStore.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementListLayout.h"

namespace Corvantis {

namespace {

using namespace kit;
using engine::AssetReader;

constexpr Tone kRowBack = Tone::ShopCard;
constexpr Tone kPictureBack = Tone::PictureBack;
constexpr Tone kUnknown = Tone::Locked;
constexpr Tone kCoinColor = Tone::Gold;
constexpr Tone kBuy = Tone::Confirm;
constexpr Tone kCannotBuy = Tone::Cancel;
constexpr Tone kVideo = Tone::Video;
constexpr Tone kBadge = Tone::Badge;
constexpr Tone kGiftLocked = Tone::Locked;
constexpr Tone kClear = Tone::Clear;

// Leaves 10 above and below the 92-high picture.
constexpr float kRowHeight = 112;

// Accepts integers from 0 to 1,000,000; a JSON number written as 3.0 is refused too. The value is
// read as a long long so that, say, 3,000,000,000 fails the range check instead of being cut down
// by the cast to int.
int wholeNumber(const AssetReader& element) {
    const auto& n = element.node();
    if (!n.is_number_integer()) element.fail("", "expected a whole number");
    const auto v = n.get<long long>();
    if (v < 0 || v > 1'000'000) element.fail("", "out of range");
    return static_cast<int>(v);
}

// ---- one row ------------------------------------------------------------------------------------

Item_UnitStore* buildRow(Object* grid, int index, Unit* unit,
                         const std::vector<engine::SpriteRef>& buySprites) {
    Object* row = grid->createChild("Item_UnitStore_" + std::to_string(index));
    place(row, kTop, {0, 0}, {0, kRowHeight});
    addImage(row, kRowBack, false);
    auto* item = row->addComponent<Item_UnitStore>();
    item->unit = unit;
    item->buySprites = buySprites;

    Object* bg = placedChild(row, "Image_ItemBG", kLeft, {62, 0}, {92, 92});
    addImage(bg, kPictureBack, false);
    item->item_ImageBG = bg;
    item->item_Image =
        addImage(placedChild(bg, "Image_Item", kCenter, {0, 0}, {80, 80}), {1, 1, 1, 1}, false);
    // Has the same place and size as Image_ItemBG, so either can stand for the unit's picture
    // without the row's layout changing.
    Object* placeholder = placedChild(row, "Image_Default", kLeft, {62, 0}, {92, 92});
    addImage(placeholder, {1, 1, 1, 1}, false)->sprite =
        engine::makeSprite("StoreUnknown", "?", style()[kUnknown]);
    item->default_Image = placeholder;

    item->itemName_Text = addText(row, "Text_ItemName", "????", kLeft, {226, 22}, {210, 36}, 22,
                                  kLightText, engine::Text::Align::Left);
    item->itemName_Text->bold = true;

    auto* video = addButton(row, "Button_Free", "FREE VIDEO", kLeft, {186, -24}, {130, 44}, kVideo,
                            Type::Small);
    video->onClick.addListener(item, &Item_UnitStore::FreeItem_Unit);
    item->free_Button = video->object();

    auto* buy = addButton(row, "Button_Buy", "", kRight, {-86, 0}, {152, 86}, {1, 1, 1, 1});
    // Entry 0 is the look for a unit that can be bought and entry 1 the one for a unit that can't,
    // so the list must not be empty.
    buy->object()->getComponent<engine::Image>()->sprite = buySprites[0];
    buy->onClick.addListener(item, &Item_UnitStore::BuyItem_Unit);
    item->buy_Button = buy->object();
    // The button carries a price and a BUY text of its own, so a label made by addButton would
    // only be in their way.
    if (Object* label = buy->object()->findChild("Text_Label")) label->destroy();
    item->price_Text = addText(buy->object(), "Text_Price", "", kCenter, {0, 14}, {140, 36},
                               Type::Body, kCoinColor);
    item->price_Text->bold = true;
    item->buyText = addText(buy->object(), "Text_Buy", "BUY", kCenter, {0, -20}, {140, 28},
                            Type::Body, kLightText)
                        ->object();

    // Covers exactly the buy button's rectangle and gets no listener, so a tap on it does nothing.
    auto* locked = addButton(row, "Button_Locked", "LOCKED", kRight, {-86, 0}, {152, 86},
                             kCannotBuy, Type::Body);
    item->locked_Button = locked->object();

    Object* badge = placedChild(row, "Image_New", kTopLeft, {30, -12}, {64, 28});
    addImage(badge, {1, 1, 1, 1}, false)->sprite =
        engine::makeSprite("StoreNew", "NEW", style()[kBadge]);
    item->new_Item = badge;

    // Comes last, when the row's parts are all assigned, so SetItem finds them in place whichever
    // of them it uses.
    item->SetItem(false, false, false);
    return item;
}

// ---- the screen ---------------------------------------------------------------------------------

// The gift box button of the store, in its usable look, and a locked look beside it.
void buildGiftLooks(Object* panel, UnitStore* store) {
    Object* unlocked = placedChild(panel, "GiftBoxUnLocked", kTop, {0, -182}, {240, 90});
    // A gift button already on the panel is reused, and one is made only if there is none. Either
    // way it ends up under the unlocked holder, so hiding the holder hides the button.
    Object* giftButton = panel->findChild("Button_FreeGift");
    if (!giftButton) {
        auto* b = addButton(unlocked, "Button_FreeGift", "FREE", kCenter, {0, 0}, {240, 90}, kVideo,
                            Type::Body);
        giftButton = b->object();
    }
    // Stretching has to follow the move, because it fits the button to its parent at that time.
    // For a button made just above, the parent stays the same.
    giftButton->setParent(unlocked);
    stretch(giftButton);
    if (auto* button = giftButton->getComponent<engine::Button>())
        button->onClick.addListener(store, &UnitStore::FreeGiftBox);
    store->GiftBoxUnLocked = unlocked;

    // Shares the unlocked look's rectangle, so it starts inactive to keep the two from showing
    // together.
    Object* locked = placedChild(panel, "GiftBoxLocked", kTop, {0, -182}, {240, 90});
    addImage(locked, kGiftLocked);
    addText(locked, "Text_GiftCaption", "GIFT BOX", kTop, {0, -24}, {240, 30}, Type::Body,
            kLightText);
    // The number comes from UnitStore's own constant, so the caption follows when that level is
    // changed.
    addText(locked, "Text_Level", "FROM LEVEL " + std::to_string(UnitStore::kGiftFromLevelNo),
            kBottom, {0, 26}, {240, 32}, Type::Body, kLightText);
    locked->setActive(false);
    store->GiftBoxLocked = locked;
}

Object* buildList(Object* panel) {
    Object* view = panel->createChild("Scroll_StoreItems");
    auto& vr = view->rect();
    vr.anchorMin = {0, 0};
    vr.anchorMax = {1, 1};
    vr.pivot = {0.5f, 0.5f};
    // With the offset below, this leaves 10 at each side, 240 at the top and 10 at the bottom: the
    // height shrinks by 250, or 125 at each end, and the shift of 115 down makes that 240 and 10.
    // The gift box looks end 227 below the panel's top, so the list clears them by 13.
    vr.sizeOffset = {-20, -250};
    vr.anchoredPosition = {0, -115};
    // Nearly clear, but it catches drags between the rows.
    addImage(view, {0, 0, 0, 0.15f});
    auto* scroll = view->addComponent<engine::ScrollView>();
    Object* grid = view->createChild(kStoreItemsName);
    band(grid, 1, 0);
    auto* layout = grid->addComponent<AchievementListLayout>();
    layout->setPadding({8, 8, 8, 8});
    layout->spacing = 8;
    scroll->content = grid;
    return grid;
}

void buildUnitStore(Object* canvas, const StoreContent& content, const BoardContent& board) {
    Object* panel = findPanel(canvas, ScreenId::Store);
    if (!panel) return;
    // Built inactive, so its opening steps run when the player first opens it, not at load.
    panel->setActive(false);
    auto* store = panel->addComponent<UnitStore>();
    // Holds a sprite for each unit of the table, in table order, so it is indexed by unit id and
    // not by store row.
    for (Unit* u : board.units) store->storeItemSprites.push_back(u->sprite);
    buildGiftLooks(panel, store);

    const std::vector<engine::SpriteRef> buySprites{
        engine::makeSprite("StoreBuy", "", style()[kBuy]),
        engine::makeSprite("StoreCannotBuy", "", style()[kCannotBuy])};
    Object* grid = buildList(panel);
    // Row order is kept, so lockedItems[i] belongs to crate level i. With rowUnits {0, 2, 1},
    // lockedItems[1] shows unit 2.
    for (size_t i = 0; i < content.rowUnits.size(); ++i) {
        // Unchecked index: parseStoreContent must have been given this same table's size.
        Unit* unit = board.units[static_cast<size_t>(content.rowUnits[i])];
        store->lockedItems.emplace_back(buildRow(grid, static_cast<int>(i), unit, buySprites));
    }
}

// ---- the hidden settings ------------------------------------------------------------------------

void buildSecretSettings(Object* canvas, const std::array<int, 4>& taps) {
    Object* panel = findPanel(canvas, ScreenId::Settings);
    if (!panel) return;
    // Covers the whole panel, so anchors in the holder's corners are also the panel's corners.
    Object* holder = stretchedChild(panel, kSecretSettingsName);
    auto* secret = holder->addComponent<Script_Secret_SettingsScreen>();
    // The order is top left, top right, bottom left, bottom right, as parseSecretSettings returns
    // it.
    secret->targets = taps;
    struct Corner {
        const char* name;
        // The position is that of the button's centre; 45 is half its side of 90, so each button
        // sits flush in its corner.
        Vec2 anchor, pos;
        void (Script_Secret_SettingsScreen::*method)();
    };
    for (const Corner& c : {Corner{"Button_TopLeft",
                                   kTopLeft,
                                   {45, -45},
                                   &Script_Secret_SettingsScreen::Button_TopLeftClicked},
                            Corner{"Button_TopRight",
                                   kTopRight,
                                   {-45, -45},
                                   &Script_Secret_SettingsScreen::Button_TopRightClicked},
                            Corner{"Button_BottomLeft",
                                   {0, 0},
                                   {45, 45},
                                   &Script_Secret_SettingsScreen::Button_BottomLeftClicked},
                            Corner{"Button_BottomRight",
                                   kBottomRight,
                                   {-45, 45},
                                   &Script_Secret_SettingsScreen::Button_BottomRightClicked}}) {
        Object* o = placedChild(holder, c.name, c.anchor, c.pos, {90, 90});
        // Invisible: only the one who knows it is there taps it.
        addImage(o, kClear);
        // The four buttons report to the one component, each through its own method.
        o->addComponent<engine::Button>()->onClick.addListener(secret, c.method);
    }
}

}  // namespace

StoreContent parseStoreContent(const nlohmann::json& doc, int unitCount) {
    const AssetReader root(std::string("content/") + kStoreFile, doc);
    const AssetReader rows = root.child("lockedItems");
    if (!rows.node().is_array()) root.fail("lockedItems", "expected a list of unit ids");
    // More rows than crate levels are accepted, fewer are not.
    if (rows.size() < static_cast<size_t>(UnitStore::kCrateLevels))
        root.fail("lockedItems", "needs a row for each crate level from 0 to " +
                                     std::to_string(UnitStore::kCrateLevels - 1));
    StoreContent out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int id = wholeNumber(rows.at(i));
        // Ids are table indexes: with 40 units, 39 passes and 40 fails. A repeated id is kept and
        // gives two rows for the same unit.
        if (id >= unitCount) rows.at(i).fail("", "no unit has id " + std::to_string(id));
        out.rowUnits.push_back(id);
    }
    return out;
}

std::array<int, 4> parseSecretSettings(const nlohmann::json& doc) {
    const AssetReader root(std::string("content/") + kSecretSettingsFile, doc);
    const AssetReader taps = root.child("taps");
    std::array<int, 4> out{};
    // Must stay in the order of the corners in the result, since the position here decides which
    // corner gets the count.
    const char* keys[] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = taps.integer(keys[i]);
        if (out[i] < 0 || out[i] > 99) taps.fail(keys[i], "must be from 0 to 99 taps");
    }
    // Four zeros would pour coins every time the settings open.
    if (out == std::array<int, 4>{}) root.fail("taps", "needs at least one tap");
    return out;
}

void buildStore(engine::Scene&, Object* canvas) {
    // Without a canvas no content is loaded either, so its errors don't show up.
    if (!canvas) return;
    const BoardContent& board = loadBoardContent();
    buildUnitStore(canvas,
                   parseStoreContent(engine::loadContentJson(kStoreFile),
                                     static_cast<int>(board.units.size())),
                   board);
    // In builds without the hidden settings the branch is still checked by the compiler, but its
    // file is never read and needn't exist.
    if constexpr (kSecretSettingsBuilt)
        buildSecretSettings(canvas,
                            parseSecretSettings(engine::loadContentJson(kSecretSettingsFile)));
}

}  // namespace Corvantis
