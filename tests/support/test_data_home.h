#pragma once
// A test program's own data folder: a fresh temporary folder set as the data folder (and as the
// data home a test falls back to when it clears the data folder), removed when the program ends.
// Test programs run it first, so no test reads or writes the player's data, however it is run.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TestDataHome {
  public:
    TestDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvantis-test-XXXXXX");
        if (!::mkdtemp(pattern.data())) return;  // the tests then fail on their own folders
        root_ = pattern;
        ::setenv("CORVANTIS_DATA_DIR", (root_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    }
    ~TestDataHome() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    TestDataHome(const TestDataHome&) = delete;
    TestDataHome& operator=(const TestDataHome&) = delete;

  private:
    std::filesystem::path root_;
};
