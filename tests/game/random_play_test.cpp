// Random play on the whole game scene: taps, drags, pauses and long frames for a few simulated
// minutes, on a fresh store and on a returning player's, then the board, the economy and the
// screens must still be sound. RANDOM_PLAY_SEEDS and RANDOM_PLAY_MINUTES make the run longer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/scene/game_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/TutorialManager.h"
#include "services/analytics.h"
#include "services/track_library.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Vec2;

namespace {

// Falls back when the variable is unset, empty or not a positive whole number. atoi gives 0 for
// text and drops a fraction, so "abc", "0", "-2" and "0.5" all yield the fallback, while "5x"
// yields 5.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    const int n = std::atoi(v);
    return n > 0 ? n : fallback;
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr Vec2 kCanvas{540, 960};

struct Save {
    const char* name;
    // When true, play() writes both tutorial keys and a purse of 25000 coins before the scene
    // loads.
    bool returning;
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const Save& c, std::ostream* os) {
    *os << c.name;
}

// Every choice is drawn from one generator, so a seed replays the same actions as long as the game
// responds the same way. Adding, removing or reordering a draw changes everything that seed does
// afterwards.
class Player {
  public:
    Player(TestWorld& tw, std::uint32_t seed) : tw_(tw), rng_(seed) {}

    // One random action, then a little idle time.
    void act() {
        // The thresholds are cumulative and must stay ascending: 25% buttons, 20% taps, 15% slot
        // drags, 4% interrupted drags, 6% free drags, 5% holds, 4% pauses, 4% long frames and the
        // remaining 17% idling.
        const int roll = below(100);
        if (roll < 25) {
            // Most of the screen is inert; aim at a button to reach the panels behind them.
            const auto buttons = tw_.scene().findComponents<engine::Button>();
            // below() needs at least one value to choose from, so a scene without buttons skips
            // the action and logs nothing.
            if (!buttons.empty()) {
                const engine::Button* b = buttons[below(static_cast<int>(buttons.size()))];
                const Vec2 p = engine::worldRect(*b->object()).center();
                log_.push_back("button " + b->object()->name() + " " + at(p));
                tw_.click(p);
            }
        } else if (roll < 45) {
            const Vec2 p = point();
            note("tap", p);
            tw_.click(p);
        } else if (roll < 60) {
            const Vec2 a = slotCentre(), b = slotCentre();
            note("slot drag", a, b);
            tw_.drag(a, b, 1 + below(8));
        } else if (roll < 64) {
            // A drag cut by a pause report or a long frame, as when the app goes away mid-drag.
            const Vec2 a = slotCentre(), b = slotCentre();
            const bool pause = below(2);
            note(pause ? "slot drag, paused midway" : "slot drag, long frame midway", a, b);
            tw_.press(a);
            tw_.move(a + (b - a) * 0.5f);
            // The interruption lands while the pointer is down at the halfway point: either a few
            // frames while paused and a clock jump of up to 3000 s, or a single frame of 0.3 to 5
            // s.
            if (pause) {
                tw_.pause();
                tw_.step(1 + below(3));
                tw_.advanceClock(uniform(1, 3000));
                tw_.resume();
            } else {
                tw_.step(1, uniform(0.3f, 5.0f));
            }
            // Both branches finish the drag, so the next action does not start with the pointer
            // still down.
            tw_.move(b);
            tw_.release(b);
        } else if (roll < 70) {
            const Vec2 a = point(), b = point();
            note("drag", a, b);
            tw_.drag(a, b, 1 + below(8));
        } else if (roll < 75) {
            // A long press on a piece opens its information.
            const Vec2 p = slotCentre();
            note("hold", p);
            tw_.press(p);
            tw_.step(10 + below(40));
            tw_.release(p);
        } else if (roll < 79) {
            // Half the absences are under ten minutes and half run up to about five and a half
            // hours. One even draw from 1 to 20000 would give a short absence only about 3% of the
            // time.
            const double away = below(2) ? uniform(1, 600) : uniform(600, 20000);
            log_.push_back("pause, " + std::to_string(away) + " s away");
            tw_.pause();
            tw_.step(1 + below(3));
            tw_.advanceClock(away);
            tw_.resume();
        } else if (roll < 83) {
            const float dt = uniform(0.3f, 8.0f);
            log_.push_back("long frame " + std::to_string(dt));
            tw_.step(1, dt);
        } else {
            const int frames = 1 + below(120);
            log_.push_back("idle " + std::to_string(frames));
            tw_.step(frames);
        }
        // An action logs at most one line, so removing one is enough to hold the log at 30.
        if (log_.size() > 30) log_.pop_front();
        tw_.step(below(20));
    }

