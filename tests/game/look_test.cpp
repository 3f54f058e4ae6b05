// The style of content/style.json and how the game scene lays itself out with it: the top bar,
// the bottom bar, and the tutorial's banner, hands and hints.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/pictures.h"
#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/scene/board_scene.h"
#include "game/scene/crates_scene.h"
#include "game/scene/economy_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/levels_scene.h"
#include "game/scene/look_scene.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/scene/tutorial_scene.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/TutorialManager.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Object;
using engine::Rect;

namespace {

bool inside(const Rect& in, const Rect& out) {
    const float e = 0.5f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
           in.y + in.height <= out.y + out.height + e;
}

// The whole game scene, for a new player or a returning one.
struct Game {
    // The tutorial keys go into the prefs before the scene is loaded, so that whatever reads them
    // while it starts already finds them. A new player is simply one without these keys.
    explicit Game(bool returning) {
        reloadBoardContent();
        if (returning) {
            tw.prefs().setInt(TutorialManager::kTut1Key, 1);
            tw.prefs().setInt(TutorialManager::kTut2Key, 1);
        }
        registerGameScene(tw.world(), {});
        tw.world().loadScene(kGameSceneName);
        tw.step(5);
        canvas = tw.scene().find("Canvas");
    }
    Object* find(const std::string& path) { return canvas->find(path); }
    // A missing path is reported as a failure with its name and gives an empty rectangle, so the
    // test goes on instead of following a null pointer.
    Rect rect(const std::string& path) {
        Object* o = find(path);
        EXPECT_TRUE(o) << path;
        return o ? engine::worldRect(*o) : Rect{};
    }
    TestWorld tw;
    Object* canvas = nullptr;
};

}  // namespace

TEST(Style, TheShippedStyleLoads) {
    const kit::Style& s = kit::style();
    EXPECT_GT(s.title, s.body);
    EXPECT_GT(s.body, s.small);
    EXPECT_NEAR(s[kit::Tone::Backdrop].a, 0.6f, 1e-6) << "dialogs dim what lies under them";
}

TEST(Style, FaultsNameTheirField) {
    const nlohmann::json good = engine::loadContentJson(kit::Style::kFile);
    // `change` spoils one thing in a valid document, and `field` is the part of the name that the
    // error has to contain.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* field;
    } cases[] = {
        {"a role left out", [](auto& d) { d["palette"].erase("confirm"); }, "palette.confirm"},
        {"a role unknown",
         [](auto& d) {
             // The misspelt role is added beside the correct "confirm", which stays in place.
             // Nothing is missing, so only the unknown name can cause the error.
             d["palette"]["confrim"] = {1, 1, 1};
         },
         "palette.confrim"},
        {"a part out of range", [](auto& d) { d["palette"]["window"][1] = 1.5; }, "window"},
        {"not a colour", [](auto& d) { d["palette"]["band"] = "purple"; }, "palette.band"},
        {"body not above small", [](auto& d) { d["type"]["body"] = 16; }, "type.body"},
        {"title not above body", [](auto& d) { d["type"]["title"] = 20; }, "type.title"},
        {"small unreadable", [](auto& d) { d["type"]["small"] = 4; }, "type.small"},
        {"negative padding", [](auto& d) { d["padding"] = -1; }, "padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one fault from hiding the next.
        nlohmann::json doc = good;
        c.change(doc);
        try {
            kit::Style::parse(doc);
            // Reached only when parse returns normally, which means that the faulty document was
            // taken.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            // Looks for a substring, so a case may give just the role, as "window" does, and leave
            // open how the error names the position within the colour.
            EXPECT_NE(e.field.find(c.field), std::string::npos) << e.field;
            EXPECT_NE(std::string(e.what()).find("style.json"), std::string::npos) << e.what();
        }
    }
}

TEST(MainScreenLook, TheTopBarHoldsTheLevelAndTheCoinsApart) {
    Game g(true);
    const Rect bar = g.rect(kTopBarName);
    const std::vector<std::string> parts{
        std::string(kLevelDisplayName) + "/" + ParticleManager::kLevelBadgeName,
        std::string("Panel_MainMenu/CoinsDisplay/") + kTotalCoinsName,
        std::string("Panel_MainMenu/CoinsDisplay/") + kCoinPerSecName,
        "Panel_MainMenu/Button_OfferWall",
    };
    // Each part is held against the bar and then against the parts after it, so the four parts
    // make six pairs and none is compared twice.
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]);
        EXPECT_TRUE(inside(g.rect(parts[i]), bar));
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(g.rect(parts[i]).overlaps(g.rect(parts[j]))) << parts[j];
    }
    EXPECT_FALSE(bar.overlaps(g.rect(kBoardName))) << "the board starts below it";
}

