/*
 * Counts player activity in seven stored counters, announces tiers that have been met, pays out
 * claims and builds the rows of the list. An event enters through IncrementAchievementEvent, which
 * raises the counter and then runs GetRewardsAvailable; that pass opens the notice for newly met
 * tiers and returns the number for the badge. A claim starts in the listener that fillRow puts on
 * a row's button: RewardButtonHandler pays, stores the claimed flag and starts a rebuild, which
 * shows the set's next tier. Counters and flags live in the preference store, so every pass reads
 * them afresh.
 */
#include "game/screens/AchievementsManager.h"

#include <array>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/console.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/screens/CoinFlight.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/Script_AchievementUnlocked.h"

namespace Corvantis {

namespace {

using engine::Object;

struct CounterDef {
    std::string_view key;
    int def;
};

// By type. The first unit and the first level count from the start.
constexpr std::array<CounterDef, kAchievementTypeCount> kCounters{{
    {"ACH_DATA_ITEMSUNLOCKED", 1},
    {"ACH_DATA_LEVELREACHED", 1},
    {"ACH_DATA_ITEMSBOUGHT", 0},
    {"ACH_DATA_MERGES", 0},
    {"ACH_DATA_TAPS", 0},
    {"ACH_DATA_CRATESOPENED", 0},
    {"ACH_DATA_MYSTERIESOPENED", 0},
}};

// Positions of the sets in the order they are counted and announced; with several new tiers in
// one pass, the notice shows the last of them in this order.
constexpr std::array<int, kAchievementTypeCount> kVisitOrder{2, 3, 5, 6, 1, 4, 0};

// Takes an index from 0 to 6 without checking it. A missing key is written with its default on the
// first read, so a new player's unlock counter is stored as 1 and the next event makes it 2.
int readCounter(int i) {
    auto& prefs = engine::prefs();
    const CounterDef& c = kCounters[static_cast<size_t>(i)];
    if (!prefs.hasKey(c.key)) {
        prefs.setInt(c.key, c.def);
        return c.def;
    }
    return prefs.getInt(c.key, c.def);
}

void writeCounter(int i, int value) {
    engine::prefs().setInt(kCounters[static_cast<size_t>(i)].key, value);
}

int index(AchievementType t) {
    return static_cast<int>(t);
}

// Without a LevelManager the number of a default PlayerLevel is used, so the level checks below
// still have a value.
int currentLevelNo() {
    LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->currentLevel().levelNo : PlayerLevel{}.levelNo;
}

// A float as the rows print it: up to seven significant digits, no grouping.
std::string generalText(float v) {
    // 1500 prints as 1500, while 12345678 prints as 1.234568e+07 and leaves as 1.234568E+07. Even
    // with a sign and an exponent the text stays well within 32 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s(buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// The first object with the name below the root, inactive ones included.
Object* findBelow(Object* root, std::string_view name) {
    if (!root) return nullptr;
    // Depth first: a child's whole subtree is searched before its next sibling, so of two objects
    // with the same name the one in the earlier branch wins. The root's own name is not tested.
    for (size_t i = 0; i < root->childCount(); ++i) {
        Object* c = root->child(i);
        if (!c) continue;
        if (c->name() == name) return c;
        if (Object* deeper = findBelow(c, name)) return deeper;
    }
    return nullptr;
}

// Null both when no object has the name and when the first one found lacks the component.
// setSprite and setText accept that null, so a row template may leave a part out.
template <class T>
T* componentBelow(Object* root, std::string_view name) {
    Object* o = findBelow(root, name);
    return o ? o->getComponent<T>() : nullptr;
}

void setSprite(engine::Image* image, const engine::SpriteRef& sprite) {
    if (image) image->sprite = sprite;
}

void setText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

// ---- counters ----------------------------------------------------------------------------------

int AchievementsManager::ACH_DATA_ITEMSUNLOCKED() {
    return readCounter(0);
}
void AchievementsManager::setACH_DATA_ITEMSUNLOCKED(int value) {
    writeCounter(0, value);
}
int AchievementsManager::ACH_DATA_LEVELREACHED() {
    return readCounter(1);
}
void AchievementsManager::setACH_DATA_LEVELREACHED(int value) {
    writeCounter(1, value);
}
int AchievementsManager::ACH_DATA_ITEMSBOUGHT() {
    return readCounter(2);
}
void AchievementsManager::setACH_DATA_ITEMSBOUGHT(int value) {
    writeCounter(2, value);
}
int AchievementsManager::ACH_DATA_MERGES() {
    return readCounter(3);
}
void AchievementsManager::setACH_DATA_MERGES(int value) {
    writeCounter(3, value);
}
int AchievementsManager::ACH_DATA_TAPS() {
    return readCounter(4);
}
void AchievementsManager::setACH_DATA_TAPS(int value) {
    writeCounter(4, value);
}
int AchievementsManager::ACH_DATA_CRATESOPENED() {
    return readCounter(5);
}
void AchievementsManager::setACH_DATA_CRATESOPENED(int value) {
    writeCounter(5, value);
}
int AchievementsManager::ACH_DATA_MYSTERIESOPENED() {
    return readCounter(6);
}
void AchievementsManager::setACH_DATA_MYSTERIESOPENED(int value) {
    writeCounter(6, value);
}

// The range check keeps an unknown number from indexing past the seven entries of kCounters;
// callers treat nullopt as nothing to count.
std::optional<int> AchievementsManager::counter(AchievementType type) {
    if (!isAchievementType(type)) return std::nullopt;
    return readCounter(index(type));
}

std::string_view AchievementsManager::counterKey(AchievementType type) {
    return isAchievementType(type) ? kCounters[static_cast<size_t>(index(type))].key
                                   : std::string_view{};
}

// ---- lifecycle ---------------------------------------------------------------------------------

void AchievementsManager::onCreate() {
    instance = this;
    if (achievementSets.size() < static_cast<size_t>(kMinAchievementSets))
        engine::Console::error("AchievementsManager: " + std::to_string(achievementSets.size()) +
                               " achievement sets, the counts need " +
                               std::to_string(kMinAchievementSets));
}

void AchievementsManager::onStart() {
    // The button follows the level from the first frame; its badge comes with the first list
    // build.
    if (Object* button = achievementsButton.get()) button->setActive(currentLevelNo() >= 2);
    // Unless an event comes first, nothing is counted or announced until this routine resumes
    // after half a second.
    startRoutine(CreateAchievementItems(0.5f));
}

void AchievementsManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

// The scene object handles are listed by hand, so a new one has to be added here to follow a
// clone.
void AchievementsManager::remapReferences(const engine::CloneMap& m) {
    m.remap(achievementItemPrefab);
    m.remap(gridRoot);
    m.remap(achievementsButton);
}

// ---- counting, announcing, the button ----------------------------------------------------------

void AchievementsManager::IncrementAchievementEvent(AchievementType p_achievementType) {
    // A number that names no type changes no counter, but the badge and the button are still
    // refreshed.
    if (std::optional<int> c = counter(p_achievementType))
        // Counters only grow; the last value holds rather than wrapping round.
        writeCounter(index(p_achievementType), *c == INT_MAX ? *c : *c + 1);
    // Below level 2 this is the only counting pass of the event, because CaterAchivementsButton
    // then just hides the button. Without it, tiers met on level 1 would not be announced at that
    // moment.
    setBadge(GetRewardsAvailable());
    CaterAchivementsButton();
}

// Reads the counter of the tier's own type, which may differ from its set's. Reaching the target
// is enough: a target of 50 is met at 50. GetRewardsAvailable relies on null giving false.
bool AchievementsManager::IsAchievementProgressCompleted(const Achievement* p_ach) {
    if (!p_ach) return false;
    std::optional<int> c = counter(p_ach->TYPE);
    return c && p_ach->TARGET <= static_cast<float>(*c);
}

// Looks only at the current tier of each visited set, so a set adds at most 1 and the result lies
// between 0 and 7. If the next tier is met as well, it counts only after the current one is
// claimed. This is more than a query: it stores reported flags and can open a screen.
int AchievementsManager::GetRewardsAvailable() {
    int count = 0;
    for (int position : kVisitOrder) {
        // Too short a list is a configuration error, reported at creation.
        if (static_cast<size_t>(position) >= achievementSets.size()) continue;
        AchievementSet* set = achievementSets[static_cast<size_t>(position)];
        if (!set || set->isACHIEVEMENTSETCOMPLETE()) continue;
        // The index is in range because complete sets, the empty one included, were skipped just
        // above.
        Achievement* tier = set->ACHIEVEMENTS[static_cast<size_t>(set->CURRENTACHIEVEMENTINDEX())];
        if (!IsAchievementProgressCompleted(tier)) continue;
        // Counted before the reported check, so a tier stays in the badge number until it is
        // claimed although its notice opens only once.
        ++count;
        if (tier->isREPORTED()) continue;
        // The flag is stored at once, so the second pass within the same IncrementAchievementEvent
        // counts the tier without announcing it again.
        tier->setIsREPORTED(true);
        // The notice already on top is not opened again; it takes the newer name.
        if (GUIManager* gui = GUIManager::Instance()) {
            gui->OpenScreenExplicitly(ScreenId::AchievementUnlocked);
            if (Object* panel = gui->CURRENTPANEL())
                if (auto* notice = panel->getComponent<Script_AchievementUnlocked>())
                    notice->SetAchivementName(tier->NAME);
        }
    }
    return count;
}

// Relies on the order of children: the badge is the button's first child and the number's label is
// the badge's first child. A count of 0 hides the badge and leaves the old text in it.
void AchievementsManager::setBadge(int count) {
    Object* button = achievementsButton.get();
    Object* badge = button ? button->child(0) : nullptr;
    if (!badge) return;
    if (count >= 1) {
        badge->setActive(true);
        if (Object* label = badge->child(0))
            setText(label->getComponent<engine::Text>(), std::to_string(count));
    } else {
        badge->setActive(false);
    }
}

// Each list rebuild begins with this call, so after a claim the badge number drops by one, or
// stays the same when the set's next tier is already met.
void AchievementsManager::CaterAchivementsButton() {
    Object* button = achievementsButton.get();
    if (currentLevelNo() >= 2) {
        if (button) button->setActive(true);
        setBadge(GetRewardsAvailable());
    } else if (button) {
        button->setActive(false);
    }
}

// ---- claiming ----------------------------------------------------------------------------------

void AchievementsManager::RewardButtonHandler(AchievementSet* set, int index, float amount) {
    if (!set || index < 0 || static_cast<size_t>(index) >= set->ACHIEVEMENTS.size()) return;
    Achievement* tier = set->ACHIEVEMENTS[static_cast<size_t>(index)];
    // The row stays until the rebuild on the next frame; a second press meanwhile finds the
    // tier claimed and pays nothing.
    if (!tier || tier->isACHIEVED()) return;
    // The button of an unmet tier can be pressed too; it leads to the coin shop and leaves coins
    // and flags alone.
    if (!IsAchievementProgressCompleted(tier)) {
        if (GUIManager* gui = GUIManager::Instance())
            gui->OpenScreenExplicitly(ScreenId::CoinsShop);
        return;
    }
    // The amount was fixed when the row was built, so the payment matches the figure on the row
    // even if the income has changed since.
    if (GameData* data = DataProvider::data()) data->setPlayerCoins(data->playerCoins() + amount);
    // Has to be stored before the rebuild reads the set: the flag is what moves the index on, so
    // after a claim of index 0 the new row shows index 1.
    tier->setIsACHIEVED(true);
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(kAchievementClaimedClip);
    startRoutine(CreateAchievementItems(0));
    if (currentLevelNo() >= 7)
        if (AdsControl* ads = AdsControl::Instance()) ads->ShowInterialAds();
}

// ---- the list ----------------------------------------------------------------------------------

engine::Routine AchievementsManager::CreateAchievementItems(float p_waitTime) {
    return CreateAchievementItemsRoutine(p_waitTime);
}

void AchievementsManager::AchivementsManagerWorker() {
    startRoutine(CreateAchievementItems(0));
}

// Replaces all rows rather than updating them. A wait of 0 still yields until the next frame, so
// the click handler of a claim has returned before its own button is destroyed.
engine::Routine AchievementsManager::CreateAchievementItemsRoutine(float p_waitTime) {
    if (p_waitTime > 0)
        co_await engine::WaitSeconds(p_waitTime);
    else
        co_await engine::NextFrame();
    CaterAchivementsButton();

    Object* root = gridRoot.get();
    if (!root) co_return;
    // The children are gathered first, so that destroying them cannot disturb a walk over the
    // root's child list. The handles give null for a row that is already gone.
    std::vector<engine::Handle<Object>> old;
    for (size_t i = 0; i < root->childCount(); ++i) old.emplace_back(root->child(i));
    for (auto& h : old)
        if (Object* o = h.get()) o->destroy();

    // Checked after the old rows are removed, so a missing template leaves an empty list.
    Object* rowTemplate = achievementItemPrefab.get();
    if (!rowTemplate) co_return;
    // Rows are made for every set, also for those past the seventh, which the badge does not
    // count.
    for (AchievementSet* set : achievementSets) {
        if (!set) continue;
        Object* row = object()->scene()->instantiate(*rowTemplate, root);
        engine::setLocalPosition(*row, {0, 0});
        row->rect().localScale = {1, 1, 1};
        fillRow(row, set);
        // The template is kept inactive so that it never shows.
        row->setActive(true);
    }
}

void AchievementsManager::fillRow(Object* row, AchievementSet* set) {
    auto* ribbon = componentBelow<engine::Image>(row, "Image_AchivementRibbon");
    std::array<engine::Image*, 3> stars{componentBelow<engine::Image>(row, "Star1"),
                                        componentBelow<engine::Image>(row, "Star2"),
                                        componentBelow<engine::Image>(row, "Star3")};
    Object* button = findBelow(row, "Button_Reward");
    // The row object is renamed to the tier's id, so an id of 12 names it "12".
    auto showTier = [&](const Achievement* tier) {
        row->setName(generalText(tier->ID));
        setText(componentBelow<engine::Text>(row, "Text_AchievementName"), tier->NAME);
        setText(componentBelow<engine::Text>(row, "Text_AchivementDescription"), tier->DESCRIPTION);
        SetProgress(tier, row);
    };

    // This case has to come first, since the current index of a complete set points past its last
    // tier. The early return also means that no click listener is added to a finished row here.
    if (set->isACHIEVEMENTSETCOMPLETE()) {
        setSprite(ribbon, ribbon3);
        if (button) {
            for (size_t c = 0; c < 3; ++c)
                if (Object* part = button->child(c)) part->setActive(false);
            setSprite(button->getComponent<engine::Image>(), achievementSetComplete);
        }
        for (engine::Image* star : stars) setSprite(star, starGold);
        // The last tier, which is the third only for a three-tier set.
        if (!set->ACHIEVEMENTS.empty() && set->ACHIEVEMENTS.back())
            showTier(set->ACHIEVEMENTS.back());
        return;
    }

    const int i = set->CURRENTACHIEVEMENTINDEX();
    Achievement* tier = set->ACHIEVEMENTS[static_cast<size_t>(i)];
    if (!tier) return;
    // All stars turn grey first and the switch then gilds one for each claimed tier, so index 2
    // shows two gold stars and a grey one.
    for (engine::Image* star : stars) setSprite(star, starGrey);
    switch (i) {
        case 0:
            setSprite(ribbon, ribbon1);
            break;
        case 1:
            setSprite(ribbon, ribbon2);
            setSprite(stars[0], starGold);
            break;
        case 2:
            setSprite(ribbon, ribbon3);
            setSprite(stars[0], starGold);
            setSprite(stars[1], starGold);
            break;
        default:  // further tiers keep the template's ribbon and grey stars
            break;
    }

    // With 12.5 coins per second and a reward factor of 60 the amount is 750. Without a
    // GridManager it is 0.
    const float coinsPerSec = GridManager::instance ? GridManager::instance->CoinsPerSec() : 0.0f;
    const float amount = coinsPerSec * tier->REWARD;
    if (button) {
        // Uses the button's first three children by position; the third carries the amount.
        for (size_t c = 0; c < 3; ++c)
            if (Object* part = button->child(c)) part->setActive(true);
        if (Object* amountPart = button->child(2))
            setText(amountPart->getComponent<engine::Text>(),
                    NumberText::ToShortHandString(amount));
        // Only the picture depends on progress. The listener below is added either way, and
        // RewardButtonHandler checks progress again at the press, so a tier met after the row was
        // built can be claimed from it.
        setSprite(button->getComponent<engine::Image>(),
                  IsAchievementProgressCompleted(tier) ? rewardClaim : rewardNotAvailble);
    }
    showTier(tier);
    if (auto* b = button ? button->getComponent<engine::Button>() : nullptr) {
        // The manager and the button are held by handle because either may be destroyed before the
        // listener runs.
        engine::Handle<AchievementsManager> self(this);
        engine::Handle<Object> from(button);
        // Tiers are designer assets that live for the whole run.
        b->onClick.addListener([self, set, i, amount, from, tier] {
            AchievementsManager* m = self.get();
            if (!m) return;
            // Comparing the flag before and after the call tells a payment from a press that only
            // opened the shop or came a second time, so coins fly only for a payment.
            const bool before = tier->isACHIEVED();
            m->RewardButtonHandler(set, i, amount);
            // A reward paid just now sends its coins to the total.
            if (!before && tier->isACHIEVED())
                if (CoinFlight* flight = CoinFlight::instance.get())
                    if (Object* button = from.get()) flight->Fly(*button);
        });
    }
}

// The text and the bar are worked out separately. With a target of 50, a counter of 20 reads "20 /
// 50" and one of 72 reads "50 / 50".
void AchievementsManager::SetProgress(const Achievement* p_ach, Object* achievementObject) {
    if (!p_ach || !achievementObject) return;
    std::optional<int> c = counter(p_ach->TYPE);
    if (!c) return;
    const float target = p_ach->TARGET;
    const float value = static_cast<float>(*c);
    // The first number never passes the second.
    const std::string shown = target < value ? generalText(target) : std::to_string(*c);
    setText(componentBelow<engine::Text>(achievementObject, "Text_Label_Progress"),
            shown + " / " + generalText(target));
    // An untouched counter shows a sliver; a target of 0 or less is met from the start.
    const float progress = *c <= 0 ? 0.1f : value;
    // With a target of 50, a counter of 20 gives a fill of 0.4 and a counter of 0 gives 0.1 / 50 =
    // 0.002.
    if (auto* bar = componentBelow<engine::Image>(achievementObject, "Image_ProgressFg"))
        bar->setFillAmount(target > 0 ? progress / target : 1.0f);
}

// ---- debug bursts ------------------------------------------------------------------------------

void AchievementsManager::increment(AchievementType type, int times) {
    // Each step runs the full event with its counting passes, as real play would, instead of
    // adding the sum at once. Since only a claim moves a set on, a burst announces at most one
    // tier of a set.
    for (int n = 0; n < times; ++n) IncrementAchievementEvent(type);
}

void AchievementsManager::DummyButton_IncrementMerge() {
    increment(AchievementType::MERGE, 5999);
}
void AchievementsManager::DummyButton_IncrementOpenTap() {
    increment(AchievementType::TAP, 5999);
}
void AchievementsManager::DummyButton_IncrementOpenCrate() {
    increment(AchievementType::OPENCRATE, 2999);
}
void AchievementsManager::DummyButton_IncrementBuy() {
    increment(AchievementType::BUY, 450);
}
void AchievementsManager::DummyButton_IncrementOpenMystery() {
    increment(AchievementType::OPENMYSTERY, 159);
}
void AchievementsManager::DummyButton_IncrementOpenUnlock() {
    increment(AchievementType::UNLOCK, 1);
}
void AchievementsManager::DummyButton_IncrementOpenReach() {
    // Raises only the stored counter; currentLevelNo takes the level from LevelManager, so the
    // button's level check is unaffected.
    increment(AchievementType::REACH, 1);
}

}  // namespace Corvantis
