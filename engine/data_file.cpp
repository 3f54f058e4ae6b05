/*
 * Reads a whole file under a size cap and tells whether a path can be replaced by a file, checking
 * the kind of thing found there in both cases. Reading checks the path, opens it, then checks the
 * opened descriptor again, because the path may have changed in between. Outcomes come back as a
 * status and a reason rather than as exceptions for file errors.
 */
#include "engine/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string notRegular(const std::filesystem::path& file, mode_t mode) {
    return file.string() + " is " + kindOf(mode) + ", not a regular file";
}

std::string overCap(const std::filesystem::path& file, std::uintmax_t cap) {
    return file.string() + " is larger than " + std::to_string(cap) + " bytes";
}

// Builds a result with no bytes, so assigning it over a partly filled one discards what was read.
DataFileRead result(DataFileRead::Status status, std::string why) {
    DataFileRead r;
    r.status = status;
    r.why = std::move(why);
    return r;
}

}  // namespace

DataFileRead readDataFile(const std::filesystem::path& file, std::uintmax_t cap) {
    using Status = DataFileRead::Status;
    // Looked at before opening: opening a device can itself do something.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Absence is an ordinary outcome and carries no reason.
        if (errno == ENOENT) return result(Status::Missing, {});
        return result(Status::Failed, file.string() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return result(Status::Refused, notRegular(file, st.st_mode));
    if (static_cast<std::uintmax_t>(st.st_size) > cap)
        return result(Status::Refused, overCap(file, cap));

    // O_NONBLOCK keeps the open from waiting for a writer on a pipe, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // The file may have vanished since the check above.
        if (errno == ENOENT) return result(Status::Missing, {});
        return result(Status::Failed, file.string() + ": " + std::strerror(errno));
    }
    DataFileRead r;
    // Asks about the descriptor, not the name, so the answer describes what was actually opened.
    // From here on failures set r instead of returning, so that the close is reached.
    if (::fstat(fd, &st) != 0) {
        r = result(Status::Failed, file.string() + ": " + std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        r = result(Status::Refused, notRegular(file, st.st_mode));
    } else {
        // The cap holds for what is read, not the size seen: the file may be growing.
        r.status = Status::Read;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A signal arrived before any data was read, so the read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r = result(Status::Failed, file.string() + ": " + std::strerror(errno));
                break;
            }
            if (n == 0) break;
            // With a cap of 100,000, a first read of 65,536 is kept and a second of 40,000 makes
            // 105,536, which is refused. Exactly the cap is accepted.
            if (r.bytes.size() + static_cast<std::uintmax_t>(n) > cap) {
                r = result(Status::Refused, overCap(file, cap));
                break;
            }
            r.bytes.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return r;
}

std::string unusableTarget(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Nothing stands there (a dangling link is replaced like an absent file, and a path
        // through a file fails when written, saying so).
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return file.string() + ": " + std::strerror(errno);
    }
    // Only the kind of file is judged; whether it may be written is left to the write itself.
    return S_ISREG(st.st_mode) ? std::string() : notRegular(file, st.st_mode);
}

}  // namespace engine
