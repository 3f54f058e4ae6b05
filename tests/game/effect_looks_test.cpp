// The effects as the player sees them: they play, end and leave nothing running; they take no
// pointer; a screen opened after them draws over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/effects.h"
#include "engine/input.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/Content.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/effect_looks.h"
#include "game/scene/effects_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/screens_scene.h"
#include "game/scene/unit_template.h"
#include "game/screens/CoinFlight.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/Rotate.h"
#include "game/support/game_fixture.h"
#include "game/tracking/FireBaseManager.h"

using namespace Corvantis;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

// Compares exactly and ignores z, so a scale animation has to finish by writing 1 itself; ending
// at 0.9999 would count as still moving.
bool atRest(const Object& o) {
    const Vec3 s = o.rect().localScale;
    return s.x == 1 && s.y == 1;
}

// Every burst in the scene that is still playing.
size_t playingBursts(engine::Scene& s) {
    // Counts by isPlaying and not by presence, because the templates stay in the scene after their
    // copies have gone.
    auto all = s.findComponents<engine::ParticleEffect>();
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](auto* fx) { return fx->isPlaying(); }));
}

// A nine-slot board with the screens and effects around it, dressed as the game dresses them.
class Looks : public ::testing::Test {
  protected:
    // The fixture is fully configured before load, and layout comes after it because centre()
    // reads world rectangles. Inside extra, dressEffects comes last, once the screens, effects and
    // services are in the scene.
    void SetUp() override {
        g.completeTutorial();
        g.emptyBoard();
        g.gameData().setMaxGridSlots(9);
        g.withBoxManager = true;
        g.withLevelManager = true;
        g.extra = [](engine::Scene& s, Object* canvas) {
            buildScreens(canvas);
            buildEffects(s, canvas);
            buildAchievements(s, canvas);
            Object* services = s.createObject("Services");
            services->addComponent<AdsControl>();
            services->addComponent<StoreChangeIcon>();
            services->addComponent<FireBaseManager>();
            dressEffects(s, canvas);
        };
        g.load();
        g.layout();
    }
    Vec2 centre(int slot) { return engine::worldRect(*g.slot(slot)->object()).center(); }

    GameFixture g;
};

}  // namespace

TEST_F(Looks, AMergeAndALandingCratePlayThenComeToRest) {
    g.unit(1)->setStatus(UnitStatus::unlocked);  // no new-unit pop-up
    // Two pieces of unit 0: dropping the first on the second must leave unit 1 in slot 1. Slot 4
    // stays free for the crate, whose bounce runs alongside the merge.
    g.placeUnit(0, 0);
    g.placeUnit(1, 0);
    g.tw.step(3);
    ASSERT_TRUE(g.boxManager());
    g.boxManager()->SpawnBox(g.slot(4));
    Object* crate = g.slot(4)->item();
    ASSERT_NE(crate, nullptr);
    g.tw.drag(centre(0), centre(1));
    ASSERT_EQ(g.unitIn(1), g.unit(1));

    // Fetched after the drag, since the merge decides what slot 1 holds. The picture is taken as
    // child 1, so this test depends on the order of the piece's children.
    Object* piece = g.slot(1)->item();
    Object* shine = piece->findChild(kMergeShineName);
    Object* picture = piece->child(1);
    // Six frames in, the shine, burst, punch and bounce must all be under way at once; the 1.5 s
    // run below is the limit by which all four have to be over.
    g.tw.step(6);
    EXPECT_TRUE(shine->activeSelf());
    EXPECT_GE(playingBursts(g.tw.scene()), 1u) << "the merge burst plays";
    EXPECT_FALSE(atRest(*picture)) << "the new unit's punch";
    EXPECT_FALSE(atRest(*crate)) << "the crate's landing bounce";

    g.tw.run(1.5f);
    EXPECT_FALSE(shine->activeSelf());
    EXPECT_EQ(playingBursts(g.tw.scene()), 0u);
    EXPECT_TRUE(atRest(*picture));
    EXPECT_TRUE(atRest(*crate));
    auto* particles = ParticleManager::instance.get();
    ASSERT_NE(particles, nullptr);
    // The inactive templates are counted too, so a finished copy that was merely hidden and not
    // removed would fail here.
    EXPECT_EQ(particles->particleParentTransform->childCount(), 4u)
        << "only the four templates are left";
}

TEST_F(Looks, EffectsTakeNoPointerAndATapReachesWhatLiesBeneath) {
    g.placeUnit(4, 0);
    g.tw.step(3);
    // One point serves as the centre of the bursts, the place of the piece the coins leave from
    // and the later tap, so the effects lie right over the piece.
    const Vec2 at = centre(4);
    Object* piece = g.slot(4)->item();
    ParticleManager* fx = ParticleManager::instance.get();
    CoinFlight* flight = CoinFlight::instance.get();
    ASSERT_TRUE(fx && flight);
    fx->ShowMergeParticle(at, {1, 0, 0, 1});
    fx->ShowBoxOpenedParticle(at, {0, 1, 0, 1});
    fx->LevelIncShowParticle(at, 2);
    flight->Fly(*piece);
    g.tw.step(4);
    // Guards the hit test below: with no effect alive over the slot it would pass without proving
    // anything.
    ASSERT_TRUE(flight->isFlying());
    ASSERT_GE(playingBursts(g.tw.scene()), 2u);

    // The front of the list is the topmost hit. The piece or a direct child of it will do, as
    // either shows that no effect came first.
    const auto hits = g.tw.input().hitAll(at);
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front() == piece || hits.front()->parent() == piece)
        << "hit " << hits.front()->name();
    // And the piece under them can still be dragged away.
    g.tw.drag(at, centre(5));
    EXPECT_EQ(g.unitIn(5), g.unit(0));
    EXPECT_EQ(g.unitIn(4), nullptr);
}

