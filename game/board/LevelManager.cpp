/*
 * Turns landed points into level progress and runs what a level-up sets off. The level index and
 * the points live in the game data, so each method reads them afresh instead of caching them.
 * IncLevelValue is the entry: it stores the points, on an overflow calls the pulse, the upgrade
 * and the rate prompt in that order, then redraws the badge. The land-fill tutorial has two ways
 * in, onStart and the confirm button of the level-up message, and a preference key keeps it to one
 * showing.
 */
#include "game/board/LevelManager.h"

#include <climits>
#include <string>

#include "engine/platform.h"
#include "engine/tween.h"
#include "game/board/GridManager.h"
#include "game/economy/ShopManager.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/SFXManager.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

namespace {

// Points and ranges are ints in the store; sums are taken wide and kept within range.
int clampToInt(long long v) {
    // A bare cast would mangle a sum past the int range; INT_MAX + 10 is stored as INT_MAX here.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void openScreen(ScreenId id) {
    if (GUIManager* gui = GUIManager::Instance()) gui->OpenScreenExplicitly(id);
}

}  // namespace

void LevelManager::onCreate() {
    instance = this;
    auto& platform = engine::Platform::current();
    platform.setTargetFrameRate(60);
    platform.setSleepTimeout(engine::Platform::kSleepNever);
}

void LevelManager::onStart() {
    // Catches a player who reached the level without confirming its message.
    ShowLandFillTutorialOnce();
    UpdateLevelValUI();
}

// Lists all four handle fields of the class; a handle added to the class needs its line here too.
void LevelManager::remapReferences(const engine::CloneMap& m) {
    m.remap(levelNo_Text);
    m.remap(LevelNoObject);
    m.remap(levelVal_Text);
    m.remap(levelVal_Image);
}

// The factor follows the row's levelNo, not its index in the table. A row numbered 18 with
// MaxRange 100 needs 300 points, one numbered 26 with the same MaxRange needs 100.
int LevelManager::curLevelMaxRange() const {
    const PlayerLevel level = currentLevel();
    long long factor = 1;
    if (level.levelNo >= 17 && level.levelNo <= 19)
        factor = 3;
    else if (level.levelNo >= 20 && level.levelNo <= 25)
        factor = 4;
    return clampToInt(factor * level.MaxRange);
}

// Example with a range of 300: 290 points plus 30 make 320, so the level goes up and 20 points
// carry over. 290 plus 10 only fills the bar, and the next point levels up.
void LevelManager::IncLevelValue(int inc) {
    const long long value = currentLevelValue();
    const long long range = curLevelMaxRange();
    const long long sum = value + inc;
    if (sum <= range) {
        // Reaching the range exactly does not level up.
        setCurrentLevelValue(clampToInt(sum));
    } else if (LastLevel()) {
        // There is no row to move to, so the surplus is dropped and the bar stays full.
        setCurrentLevelValue(clampToInt(range));
    } else {
        // The rest is taken with the old level's range; a rest beyond the new range waits for
        // the next addition.
        setCurrentLevelValue(clampToInt(sum - range));
        AnimateLevelNo();
        // From here on currentLevel() is the new row, so DoLevelCompleteAction tests the number
        // just reached. The carried points are stored before this because they depend on the old
        // range.
        UpgradeLevel();
        DoLevelCompleteAction();
    }

    // Read again, since the branch above may have changed the level. The half is an integer
    // division: with MaxRange 25 it is 12, so 13 points are the first to refresh the shop.
    const PlayerLevel level = currentLevel();
    if (level.levelNo == 5 && currentLevelValue() > level.MaxRange / 2) {
        ShopManager* shop = ShopManager::instance.get();
        if (shop && !ShopManager::firstTime_StarterPackSHOWN()) shop->UpdateShop();
    }
    UpdateLevelValUI();
}

