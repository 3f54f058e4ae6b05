#pragma once
// One board slot's designer asset and its record in the preference store: four keys, each a
// fixed prefix followed by the asset's name ("slotType", "slotUnitID", "slotBox", "boxLevel").
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs.h"

namespace Corvantis {

class GameData;
class Unit;

enum class SlotType : int { Empty = 0, Box = 1, Unit = 2 };
enum class BoxType : int { Normal = 0, Mystry = 1, Gift = 2, UnitSpawner = 3, FreeVideo = 4 };

// The crate kinds as the record names them; any other text reads as Gift.
std::string_view boxTypeName(BoxType type);
// Crates that hold a unit of their own.
inline bool holdsUnit(BoxType type) {
    return type == BoxType::UnitSpawner || type == BoxType::FreeVideo;
}

class SlotData {
  public:
    SlotData() { setName({}); }

    SlotType _type = SlotType::Empty;     // the kind last read or written
    BoxType _boxType = BoxType::Normal;   // the crate kind last read or written
    int TUT_UID = -1;                     // first-run unit id; negative means none
    SlotType TUT_Type = SlotType::Empty;  // first-run kind
    // The unit table (index equals id) and the progress whose crate level is the default level.
    const std::vector<Unit*>* unitTable = nullptr;
    GameData* gameData = nullptr;

    const std::string& name() const { return name_; }
    void setName(std::string name);

    // The stored kind (unit and crate are swapped in the stored coding: 1 = Unit, 2 = Box). A
    // missing key stores the first-run kind. A record that cannot be rebuilt (a unit slot, or a
    // crate that holds a unit, whose unit is not in the table) reads as Empty and is rewritten so.
    SlotType type();
    void setType(SlotType value);
    // The stored unit, or the first-run unit of a unit slot when nothing is stored; none when the
    // stored id is outside the table. Writing none deletes the key.
    Unit* unit();
    void setUnit(const Unit* value);
    // The stored crate kind; a missing key stores "Normal".
    BoxType boxType();
    void setBoxType(BoxType value);
    // The stored level of a normal crate; the current crate level when none is stored.
    int boxLevel() const;
    void setBoxLevel(int value);
    // Empty, no unit, a normal crate; the level stays.
    void Reset();

    const std::string& typeKey() const { return typeKey_.str(); }
    const std::string& unitKey() const { return unitKey_.str(); }
    const std::string& boxKey() const { return boxKey_.str(); }
    const std::string& levelKey() const { return levelKey_.str(); }

  private:
    SlotType readKind();
    Unit* unitAt(int id) const;
    void writeEmpty();
    std::string name_;
    // Read and written on every board scan: the keys remember their place in the store.
    engine::PrefKey typeKey_, unitKey_, boxKey_, levelKey_;
};

}  // namespace Corvantis