    std::string recent() const {
        std::ostringstream out;
        for (const auto& line : log_) out << "  " << line << "\n";
        return out.str();
    }

  private:
    // The distribution includes both ends, hence n - 1: below(2) gives 0 or 1. n must be at least
    // 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    Vec2 point() { return {uniform(0, kCanvas.x), uniform(0, kCanvas.y)}; }
    // One draw in ten ignores the slots and takes any point on the canvas, so slot drags also
    // start or end off the board. The same fallback serves when there is no grid, no slots or an
    // empty handle.
    Vec2 slotCentre() {
        GridManager* grid = GridManager::instance.get();
        if (!grid || grid->slots.empty() || below(10) == 0) return point();
        Slot* s = grid->slots[below(static_cast<int>(grid->slots.size()))].get();
        return s ? engine::worldRect(*s->object()).center() : point();
    }
    static std::string at(Vec2 p) {
        return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }
    void note(const char* what, Vec2 a) { log_.push_back(std::string(what) + " " + at(a)); }
    void note(const char* what, Vec2 a, Vec2 b) {
        log_.push_back(std::string(what) + " " + at(a) + "->" + at(b));
    }

    // Held by reference, so the world must outlive the player; play() declares it first.
    TestWorld& tw_;
    std::mt19937 rng_;
    std::deque<std::string> log_;
};

// What must hold at any frame boundary.
std::vector<std::string> everyFrameFaults() {
    std::vector<std::string> faults;
    if (GameData* data = DataProvider::data()) {
        const double coins = data->playerCoins();
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(coins) || coins < 0)
            faults.push_back("coins are " + std::to_string(coins));
    } else {
        faults.push_back("no game data");
    }
    const float scale = engine::Time::timeScale();
    // Only stopped and normal time are accepted; a scale such as 0.5 counts as a fault.
    if (scale != 0 && scale != 1) faults.push_back("time scale " + std::to_string(scale));
    GUIManager* gui = GUIManager::Instance();
    if (!gui || gui->navPanel.empty()) faults.push_back("the navigation stack is empty");
    return faults;
}

// What must hold once the board has settled: one item per slot, each record naming what shows.
std::vector<std::string> boardFaults() {
    std::vector<std::string> faults;
    GridManager* grid = GridManager::instance.get();
    if (!grid) return {"no grid"};
    for (const auto& h : grid->slots) {
        Slot* s = h.get();
        if (!s) continue;
        const std::string name = s->object()->name();
        if (s->object()->childCount() > 3)
            faults.push_back(name + " has " + std::to_string(s->object()->childCount()) +
                             " children");
        // Without a record there is nothing to compare, but the child count above has already been
        // checked.
        if (!s->slotData) continue;
        engine::Object* item = s->item();
        const SlotType recorded = s->slotData->type();
        if (!item) {
            // Crates are ruled out first, so whatever reaches the last branch has to be a unit.
            if (recorded != SlotType::Empty) faults.push_back(name + " is empty, record is not");
        } else if (Box* box = item->getComponentInParent<Box>()) {
            if (recorded != SlotType::Box)
                faults.push_back(name + " shows a crate, record says " +
                                 std::to_string(int(recorded)));
            else if (s->slotData->boxType() != box->boxType)
                faults.push_back(name + " crate kind differs from its record");
        } else {
            auto* piece = item->getComponent<DragableUnit>();
            // The record's type is checked before its unit is compared, and an item with no
            // DragableUnit is itself reported.
            if (recorded != SlotType::Unit)
                faults.push_back(name + " shows a unit, record says " +
                                 std::to_string(int(recorded)));
            else if (!piece || piece->unit != s->slotData->unit())
                faults.push_back(name + " unit differs from its record");
        }
    }
    return faults;
}

