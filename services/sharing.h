#pragma once
// Sharing a title and a message with another app. On the desktop the text goes to the clipboard
// with a short notice on screen; the report (true only when the clipboard took the text) comes on
// a later frame, on the main thread. The fake records requests and reports when a test says.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace services {

class ShareService {
  public:
    // status, then the package of the app that took the share.
    using Report = std::function<void(bool, const std::string&)>;
    virtual ~ShareService() = default;
    // `target` is the caller's app number; the report never runs inside this call.
    virtual void share(std::string_view title, std::string_view message, int target,
                       Report report) = 0;
};

// The world's sharing service; null until one is installed.
class SharingSlot {
  public:
    explicit SharingSlot(engine::World&) {}
    ShareService* get() const { return service_.get(); }
    void install(std::shared_ptr<ShareService> service) { service_ = std::move(service); }

  private:
    std::shared_ptr<ShareService> service_;
};
ShareService* sharing(engine::World& world);

class ClipboardShare : public ShareService {
  public:
    static constexpr const char* kPackage = "desktop.clipboard";
    static constexpr const char* kNotice = "Copied to the clipboard";
    static constexpr float kNoticeSeconds = 2.0f;
    explicit ClipboardShare(engine::World& world) : world_(world) {}
    void share(std::string_view title, std::string_view message, int target,
               Report report) override;
    // What goes to the clipboard: the title, a line break and the message (the message alone
    // without a title).
    static std::string clipboardText(std::string_view title, std::string_view message);

  private:
    void showNotice();
    engine::World& world_;
};

class ShareFake : public ShareService {
  public:
    struct Request {
        std::string title, message;
        int target;
        Report report;
    };
    void share(std::string_view title, std::string_view message, int target,
               Report report) override {
        requests.push_back({std::string(title), std::string(message), target, std::move(report)});
    }
    // Runs the report of request `index` (the latest when negative); false when there is none.
    bool report(bool status, const std::string& package = "fake.share", int index = -1);
    std::vector<Request> requests;
};

}  // namespace services