TEST(MainScreenLook, TheBottomBarSpreadsTheButtonsShownWithoutGaps) {
    Game g(true);
    Object* bar = g.find("Panel_MainMenu/BottomUI");
    ASSERT_TRUE(bar);
    // Takes the buttons in child order, which the spacing check below relies on being left to
    // right. Hidden buttons are skipped, as they must not leave a hole.
    auto shown = [&] {
        std::vector<Rect> out;
        for (size_t i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->activeSelf()) out.push_back(engine::worldRect(*bar->child(i)));
        return out;
    };
    // Even means equal margins at both ends and the same step between neighbours, each within one
    // unit. An ASSERT in here leaves only this lambda, not the test.
    auto evenlySpread = [&](const std::vector<Rect>& buttons) {
        const Rect r = engine::worldRect(*bar);
        ASSERT_GE(buttons.size(), 2u);
        const float left = buttons.front().x - r.x;
        const float right = r.x + r.width - (buttons.back().x + buttons.back().width);
        EXPECT_NEAR(left, right, 1);
        const float step = buttons[1].x - buttons[0].x;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(inside(buttons[i], r));
            // The first button has no left neighbour to measure from.
            if (i == 0) continue;
            EXPECT_NEAR(buttons[i].x - buttons[i - 1].x, step, 1);
            EXPECT_LT(buttons[i - 1].x + buttons[i - 1].width, buttons[i].x);
        }
        // No cell is wider than the buttons need: the gaps stay small.
        EXPECT_LT(step - buttons[0].width, buttons[0].width);
    };
    ASSERT_FALSE(g.find("Panel_MainMenu/BottomUI/Button_Achievements")->activeSelf())
        << "the awards wait for level 2";
    const auto atLevelOne = shown();
    EXPECT_EQ(atLevelOne.size(), 5u);
    evenlySpread(atLevelOne);

    // Switched on by hand instead of by gaining a level. The step after it gives the bar time to
    // share out its width again among six.
    g.find("Panel_MainMenu/BottomUI/Button_Achievements")->setActive(true);
    g.tw.step();
    const auto later = shown();
    EXPECT_EQ(later.size(), 6u);
    evenlySpread(later);
}

TEST(TutorialLook, TheBannerClearsTheBadgeAndTheHandsPointWithoutCovering) {
    Game g(false);
    Object* holder = g.find(kTutorialHolderName);
    ASSERT_TRUE(holder);
    const Rect badge =
        g.rect(std::string(kLevelDisplayName) + "/" + ParticleManager::kLevelBadgeName);
    const Rect crateButton = g.rect(std::string("Panel_MainMenu/") + kCrateButtonName);
    // The first panel has its hand directly below it, the others below their TempGridSlot; the
    // hint is always a child of the hand.
    struct Step {
        const char* panel;
        const char* hand;  // the pointing hand's path below the panel
        const char* hint;
    } steps[] = {
        {"Panel_Tut1_CrateButton", "Image_Hand", "TAP"},
        {"Panel_Tut1_OpenCrate1", "TempGridSlot/Image_Hand", "TAP"},
        {"Panel_Tut1_OpenCrate2", "TempGridSlot/Image_Hand", "TAP"},
        {"Panel_Tut1_Merge", "TempGridSlot/Image_Hand", "DRAG"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.panel);
        Object* panel = holder->findChild(s.panel);
        ASSERT_TRUE(panel);
        // Leaves one panel showing at a time, whatever the tutorial itself had switched on, and
        // the step then lays it out before it is measured.
        for (size_t i = 0; i < holder->childCount(); ++i) holder->child(i)->setActive(false);
        panel->setActive(true);
        g.tw.step();
        Object* banner = panel->findChild("Window");
        ASSERT_TRUE(banner);
        EXPECT_FALSE(engine::worldRect(*banner).overlaps(badge));
        Object* hand = panel->find(s.hand);
        ASSERT_TRUE(hand);
        // The button must stay visible in every step, not only in the one that points at it. The
        // hint gets its own check below because it is a separate rectangle.
        EXPECT_FALSE(engine::worldRect(*hand).overlaps(crateButton));
        Object* hint = hand->findChild("Text_Hint");
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->getComponent<engine::Text>()->text, s.hint);
        EXPECT_FALSE(engine::worldRect(*hint).overlaps(crateButton));
    }
}

TEST(MainScreenLook, EveryButtonOfTheMainScreenHasAPicturedIcon) {
    Game g(true);
    Object* menu = g.find("Panel_MainMenu");
    ASSERT_NE(menu, nullptr);
    std::vector<Object*> buttons;
    // Goes into inactive objects too, so buttons that are hidden for now also need an icon. It is
    // a std::function because it calls itself.
    std::function<void(Object*)> walk = [&](Object* o) {
        if (o->getComponent<engine::Button>()) buttons.push_back(o);
        for (size_t i = 0; i < o->childCount(); ++i) walk(o->child(i));
    };
    walk(menu);
    // Without a minimum, a menu in which no buttons were found would pass with an empty loop.
    ASSERT_GE(buttons.size(), 6u);
    const engine::PictureTable& pictures = engine::PictureTable::content();
    for (Object* b : buttons) {
        SCOPED_TRACE(b->name());
        Object* icon = b->findChild("Image_Icon");
        if (!icon) {
            ADD_FAILURE() << "no icon on " << (b->parent() ? b->parent()->name() + "/" : "")
                          << b->name();
            // Moves on after reporting, so that one run names all the buttons without an icon. The
            // ASSERTs further down end the test at the first fault.
            continue;
        }
        auto* img = icon->getComponent<engine::Image>();
        ASSERT_NE(img, nullptr);
        ASSERT_TRUE(img->sprite);
        const std::string& name = img->sprite->name;
        // rfind from position 0 can match only at the start, so this is a prefix test. The prefix
        // has 8 characters, hence substr(8): "picture:crate" is looked up as "crate".
        ASSERT_EQ(name.rfind("picture:", 0), 0u) << name;
        EXPECT_NE(pictures.find(name.substr(8)), nullptr) << name;
        // The sprite needs a glyph as well as its entry in the picture table.
        EXPECT_FALSE(img->sprite->glyph.empty());
    }
}
