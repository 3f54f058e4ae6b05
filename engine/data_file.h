#pragma once
// Reading and replacing files in the data folder, which anyone can fill with anything: a folder,
// a pipe or a link to a device under a file's name must neither stop nor hang the game.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

struct DataFileRead {
    enum class Status {
        Read,     // `bytes` holds the whole file
        Missing,  // nothing by that name
        Refused,  // not a regular file, or over the cap; never opened or not read
        Failed,   // a regular file that could not be read
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string why;  // for Refused and Failed: what was found, with the file's path

    bool ok() const { return status == Status::Read; }
};

inline constexpr std::uintmax_t kDataFileCap = 1024 * 1024;

// Reads a whole file of at most `cap` bytes. Only a regular file is opened (a link is followed),
// and without blocking, so a pipe put in its place between the check and the open is refused too.
DataFileRead readDataFile(const std::filesystem::path& file, std::uintmax_t cap = kDataFileCap);

// Empty when nothing is at `file` or a regular file is (or a link to one), so that writing it, or
// renaming a new file over it, replaces a file; otherwise what is there, with the path.
std::string unusableTarget(const std::filesystem::path& file);

}  // namespace engine
