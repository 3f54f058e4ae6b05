#pragma once
// What the game asks of the device: application identifier, data folder, frame rate and screen
// sleep, resources in content/, opening a URL and vibration. Headless, requests that would reach
// the device are only recorded; the window backend hands URLs to the desktop.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class Platform {
  public:
    explicit Platform(World& world);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    // The current world's platform.
    static Platform& current();

    // ---- identity and storage ----
    const std::string& applicationId() const { return applicationId_; }
    void setApplicationId(std::string id) { applicationId_ = std::move(id); }

    // The folder for saved data, created on first use. Order: setDataDir (the command line),
    // env CORVANTIS_DATA_DIR, $XDG_DATA_HOME/corvantis, ~/.local/share/corvantis.
    std::filesystem::path dataDir();
    // An empty path goes back to the environment and the defaults.
    void setDataDir(std::filesystem::path dir);
    // Where the data folder would be from the environment alone.
    static std::filesystem::path defaultDataDir();

    // ---- device settings ----
    // Frames per second the window aims for; 0 or less means the default of 60.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int effectiveFrameRate() const;
    static constexpr int kSleepNever = -1;
    static constexpr int kSleepSystemSetting = -2;
    // Seconds before the screen dims, or one of the constants above.
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int value) { sleepTimeout_ = value; }

    // ---- resources ----
    // A file below content/ by relative path; empty when missing, absolute or leaving content/.
    static std::optional<std::filesystem::path> findResource(std::string_view relativePath);

    // ---- device requests ----
    // Accepts http, https and market URLs (no spaces or control characters); others are
    // refused with a warning. Accepted URLs are recorded and, in the window, handed to the opener.
    bool openUrl(std::string_view url);
    static bool isOpenableUrl(std::string_view url);
    // Set by the window backend; headless there is none.
    void setUrlOpener(std::function<bool(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    // A desktop has no store app: the opener gets a "market://details?..." address as the
    // store's web page on this host ("https://store.example" + "/store/apps/details?...").
    // Empty: market addresses go to the opener as they are.
    void setStoreWebHost(std::string host) { storeWebHost_ = std::move(host); }
    // The window's opener: hands the address to the desktop's xdg-open without waiting for it.
    // False when it cannot be started; when it exits with an error, a later frame tells the
    // failure listener.
    bool openOnDesktop(const std::string& address);
    // Told, with the address handed over, each time the opener reports that the desktop could
    // not open it (headless, nothing is handed over, so nothing fails).
    void setUrlFailureListener(std::function<void(const std::string&)> listener) {
        urlFailed_ = std::move(listener);
    }
    // What the opener is handed for `url`.
    std::string desktopAddress(std::string_view url) const;
    void vibrate() { ++vibrations_; }

    // ---- mode ----
    bool headless() const { return headless_; }
    void setHeadless(bool headless) { headless_ = headless; }

    // ---- records, for tests ----
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    int vibrationCount() const { return vibrations_; }

  private:
    std::string applicationId_ = "com.jorrandel.pellwick";
    std::filesystem::path dataDirSetting_;
    int targetFrameRate_ = -1;
    int sleepTimeout_ = kSleepSystemSetting;
    std::function<bool(const std::string&)> opener_;
    std::function<void(const std::string&)> urlFailed_;
    struct Launched {
        int pid;
        std::string address;
    };
    void reapLaunched();
    World& world_;
    std::vector<Launched> launched_;
    int reapHook_ = 0;
    std::string storeWebHost_;
    bool headless_ = true;
    std::vector<std::string> openedUrls_;
    int vibrations_ = 0;
};

// Holds a frame rate by sleeping out the rest of each frame's time.
class FramePacer {
  public:
    // Waits until 1/fps after the previous frame and returns the real seconds since it (1/fps on
    // the first call or after reset).
    double next(int fps);
    void reset() { started_ = false; }

  private:
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};

}  // namespace engine
