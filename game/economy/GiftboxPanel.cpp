/*
 * Presents a won unit in two steps driven by one routine. ShowGift stores the unit id, texts and
 * callbacks and starts the reveal, which clears the panel down to the box animation, waits
 * kRevealDelay seconds and then fills in the unit. The unit id and the message are read only after
 * that wait, so they may be set just after the routine starts. The two buttons do nothing of their
 * own beyond running the stored callbacks or going back a screen.
 */
#include "game/economy/GiftboxPanel.h"

#include <string>

#include "engine/world.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SFXManager.h"

namespace Corvantis {

namespace {

void show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}

// Component handles land here and switch the whole object that carries the component; the overload
// above takes handles to objects themselves.
template <class T>
void show(const engine::Handle<T>& c, bool on) {
    if (T* p = c.get()) p->object()->setActive(on);
}

void playSound(Sound sound) {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(sound);
}

}  // namespace

// Lists each handle the panel holds; a handle added to the class needs a line here too.
void GiftboxPanel::remapReferences(const engine::CloneMap& m) {
    m.remap(title_Text);
    m.remap(unitName_Text);
    m.remap(message_Text);
    m.remap(unit_Image);
    m.remap(upgrade_Button);
    m.remap(giftAnimation);
    m.remap(rays);
    m.remap(maxButton);
}

// Enabling the panel clears what the last showing left behind; it does not start the timed reveal.
void GiftboxPanel::onEnable() {
    ShowAnimation();
}

void GiftboxPanel::ShowGift(std::string_view title, int p_unitID, std::string_view message,
                            MessageAction p_confirmedAction, MessageAction p_cancelAction) {
    if (engine::Text* t = title_Text.get()) t->text = std::string(title);
    unitID = p_unitID;
    startReveal();
    if (engine::Text* t = message_Text.get()) t->text = std::string(message);
    confirmedAction = std::move(p_confirmedAction);
    cancelAction = std::move(p_cancelAction);
}

// A new showing replaces the one still revealing, so only the newest unit appears.
void GiftboxPanel::startReveal() {
    // reveal_ is not reset when a reveal finishes, so it may name a routine that has already
    // ended.
    if (reveal_) world().scheduler().stop(reveal_);
    reveal_ = startRoutine(AnimationRoutine());
}

void GiftboxPanel::Animate() {
    startReveal();
}

engine::Routine GiftboxPanel::AnimationRoutine() {
    return GiftRevealRoutine();
}

engine::Routine GiftboxPanel::GiftRevealRoutine() {
    ShowAnimation();
    playSound(Sound::MystryBoxAnimation);
    co_await engine::WaitSeconds(kRevealDelay);
    ShowItem();
    playSound(Sound::MystryBoxItem);
}

void GiftboxPanel::ShowAnimation() {
    show(maxButton, false);
    show(rays, false);
    show(unitName_Text, false);
    show(unit_Image, false);
    show(giftAnimation, false);
    show(upgrade_Button, false);
    // Shown again so that its animation starts over.
    show(giftAnimation, true);
}

void GiftboxPanel::ShowItem() {
    UnitManager* units = UnitManager::instance.get();
    // Guards the name lookup only: the entry may still be null, and the sprite list has a length
    // of its own, so each is checked again below. An unknown unit gets an empty name and no
    // picture.
    const bool known = units && unitID >= 0 && static_cast<size_t>(unitID) < units->units.size();
    if (engine::Text* t = unitName_Text.get())
        t->text = known && units->units[static_cast<size_t>(unitID)]
                      ? units->units[static_cast<size_t>(unitID)]->name
                      : std::string();
    if (engine::Image* image = unit_Image.get())
        image->sprite = known && static_cast<size_t>(unitID) < units->itemUnlockedSprites.size()
                            ? units->itemUnlockedSprites[static_cast<size_t>(unitID)]
                            : nullptr;
    show(unitName_Text, true);
    show(unit_Image, true);
    show(rays, true);
    const engine::Text* message = message_Text.get();
    if (!message || message->text.empty()) {
        show(upgrade_Button, false);
        // With an empty message, unit 34 gets the max marker and unit 35 gets neither marker nor
        // upgrade button.
        show(maxButton, unitID <= kMaxMarkerUpTo);
    } else {
        show(upgrade_Button, true);
        show(maxButton, false);
    }
    show(giftAnimation, false);
}

engine::Routine GiftboxPanel::RefreshSprite() {
    return RefreshSpriteRoutine();
}

engine::Routine GiftboxPanel::RefreshSpriteRoutine() {
    co_await engine::WaitSeconds(2.25f);
    // Looked up after the wait, so the picture is that of the unit current by then. Unlike
    // ShowItem, an id out of range leaves the old picture in place.
    UnitManager* units = UnitManager::instance.get();
    engine::Image* image = unit_Image.get();
    if (units && image && unitID >= 0 &&
        static_cast<size_t>(unitID) < units->itemUnlockedSprites.size())
        image->sprite = units->itemUnlockedSprites[static_cast<size_t>(unitID)];
}

// The callback may show the panel again and replace the stored one while it runs, so it runs
// from a copy.
void GiftboxPanel::run(const MessageAction& stored) {
    if (stored) {
        MessageAction action = stored;
        action();
    } else if (GUIManager* gui = GUIManager::Instance()) {
        gui->Back();
    }
}

void GiftboxPanel::Button_Confirm() {
    run(confirmedAction);
}

void GiftboxPanel::Button_Cancel() {
    run(cancelAction);
}

}  // namespace Corvantis
