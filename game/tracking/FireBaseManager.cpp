/*
 * Passes game events to the analytics service once its dependency check has succeeded. The
 * registered component asks for the check at start, and the answer is posted to the main thread,
 * where success sets the service up and then raises firebaseInitialized. Event methods get the
 * service through Ready, which gives null until that flag is up, so earlier events are dropped,
 * not queued.
 */
#include "game/tracking/FireBaseManager.h"

#include "engine/console.h"
#include "engine/world.h"

namespace Corvantis {

using services::AnalyticsParameter;
using services::DependencyStatus;

void FireBaseManager::onCreate() {
    // A component that fails the claim keeps registered_ false, so its onStart asks nothing and
    // its onDestroy releases nothing.
    if (!engine::claimInstance(instance, this)) return;
    registered_ = true;
    object()->keepOnLoad();
}

void FireBaseManager::onStart() {
    if (!registered_) return;
    services::AnalyticsService* service = services::analytics(world());
    if (!service) return;  // nothing answers: every event is dropped
    engine::World* w = &world();
    engine::Handle<FireBaseManager> self(this);
    // The answer may come on a worker thread: it only hands the status to the main thread,
    // where it is stored and acted on.
    service->checkDependencies([w, self](DependencyStatus status) {
        w->post([self, status] {
            // The component may be destroyed before the answer arrives; the handle then gives null
            // and the answer is dropped.
            if (FireBaseManager* m = self.get()) m->DependencyChecked(status);
        });
    });
}

// A failed check leaves firebaseInitialized false, and only onStart asks for a check, so this
// component does not try again by itself.
void FireBaseManager::DependencyChecked(DependencyStatus status) {
    dependencyStatus = status;
    if (status == DependencyStatus::Available)
        InitializeFirebase();
    else
        engine::Console::error(std::string("Could not resolve all Firebase dependencies: ") +
                               services::dependencyStatusName(status));
}

void FireBaseManager::InitializeFirebase() {
    services::AnalyticsService* service = services::analytics(world());
    if (!service) return;
    service->setCollectionEnabled(true);
    service->setUserProperty("sign_up_method", "Google");
    service->setUserId("uber_user_510");
    service->setSessionTimeout(std::chrono::minutes(30));
    // Raised last, so no event goes through Ready before the user and session settings are made.
    firebaseInitialized = true;
}

void FireBaseManager::onDestroy() {
    if (registered_) engine::releaseInstance(instance, this);
    registered_ = false;
}

// Looks the service up at each call instead of keeping a pointer, so null means either not set up
// or no service.
services::AnalyticsService* FireBaseManager::Ready() const {
    return firebaseInitialized ? services::analytics(world()) : nullptr;
}

void FireBaseManager::LogScreen(std::string_view _log) {
    FireBaseManager* self = instance.get();
    // A missing instance and an unready one both end as a null service, so one test covers both.
    if (auto* service = self ? self->Ready() : nullptr) service->logEvent(_log, {});
}

void FireBaseManager::AnalyticsLogin() {
    if (auto* s = Ready()) s->logEvent("login", {});
}

void FireBaseManager::AnalyticsProgress() {
    if (auto* s = Ready()) s->logEvent("progress", {{"percent", 0.4}});
}

void FireBaseManager::AnalyticsScore() {
    if (auto* s = Ready()) s->logEvent("post_score", {{"score", std::int64_t{42}}});
}

void FireBaseManager::AnalyticsGroupJoin() {
    if (auto* s = Ready()) s->logEvent("join_group", {{"group_id", std::string("spoon_welders")}});
}

void FireBaseManager::AnalyticsLevelUp() {
    if (auto* s = Ready())
        s->logEvent("level_up", {{"level", std::int64_t{5}},
                                 {"character", std::string("mrspoon")},
                                 {"hit_accuracy", 3.14}});
}

// Shares the event name "level_up" with AnalyticsLevelUp. LogLevelUp(7) sends level 7, while the
// other two parameters are fixed.
void FireBaseManager::LogLevelUp(int _level) {
    if (auto* s = Ready())
        s->logEvent("level_up", {{"level", std::int64_t{_level}},
                                 {"character", std::string("user")},
                                 {"hit_accuracy", 3.14}});
}

void FireBaseManager::LogLevelEnd(int _level) {
    if (auto* s = Ready())
        s->logEvent("level_end", {{"level", std::int64_t{_level}},
                                  {"character", std::string("user")},
                                  {"hit_accuracy", 3.14}});
}

void FireBaseManager::ResetAnalyticsData() {
    // Leaves firebaseInitialized as it is, so events keep flowing after a reset.
    if (auto* s = Ready()) s->resetData();
}

}  // namespace Corvantis
