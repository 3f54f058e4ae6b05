/*
 * Keeps one slot's record in the preferences: its kind, unit id, crate type and crate level, each
 * under a key ending in the slot's name. setName has to run first, since the accessors use the
 * keys it builds. Reading is not passive: a missing kind or crate type is written with its
 * default, and type() empties a record whose unit cannot be found.
 */
#include "game/board/SlotData.h"

#include <limits>

#include "engine/world.h"
#include "game/board/GameData.h"
#include "game/board/Unit.h"

namespace Corvantis {

namespace {
// Serves as the default in reads, so one lookup usually tells a stored value from a missing one.
constexpr int kNone = std::numeric_limits<int>::min();

// The record swaps unit and crate against SlotType.
int encodeKind(SlotType t) {
    // These numbers are in players' saves, so they must stay in step with decodeKind and cannot be
    // reassigned.
    switch (t) {
        case SlotType::Empty:
            return 0;
        case SlotType::Unit:
            return 1;
        default:
            return 2;
    }
}
SlotType decodeKind(int v) {
    if (v == 0) return SlotType::Empty;
    if (v == 1) return SlotType::Unit;
    return SlotType::Box;
}
}  // namespace

// The names are stored as text and compared in boxType(), so both places must change together,
// spelling included.
std::string_view boxTypeName(BoxType type) {
    switch (type) {
        case BoxType::Normal:
            return "Normal";
        case BoxType::Mystry:
            return "Mystry";
        case BoxType::FreeVideo:
            return "FreeVideo";
        case BoxType::UnitSpawner:
            return "UnitSpawner";
        default:
            return "Gift";
    }
}

void SlotData::setName(std::string name) {
    // The name 3 gives slotType3, slotUnitID3 and so on. A new name points at other entries;
    // values saved under the old one are not moved.
    name_ = std::move(name);
    typeKey_ = engine::PrefKey("slotType" + name_);
    unitKey_ = engine::PrefKey("slotUnitID" + name_);
    boxKey_ = engine::PrefKey("slotBox" + name_);
    levelKey_ = engine::PrefKey("boxLevel" + name_);
}

SlotType SlotData::readKind() {
    auto& prefs = engine::prefs();
    const int stored = prefs.getInt(typeKey_, kNone);
    if (stored != kNone) {
        _type = decodeKind(stored);
    } else if (!prefs.hasKey(typeKey_)) {
        // A slot never saved before takes its tutorial kind and records it at once.
        prefs.setInt(typeKey_, encodeKind(TUT_Type));
        _type = TUT_Type;
    } else {
        _type = decodeKind(prefs.getInt(typeKey_, encodeKind(TUT_Type)));
    }
    return _type;
}

Unit* SlotData::unitAt(int id) const {
    // The id is used as an index, so the table must hold every unit at the position of its id.
    if (!unitTable || id < 0 || static_cast<size_t>(id) >= unitTable->size()) return nullptr;
    return (*unitTable)[static_cast<size_t>(id)];
}

void SlotData::writeEmpty() {
    setType(SlotType::Empty);
    setBoxType(BoxType::Normal);
}

SlotType SlotData::type() {
    SlotType kind = readKind();
    // Nothing could be rebuilt from such a record, so it becomes what saving an empty slot
    // writes.
    if (kind == SlotType::Unit && !unit()) {
        writeEmpty();
    } else if (kind == SlotType::Box && holdsUnit(boxType()) && !unit()) {
        writeEmpty();
    }
    // Returns the field rather than the local kind, because writeEmpty may just have changed it.
    return _type;
}

void SlotData::setType(SlotType value) {
    _type = value;
    engine::prefs().setInt(typeKey_, encodeKind(value));
}

Unit* SlotData::unit() {
    auto& prefs = engine::prefs();
    const int stored = prefs.getInt(unitKey_, kNone);
    // A stored id wins even when it matches no unit; the tutorial unit is only for records without
    // the key.
    if (stored != kNone || prefs.hasKey(unitKey_)) return unitAt(stored);
    // Asks readKind and not type(), which calls this method and could recurse without end.
    if (TUT_UID >= 0 && readKind() == SlotType::Unit) return unitAt(TUT_UID);
    return nullptr;
}

void SlotData::setUnit(const Unit* value) {
    auto& prefs = engine::prefs();
    // Null removes the key rather than storing a marker, which lets unit() fall back to the
    // tutorial unit while the kind is Unit.
    if (value)
        prefs.setInt(unitKey_, value->id);
    else if (prefs.hasKey(unitKey_))
        prefs.deleteKey(unitKey_.str());
}

BoxType SlotData::boxType() {
    auto& prefs = engine::prefs();
    if (!prefs.hasKey(boxKey_)) {
        prefs.setString(boxKey_, boxTypeName(BoxType::Normal));
        _boxType = BoxType::Normal;
        return _boxType;
    }
    const std::string text = prefs.getString(boxKey_);
    if (text == "Normal")
        _boxType = BoxType::Normal;
    else if (text == "Mystry")
        _boxType = BoxType::Mystry;
    else if (text == "FreeVideo")
        _boxType = BoxType::FreeVideo;
    else if (text == "UnitSpawner")
        _boxType = BoxType::UnitSpawner;
    else
        _boxType = BoxType::Gift;
    return _boxType;
}

void SlotData::setBoxType(BoxType value) {
    _boxType = value;
    engine::prefs().setString(boxKey_, boxTypeName(value));
}

int SlotData::boxLevel() const {
    auto& prefs = engine::prefs();
    if (prefs.hasKey(levelKey_)) return prefs.getInt(levelKey_, 0);
    // The fallback is not stored, so the level follows the game data until setBoxLevel is called.
    return gameData ? gameData->currentBoxLevel() : 0;
}

void SlotData::setBoxLevel(int value) {
    engine::prefs().setInt(levelKey_, value);
}

void SlotData::Reset() {
    // With the kind already Empty, deleting the unit key cannot bring the tutorial unit back.
    setType(SlotType::Empty);
    setUnit(nullptr);
    setBoxType(BoxType::Normal);
}

}  // namespace Corvantis
