/*
 * Turns a BoardContent into scene objects and returns pointers to the parts that other builders
 * need. Data goes in first: DataProvider and UnitManager receive the content's lists on a managers
 * object. The first layout row then sizes the hidden unit template, and the board rectangle gets
 * its layout and grid components. Last, a loop makes one slot object per slot asset and registers
 * it with the grid, so grid order equals content order.
 */
#include "game/scene/board_scene.h"

#include "engine/ui.h"
#include "game/board/CoinPopUp.h"
#include "game/board/Content.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/scene/scene_kit.h"
#include "game/scene/unit_template.h"

namespace Corvantis {

namespace {

using namespace kit;

constexpr Tone kBoardColor = Tone::Board;
constexpr Tone kSlotColor = Tone::Slot;
constexpr Tone kDestinationColor = Tone::Destination;
constexpr Tone kHighlightColor = Tone::Highlight;
// Slots change size with the board, so their corners are fixed here rather than from the size.
constexpr float kSlotCorner = 12;

Object* makeSlot(engine::Scene& scene, Object* board, SlotData* data) {
    Object* o = scene.createObject(data->name(), board);
    auto& r = o->rect();
    // Anchored to the board's top-left corner but positioned by its own centre. No size is set
    // here, because the layout on the board decides it.
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0.5f, 0.5f};
    addImage(o, kSlotColor, false)->cornerRadius = kSlotCorner;
    // Children by role: destination marker, then highlight marker; the item comes third.
    Object* destination = stretchedChild(o, kDestinationMarkerName);
    addImage(destination, kDestinationColor, false)->cornerRadius = kSlotCorner;
    destination->setActive(false);
    Object* highlight = stretchedChild(o, kHighlightMarkerName);
    addImage(highlight, kHighlightColor, false)->cornerRadius = kSlotCorner;
    highlight->setActive(false);
    o->addComponent<Slot>()->slotData = data;
    return o;
}

}  // namespace

BoardScene buildBoard(engine::Scene& scene, Object* canvas, const BoardContent& content) {
    BoardScene out;

    out.managers = scene.createObject(kBoardManagersName);
    out.data = out.managers->addComponent<DataProvider>();
    out.data->gameData = content.gameData;
    out.data->slots = content.slots;
    out.data->units = content.units;
    out.units = out.managers->addComponent<UnitManager>();
    out.units->units = content.units;
    // Filled in unit order, so index i here is the picture of units[i]; keep the two lists in
    // step.
    for (Unit* u : content.units) out.units->itemUnlockedSprites.push_back(u->sprite);
    out.units->offset = content.pictureOffset;

    // Templates wait under an inactive holder; their copies are active.
    Object* templates = scene.createObject(kBoardTemplatesName);
    templates->setActive(false);
    // The first layout row sets the template's size; without rows the fallback is a cell of 100
    // and an item of 75.
    const LayoutClass* first = content.layoutRows.empty() ? nullptr : &content.layoutRows.front();
    const Vec2 cell = first ? first->cellSize : Vec2{100, 100};
    const Vec2 item = first ? first->itemSize : Vec2{75, 75};
    // The width is used for both sides, so the template is square: a cell of 120 by 140 gives 120
    // by 120.
    out.unitTemplate = buildUnitTemplate(scene, templates, {cell.x, cell.x}, {item.x, item.x});
    out.units->unitPrefab = out.unitTemplate;

    out.board = scene.createObject(kBoardName, canvas);
    place(out.board, kCenter, {0, 0}, content.boardSize);
    addRoundedImage(out.board, kBoardColor, false, true);
    out.layout = out.board->addComponent<CustomGridLayout>();
    out.layout->layoutClass = content.layoutRows;
    out.layout->m_Spacing = content.spacing;
    out.layout->m_StartCorner = content.startCorner;
    out.layout->setPadding(content.padding);
    out.layout->setChildAlignment(content.childAlignment);
    out.grid = out.board->addComponent<GridManager>();

    // The first-run count of the designer's asset; the grid enables the saved count at start.
    const int firstRunSlots = content.gameData ? content.gameData->_maxGridSlots : 0;
    for (size_t i = 0; i < content.slots.size(); ++i) {
        Object* slot = makeSlot(scene, out.board, content.slots[i]);
        // With a first-run count of 4, slots 0 to 3 stay active and slot 4 onward starts hidden.
        // Without game data the count is 0 and they all start hidden.
        if (static_cast<int>(i) >= firstRunSlots) slot->setActive(false);
        // Hidden slots are registered too, so a grid index still matches its slot asset.
        out.grid->gridSlots.emplace_back(slot->getComponent<Slot>());
    }
    return out;
}

}  // namespace Corvantis