TEST_F(Looks, RaysTurnBehindTheLevelUpWindowOnlyWhileItShows) {
    GUIManager* gui = GUIManager::Instance();
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    auto* message = gui->CURRENTPANEL()->getComponent<MessagePanel>();
    message->ShowMessage("LEVEL UP", "MORE SPACE HAS BEEN UNLOCKED", "", {}, {}, true);
    Object* rays = message->rays.get();
    ASSERT_TRUE(rays && rays->activeInHierarchy());
    const float before = rays->rect().localRotation;
    g.tw.run(0.5f);
    EXPECT_NE(rays->rect().localRotation, before);
    // Behind the window: drawn before any of its graphics.
    const auto order = g.tw.input().drawOrder();
    // An object that isn't drawn gets order.size(), the largest possible result, so rays absent
    // from the draw order fail the comparison with the window.
    auto index = [&](const Object* o) {
        return std::find_if(order.begin(), order.end(), [&](auto* d) { return d->object() == o; }) -
               order.begin();
    };
    Object* window = gui->CURRENTPANEL()->findChild("Window");
    EXPECT_LT(index(rays), index(window));
    EXPECT_FALSE(rays->getComponent<engine::Image>()->pointerTarget);

    gui->Back();
    // One frame lets the closing take effect before the angle is sampled; the comparison after it
    // is exact, with no tolerance for a last bit of turning.
    g.tw.step();
    const float stopped = rays->rect().localRotation;
    g.tw.run(0.5f);
    EXPECT_EQ(rays->rect().localRotation, stopped) << "nothing turns while hidden";
}

TEST_F(Looks, CoinsFlyOverTheirScreenUnderAScreenOpenedLaterAndThenRest) {
    GUIManager* gui = GUIManager::Instance();
    gui->OpenScreenExplicitly(ScreenId::Achievements);
    g.tw.step();
    Object* list = gui->CURRENTPANEL();
    Object* from = list->findChild("Button_Close");
    CoinFlight* flight = CoinFlight::instance.get();
    ASSERT_TRUE(from && flight);
    flight->Fly(*from);
    g.tw.step(10);
    ASSERT_TRUE(flight->isFlying());
    // Opened while the coins are still in the air, so that the list, the coins and the dialog all
    // appear in one draw order.
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    g.tw.step();

    const auto order = g.tw.input().drawOrder();
    // Gathers the draw positions of everything at or below root by walking up each drawn object's
    // parents. Positions come out ascending, so front() is drawn first and back() last: a root
    // owning entries 5, 6 and 9 gives {5, 6, 9}.
    auto under = [&](const Object* root) {
        std::vector<size_t> at;
        for (size_t i = 0; i < order.size(); ++i)
            for (const Object* o = order[i]->object(); o; o = o->parent())
                if (o == root) {
                    at.push_back(i);
                    break;
                }
        return at;
    };
    const auto coins = under(flight->pool.get());
    const auto screen = under(list);
    const auto dialog = under(gui->CURRENTPANEL());
    ASSERT_FALSE(coins.empty());
    ASSERT_FALSE(dialog.empty());
    EXPECT_GT(coins.front(), under(from).back()) << "over the screen it flies from";
    // Equal, not greater: during the flight the pool sits inside the list's own tree, so the coins
    // are counted in both sets and must close the screen's.
    EXPECT_EQ(coins.back(), screen.back()) << "the last of that screen";
    EXPECT_LT(coins.back(), dialog.front()) << "under the dialog opened later";
    for (size_t i : coins) EXPECT_FALSE(order[i]->pointerTarget);

    // Closes the dialog on top, then allows the coins 1.5 s to land.
    gui->Back();
    g.tw.run(1.5f);
    EXPECT_FALSE(flight->isFlying()) << "the pool hides once the coins have landed";
}

TEST_F(Looks, AMergeFinishesOnScreenWhileTheGamesTimeStandsStill) {
    g.unit(1)->setStatus(UnitStatus::unlocked);
    g.placeUnit(0, 0);
    g.placeUnit(1, 0);
    g.tw.step(3);
    engine::Time::setTimeScale(0);  // as a tutorial step waiting for the player
    g.tw.drag(centre(0), centre(1));
    ASSERT_EQ(g.unitIn(1), g.unit(1));
    Object* piece = g.slot(1)->item();
    // The world keeps stepping while game time is frozen, so the burst, shine and punch can end
    // only if they run on unscaled time.
    g.tw.run(1.5f);
    EXPECT_EQ(playingBursts(g.tw.scene()), 0u);
    EXPECT_FALSE(piece->findChild(kMergeShineName)->activeSelf());
    EXPECT_TRUE(atRest(*piece->child(1)));
    engine::Time::setTimeScale(1);
}
