#pragma once
// The one component through which the game reports events to analytics. At start it asks the
// service to check its dependencies; once they are available it sets analytics up, and from then
// on LogScreen sends bare event names. Events before that, or after a failed check, are dropped.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "services/analytics.h"

namespace Corvantis {

class FireBaseManager : public engine::ComponentOf<FireBaseManager> {
  public:
    FireBaseManager() { setWantsUpdate(false); }
    // A copy (a template's) starts unanswered, like a new component.
    FireBaseManager(const FireBaseManager& other) : ComponentOf(other) {}

    static inline engine::Handle<FireBaseManager> instance;
    static FireBaseManager* Instance() { return instance.get(); }

    // Works without an instance: the event is dropped when none exists.
    static void LogScreen(std::string_view _log);

    // Sample operations; the scene may bind them.
    void AnalyticsLogin();
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void AnalyticsLevelUp();
    void LogLevelUp(int _level);
    void LogLevelEnd(int _level);
    void ResetAnalyticsData();

    bool initialized() const { return firebaseInitialized; }
    services::DependencyStatus status() const { return dependencyStatus; }

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  protected:
    bool firebaseInitialized = false;

  private:
    // The check's answer, on the main thread.
    void DependencyChecked(services::DependencyStatus status);
    void InitializeFirebase();
    // The service, when events may be sent.
    services::AnalyticsService* Ready() const;

    services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;
    bool registered_ = false;
};

// Has no behaviour; the scene refers to it.
class GameAnalyticsInitializer : public engine::ComponentOf<GameAnalyticsInitializer> {
  public:
    GameAnalyticsInitializer() { setWantsUpdate(false); }
};

}  // namespace Corvantis
