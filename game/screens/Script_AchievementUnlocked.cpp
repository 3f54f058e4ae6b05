#include "game/screens/Script_AchievementUnlocked.h"

#include <string>

#include "engine/tween.h"
#include "game/screens/GUIManager.h"
#include "game/screens/Screen.h"

namespace Corvantis {

namespace {

// Replays the first two tweens of the kind on the object, in order.
template <class T>
void replay(engine::Object* o) {
    if (!o) return;
    auto tweens = o->getComponents<T>();
    for (size_t i = 0; i < tweens.size() && i < 2; ++i) {
        tweens[i]->ResetToBeginning();
        tweens[i]->PlayForward();
    }
}

ScreenId topScreen() {
    GUIManager* gui = GUIManager::Instance();
    return gui ? gui->CURRENTSCREENNAME() : NoScreen;
}

}  // namespace

void Script_AchievementUnlocked::SetAchivementName(std::string_view p_achName) {
    if (engine::Text* t = text_label_achievementName.get()) t->text = std::string(p_achName);
}

engine::Routine Script_AchievementUnlocked::Disable() {
    return AutoCloseRoutine();
}

void Script_AchievementUnlocked::onEnable() {
    replay<engine::PositionTween>(container.get());
    replay<engine::AlphaTween>(overlay.get());
    startRoutine(Disable());
}

engine::Routine Script_AchievementUnlocked::AutoCloseRoutine() {
    // Each notice times only itself: with both open, one's timer must not close the other.
    const Screen* screen = object()->getComponent<Screen>();
    const ScreenId own = screen ? screen->screenName : topScreen();
    co_await engine::WaitSeconds(own == ScreenId::ShowAdsTip ? kAdsTipShowSeconds
                                                             : kAchievementShowSeconds);
    // A screen put above the notice meanwhile keeps it open.
    if (topScreen() == own && (own == ScreenId::AchievementUnlocked || own == ScreenId::ShowAdsTip))
        if (GUIManager* gui = GUIManager::Instance()) gui->Back();
}

void Script_AchievementUnlocked::remapReferences(const engine::CloneMap& m) {
    m.remap(container);
    m.remap(overlay);
    m.remap(text_label_achievementName);
}

}  // namespace Corvantis
