// The real game scene headless, with every place of the cross promotion and its video holder
// shown at once and the ad banner showing: every button and toggle of every screen and pop-up
// answers a scripted press (the press's own hit test at its middle finds it), nothing the game
// draws lies under the banner or a promotion, and a banner or promotion goes with its band.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/ads/TKUtilities.h"
#include "game/economy/PlayerCoinsDisplay.h"
#include "game/scene/game_scene.h"
#include "game/scene/screen_bands.h"
#include "game/screens/GUIManager.h"
#include "services/ads/ad_services.h"
#include "support/game_fixture.h"

using namespace Corvantis;
using engine::Object;
using engine::Rect;
using engine::Vec2;

namespace {

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool within(const Object* o, const Object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

std::string pathOf(const Object* o) {
    std::string path = o->name();
    for (o = o->parent(); o; o = o->parent()) path = o->name() + "/" + path;
    return path;
}

// A returning player's game, its ads from the simulations.
struct Game {
    GameFixture g;
    explicit Game(bool newPlayer = false) {
        g.tw.world().service<services::AdServices>().useSimulations();
        if (!newPlayer) {
            g.completeTutorial();
            g.emptyBoard();
            g.prefs().setInt("USERCONSENT", 1);
        }
        registerGameScene(g.tw.world(), GameOptions{});
        EXPECT_TRUE(g.tw.world().loadScene(kGameSceneName));
        g.analytics->answer(services::DependencyStatus::Available);
        g.tw.run(1.5f);
    }
    TestWorld& tw() { return g.tw; }
    TKUtilities& hub() { return *TKUtilities::Instance.get(); }
    Object* canvas() { return tw().scene().find("Canvas"); }
    bool bannerShowing() { return tw().world().service<services::AdServices>().bannerShowing(); }
    // The banner loads a second after it was asked for.
    void showBanner() {
        AdsControl::Instance()->ShowBanner();
        tw().run(1.2f);
        ASSERT_TRUE(bannerShowing());
    }
    Object* banner() { return tw().scene().find("Image_Banner"); }
    // Every banner place and the video holder, as no single reply shows them.
    void showWholePromotion() {
        Object* places = hub().bannerCanvas.get();
        ASSERT_NE(places, nullptr);
        places->setActive(true);
        for (size_t i = 0; i < places->childCount(); ++i) places->child(i)->setActive(true);
        hub().crossPromoVideoHolder->setActive(true);
        tw().step();
    }
    // What the ads and the promotion show now, each with its rectangle.
    std::vector<std::pair<std::string, Rect>> covers() {
        std::vector<std::pair<std::string, Rect>> out;
        if (Object* b = banner(); b && b->activeInHierarchy())
            out.emplace_back("the ad banner", engine::worldRect(*b));
        Object* places = hub().bannerCanvas.get();
        for (size_t i = 0; places && i < places->childCount(); ++i)
            if (places->child(i)->activeInHierarchy())
                out.emplace_back(places->child(i)->name(), engine::worldRect(*places->child(i)));
        if (Object* h = hub().crossPromoVideoHolder.get(); h && h->activeInHierarchy())
            out.emplace_back(h->name(), engine::worldRect(*h));
        return out;
    }
    // The game's own canvases: the scene's canvas and the hub's pop-ups.
    std::vector<Object*> gameRoots() {
        std::vector<Object*> roots{canvas()};
        Object* h = hub().object();
        for (size_t i = 0; i < h->childCount(); ++i) {
            Object* c = h->child(i);
            if (c->getComponent<engine::Canvas>() && c != hub().bannerCanvas.get() &&
                c->name() != "TKCrossPromoVideoCanvas")
                roots.push_back(c);
        }
        return roots;
    }
};

// Every button and toggle on the game's canvases, shown or not.
std::vector<Object*> controls(Game& game) {
    std::vector<Object*> out;
    const auto roots = game.gameRoots();
    auto add = [&](Object* o) {
        for (Object* r : roots)
            if (within(o, r)) {
                out.push_back(o);
                return;
            }
    };
    for (auto* b : game.tw().scene().findComponents<engine::Button>(true)) add(b->object());
    for (auto* t : game.tw().scene().findComponents<engine::Toggle>(true)) add(t->object());
    return out;
}

// Shows the control with its screen or pop-up (every inactive object above it activated, as the
// game does when it opens them) and says what a scripted press at its middle would hit; the
// objects are put back afterwards. Empty when the press reaches it.
std::string pressProblem(Game& game, Object* target) {
    std::vector<Object*> opened;
    for (Object* o = target; o; o = o->parent())
        if (!o->activeSelf()) opened.push_back(o);
    auto open = [&] {
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->setActive(true);
    };
    open();
    AdsControl::Instance()->ShowBanner();      // as every screen opening does
    game.tw().run(0.6f);                       // entrances played, laid out, the bands followed
    if (!target->activeInHierarchy()) open();  // a screen that hides parts of itself on showing
    // The top object under the canvas that holds the control: its screen or pop-up.
    const Object* screen = target;
    while (screen->parent() && screen->parent()->parent()) screen = screen->parent();
    bool forcedState = false;  // a part of the screen shown that another state hides
    for (Object* o : opened) forcedState = forcedState || (o != screen && within(o, screen));
    std::string problem;
    const Rect r = engine::worldRect(*target);
    const Vec2 middle = r.center();
    const auto clip = engine::clipRect(*target);
    if (clip && !clip->contains(middle)) {
        // Scrolled out of its list's view: pressed after scrolling, not now.
    } else if (Object* hit = game.tw().input().raycast(middle);
               !within(hit, target) && !(forcedState && within(hit, screen))) {
        // (A part of its own screen over it is another state of that screen, such as a locked
        // store row over its buy button: only the opening made both show.)
        problem = pathOf(target) + " is covered by " + (hit ? pathOf(hit) : "nothing");
    } else if (!game.bannerShowing()) {
        problem = pathOf(target) + " was checked without the banner";
    }
    for (Object* o : opened) o->setActive(false);
    game.tw().step();
    return problem;
}

}  // namespace

TEST(Reachability, EveryControlOfEveryScreenAnswersAPressUnderTheWholePromotionAndTheBanner) {
    Game game;
    game.showWholePromotion();
    game.showBanner();
    const auto all = controls(game);
    ASSERT_GT(all.size(), 50u) << "the game's screens were not all found";
    std::vector<std::string> problems;
    for (Object* o : all)
        if (std::string p = pressProblem(game, o); !p.empty()) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(Reachability, NothingTheGameDrawsLiesUnderTheBannerOrAPromotionOnAnyScreen) {
    Game game;
    game.showWholePromotion();
    GUIManager* gui = GUIManager::Instance();
    ASSERT_NE(gui, nullptr);
    std::vector<std::string> problems;
    auto look = [&](const std::string& where) {
        const auto covers = game.covers();
        ASSERT_GE(covers.size(), 11u) << where << ": the banner or a place is not showing";
        for (auto* c : game.tw().scene().findComponents<PlayerCoinsDisplay>()) {
            const Rect coins = engine::worldRect(*c->object());
            for (const auto& [name, cover] : covers)
                if (coins.overlaps(cover))
                    problems.push_back(where + ": " + name + " lies over " + pathOf(c->object()));
        }
        const auto roots = game.gameRoots();
        for (engine::Drawable* d : game.tw().input().drawOrder()) {
            const Object* o = d->object();
            bool ours = false;
            for (Object* r : roots) ours = ours || within(o, r);
            if (!ours || d->color.a <= 0) continue;
            Rect r = engine::worldRect(*o);
            if (auto clip = engine::clipRect(*o)) {
                if (!r.overlaps(*clip)) continue;
                r = intersection(r, *clip);
            }
            for (const auto& [name, cover] : covers)
                if (r.overlaps(cover))
                    problems.push_back(where + ": " + pathOf(o) + " under " + name);
        }
    };
    for (int id = 0; id < static_cast<int>(ScreenId::ShowAdsTip) + 1; ++id) {
        const auto screen = static_cast<ScreenId>(id);
        if (screen != ScreenId::MainMenu) gui->OpenScreenExplicitly(screen);
        game.showBanner();
        look(std::string(ScreenIdName(screen)));
        if (screen != ScreenId::MainMenu) gui->Back();
        game.tw().step(2);
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(Reachability, TheGameGivesEachBandBackWhenItsBannerOrPlaceGoes) {
    Game game;
    auto* bands = ScreenBands::instance.get();
    ASSERT_NE(bands, nullptr);
    const Rect full = bands->gameArea();
    EXPECT_EQ(full, (Rect{0, 0, 540, 960}));

    game.showBanner();
    Rect area = bands->gameArea();
    EXPECT_NEAR(area.y + area.height, 960 - kAdBannerBand, 0.01);
    EXPECT_NEAR(area.y, 0, 0.01);
    EXPECT_NEAR(area.x + area.width / 2, 270, 0.01) << "centred";
    EXPECT_NEAR(area.width / area.height, 540.0 / 960.0, 1e-4) << "in proportion";

    // One place of each row: the top row under the banner, the others along the bottom edge.
    Object* places = game.hub().bannerCanvas.get();
    places->setActive(true);
    Object* top = places->findChild("BannerTopRight");
    Object* centre = places->findChild("BannerCenter");
    top->setActive(true);
    centre->setActive(true);
    game.tw().step();
    area = bands->gameArea();
    const Rect topRect = engine::worldRect(*top), centreRect = engine::worldRect(*centre);
    EXPECT_LE(topRect.y + topRect.height, 960 - kAdBannerBand);
    EXPECT_GE(topRect.y, area.y + area.height);
    EXPECT_GE(centreRect.y, 0);
    EXPECT_LE(centreRect.y + centreRect.height, area.y);

    top->setActive(false);
    game.tw().step();
    area = bands->gameArea();
    EXPECT_NEAR(area.y + area.height, 960 - kAdBannerBand, 0.01) << "the top band went";
    AdsControl::Instance()->HideBanner();
    places->setActive(false);
    game.tw().step();
    EXPECT_EQ(bands->gameArea(), full);
}

TEST(Reachability, APopUpShadesThePromotionAndTheSidesAndTakesTheirTaps) {
    Game game;
    Object* canvas = game.hub().bannerCanvas.get();
    Object* place = canvas->findChild("BannerTop");
    canvas->setActive(true);
    place->setActive(true);
    game.tw().step();
    auto hitName = [&](Vec2 p) {
        Object* hit = game.tw().input().raycast(p);
        return hit ? hit->name() : std::string("nothing");
    };
    auto onPlace = [&] { return engine::worldRect(*place).center(); };
    const Vec2 onSide{2, 480};
    EXPECT_EQ(hitName(onPlace()), "BannerTop");
    EXPECT_EQ(hitName(onSide), "nothing");

    GUIManager::Instance()->OpenScreenExplicitly(ScreenId::Settings);
    game.tw().run(1.2f);  // the banner too, once loaded
    ASSERT_TRUE(game.bannerShowing());
    EXPECT_EQ(hitName(onPlace()), "Shade_Top");
    EXPECT_EQ(hitName(onSide), "Shade_Left");
    auto* shade = game.tw().scene().find("Shade_Top")->getComponent<engine::Image>();
    EXPECT_GT(shade->color.a, 0.3f) << "dimmed like the pop-up's backdrop";
    EXPECT_LE(engine::worldRect(*shade->object()).y + engine::worldRect(*shade->object()).height,
              960 - kAdBannerBand + 0.01f)
        << "not under the banner";

    GUIManager::Instance()->Back();
    game.tw().step(2);
    EXPECT_EQ(hitName(onPlace()), "BannerTop");
}
