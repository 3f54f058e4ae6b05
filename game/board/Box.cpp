/*
 * Opens crates and runs the reveal for mystery and gift crates. BoxClick_Button serves both the
 * tap and the automatic opening: normal and unit crates spawn their unit and are destroyed at
 * once, while the other two kinds open a panel and keep the crate. Each showing of that panel gets
 * its own BoxRoll, held by the button callbacks; its UpgradeHandler leads through a video to
 * VideoCompleted and a fresh roll, and its AcceptHandler ends the chain. The panel counters in the
 * crate are shared by the rolls of one opening.
 */
#include "game/board/Box.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GiftBoxRoll.h"
#include "game/board/MysteryBoxRoll.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/economy/GiftboxPanel.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/TutorialManager.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

namespace {

// What differs between the two reveals.
struct RevealText {
    // ShowReveal uses the title, UpgradeHandler logs noVideoEvent when no video is ready, and
    // VideoCompleted logs upgradedEvent.
    const char* title;
    const char* noVideoEvent;
    const char* upgradedEvent;
};

RevealText revealText(BoxRoll::Kind kind) {
    if (kind == BoxRoll::Kind::Mystery)
        return {"MYSTRY BOX", "VideoNotAvailableMysteryBoxUpgrade", "MysteryBoxUpgraded"};
    return {"GIFT BOX", "VideoNotAvailableGiftBoxUpgrade", "GiftBoxUpgraded"};
}

constexpr const char* kOfferMessage = "WATCH AN ADD TO UPGRADE IT";

void achievement(AchievementType type) {
    if (AchievementsManager* am = AchievementsManager::instance.get())
        am->IncrementAchievementEvent(type);
}

int minItemID() {
    UnitManager* units = UnitManager::instance.get();
    return units ? units->MinItemID() : 0;
}

int maxItemID() {
    UnitManager* units = UnitManager::instance.get();
    return units ? units->MaxItemID() : 0;
}

// The reveal panel when it is on top of the screens.
GiftboxPanel* panelOnTop() {
    GUIManager* gui = GUIManager::Instance();
    engine::Object* top = gui ? gui->CURRENTPANEL() : nullptr;
    return top ? top->getComponent<GiftboxPanel>() : nullptr;
}

}  // namespace

// ---- the crate -----------------------------------------------------------------------------

int Box::HighestItemInStore() {
    // With 12 as the highest unlocked unit the limit is 8, so rolls up to 7 get the offer. Without
    // game data it is -4, and no id from 0 up gets one.
    GameData* data = DataProvider::data();
    return (data ? data->highestUnitUnlocked() : 0) - 4;
}

// The crate's own button opens it. Copies of a template would carry listeners aimed at the
// template's crate, so each crate binds its button afresh.
void Box::onCreate() {
    if (auto* button = getComponent<engine::Button>()) {
        button->onClick.removeAllListeners();
        button->onClick.addListener(this, &Box::BoxClick_Button);
    }
}

void Box::onEnable() {
    animator = getComponent<engine::AnimationPlayer>();
    object()->rect().localRotation = 0;
    startRoutine(AnimateBox());
    if (boxType == BoxType::Normal && TutorialManager::TUTCompleted()) startRoutine(autoOpenBox());
}

bool Box::onMessage(std::string_view name) {
    if (name != "AdjustSize") return false;
    AdjustSize();
    return true;
}

void Box::AdjustSize() {
    engine::setRectSize(*object(), CustomGridLayout::CURRENT_BOXSIZE());
    BoxManager* boxes = BoxManager::instance.get();
    object()->rect().anchoredPosition = boxes ? boxes->offset : engine::Vec2{0, -10};
}

engine::Routine Box::AnimateBox() {
    return BoxIdleAnimationRoutine();
}

engine::Routine Box::autoOpenBox() {
    return BoxAutoOpenRoutine();
}

engine::Routine Box::BoxIdleAnimationRoutine() {
    for (;;) {
        // The wait comes first, so a crate rests 2.5 seconds before its first play. The animator
        // is looked up through its handle on each pass because it may be gone by then.
        co_await engine::WaitSeconds(kIdleInterval);
        if (engine::AnimationPlayer* a = animator.get()) a->play(kIdleAnimation);
    }
}

engine::Routine Box::BoxAutoOpenRoutine() {
    // Each crate draws its own delay, so crates placed together need not open together.
    co_await engine::WaitSeconds(engine::Random::range(kAutoOpenMin, kAutoOpenMax));
    BoxClick_Button();
}

void Box::ShowOpened() const {
    ParticleManager* fx = ParticleManager::instance.get();
    if (!fx) return;
    const engine::Vec2 at = engine::worldPosition(*object());
    // The burst takes the crate's own colour.
    const auto* image = object()->getComponent<engine::Image>();
    if (image && image->sprite)
        fx->ShowBoxOpenedParticle(at, image->sprite->color);
    else
        fx->ShowBoxOpenedParticle(at);
}

