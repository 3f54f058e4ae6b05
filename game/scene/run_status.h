#pragma once
// What a run reports about the game: the periodic status line of a headless run and the status
// file written at exit.
#include <filesystem>
#include <string>
#include <vector>

namespace Corvantis {

struct RunStatus {
    double gameTime = 0;  // run seconds
    double coins = 0;
    int levelIndex = 0;
    int levelNo = 1;  // the number the player sees
    int levelPoints = 0;
    int filledSlots = 0;               // slots in use holding a crate or a unit
    int units = 0;                     // of those, the ones holding a unit
    int totalSlots = 0;                // slots in use
    std::vector<std::string> screens;  // the screen stack by panel name, bottom first
    bool tut1Complete = false, tut2Complete = false;
    bool tut1InProgress = false, tut2InProgress = false;
    std::vector<std::string> openedUrls;    // addresses handed to the device, in order
    std::vector<std::string> videosPlayed;  // video files started, in order
};

// Reads the running game scene; parts the scene lacks read as zero or empty.
RunStatus gatherRunStatus(double gameTime);
// "12.0 s of game time, 1234 coins, level 3 (40 points), 4 of 6 slots filled"
std::string statusLine(const RunStatus& s);
std::string statusJson(const RunStatus& s);
// Writes the JSON next to the target and renames it into place; false with the reason.
bool writeStatusJson(const RunStatus& s, const std::filesystem::path& file, std::string* why);

}  // namespace Corvantis
