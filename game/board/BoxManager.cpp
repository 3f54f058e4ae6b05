/*
 * Spawns crates from a countdown and from requests by kind, lets taps shorten the wait, and runs
 * the automatic merge. The timer path goes from onUpdate through CreateBox, spawnOne and rollInto
 * to place, which copies a template into a slot. Each way of placing then saves the slot and calls
 * FreeSlotCheck, which decides through startTimer whether the countdown goes on. The frame update,
 * the button and the spawning methods share startTimer and remainingTime, so a new way of adding
 * crates must end with the same save and check.
 */
#include "game/board/BoxManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/Box.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/board/Slot.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

namespace {

// Accepts null and calls setActive only on a real change, so onUpdate can ask for the same state
// every frame.
void show(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

// Whole seconds still to wait, as the timer shows them.
std::string secondsText(float seconds) {
    const double up = std::ceil(static_cast<double>(seconds));
    // Taps can drive the countdown far below zero; keep the conversion in range.
    return std::to_string(static_cast<long long>(std::clamp(up, -1e15, 1e15)));
}

}  // namespace

void BoxManager::onCreate() {
    instance = this;
}

void BoxManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void BoxManager::remapReferences(const engine::CloneMap& m) {
    m.remap(boxes);
    m.remap(freeVideoBox);
    m.remap(mystryBox);
    m.remap(giftBox);
    m.remap(boxTapHand);
    m.remap(time_Text);
    m.remap(fullText);
    m.remap(timebar_Image);
    m.remap(autoMergeTime);
}

void BoxManager::onStart() {
    UpdateBoxSprite();
    remainingTime = boxSpawnInterval();
    // The timer stays stopped until this first check.
    invoke([this] { FreeSlotCheck(); }, kFirstCheckDelay);
    invokeRepeating([this] { AutoMergeFunction(); }, kAutoMergeDelay, kAutoMergeInterval);
}

void BoxManager::onUpdate() {
    // Until the first tutorial is complete, neither the crate countdown nor the merge time runs.
    if (!TutorialManager::TUT_1_COMPLETE()) return;
    const float dt = engine::Time::deltaTime();
    if (startTimer) {
        remainingTime -= dt;
        if (engine::Text* t = time_Text.get()) t->text = secondsText(remainingTime);
        const float interval = boxSpawnInterval();
        // With an interval of 10 and 2.5 seconds left the bar stands at 0.75. The test on interval
        // avoids a division by zero.
        if (engine::Image* bar = timebar_Image.get())
            bar->setFillAmount(interval > 0 ? 1 - remainingTime / interval : 1);
        if (remainingTime <= 0) {
            show(boxTapHand.get(), true);
            CreateBox();
        }
    }
    DataProvider* data = DataProvider::instance.get();
    if (data && data->audoMergeSecond > 0) {
        data->audoMergeSecond -= dt;
        if (engine::Text* t = autoMergeTime.get())
            t->text = "AUTO " + autoMergeLeft_.of(data->audoMergeSecond);
    } else if (engine::Text* t = autoMergeTime.get()) {
        show(t->object(), false);
    }
}

// ---- values --------------------------------------------------------------------------------

float BoxManager::boxSpawnInterval() const {
    GameData* data = DataProvider::data();
    const int multiplier = data ? data->boxIAPMultiplier() : 1;
    return _boxSpawnInterval / static_cast<float>(multiplier > 0 ? multiplier : 1);
}

int BoxManager::levelNo() const {
    LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->currentLevel().levelNo : 1;
}

float BoxManager::probabilityOFMystryBox() const {
    GameData* data = DataProvider::data();
    // Any multiplier but 1 replaces the level table with a flat 0.4, even on levels below 4.
    // Otherwise levels 4 and 5 give 0.04, 6 to 10 give 0.08 and higher ones 0.2.
    if (data && data->giftProbMultiplier() != 1) return 0.4f;
    const int n = levelNo();
    if (n < 4) return 0;
    if (n <= 5) return 0.04f;
    if (n <= 10) return 0.08f;
    return 0.2f;
}

bool BoxManager::CanUpgradeBox() const {
    GameData* data = DataProvider::data();
    // The size becomes an int before 1 is taken off, so an empty list gives -1 and not a wrapped
    // unsigned number. With five templates level 3 can still rise and level 4 cannot.
    return data && data->currentBoxLevel() < static_cast<int>(boxes.size()) - 1;
}

int BoxManager::SpawnMystryBoxMaxCount() const {
    GridManager* grid = GridManager::instance.get();
    // 15 slots give 5 and 14 give 4. rollInto tests with <=, so with 14 slots a fifth mystery
    // crate can still drop.
    const int slots = grid ? static_cast<int>(grid->slots.size()) : 0;
    return slots > 14 ? slots / 3 : 4;
}

int BoxManager::OfflineBoxCount(double timeElapsed, int freeSlots) const {
    const double interval = boxSpawnInterval();
    // Written so that not-a-number fails each test too.
    if (!(interval > 0) || !(timeElapsed > 0) || freeSlots <= 0) return 0;
    // 95 seconds at an interval of 10 are 9 crates, or 6 when only 6 slots are free. Taking the
    // minimum before the cast keeps a huge quotient out of the int.
    const double crates = std::floor(timeElapsed / interval);
    return static_cast<int>(std::min(crates, static_cast<double>(freeSlots)));
}

engine::Object* BoxManager::normalTemplate(int level) const {
    if (boxes.empty()) return nullptr;
    const int last = static_cast<int>(boxes.size()) - 1;
    return boxes[static_cast<size_t>(std::clamp(level, 0, last))].get();
}

// ---- placing -------------------------------------------------------------------------------

Box* BoxManager::place(const engine::Object& templ, Slot* slot) {
    // Callers check the slot first; it is used here without a test. Scale, position and size are
    // set after copying, so they do not depend on the template's own values.
    engine::Object* crate = slot->object()->scene()->instantiate(templ, slot->object());
    crate->rect().localScale = {1, 1, 1};
    crate->rect().anchoredPosition = offset;
    engine::setRectSize(*crate, CustomGridLayout::CURRENT_BOXSIZE());
    return crate->getComponent<Box>();
}

void BoxManager::SpawnBox(Slot* slot) {
    rollInto(slot);
}

bool BoxManager::rollInto(Slot* slot) {
    if (!slot) return false;
    const float r = engine::Random::value();
    GridManager* grid = GridManager::instance.get();
    // The strict < rules a mystery crate out when the chance is 0. When the draw or the cap
    // refuses one, the slot gets a normal crate instead.
    const bool mystery = r < probabilityOFMystryBox() && grid &&
                         grid->GetBoxCount(BoxType::Mystry) <= SpawnMystryBoxMaxCount();
    GameData* data = DataProvider::data();
    engine::Object* templ =
        mystery ? mystryBox.get() : normalTemplate(data ? data->currentBoxLevel() : 0);
    if (!templ) return false;
    place(*templ, slot);
    slot->SaveData();
    FreeSlotCheck();
    return true;
}

void BoxManager::SpawnBox(Slot* slot, BoxType type) {
    if (!slot || !slot->slotData) return;
    SlotData& record = *slot->slotData;
    engine::Object* templ = nullptr;
    switch (type) {
        case BoxType::Normal:
            templ = normalTemplate(record.boxLevel());
            break;
        case BoxType::Mystry:
            templ = mystryBox.get();
            break;
        case BoxType::Gift:
            templ = giftBox.get();
            break;
        case BoxType::FreeVideo:
            templ = freeVideoBox.get();
            break;
        default:
            // Rewriting type makes the copied level-0 crate a unit crate below, where boxType and
            // the unit are set.
            type = BoxType::UnitSpawner;
            templ = normalTemplate(0);  // a unit crate is a copy of the level-0 crate
            break;
    }
    if (!templ) return;
    Unit* unit = holdsUnit(type) ? record.unit() : nullptr;
    Box* box = place(*templ, slot);
    if (box && holdsUnit(type)) {
        box->boxType = type;
        box->setUnit(unit);
    }
    slot->SaveData();
    FreeSlotCheck();
}

bool BoxManager::CreateUnitBox(Unit* unit, bool freeFromVideo) {
    GridManager* grid = GridManager::instance.get();
    if (!grid || !grid->hasFreeSlot()) return false;
    Slot* slot = grid->GetRandomFreeSlot();
    engine::Object* templ = freeFromVideo ? freeVideoBox.get() : normalTemplate(0);
    if (!slot || !templ) return false;
    if (Box* box = place(*templ, slot)) {
        box->boxType = freeFromVideo ? BoxType::FreeVideo : BoxType::UnitSpawner;
        box->setUnit(unit);
    }
    if (slot->slotData) slot->slotData->setUnit(unit);
    slot->SaveData();
    FreeSlotCheck();
    return true;
}

bool BoxManager::CreateGiftBox() {
    GridManager* grid = GridManager::instance.get();
    if (!grid || !grid->hasFreeSlot()) return false;
    Slot* slot = grid->GetRandomFreeSlot();
    engine::Object* templ = giftBox.get();
    if (!slot || !templ) return false;
    place(*templ, slot);
    slot->SaveData();
    FreeSlotCheck();
    return true;
}

bool BoxManager::spawnOne() {
    GridManager* grid = GridManager::instance.get();
    const bool placed = rollInto(grid ? grid->GetRandomFreeSlot() : nullptr);
    // Reset even when nothing was placed, so a missing template is tried again after a whole
    // interval and not on every frame.
    remainingTime = boxSpawnInterval();
    FreeSlotCheck();
    return placed;
}

void BoxManager::CreateBox() {
    GridManager* grid = GridManager::instance.get();
    if (grid && grid->hasFreeSlot()) spawnOne();
}

// Both stop when nothing lands (no template), or a board with a free slot would never fill.
void BoxManager::Button_TestSpawn() {
    GridManager* grid = GridManager::instance.get();
    while (grid && grid->hasFreeSlot())
        if (!spawnOne()) break;
}

void BoxManager::FillLand(int slotsToFill) {
    GridManager* grid = GridManager::instance.get();
    for (int i = 0; i < slotsToFill && grid && grid->hasFreeSlot(); ++i)
        if (!spawnOne()) break;
}

void BoxManager::FreeSlotCheck() {
    GridManager* grid = GridManager::instance.get();
    engine::Object* timer = nullptr;
    if (engine::Text* t = time_Text.get()) timer = t->object()->parent();
    // A missing grid counts as a full board. Setting the whole interval here means a freed slot
    // starts a fresh wait, while the other branch leaves remainingTime alone, so repeated checks
    // do not restart a running countdown.
    if (!grid || !grid->hasFreeSlot()) {
        startTimer = false;
        show(fullText.get(), true);
        if (engine::Image* bar = timebar_Image.get()) bar->setFillAmount(0);
        remainingTime = boxSpawnInterval();
        show(timer, false);
    } else {
        startTimer = true;
        show(boxTapHand.get(), true);
        show(timer, true);
        show(fullText.get(), false);
    }
}

void BoxManager::UpdateBoxSprite() {
    engine::Image* bar = timebar_Image.get();
    if (!bar || boxButton_Sprites.empty()) return;
    GameData* data = DataProvider::data();
    // clamp needs a low bound no higher than the high one, which the empty test above ensures.
    // With three pictures, level 5 uses index 2.
    const int last = static_cast<int>(boxButton_Sprites.size()) - 1;
    const int level = std::clamp(data ? data->currentBoxLevel() : 0, 0, last);
    bar->sprite = boxButton_Sprites[static_cast<size_t>(level)];
}

void BoxManager::UpgradeBox() {
    if (!CanUpgradeBox()) return;
    GameData* data = DataProvider::data();
    data->setCurrentBoxLevel(data->currentBoxLevel() + 1);
}

// ---- the crate button and the automatic merge ----------------------------------------------

void BoxManager::CreateBox_Button() {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(Sound::BoxButtonTap);
    if (AchievementsManager* am = AchievementsManager::instance.get())
        am->IncrementAchievementEvent(AchievementType::TAP);
    // The countdown does not run until the first tutorial is complete, so the tap places the crate
    // itself, before the task is marked done.
    if (TutorialManager::TUT_1_Inprogress) {
        CreateBox();
        TutorialManager::CompleteTask_TUT1();
    }
    if (!startTimer) return;
    // Only time is taken off here; the crate comes from onUpdate once the count reaches zero. Taps
    // on a full board return above and do not add to sumTapCount.
    remainingTime -= 1;
    ++sumTapCount;
    // Tap 200 meets both this test and the next, so it can bring the ad and the membership screen
    // together.
    if (sumTapCount % 100 == 0 && levelNo() >= 5)
        if (AdsControl* ads = AdsControl::Instance()) ads->ShowInterialAds();
    if (sumTapCount % 40 == 0 && !DataProvider::IsVipMember())
        if (GUIManager* gui = GUIManager::Instance())
            gui->OpenScreenExplicitly(ScreenId::VipMember);
}

void BoxManager::AutoMergeFunction() {
    GridManager* grid = GridManager::instance.get();
    DataProvider* data = DataProvider::instance.get();
    // Checked first, so a valid membership merges without needing merge seconds. In the next
    // branch the label is shown here and hidden again by onUpdate when the seconds run out.
    if (DataProvider::IsVipMember() && !DataProvider::VipOverdue()) {
        if (grid) grid->AutoMerge();
    } else if (data && data->audoMergeSecond > 0) {
        if (engine::Text* t = autoMergeTime.get()) show(t->object(), true);
        if (grid) grid->AutoMerge();
    } else if (data) {
        data->audoMergeSecond = -1;
    }
}

}  // namespace Corvantis
