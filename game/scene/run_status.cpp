/*
 * Copies the state of the running game into a plain RunStatus and turns that into a line of text
 * or a JSON file. Gathering is the one step that touches the game's managers and the world's
 * services; formatting and writing work on the copy, so they need no live scene. Writing asks
 * statusJson for the text and puts it on disk by way of a temporary file.
 */
#include "game/scene/run_status.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/platform.h"
#include "engine/video.h"
#include "engine/world.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

RunStatus gatherRunStatus(double gameTime) {
    RunStatus s;
    s.gameTime = gameTime;
    if (GameData* data = DataProvider::data()) {
        s.coins = data->playerCoins();
        s.levelIndex = data->currentPlayerLevelIndex();
        s.levelPoints = data->playerLevelValue();
    }
    // Without a level manager the number is the index plus one: index 2 reads as level 3, and with
    // no game data either the result is level 1.
    if (LevelManager* levels = LevelManager::instance.get())
        s.levelNo = levels->currentLevel().levelNo;
    else
        s.levelNo = s.levelIndex + 1;
    // Handles that yield no slot are left out of the totals. Six live slots, two of them empty and
    // one holding a unit, give 6 total, 4 filled and 1 unit.
    if (GridManager* grid = GridManager::instance.get())
        for (auto& h : grid->slots)
            if (Slot* slot = h.get()) {
                ++s.totalSlots;
                const SlotType kind = slot->type();
                if (kind != SlotType::Empty) ++s.filledSlots;
                if (kind == SlotType::Unit) ++s.units;
            }
    if (GUIManager* gui = GUIManager::Instance())
        for (auto& h : gui->navPanel)
            if (engine::Object* panel = h.get()) s.screens.push_back(panel->name());
    s.tut1Complete = TutorialManager::TUT_1_COMPLETE();
    s.tut2Complete = TutorialManager::TUT_2_COMPLETE();
    s.tut1InProgress = TutorialManager::TUT_1_Inprogress;
    s.tut2InProgress = TutorialManager::TUT_2_Inprogress;
    if (engine::World* world = engine::World::currentOrNull()) {
        if (auto* platform = world->findService<engine::Platform>())
            s.openedUrls = platform->openedUrls();
        if (auto* videos = world->findService<engine::VideoLog>()) s.videosPlayed = videos->played;
    }
    return s;
}

std::string statusLine(const RunStatus& s) {
    return fmt::format(
        "{:.1f} s of game time, {:.0f} coins, level {} ({} points), {} of {} slots "
        "filled",
        s.gameTime, s.coins, s.levelNo, s.levelPoints, s.filledSlots, s.totalSlots);
}

std::string statusJson(const RunStatus& s) {
    // nlohmann::json sorts object keys, so the file lists them alphabetically, not in this order.
    nlohmann::json j = {
        {"gameTime", s.gameTime},
        // JSON has no NaN or infinity; such a balance shows as null rather than breaking the file.
        {"coins", std::isfinite(s.coins) ? nlohmann::json(s.coins) : nlohmann::json()},
        {"levelIndex", s.levelIndex},
        {"levelNo", s.levelNo},
        {"levelPoints", s.levelPoints},
        {"filledSlots", s.filledSlots},
        {"units", s.units},
        {"totalSlots", s.totalSlots},
        {"screens", s.screens},
        {"tutorial",
         {{"TUT_1_COMPLETE", s.tut1Complete},
          {"TUT_2_COMPLETE", s.tut2Complete},
          {"TUT_1_Inprogress", s.tut1InProgress},
          {"TUT_2_Inprogress", s.tut2InProgress}}},
        {"openedUrls", s.openedUrls},
        {"videosPlayed", s.videosPlayed},
    };
    return j.dump(2) + "\n";
}

bool writeStatusJson(const RunStatus& s, const std::filesystem::path& file, std::string* why) {
    // The suffix is appended to the full name, status.json becoming status.json.tmp, so both lie
    // in one directory and the rename replaces the target in one step.
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << statusJson(s);
        // Closing before the check brings out errors that show up when the last buffered bytes are
        // flushed.
        out.close();
        if (!out) {
            if (why) *why = "cannot write " + tmp.string();
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The reason is put together before the clean-up, because remove reuses ec and would
        // overwrite it.
        if (why)
            *why = "cannot move " + tmp.string() + " to " + file.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace Corvantis
