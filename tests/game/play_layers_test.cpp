// What draws over what in the game scene: the board's effects under the screens opened over
// them, the level-points flight above the bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/effects.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/board/GameLog.h"
#include "game/scene/board_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/TutorialManager.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Drawable;
using engine::Object;
using engine::Vec2;

namespace {

// The whole game scene as a returning player finds it.
class GameScene {
  public:
    // Content and both tutorial keys are in place before the scene is registered and loaded, so
    // they are there for whatever reads them while it is built. The result of the load is stored
    // because a constructor cannot use a fatal gtest assertion; the tests assert it before they
    // touch the scene.
    explicit GameScene(GameOptions options = {}) {
        reloadBoardContent();
        tw.prefs().setInt(TutorialManager::kTut1Key, 1);
        tw.prefs().setInt(TutorialManager::kTut2Key, 1);
        registerGameScene(tw.world(), options);
        loaded = tw.world().loadScene(kGameSceneName);
        tw.step(5);
        canvas = tw.scene().find("Canvas");
    }

    GUIManager& gui() { return *GUIManager::Instance(); }
    ParticleManager& particles() { return *ParticleManager::instance; }
    Object* panel(ScreenId id) { return findPanel(canvas, id); }

    // The numbers are places in the draw order: a higher one is drawn later and lies on top. The
    // comparisons in both tests rest on this.
    std::vector<size_t> drawnAt(const Object& root) { return tw.drawnAt(root); }
    // The live copies (active, not templates) with the component, and where they draw.
    template <class T>
    std::vector<size_t> copiesDrawnAt(const Object* templ) {
        std::vector<size_t> at;
        for (T* c : tw.scene().findComponents<T>()) {
            Object* o = c->object();
            // A copy is recognised by the name it shares with its template. The template itself
            // and anything inactive in the hierarchy are passed over.
            if (o == templ || !o->activeInHierarchy() || o->name() != templ->name()) continue;
            // A copy that draws nothing adds nothing, so the size of the result counts drawn
            // places, not objects.
            for (size_t i : drawnAt(*o)) at.push_back(i);
        }
        return at;
    }

    TestWorld tw;
    bool loaded = false;
    Object* canvas = nullptr;
};

}  // namespace