void LevelManager::UpgradeLevel() {
    const int index = currentLevelIndex();
    // The index moves first; the event name built at the end relies on it.
    if (index < INT_MAX) setCurrentLevelIndex(index + 1);
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(Sound::LevelUp);
    if (AchievementsManager* achievements = AchievementsManager::instance.get())
        achievements->IncrementAchievementEvent(AchievementType::REACH);
    if (ShopManager* shop = ShopManager::instance.get()) shop->UpdateShop();

    GameData* data = DataProvider::data();
    if (data && data->maxGridSlots() < GridManager::kMaxSlots) {
        if (GridManager* grid = GridManager::instance.get()) grid->UnlockNewGridSlot();
        // Every level-up that adds land says so, the one reaching the last slot too: an unfilled
        // dialog would show whatever it held before, with its old actions.
        if (GUIManager* gui = GUIManager::Instance()) {
            gui->OpenScreenExplicitly(ScreenId::MessagePanel);
            // The panel is looked up after the opening, so the text and the button action go to
            // the screen just opened.
            engine::Object* panel = gui->CURRENTPANEL();
            if (MessagePanel* message = panel ? panel->getComponent<MessagePanel>() : nullptr)
                message->ShowMessage("LEVEL UP", "MORE SPACE HAS BEEN UNLOCKED", "",
                                     BindAction(this, &LevelManager::LevelUpConfirm), {}, true);
        }
    }

    const std::string event = "LEVEL" + std::to_string(currentLevel().levelNo);
    CvextraTrace::RecordEvent(event);
    FireBaseManager::LogScreen(event);
}

// The message is closed first so that the next screen opens in its place. The tutorial takes
// precedence: when it opens, the VIP offer is left out for this level-up.
void LevelManager::LevelUpConfirm() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    gui->Back();
    if (ShowLandFillTutorialOnce()) return;
    if (currentLevel().levelNo >= 4 && !DataProvider::IsVipMember())
        gui->OpenScreenExplicitly(ScreenId::VipMember);
}

bool LevelManager::ShowLandFillTutorialOnce() {
    auto& prefs = engine::prefs();
    if (currentLevel().levelNo < 8 || prefs.hasKey(kAutoFillTutorialShownKey)) return false;
    GUIManager* gui = GUIManager::Instance();
    // The key is still unwritten here, so a later call can show the tutorial.
    if (!gui) return false;
    gui->OpenScreenExplicitly(ScreenId::LandFillTUT);
    // Written after the opening, so the screen's own check lets this first showing stay.
    prefs.setInt(kAutoFillTutorialShownKey, 1);
    return true;
}

// A missing rating key reads as 0 and counts as not rated, so the prompt returns at level 4 and at
// each level-up from 8 on until the value is positive.
void LevelManager::DoLevelCompleteAction() {
    const int levelNo = currentLevel().levelNo;
    if ((levelNo == 4 || levelNo >= 8) && engine::prefs().getInt(kRateGameKey, 0) <= 0)
        openScreen(ScreenId::RateUs);
}

void LevelManager::UpdateLevelValUI() {
    const PlayerLevel level = currentLevel();
    const int points = currentLevelValue();
    const int range = curLevelMaxRange();
    if (engine::Text* text = levelVal_Text.get()) {
        if (level.levelNo == kMaxLevelNo && points >= range)
            text->text = "MAX";
        else
            text->text = std::to_string(points) + "/" + std::to_string(range);
    }
    if (engine::Text* text = levelNo_Text.get()) text->text = std::to_string(level.levelNo);
    // An empty table gives a range of 0, hence the guard before the division. 45 points of 150
    // fill 0.3 of the bar.
    if (engine::Image* bar = levelVal_Image.get())
        bar->setFillAmount(range > 0 ? static_cast<float>(points) / static_cast<float>(range) : 0);
}

void LevelManager::AnimateLevelNo() {
    engine::Object* badge = LevelNoObject.get();
    auto* tween = badge ? badge->getComponent<engine::ScaleTween>() : nullptr;
    // A pulse already under way plays on.
    if (!tween || tween->isPlaying()) return;
    // Rewound first, so a pulse that has already finished starts from its beginning again.
    tween->ResetToBeginning();
    tween->PlayForward();
}

void LevelManager::TestLevelInc() {
    IncLevelValue(currentLevel().MaxRange);
}

}  // namespace Corvantis
