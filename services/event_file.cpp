#include "services/event_file.h"

#include <fmt/format.h>
#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/console.h"
#include "engine/data_file.h"

namespace services {

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

EventFile::EventFile(std::filesystem::path path, std::uintmax_t capBytes)
    : path_(std::move(path)), cap_(capBytes) {}

std::filesystem::path EventFile::rotatedPath() const {
    return std::filesystem::path(path_.string() + ".1");
}

bool EventFile::openLocked() {
    if (out_.is_open()) return true;
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // Opening a pipe to write waits for a reader, for ever; a device is no log.
    if (engine::unusableTarget(path_).empty()) out_.open(path_, std::ios::binary | std::ios::app);
    if (!out_.is_open() || !out_) {
        if (!warned_) engine::Console::warning("cannot write the event file " + path_.string());
        warned_ = true;
        return false;
    }
    const auto existing = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : existing;
    return true;
}

bool EventFile::append(nlohmann::json record) {
    // Time and call lead each line, so the file reads like a log.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = utcTimestamp();
    if (record.contains("call")) line["call"] = record["call"];
    for (auto& [k, v] : record.items())
        if (k != "call") line[k] = v;
    // Invalid UTF-8 in a key or a text is replaced, so every line stays valid JSON.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';

    std::lock_guard lock(mutex_);
    if (text.size() > cap_) return false;
    if (!openLocked()) return false;
    if (size_ > 0 && size_ + text.size() > cap_) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(path_, rotatedPath(), ec);
        if (ec) std::filesystem::remove(path_, ec);
        out_.open(path_, std::ios::binary | std::ios::trunc);
        size_ = 0;
        if (!out_) return false;
    }
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.flush();
    if (!out_) {
        out_.close();
        return false;
    }
    size_ += text.size();
    return true;
}

}  // namespace services
