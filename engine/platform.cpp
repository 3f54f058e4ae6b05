/*
 * Carries out one world's device requests and paces frames. A URL that passes isOpenableUrl() is
 * recorded and, outside headless mode, goes through desktopAddress() to the opener.
 * openOnDesktop() starts a child process and notes it in launched_, and a frame hook later
 * collects its exit status. Failures at either point reach the same listener.
 */
#include "engine/platform.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/assets.h"
#include "engine/console.h"
#include "engine/world.h"

namespace engine {
namespace {

// An unset variable and an empty one both come back empty, so callers need one test.
std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::filesystem::path homeDir() {
    if (std::string home = envOr("HOME"); !home.empty()) return home;
    // No HOME (a service, a bare container): the password database still knows.
    passwd pw{};
    passwd* found = nullptr;
    // The strings in pw point into this buffer, so the directory must be copied into the returned
    // path before the function ends. An entry too long for it makes the call fail, which counts as
    // having no home.
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Folds ASCII capitals in `a` only, so `b` must already be lower case.
bool lowerEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

Platform::Platform(World& world) : world_(world) {}

Platform::~Platform() {
    // The hook captures this object, so it must not outlive it; 0 means none was added.
    if (reapHook_) world_.removePhaseHook(reapHook_);
}

bool Platform::openOnDesktop(const std::string& address) {
    std::string program = "xdg-open";
    // The address is passed as one argument with no shell between, so characters such as & and ?
    // reach the program unchanged.
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp reports a program that is missing or cannot run as its own error.
    if (const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)) {
        Console::warning("platform: xdg-open: " + std::system_category().message(err));
        return false;
    }
    launched_.push_back({static_cast<int>(pid), address});
    // Its answer may take a while (a browser it starts may keep it waiting), so it is looked
    // for once a frame instead of waited for.
    if (!reapHook_) reapHook_ = world_.addPhaseHook(FramePhase::Posted, [this] { reapLaunched(); });
    return true;
}

void Platform::reapLaunched() {
    // Listeners are called only after the erase has finished: one that opens another URL would add
    // to launched_ while it is being walked.
    std::vector<std::string> failed;
    std::erase_if(launched_, [&](const Launched& l) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, which keeps its entry for the next frame.
        // A negative result means its status cannot be collected, and is treated as a failure so
        // that the entry does not stay forever.
        const pid_t done = waitpid(l.pid, &status, WNOHANG);
        if (done == 0) return false;
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Console::warning("platform: the desktop could not open " + l.address);
            failed.push_back(l.address);
        }
        return true;
    });
    for (const std::string& address : failed)
        if (auto told = urlFailed_) told(address);
}

Platform& Platform::current() {
    return World::current().service<Platform>();
}

std::filesystem::path Platform::defaultDataDir() {
    if (std::string dir = envOr("CORVANTIS_DATA_DIR"); !dir.empty()) return dir;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (std::filesystem::path xdg = envOr("XDG_DATA_HOME"); xdg.is_absolute())
        return xdg / "corvantis";
    std::filesystem::path home = homeDir();
    if (home.empty()) return std::filesystem::current_path() / ".corvantis";
    return home / ".local" / "share" / "corvantis";
}

// The folder is checked on each call, so one deleted during the run is made again. When creation
// fails the path is still returned, and callers must expect their own file operations to fail.
std::filesystem::path Platform::dataDir() {
    std::filesystem::path dir = dataDirSetting_.empty() ? defaultDataDir() : dataDirSetting_;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec)
            Console::error("platform: cannot create data folder " + dir.string() + ": " +
                           ec.message());
    }
    return dir;
}

void Platform::setDataDir(std::filesystem::path dir) {
    dataDirSetting_ = std::move(dir);
}

int Platform::effectiveFrameRate() const {
    return targetFrameRate_ > 0 ? targetFrameRate_ : 60;
}

std::optional<std::filesystem::path> Platform::findResource(std::string_view relativePath) {
    if (relativePath.empty()) return std::nullopt;
    const std::filesystem::path rel(relativePath);
    // Joining an absolute path to contentDir() would discard contentDir() altogether. The loop
    // below refuses any ".." part, even in "a/../b", which would stay inside.
    if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::filesystem::path full = contentDir() / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

bool Platform::isOpenableUrl(std::string_view url) {
    // Unsigned, so that bytes above 0x7F pass instead of comparing as negative numbers.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    if (!lowerEquals(scheme, "http") && !lowerEquals(scheme, "https") &&
        !lowerEquals(scheme, "market"))
        return false;
    // Something must follow "scheme://".
    const std::string_view rest = url.substr(colon + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//";
}

bool Platform::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        // Control characters are masked so that a refused URL cannot break up the log line.
        std::string shown(url);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Console::warning("platform: refused to open URL \"" + shown + "\"");
        return false;
    }
    // Recorded as given, before any rewriting or opening, so the list also holds URLs that later
    // fail to open.
    openedUrls_.emplace_back(url);
    if (headless_ || !opener_) return true;
    const std::string target = desktopAddress(url);
    Console::info("platform: opening " + target);
    if (!opener_(target)) {
        Console::warning("platform: the desktop could not open " + target);
        // Copied: the listener may replace itself.
        if (auto told = urlFailed_) told(target);
        return false;
    }
    return true;
}

std::string Platform::desktopAddress(std::string_view url) const {
    constexpr std::string_view kMarket = "market://details?";
    if (storeWebHost_.empty() || url.size() < kMarket.size() ||
        !lowerEquals(url.substr(0, 9), "market://") ||
        url.substr(9, kMarket.size() - 9) != kMarket.substr(9))
        return std::string(url);
    return storeWebHost_ + "/store/apps/details?" + std::string(url.substr(kMarket.size()));
}

double FramePacer::next(int fps) {
    using namespace std::chrono;
    // At 50 fps a frame is 20 ms; a rate of 0 or less is taken as 1, which avoids dividing by
    // zero.
    const auto frame =
        duration_cast<steady_clock::duration>(duration<double>(1.0 / std::max(fps, 1)));
    if (!started_) {
        started_ = true;
        last_ = steady_clock::now();
        return duration<double>(frame).count();
    }
    // Due time counts from the previous return, not from a fixed schedule, so lost time is never
    // caught up: after a 50 ms frame at 50 fps this returns 0.05 at once, and the next frame again
    // gets its full 20 ms.
    const auto due = last_ + frame;
    if (steady_clock::now() < due) std::this_thread::sleep_until(due);
    const auto now = steady_clock::now();
    const double elapsed = duration<double>(now - last_).count();
    last_ = now;
    return elapsed;
}

}  // namespace engine
