#pragma once
// A JSON-lines file in the data folder, bounded in size: a line that would take the file past its
// cap first moves the file to "<name>.1" (replacing the older one) and starts a new file. Each line
// is written whole and flushed, so a killed game leaves no torn line. Thread-safe.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace services {

class EventFile {
  public:
    static constexpr std::uintmax_t kDefaultCap = 256 * 1024;

    EventFile(std::filesystem::path path, std::uintmax_t capBytes = kDefaultCap);
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path rotatedPath() const;

    // Adds "time" (UTC, ISO 8601) to the record and appends it as one line. False when the line
    // could not be written (the file cannot be opened, or the line alone exceeds the cap).
    bool append(nlohmann::json record);

  private:
    bool openLocked();
    std::mutex mutex_;
    std::filesystem::path path_;
    std::uintmax_t cap_;
    std::ofstream out_;
    std::uintmax_t size_ = 0;
    bool warned_ = false;
};

// The current UTC time as "2026-12-30T10:15:00.123Z".
std::string utcTimestamp();

}  // namespace services