std::string errorLines() {
    std::string out;
    for (const auto& line : engine::Console::lines())
        if (line.level == engine::LogLevel::Error) out += "  " + line.text + "\n";
    return out;
}

// A failed ASSERT returns from this function only, so the caller's loop still goes on to the next
// seed.
void play(const Save& save, std::uint32_t seed, float minutes) {
    SCOPED_TRACE(std::string(save.name) + " seed " + std::to_string(seed));
    TestWorld tw(seed);
    const BoardContent& content = reloadBoardContent();
    // The store is filled before loadScene, so the scene starts up with these values already in
    // place.
    if (save.returning) {
        tw.prefs().setInt(TutorialManager::kTut1Key, 1);
        tw.prefs().setInt(TutorialManager::kTut2Key, 1);
        tw.prefs().setFloat(content.gameData->key("playerCoins"), 25000);
    }
    // The outside services as fakes: the tracking library present, analytics available.
    auto library = services::TrackLibraryFake::install(tw.world().service<engine::JavaBridge>());
    auto analytics = std::make_shared<services::AnalyticsFake>();
    tw.world().service<services::AnalyticsSlot>().install(analytics);
    registerGameScene(tw.world(), GameOptions{});
    ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
    analytics->answer(services::DependencyStatus::Available);

    // The added 1 gives the two saves different action sequences for one seed: seed 2 plays 15838
    // when fresh and 15839 when returning.
    Player player(tw, seed * 7919u + (save.returning ? 1u : 0u));
    // Measured in unscaled time, because a screen that sets the time scale to 0 would otherwise
    // keep the loop from reaching its end.
    const double end = tw.world().timeState().unscaledTime + minutes * 60.0;
    while (tw.world().timeState().unscaledTime < end) {
        player.act();
        const auto faults = everyFrameFaults();
        // The message is evaluated only on failure, so front() is not called on an empty list.
        ASSERT_TRUE(faults.empty()) << faults.front() << "\nlast actions:\n" << player.recent();
    }
    // Let drops, merges and pop-ups finish before looking at the board.
    tw.input().pointerUp({0, 0});
    // 180 frames of 1/60 s give the board three seconds to settle.
    tw.step(180, kFrame);
    // These last checks use EXPECT, so a board fault does not hide a console error from the same
    // run.
    const auto faults = boardFaults();
    EXPECT_TRUE(faults.empty()) << faults.front() << "\nlast actions:\n" << player.recent();
    EXPECT_TRUE(everyFrameFaults().empty());
    EXPECT_EQ(errorLines(), "") << "last actions:\n" << player.recent();
}

class RandomPlay : public ::testing::TestWithParam<Save> {};

TEST_P(RandomPlay, KeepsTheBoardTheCoinsAndTheScreensSound) {
    // Seeds count up from 1, so a larger number keeps the earlier runs and adds new ones. By
    // default each save plays three seeds of two minutes.
    const int seeds = envInt("RANDOM_PLAY_SEEDS", 3);
    const float minutes = static_cast<float>(envInt("RANDOM_PLAY_MINUTES", 2));
    for (int seed = 1; seed <= seeds; ++seed)
        play(GetParam(), static_cast<std::uint32_t>(seed), minutes);
}

// The save's name becomes the test name's suffix, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Saves, RandomPlay,
                         ::testing::Values(Save{"fresh", false}, Save{"returning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