void Box::BoxClick_Button() {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(Sound::BoxTap);
    UnitManager* units = UnitManager::instance.get();
    BoxType kind = boxType;
    // A unit crate that lost its unit still gives something: the unit of its level.
    if (holdsUnit(kind) && !_unit) kind = BoxType::Normal;
    switch (kind) {
        case BoxType::Normal: {
            achievement(AchievementType::OPENCRATE);
            FireBaseManager::LogScreen("BoxOpened");
            ShowOpened();
            // The position and the slot are both taken from the crate, so they must be read before
            // it is destroyed. The unit id is the crate level: a level 3 crate gives unit 3.
            const engine::Vec2 at = engine::worldPosition(*object());
            if (units) units->SpawnUnit(slot(), boxlevel);
            if (boxlevel > 0)
                if (ParticleManager* fx = ParticleManager::instance.get())
                    fx->LevelIncShowParticle(at, boxlevel);
            object()->destroy();
            break;
        }
        case BoxType::Mystry:
        case BoxType::Gift: {
            const bool mystery = kind == BoxType::Mystry;
            if (mystery) achievement(AchievementType::OPENMYSTERY);
            // The panel has to open before the roll is shown, because ShowReveal looks for it on
            // top of the screens. The counter is reset on each tap, so the first showing counts as
            // 1. The crate is not destroyed here; it stays until AcceptHandler takes the unit.
            if (GUIManager* gui = GUIManager::Instance())
                gui->OpenScreenExplicitly(ScreenId::MystryGiftBox);
            const int id = engine::Random::range(minItemID(), maxItemID());
            if (mystery) {
                mystryBoxDLGCount = 0;
                ShowMystryBox(id);
            } else {
                giftBoxDLGCount = 0;
                ShowGiftBox(id);
            }
            break;
        }
        case BoxType::UnitSpawner:
        case BoxType::FreeVideo:
            if (units) units->SpawnUnit(slot(), _unit->id);
            ShowOpened();
            object()->destroy();
            break;
    }
}

void Box::ShowMystryBox(int unitID) {
    ShowReveal(std::make_shared<MysteryBoxRoll>(unitID, this));
}

void Box::ShowGiftBox(int unitID) {
    ShowReveal(std::make_shared<GiftBoxRoll>(unitID, this));
}

void Box::ShowReveal(std::shared_ptr<BoxRoll> roll) {
    const bool mystery = roll->kind() == BoxRoll::Kind::Mystery;
    const int count = ++(mystery ? mystryBoxDLGCount : giftBoxDLGCount);
    const RevealText text = revealText(roll->kind());
    GiftboxPanel* panel = panelOnTop();
    // The callback shares ownership of the roll, so the record lives as long as the panel keeps
    // the callback.
    auto accept = [roll] { roll->AcceptHandler(); };

    // Showings 1 to 4 of a low roll return with the offer. On the fifth, after four paid videos,
    // the unit becomes the top one and the panel offers no further video; the same jump applies to
    // a fifth showing that is already high.
    if (roll->unitID < HighestItemInStore()) {
        if (count <= kMaxOffers) {
            if (panel)
                panel->ShowGift(
                    text.title, roll->unitID, kOfferMessage, [roll] { roll->UpgradeHandler(); },
                    accept);
            return;
        }
        roll->unitID = maxItemID();
    } else if (count > kMaxOffers) {
        roll->unitID = maxItemID();
    }
    // The record follows the unit shown, so taking it gives what the panel shows.
    if (panel) panel->ShowGift(text.title, roll->unitID, "", accept, accept);
}

// ---- the reveal's handlers -----------------------------------------------------------------

void BoxRoll::UpgradeHandler() {
    const RevealText text = revealText(kind_);
    AdsControl* ads = AdsControl::Instance();
    if (ads && ads->GetRewardAvailable()) {
        // The video may finish long after this call; the record keeps only a handle.
        std::shared_ptr<BoxRoll> self = shared_from_this();
        ads->PlayDelegateRewardVideo([self](bool) { self->VideoCompleted(); });
        return;
    }
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->OpenScreenExplicitly(ScreenId::MessagePanel);
        if (engine::Object* top = gui->CURRENTPANEL())
            if (auto* msg = top->getComponent<MessagePanel>())
                msg->ShowMessage("VIDEO NOT AVAILABLE", "TRY AGAIN LATER !", "");
    }
    FireBaseManager::LogScreen(text.noVideoEvent);
}

void BoxRoll::VideoCompleted() {
    Box* crate = box.get();
    // The paid mark is set only after these checks pass, and it belongs to this roll alone: the
    // next showing is a new record whose video can pay again.
    if (videoPaid_ || !crate || !panelOnTop()) return;
    videoPaid_ = true;
    const int max = maxItemID();
    // Past the top of the range there is nothing higher to draw; the top itself is shown.
    const int next = std::min(engine::Random::range(unitID + 1, max), max);
    if (kind_ == Kind::Mystery)
        crate->ShowMystryBox(next);
    else
        crate->ShowGiftBox(next);
    FireBaseManager::LogScreen(revealText(kind_).upgradedEvent);
}

void BoxRoll::AcceptHandler() {
    Box* crate = box.get();
    if (!crate) {
        // The crate went some other way: nothing to give, but the reveal must not stay open.
        if (panelOnTop())
            if (GUIManager* gui = GUIManager::Instance()) gui->Back();
        return;
    }
    // The order matters: the slot, the position and the colour are all read through the crate, so
    // it is destroyed last.
    if (UnitManager* units = UnitManager::instance.get()) units->SpawnUnit(crate->slot(), unitID);
    crate->ShowOpened();
    if (GUIManager* gui = GUIManager::Instance()) gui->Back();
    crate->object()->destroy();
}

}  // namespace Corvantis
