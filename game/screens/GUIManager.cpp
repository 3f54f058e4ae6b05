/*
 * Decides which panels are visible through navPanel, a stack whose last entry is the panel on top.
 * At creation the panels under the canvases are collected and checked; at start they are all
 * hidden and the stack is seeded, after which OpenScreen pushes, Back pops, and both show the new
 * top through ShowCurrentPanel. Calls reach panels by screen id, while the object name decides
 * whether a screen is already on top. Showing or hiding a panel can run hooks that change the
 * stack, so its top is read again after such a call.
 */
#include "game/screens/GUIManager.h"
#include "game/economy/Script_ItemInfo.h"

#include <algorithm>

#include <string>
#include <unordered_set>

#include "engine/console.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"

namespace Talvesk::UI {

using engine::Console;
using engine::Object;

namespace {

// An id without a name is written as its number, so the log line still tells which screen was
// asked for.
std::string idText(ScreenId id) {
    std::string_view name = ScreenIdName(id);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<std::int32_t>(id));
}

}  // namespace

void GUIManager::onCreate() {
    // When the claim fails, panels stays empty and no checks run for this component.
    if (!engine::claimInstance(_instance, this)) return;
    collectPanels();
    checkPanels();
}

void GUIManager::onDestroy() {
    engine::releaseInstance(_instance, this);
}

void GUIManager::remapReferences(const engine::CloneMap& m) {
    m.remap(panels);
    m.remap(navPanel);
    m.remap(itemInformationScreen);
}

// Direct children of every active canvas that carry a screen, inactive ones included.
void GUIManager::collectPanels() {
    panels.clear();
    for (engine::Canvas* canvas : object()->scene()->findComponents<engine::Canvas>()) {
        Object* c = canvas->object();
        for (size_t i = 0; i < c->childCount(); ++i) {
            Object* child = c->child(i);
            if (child && child->getComponent<Screen>()) panels.emplace_back(child);
        }
    }
}

// Re-opening is decided by object name and the stack starts from the first screen, so a scene
// that breaks these would misbehave quietly; say so at load instead.
void GUIManager::checkPanels() const {
    std::unordered_set<std::string> names;
    int firsts = 0;
    bool mainMenu = false;
    for (auto& h : panels) {
        Object* p = h.get();
        if (!p) continue;
        // With a shared name, opening one panel while its namesake is on top would count as
        // already open and do nothing.
        if (!names.insert(p->name()).second)
            Console::error("TKERROR - more than one panel is named \"" + p->name() + "\"");
        const Screen* s = p->getComponent<Screen>();
        if (!s) continue;
        if (s->firstScreen) ++firsts;
        if (s->screenName == defaultScreenName) mainMenu = true;
    }
    // With no first screen the stack starts empty and OpenScreenExplicitly refuses to open
    // anything; with several, onStart takes the one collected first.
    if (firsts != 1)
        Console::error("TKERROR - " + std::to_string(firsts) +
                       " panels are marked as first screen, expected exactly one");
    if (!mainMenu) Console::error("TKERROR - no panel for screen MainMenu");
}

void GUIManager::onStart() {
    for (auto& h : panels)
        if (Object* p = h.get()) p->setActive(false);
    // Cleared after the hiding, so whatever a panel's hook did to the stack meanwhile is dropped.
    navPanel.clear();
    Object* first = nullptr;
    for (auto& h : panels) {
        Object* p = h.get();
        if (p && p->getComponent<Screen>() && p->getComponent<Screen>()->firstScreen) {
            first = p;
            break;
        }
    }
    // A first screen other than the main menu ends up beneath it: the stack is [first, menu], only
    // the menu is shown, and the first screen appears once Back pops the menu. If the first screen
    // is the menu itself, it is pushed once.
    if (first) {
        navPanel.emplace_back(first);
        if (first->getComponent<Screen>()->screenName != defaultScreenName)
            if (Object* menu = findPanel(defaultScreenName)) navPanel.emplace_back(menu);
    }
    ShowCurrentPanel();
}

// Inactive panels count too; when several share an id, the one collected first wins.
Object* GUIManager::findPanel(ScreenId id) const {
    for (auto& h : panels) {
        Object* p = h.get();
        if (!p) continue;
        const Screen* s = p->getComponent<Screen>();
        if (s && s->screenName == id) return p;
    }
    return nullptr;
}

