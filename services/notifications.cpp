#include "services/notifications.h"

#include <libnotify/notify.h>

#include <cstdlib>

#include "engine/console.h"
#include "engine/world.h"

namespace services {

NotificationService* notifications(engine::World& world) {
    auto* slot = world.findService<NotificationSlot>();
    return slot ? slot->get() : nullptr;
}

DesktopNotifications::DesktopNotifications(engine::World& world, std::string appName)
    : world_(world), appName_(std::move(appName)) {
    hook_ = world_.addPhaseHook(engine::FramePhase::Posted, [this] { tick(); });
}

DesktopNotifications::~DesktopNotifications() {
    world_.removePhaseHook(hook_);
    if (desktopReady_) notify_uninit();
}

void DesktopNotifications::schedule(const NotificationRequest& request) {
    pending_[request.id] = {request, world_.timeState().unscaledTime + request.delaySeconds};
}

void DesktopNotifications::cancel(int id) {
    pending_.erase(id);
}

void DesktopNotifications::tick() {
    const double now = world_.timeState().unscaledTime;
    std::vector<NotificationRequest> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.due <= now) {
            due.push_back(std::move(it->second.request));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& r : due) show(r);
}

void DesktopNotifications::show(const NotificationRequest& request) {
    // Without a session bus there is nobody to ask; libnotify would try to start one.
    if (!desktopTried_) {
        desktopTried_ = true;
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        desktopReady_ = bus && *bus && notify_init(appName_.c_str());
    }
    if (desktopReady_) {
        NotifyNotification* n =
            notify_notification_new(request.title.c_str(), request.body.c_str(), nullptr);
        GError* error = nullptr;
        const bool shown = notify_notification_show(n, &error);
        if (error) g_error_free(error);
        g_object_unref(G_OBJECT(n));
        if (shown) return;
    }
    engine::Console::info(std::string(kConsolePrefix) + request.title + ": " + request.body);
}

}  // namespace services