TEST(PlayLayers, BoardEffectsDrawUnderADialogOpenedOverThemTheFlightOverTheBursts) {
    enum class Kind { Crate, NewLand, Merge };
    struct Case {
        const char* what;
        Kind kind;
        bool dialogFirst;  // the dialog opens before the burst starts
    };
    const Case cases[] = {
        {"crate burst, then the dialog", Kind::Crate, false},
        {"dialog, then a crate burst", Kind::Crate, true},
        {"new land, then the dialog", Kind::NewLand, false},
        {"merge burst, then the dialog", Kind::Merge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene game;
        ASSERT_TRUE(game.loaded);
        Object* dialog = game.panel(ScreenId::AutoLandFill);
        ASSERT_NE(dialog, nullptr);
        // Taken while the dialog is still closed. Burst and flight are both placed at its centre,
        // where the open dialog would cover them.
        const Vec2 middle = engine::worldRect(*dialog).center();

        ParticleManager& fx = game.particles();
        auto burst = [&] {
            switch (c.kind) {
                case Kind::Crate:
                    fx.ShowBoxOpenedParticle(middle);
                    break;
                case Kind::NewLand:
                    fx.ShowNewLandPartilecs(middle);
                    break;
                case Kind::Merge:
                    fx.ShowMergeParticle(middle, {1, 0.5f, 0.2f, 1});
                    break;
            }
            // The flight starts after the burst for each kind, so every case also checks the order
            // between the two.
            fx.LevelIncShowParticle(middle, 3);
        };
        if (!c.dialogFirst) burst();
        game.gui().OpenScreenExplicitly(ScreenId::AutoLandFill);
        if (c.dialogFirst) burst();
        game.tw.step();
        ASSERT_EQ(game.gui().CURRENTSCREENNAME(), ScreenId::AutoLandFill);

        // The template has to match the kind chosen in burst, since the search below goes by its
        // name.
        Object* templ = c.kind == Kind::Crate     ? fx.boxOpenedParticle.get()
                        : c.kind == Kind::NewLand ? fx.newLand.get()
                                                  : fx.mergeParticle.get();
        const auto bursts = game.copiesDrawnAt<engine::ParticleEffect>(templ);
        const auto flights = game.copiesDrawnAt<engine::Image>(fx.levelPointsAddParticle.get());
        const auto panel = game.drawnAt(*dialog);
        // With exactly one place each, index 0 stands for the whole effect below. A second copy,
        // or one that is not drawn, ends the test here.
        ASSERT_EQ(bursts.size(), 1u);
        ASSERT_EQ(flights.size(), 1u);
        ASSERT_FALSE(panel.empty());
        // The lowest place belongs to the backmost part of the dialog. If its parts drew at 40 to
        // 52, burst and flight would both have to be at 39 or lower.
        const size_t panelFirst = *std::min_element(panel.begin(), panel.end());
        EXPECT_LT(bursts[0], panelFirst);
        EXPECT_LT(flights[0], panelFirst);
        EXPECT_GT(flights[0], bursts[0]);
        // They still draw over the board itself.
        const auto board = game.drawnAt(*game.tw.scene().find(kBoardName));
        ASSERT_FALSE(board.empty());
        // Compared with the topmost part of the board. The flight needs no check of its own, as it
        // was just found above the burst.
        EXPECT_GT(bursts[0], *std::max_element(board.begin(), board.end()));
    }
}

TEST(PlayLayers, TheLogWindowDrawsOverTheMenuAndUnderEveryOtherScreen) {
    GameScene game(GameOptions{.logWindow = true, .sdkTestUI = false, .studioServer = {}});
    ASSERT_TRUE(game.loaded);
    Object* window = game.tw.scene().find(GameLog::kWindowName);
    ASSERT_NE(window, nullptr);
    // Gives the window a line to show, because the comparisons need it to draw at least one thing.
    engine::Console::warning("something to show");
    game.tw.step();
    auto first = [](const std::vector<size_t>& v) { return *std::min_element(v.begin(), v.end()); };
    auto last = [](const std::vector<size_t>& v) { return *std::max_element(v.begin(), v.end()); };
    // Asks again on each call, since places in the draw order can shift whenever a screen opens or
    // closes.
    auto windowAt = [&] { return game.drawnAt(*window); };
    Object* menu = game.panel(ScreenId::MainMenu);
    ASSERT_FALSE(windowAt().empty());
    EXPECT_GT(first(windowAt()), last(game.drawnAt(*menu)));

    for (ScreenId id :
         {ScreenId::AutoLandFill, ScreenId::MessagePanel, ScreenId::Store, ScreenId::Settings}) {
        SCOPED_TRACE(std::string(ScreenIdName(id)));
        game.gui().OpenScreenExplicitly(id);
        game.tw.step();
        ASSERT_EQ(game.gui().CURRENTSCREENNAME(), id);
        const auto panel = game.drawnAt(*game.panel(id));
        ASSERT_FALSE(panel.empty());
        EXPECT_LT(last(windowAt()), first(panel));
        // An opened screen may leave the menu inactive. It would then have no places, and last
        // must not be given an empty list.
        if (menu->activeInHierarchy()) {
            EXPECT_GT(first(windowAt()), last(game.drawnAt(*menu)));
        }
        // Returns to the menu so that the next screen is opened from there and not on top of this
        // one.
        game.gui().Back();
        game.tw.step();
    }
    EXPECT_EQ(game.gui().CURRENTSCREENNAME(), ScreenId::MainMenu);
    EXPECT_GT(first(windowAt()), last(game.drawnAt(*menu)));
}