void GUIManager::OpenScreenExplicitly(ScreenId screenName) {
    if (!navPanel.empty()) {
        Object* target = findPanel(screenName);
        if (!target) {
            Console::info("TKERROR - no panel for screen " + idText(screenName) +
                          " in OpenScreenExplicitly");
        } else {
            Object* top = navPanel.back().get();
            // A top panel that no longer exists counts as a different one, so the target is still
            // opened.
            if (!top || top->name() != target->name()) OpenScreen(target);
        }
    } else {
        Console::info("TKERROR - nav panel is null or zero count in OpenScreenExplicitly");
    }
    // Reached on every path, so the banner is requested even when no panel was opened.
    ShowBanner();
}

void GUIManager::OpenScreen(Object* screenToOpen) {
    const Screen* screen = screenToOpen ? screenToOpen->getComponent<Screen>() : nullptr;
    if (!screen) {
        Console::info("TKERROR - panel is null or has no screen in OpenScreen");
        return;
    }
    bool full = screen->fullScreen;
    // The panel shown is looked up by id and need not be the object passed in, whereas the
    // full-screen flag comes from the passed object.
    Object* panel = findPanel(screen->screenName);
    if (!panel) {
        Console::info("TKERROR - no panel for screen " + idText(screen->screenName) +
                      " in OpenScreen");
        return;
    }
    // Hooks run inside setActive and may move the stack, so nothing is held across the call.
    if (full && !navPanel.empty())
        if (Object* top = navPanel.back().get()) top->setActive(false);
    navPanel.emplace_back(panel);
    // Moved in front before it is shown, so it does not appear behind another panel first.
    raise(panel);
    ShowCurrentPanel();
    ShowBanner();
}

// Moves the panel to the highest sibling index held by a panel of the same parent. Other children
// placed after the panels keep their place in front: with panels at 1, 3 and 4 and a plain object
// at 5, opening the panel at 1 moves it to 4 and leaves the object at 5.
void GUIManager::raise(Object* panel) {
    Object* parent = panel->parent();
    if (!parent) return;
    int last = -1;
    for (auto& h : panels)
        if (Object* p = h.get())
            if (p->parent() == parent) last = std::max(last, p->siblingIndex());
    if (last > panel->siblingIndex()) panel->setSiblingIndex(last);
}

void GUIManager::ShowItemInformation(Corvantis::Unit* p_unit, float p_posY) {
    Object* panel = itemInformationScreen.get();
    if (!panel) return;
    // Filled before it is shown, so a closed panel does not open with the previous unit's details.
    if (auto* info = panel->getComponent<Corvantis::Script_ItemInfo>())
        info->SetInformation(p_unit, p_posY);
    panel->setActive(true);
}

void GUIManager::ShowTapjoyOfferwall() {
    if (Corvantis::AdsControl* ads = Corvantis::AdsControl::Instance()) ads->ShowTapJoyPlacement();
}

void GUIManager::Back() {
    if (!navPanel.empty()) {
        // The handle is copied because pop_back destroys the stack's entry. Popping before hiding
        // lets a hook that runs during setActive see the panel below as the current one.
        engine::Handle<Object> top = navPanel.back();
        navPanel.pop_back();
        if (Object* p = top.get()) p->setActive(false);
        ShowCurrentPanel();
    } else {
        Console::info("TKERROR - nav panel is null or zero count in BACK");
    }
    HideBanner();
}

void GUIManager::ShowCurrentPanel() {
    if (navPanel.empty()) {
        Console::info("TKERROR - nav panel is null or zero count in ShowCurrentPanel");
        return;
    }
    if (Object* p = navPanel.back().get()) p->setActive(true);
}

Object* GUIManager::CURRENTPANEL() const {
    return navPanel.empty() ? nullptr : navPanel.back().get();
}

// NoScreen is also the answer when the top panel has been destroyed or carries no Screen.
ScreenId GUIManager::CURRENTSCREENNAME() const {
    Object* p = CURRENTPANEL();
    const Screen* s = p ? p->getComponent<Screen>() : nullptr;
    return s ? s->screenName : NoScreen;
}

void GUIManager::HideItemInformation() {
    if (Object* p = itemInformationScreen.get()) p->setActive(false);
}

void GUIManager::ShowBanner() {
    if (auto* ads = Corvantis::AdsControl::Instance()) ads->ShowBanner();
}

void GUIManager::HideBanner() {
    if (auto* ads = Corvantis::AdsControl::Instance()) ads->HideBanner();
}

}  // namespace Talvesk::UI
