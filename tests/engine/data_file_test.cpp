// Files of the data folder that are not what they should be: read without hanging, refused with
// what was found, and never replaced when they are not regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/data_file.h"
#include "services/settings.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Status = engine::DataFileRead::Status;

namespace {

// One thing that may lie at a data file's path, how to put it there, and what reading and
// replacing it should report.
struct Kind {
    const char* what;
    std::function<void(const fs::path&)> put;
    Status read;       // what reading it with a cap of 16 bytes finds
    const char* says;  // in `why`, with the path
    bool replaceable;  // writing it, or renaming over it, replaces a file
};

// Built once and shared by the tests below. The files of 16 and 17 bytes stand on either side of
// the cap, which is itself still allowed.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k{
        {"nothing", [](const fs::path&) {}, Status::Missing, "", true},
        {"a small file", [](const fs::path& f) { std::ofstream(f) << "{\"a\": 1}"; }, Status::Read,
         "", true},
        {"an empty file", [](const fs::path& f) { std::ofstream{f}; }, Status::Read, "", true},
        {"a file at the cap", [](const fs::path& f) { std::ofstream(f) << std::string(16, 'x'); },
         Status::Read, "", true},
        {"a file over the cap", [](const fs::path& f) { std::ofstream(f) << std::string(17, 'x'); },
         Status::Refused, "is larger than 16 bytes", true},
        {"a link to a file",
         [](const fs::path& f) {
             // The real file lies beside the link, so reading has to follow the link to find the
             // bytes.
             std::ofstream(f.string() + ".real") << "linked";
             fs::create_symlink(f.string() + ".real", f);
         },
         Status::Read, "", true},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); },
         Status::Missing, "", true},
        {"a folder",
         [](const fs::path& f) {
             // The file inside makes the folder non-empty, so a plain remove or a rename over it
             // could not take its place.
             fs::create_directories(f);
             std::ofstream{f / "kept"};
         },
         Status::Refused, "is a folder, not a regular file", false},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         Status::Refused, "is a pipe, not a regular file", false},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/full", f); },
         Status::Refused, "is a device, not a regular file", false},
    };
    return k;
}

}  // namespace

TEST(DataFile, ReadsOnlyRegularFilesUpToTheCapAndSaysWhatElseItFound) {
    for (const auto& k : kinds()) {
        TempDir dir("corvantis_data_file");
        const fs::path file = dir.path / "services.json";
        k.put(file);
        // A plain blocking open of a pipe without a writer would wait for ever, and a device such
        // as /dev/full gives zero bytes without end, so the kind of file has to be settled before
        // its content is read.
        const engine::DataFileRead r = engine::readDataFile(file, 16);
        EXPECT_EQ(r.status, k.read) << k.what;
        if (r.status == Status::Read) {
            std::ifstream in(file);
            EXPECT_EQ(r.bytes, std::string(std::istreambuf_iterator<char>(in), {})) << k.what;
        } else {
            // A file over the cap must not hand out its first 16 bytes as if they were the whole.
            EXPECT_TRUE(r.bytes.empty()) << k.what;
        }
        if (*k.says) {
            EXPECT_NE(r.why.find(file.string() + " " + k.says), std::string::npos)
                << k.what << ": " << r.why;
        }
        // An empty answer means the path can be written. Size plays no part here: the file over
        // the cap is refused for reading but may be replaced.
        EXPECT_EQ(engine::unusableTarget(file).empty(), k.replaceable) << k.what;
        if (!k.replaceable) {
            EXPECT_NE(engine::unusableTarget(file).find(k.says), std::string::npos) << k.what;
        }
    }
    // The link led to a real device, and it is still one after the loop.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(DataFile, AFileThatCannotBeReadFailsRatherThanReadingAsEmpty) {
    TempDir dir("corvantis_data_file");
    // The path runs through a regular file where a folder is needed. That is reported as a
    // failure, not as a missing file, which a caller could take for a first start.
    const fs::path inside = dir.path / "not-a-folder" / "services.json";
    std::ofstream(dir.path / "not-a-folder") << "x";
    const auto r = engine::readDataFile(inside);
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_NE(r.why.find(inside.string()), std::string::npos) << r.why;
}

TEST(DataFile, ServiceSettingsFromAFolderOrAPipeAreTheDefaultsWithAWarning) {
    for (const auto& k : kinds()) {
        if (k.replaceable) continue;
        TempDir dir("corvantis_data_file");
        k.put(dir.path / "services.json");
        services::ServiceSettings settings;
        std::string why;
        EXPECT_FALSE(settings.load(dir.path, &why)) << k.what;
        EXPECT_NE(why.find(k.says), std::string::npos) << k.what << ": " << why;
        // Compared with a freshly made object, so the test holds whatever the defaults are.
        EXPECT_EQ(settings.trackLibrary, services::ServiceSettings().trackLibrary) << k.what;
        EXPECT_EQ(settings.purchaseOutcome, services::ServiceSettings().purchaseOutcome) << k.what;
    }
}
