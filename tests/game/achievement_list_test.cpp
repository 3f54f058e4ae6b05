/*
 * Checks the rows of the achievements screen: when they are built, what they show for a set's
 * current tier, and when they are replaced. A fixture owns sets of merge tiers, loads a scene and
 * hands the manager plain pointers to those sets. Sets and claimed tiers are therefore prepared
 * before the load, and the tests then let time run until the manager has built its rows. Counters
 * and the coins per second are static state that the tests set directly, and a row shows their new
 * values only after a rebuild or an explicit progress call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementSet.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "support/test_world.h"

using namespace engine;
using namespace Corvantis;

namespace {

// A slash path below the root, or the first object of that name at any depth.
Object* below(Object* root, std::string_view path) {
    if (path.find('/') != std::string_view::npos) return root->find(path);
    for (size_t i = 0; i < root->childCount(); ++i) {
        // Searches depth first: a child's whole subtree is looked through before its next sibling,
        // so among equal names the one in the earlier branch wins.
        Object* c = root->child(i);
        if (c->name() == path) return c;
        if (Object* deeper = below(c, path)) return deeper;
    }
    return nullptr;
}

// The game's screens and achievements with data, two levels and an empty board whose coins
// per second the test sets; the sets are the test's own, all about merges.
class List {
  public:
    // The reward per second is static and outlives a test, so it is zeroed here and again in the
    // destructor. The level index counts from 0, so 1 means level 2, at which the main menu shows
    // the achievements button.
    List() {
        DragableUnit::itemDragedPerSecondReward = 0;
        data.setName("ListTest");
        data.setCurrentPlayerLevelIndex(1);
    }
    ~List() { DragableUnit::itemDragedPerSecondReward = 0; }

    // The set holds plain pointers while tiers and sets keep the ownership. Moving a unique_ptr
    // does not move its object, so the pointers stay good as both vectors grow.
    AchievementSet* addSet(std::vector<float> targets, float reward = 10) {
        auto set = std::make_unique<AchievementSet>();
        set->name = "L" + std::to_string(sets.size());
        set->TYPE = AchievementType::MERGE;
        for (size_t i = 0; i < targets.size(); ++i) {
            auto tier = std::make_unique<Achievement>();
            tier->setName(set->name + "_" + std::to_string(i));
            // Uses the number of sets before this one is added: the first set gets 1, 2, 3 and the
            // second 11, 12, 13. The first tier's ID becomes the name of a fresh row.
            tier->ID = static_cast<float>(sets.size() * 10 + i + 1);
            tier->TYPE = AchievementType::MERGE;
            tier->NAME = set->name + "-" + std::to_string(i + 1);
            tier->DESCRIPTION = "about " + tier->NAME;
            tier->TARGET = targets[i];
            tier->REWARD = reward;
            set->ACHIEVEMENTS.push_back(tier.get());
            tiers.push_back(std::move(tier));
        }
        sets.push_back(std::move(set));
        return sets.back().get();
    }
    void fill(size_t count) {
        while (sets.size() < count) addSet({100, 200, 300});
    }

    void load() {
        tw.load([this](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            buildScreens(canvas);
            s.createObject("AdsControl")->addComponent<AdsControl>();
            s.createObject("DataProvider")->addComponent<DataProvider>()->gameData = &data;
            s.createObject("LevelManager")->addComponent<LevelManager>()->playerLevels = {{1, 10},
                                                                                          {2, 20}};
            s.createObject("GridManager")->addComponent<GridManager>();
            buildAchievements(s, canvas);
            auto* m = s.find(kAchievementsManagerName)->getComponent<AchievementsManager>();
            // Replaces whatever sets the scene builder installed. The list is copied at this
            // moment, so a set added after load never reaches the manager.
            m->achievementSets.clear();
            for (auto& set : sets) m->achievementSets.push_back(set.get());
            // A ribbon no tier asks for, to see where the template's own stays.
            m->achievementItemPrefab->find("Image_AchivementRibbon")
                ->getComponent<Image>()
                ->sprite = templateRibbon;
        });
    }

    AchievementsManager* manager() { return AchievementsManager::instance.get(); }
    Object* grid() { return manager()->gridRoot.get(); }
    Object* row(size_t i) { return grid()->child(i); }
    // The path must exist in the row, because the result of the search is used without a null
    // check. The same holds for image.
    std::string text(size_t i, const char* path) {
        return below(row(i), path)->getComponent<Text>()->text;
    }
    Image* image(size_t i, const char* path) { return below(row(i), path)->getComponent<Image>(); }
    // Compares sprites with the manager's gold star, so it works only after load.
    int goldStars(size_t i) {
        int n = 0;
        for (const char* star : {"Star1", "Star2", "Star3"})
            n += image(i, star)->sprite == manager()->starGold ? 1 : 0;
        return n;
    }

    TestWorld tw;
    GameData data;
    SpriteRef templateRibbon = makeSprite("template_ribbon");
    std::vector<std::unique_ptr<Achievement>> tiers;
    std::vector<std::unique_ptr<AchievementSet>> sets;
};

}  // namespace

TEST(AchievementList, OneRowPerSetInListOrderFromHalfASecondAfterStart) {
    List l;
    l.fill(7);
    l.addSet({100, 200, 300});  // an eighth set shows, though it is never counted
    // A fractional ID shows that the row's name is the number's short text: "2.5" here, but "31"
    // without decimals for the set before it.
    l.sets[4]->ACHIEVEMENTS[0]->ID = 2.5f;
    l.load();
    l.tw.run(0.45f);
    EXPECT_EQ(l.grid()->childCount(), 0u);
    l.tw.run(0.1f);
    ASSERT_EQ(l.grid()->childCount(), 8u);
    GUIManager::Instance()->OpenScreenExplicitly(ScreenId::Achievements);
    l.tw.step();
    float previousTop = 1e9f;
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Object* row = l.row(i);
        EXPECT_EQ(row->name(), i == 4 ? "2.5" : std::to_string(i * 10 + 1));
        EXPECT_TRUE(row->activeSelf());
        EXPECT_EQ(row->rect().localScale, (Vec3{1, 1, 1}));
        EXPECT_EQ(l.text(i, "Text_AchievementName"), "L" + std::to_string(i) + "-1");
        EXPECT_EQ(l.text(i, "Text_AchivementDescription"), "about L" + std::to_string(i) + "-1");
        // Stacked top to bottom without overlapping.
        Rect r = worldRect(*row);
        // y grows upwards, so a row's upper edge must not pass r.y, the lower edge, of the row
        // before it. The starting value of 1e9 lets the first row through.
        EXPECT_LE(r.y + r.height, previousTop);
        previousTop = r.y;
    }
    EXPECT_FALSE(l.manager()->achievementItemPrefab->activeSelf()) << "the template never shows";
    // Eight rows are more than the screen holds: the list scrolls.
    auto* scroll = l.grid()->parent()->getComponent<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->overflow(), 0);
}

TEST(AchievementList, RibbonAndStarsShowHowFarUpItsLadderASetIs) {
    struct Case {
        int claimed;  // of four tiers
        const char* ribbon;
        int gold;
        const char* shows;
    };
    // The ribbon and the stars follow the index of the current tier. With one tier claimed the
    // second is current: "ribbon2", one gold star, name "-2". The fourth tier has no ribbon of its
    // own, so the template's sprite stays and no star is gold.
    const Case cases[] = {
        {0, "ribbon1", 0, "-1"},  {1, "ribbon2", 1, "-2"}, {2, "ribbon3", 2, "-3"},
        {3, "template", 0, "-4"}, {4, "ribbon3", 3, "-4"},  // complete: the last tier, not the
                                                            // third
    };
    List l;
    for (const Case& c : cases) {
        AchievementSet* set = l.addSet({1000, 2000, 3000, 4000});
        for (int t = 0; t < c.claimed; ++t)
            set->ACHIEVEMENTS[static_cast<size_t>(t)]->setIsACHIEVED(true);
    }
    AchievementSet* three = l.addSet({1000, 2000, 3000});  // complete with three tiers
    for (Achievement* a : three->ACHIEVEMENTS) a->setIsACHIEVED(true);
    l.fill(7);
    l.load();
    l.tw.run(0.6f);
    AchievementsManager* m = l.manager();
    // The table names ribbons by text because the manager's sprites can only be reached after
    // load, while the cases are needed before it. An unlisted name means the template's ribbon.
    auto sprite = [&](const std::string& name) {
        return name == "ribbon1"   ? m->ribbon1
               : name == "ribbon2" ? m->ribbon2
               : name == "ribbon3" ? m->ribbon3
                                   : l.templateRibbon;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.claimed);
        EXPECT_EQ(l.image(i, "Image_AchivementRibbon")->sprite, sprite(c.ribbon));
        EXPECT_EQ(l.goldStars(i), c.gold);
        EXPECT_EQ(l.text(i, "Text_AchievementName"), "L" + std::to_string(i) + c.shows);
        // The digit in the expected name gives the target as well: "-3" yields 3 x 1000, so "0 /
        // 3000".
        EXPECT_EQ(l.text(i, "Text_Label_Progress"),
                  "0 / " + std::to_string((c.shows[1] - '0') * 1000));
        Object* button = l.row(i)->find("Button_Reward");
        const bool complete = c.claimed == 4;
        // A complete set has nothing left to claim, so the three parts of its button are hidden
        // and no listener is attached.
        for (size_t part = 0; part < 3; ++part)
            EXPECT_EQ(button->child(part)->activeSelf(), !complete) << part;
        EXPECT_EQ(button->getComponent<Button>()->onClick.listenerCount(), complete ? 0u : 1u);
        EXPECT_EQ(button->getComponent<Image>()->sprite,
                  complete ? m->achievementSetComplete : m->rewardNotAvailble);
    }
    EXPECT_EQ(l.text(5, "Text_AchievementName"), "L5-3");
    EXPECT_EQ(l.image(5, "Image_AchivementRibbon")->sprite, m->ribbon3);
    EXPECT_EQ(l.goldStars(5), 3);
}

TEST(AchievementList, ProgressShowsTheCounterUpToTheTargetAndAFilledBar) {
    struct Case {
        int counter;
        float target;
        const char* text;
        float fill;
    };
    // The text caps the counter at the target, but the bar never falls below a counter of 0.1:
    // both 0 and -3 out of 50 fill 0.002. Targets print with seven significant digits, so
    // 1234567.5 reads 1234568, while the fill still divides by the exact target.
    const Case cases[] = {
        {0, 50, "0 / 50", 0.1f / 50},
        {-3, 50, "-3 / 50", 0.1f / 50},
        {49, 50, "49 / 50", 0.98f},
        {50, 50, "50 / 50", 1},
        {70, 50, "50 / 50", 1},
        {1, 2.5f, "1 / 2.5", 0.4f},
        {3, 2.5f, "2.5 / 2.5", 1},
        {20000000, 1e7f, "1E+07 / 1E+07", 1},
        {5, 1234567.5f, "5 / 1234568", 5 / 1234567.5f},
    };
    List l;
    l.fill(7);
    l.load();
    l.tw.run(0.6f);
    Object* row = l.row(0);
    // This tier belongs to no set; SetProgress takes the tier and the row directly, so one row can
    // serve every case.
    Achievement tier;
    tier.TYPE = AchievementType::MERGE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AchievementsManager::setACH_DATA_MERGES(c.counter);
        tier.TARGET = c.target;
        l.manager()->SetProgress(&tier, row);
        EXPECT_EQ(l.text(0, "Text_Label_Progress"), c.text);
        EXPECT_FLOAT_EQ(l.image(0, "Image_ProgressFg")->fillAmount(), c.fill);
    }
    // A tier of no known type leaves the row as it was.
    tier.TYPE = static_cast<AchievementType>(-1);
    l.manager()->SetProgress(&tier, row);
    EXPECT_EQ(l.text(0, "Text_Label_Progress"), "5 / 1234568");
}

TEST(AchievementList, TheRewardFollowsCoinsPerSecondAtTheBuildAndItsImageTheTarget) {
    List l;
    l.addSet({100, 200, 300}, 12);
    l.addSet({10, 200, 300}, 3);
    l.fill(7);
    AchievementsManager::setACH_DATA_MERGES(50);
    l.load();
    // Set after the load but before the rows exist, so the build uses this rate: 12 x 2.5 is 30
    // and 3 x 2.5 is 7.5. The counter of 50 meets the second set's target of 10 but not the first
    // set's 100.
    DragableUnit::itemDragedPerSecondReward = 2.5f;
    l.tw.run(0.6f);
    EXPECT_EQ(l.text(0, "Button_Reward/Text_Amount"), NumberText::ToShortHandString(30));
    EXPECT_EQ(l.text(1, "Button_Reward/Text_Amount"), NumberText::ToShortHandString(7.5f));
    EXPECT_EQ(l.image(0, "Button_Reward")->sprite, l.manager()->rewardNotAvailble);
    EXPECT_EQ(l.image(1, "Button_Reward")->sprite, l.manager()->rewardClaim);

    // Nothing on a row updates by itself; a rebuild shows the new rate.
    DragableUnit::itemDragedPerSecondReward = 2000;
    l.tw.step(3);
    EXPECT_EQ(l.text(0, "Button_Reward/Text_Amount"), NumberText::ToShortHandString(30));
    // The rebuild multiplies again: 12 x 2000 is 24000.
    l.manager()->AchivementsManagerWorker();
    l.tw.step();
    EXPECT_EQ(l.text(0, "Button_Reward/Text_Amount"), NumberText::ToShortHandString(24000));
}

TEST(AchievementList, RebuildsStartedTogetherEndWithOneRowPerSet) {
    List l;
    l.fill(7);
    l.load();
    // No time has run since the load, so the build from the start is still waiting when these
    // three join it. Rows left over from any of them would push the count past seven.
    l.manager()->AchivementsManagerWorker();
    l.manager()->AchivementsManagerWorker();
    l.manager()->startRoutine(l.manager()->CreateAchievementItems(0.1f));
    l.tw.run(1);
    EXPECT_EQ(l.grid()->childCount(), 7u);
}

TEST(AchievementList, TheMainMenuButtonOpensTheListBuiltAfresh) {
    List l;
    l.fill(7);
    l.load();
    l.tw.run(0.6f);
    Object* button = l.manager()->achievementsButton.get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->child(0)->name(), "Badge");
    EXPECT_TRUE(button->activeInHierarchy()) << "level 2";
    // The handle turns false once its object is destroyed, which proves that the click built new
    // rows; a plain pointer could not tell.
    Handle<Object> oldRow(l.row(0));
    button->getComponent<Button>()->click();
    EXPECT_EQ(GUIManager::Instance()->CURRENTSCREENNAME(), ScreenId::Achievements);
    l.tw.step();
    EXPECT_FALSE(oldRow);
    EXPECT_EQ(l.grid()->childCount(), 7u);
    EXPECT_TRUE(l.row(0)->activeInHierarchy());
}
