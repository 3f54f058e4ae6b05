#pragma once
// Local notifications: a request shows a text after a delay unless it is cancelled first. One
// request is pending per id (a new one replaces it), and pending ones end with the game. The
// desktop simulation shows a due one through the desktop's notification service when one answers
// on the session bus, else as a console line; the fake records requests and cancels.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace services {

struct NotificationRequest {
    int id = 0;
    std::string channel, title, body;
    double delaySeconds = 0;
};

class NotificationService {
  public:
    virtual ~NotificationService() = default;
    virtual void schedule(const NotificationRequest& request) = 0;
    // Nothing happens for an id with nothing pending.
    virtual void cancel(int id) = 0;
};

// The world's notification service; null until one is installed.
class NotificationSlot {
  public:
    explicit NotificationSlot(engine::World&) {}
    NotificationService* get() const { return service_.get(); }
    void install(std::shared_ptr<NotificationService> service) { service_ = std::move(service); }

  private:
    std::shared_ptr<NotificationService> service_;
};
NotificationService* notifications(engine::World& world);

class DesktopNotifications : public NotificationService {
  public:
    // Prefix of the console line that stands in for a desktop notification.
    static constexpr const char* kConsolePrefix = "notification: ";
    DesktopNotifications(engine::World& world, std::string appName);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void schedule(const NotificationRequest& request) override;
    void cancel(int id) override;
    size_t pendingCount() const { return pending_.size(); }

  private:
    struct Pending {
        NotificationRequest request;
        double due;  // the world's unscaled time
    };
    void tick();
    void show(const NotificationRequest& request);

    engine::World& world_;
    std::string appName_;
    std::map<int, Pending> pending_;
    int hook_ = 0;
    bool desktopTried_ = false, desktopReady_ = false;
};

class NotificationFake : public NotificationService {
  public:
    void schedule(const NotificationRequest& request) override {
        requests.push_back(request);
        pending[request.id] = request;
    }
    void cancel(int id) override {
        cancelled.push_back(id);
        pending.erase(id);
    }
    std::vector<NotificationRequest> requests;
    std::vector<int> cancelled;
    std::map<int, NotificationRequest> pending;
    std::vector<int> requestedIds() const {
        std::vector<int> ids;
        for (const auto& r : requests) ids.push_back(r.id);
        return ids;
    }
};

}  // namespace services
