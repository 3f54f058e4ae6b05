/*
 * Copies shared text to the SDL clipboard, judges success by reading it back, then shows a notice
 * or logs a warning. Either way the result is posted to the world, so the caller's report runs
 * after share() has returned.
 */
#include "services/sharing.h"

#include <SDL.h>

#include "engine/console.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace services {

ShareService* sharing(engine::World& world) {
    auto* slot = world.findService<SharingSlot>();
    return slot ? slot->get() : nullptr;
}

std::string ClipboardShare::clipboardText(std::string_view title, std::string_view message) {
    if (title.empty()) return std::string(message);
    return std::string(title) + "\n" + std::string(message);
}

void ClipboardShare::share(std::string_view title, std::string_view message, int, Report report) {
    const std::string text = clipboardText(title, message);
    bool taken = false;
    // Without a window (headless) there is no clipboard to take the text.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) {
        // A set that returns 0 is not taken as proof: the same text has to come back. The returned
        // buffer belongs to the caller and goes back through SDL_free.
        char* back = SDL_GetClipboardText();
        taken = back && text == back;
        SDL_free(back);
    }
    if (taken)
        showNotice();
    else
        engine::Console::warning("share: no clipboard took the text");
    // The closure owns the callback and the result and does not capture `this`, so it can run
    // without the share object.
    world_.post([report = std::move(report), taken] {
        if (report) report(taken, kPackage);
    });
}

void ClipboardShare::showNotice() {
    engine::Scene& scene = world_.scene();
    if (engine::Object* old = scene.find("ShareNotice")) old->destroy();
    engine::Object* root = scene.createObject("ShareNotice");
    root->addComponent<engine::Canvas>()->sortingOrder = 1000;
    auto& r = root->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeOffset = {0, 0};
    engine::Object* panel = root->createChild("Panel");
    panel->rect().anchorMin = panel->rect().anchorMax = {0.5f, 0.2f};
    panel->rect().sizeOffset = {420, 70};
    auto* bg = panel->addComponent<engine::Image>();
    bg->color = {0.1f, 0.1f, 0.1f, 0.85f};
    bg->pointerTarget = false;
    engine::Object* label = panel->createChild("Text");
    label->rect().anchorMin = {0, 0};
    label->rect().anchorMax = {1, 1};
    label->rect().sizeOffset = {0, 0};
    auto* t = label->addComponent<engine::Text>();
    t->text = kNotice;
    t->fontSize = 28;
    t->color = {1, 1, 1, 1};
    // Kept across a reload, gone after a moment.
    root->keepOnLoad();
    root->destroy(kNoticeSeconds);
}

bool ShareFake::report(bool status, const std::string& package, int index) {
    if (requests.empty()) return false;
    // With two requests, -1 picks index 1, and 2 is refused below.
    const size_t i = index < 0 ? requests.size() - 1 : static_cast<size_t>(index);
    if (i >= requests.size() || !requests[i].report) return false;
    // Called through a copy because the callback may call share() again, and a push_back that
    // reallocates would destroy the function while it runs.
    Report r = requests[i].report;
    r(status, package);
    return true;
}

}  // namespace services
