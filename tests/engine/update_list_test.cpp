#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/test_world.h"

using namespace engine;

namespace {

std::vector<std::string> g_updates;

// Logs its updates; an action may run once inside its update hook.
struct Ticker : ComponentOf<Ticker> {
    std::function<void(Ticker&)> act;
    void onUpdate() override {
        g_updates.push_back(name());
        if (act) std::exchange(act, nullptr)(*this);
    }
};

// What a walk of the whole tree gives: live components wanting updates, in tree order.
std::vector<Component*> walked(World& w) {
    std::vector<Component*> out;
    w.scene().forEach([&](Object& o) {
        for (auto& c : o.components())
            if (c->isActiveAndEnabled() && c->wantsUpdate() && !c->destroyed())
                out.push_back(c.get());
    });
    return out;
}

std::vector<std::string> takeUpdates() {
    auto out = std::move(g_updates);
    g_updates.clear();
    return out;
}

using Lines = std::vector<std::string>;

// Roots a, b, c, each with a ticker and two ticking children a0, a1, ...
void threeRoots(Scene& s) {
    for (const char* r : {"a", "b", "c"}) {
        Object* root = s.createObject(r);
        root->addComponent<Ticker>();
        for (int i = 0; i < 2; ++i)
            root->createChild(std::string(r) + std::to_string(i))->addComponent<Ticker>();
    }
}

Ticker* ticker(TestWorld& tw, const char* name) {
    Object* o = tw.scene().find(name);
    return o ? o->getComponent<Ticker>() : nullptr;
}

}  // namespace

// Changes made by update hooks, before and after the running one: what is gone before its turn
// does not run, what leaves behind the cursor does not make the pass skip a neighbour, and what
// joins waits for the next frame.
TEST(UpdateList, HooksThatChangeTheTreeKeepTheOrderOfTheRest) {
    struct Case {
        const char* name;
        const char* actor;
        std::function<void(TestWorld&)> act;
        Lines frame;  // updates of the frame in which the actor acts
        Lines next;   // updates of the frame after
    };
    const Lines all{"a", "a0", "a1", "b", "b0", "b1", "c", "c0", "c1"};
    const std::vector<Case> cases{
        {"deactivate a later subtree",
         "b0",
         [](TestWorld& tw) { tw.scene().find("c")->setActive(false); },
         {"a", "a0", "a1", "b", "b0", "b1"},
         {"a", "a0", "a1", "b", "b0", "b1"}},
        {"destroy an earlier subtree",
         "b0",
         [](TestWorld& tw) { tw.scene().find("a")->destroy(); },
         {"a", "a0", "a1", "b", "b0", "b1", "c", "c0", "c1"},
         {"b", "b0", "b1", "c", "c0", "c1"}},
        {"destroy its own object",
         "b0",
         [](TestWorld& tw) { tw.scene().find("b0")->destroy(); },
         all,
         {"a", "a0", "a1", "b", "b1", "c", "c0", "c1"}},
        {"destroy its own root",
         "b0",
         [](TestWorld& tw) { tw.scene().find("b")->destroy(); },
         {"a", "a0", "a1", "b", "b0", "c", "c0", "c1"},
         {"a", "a0", "a1", "c", "c0", "c1"}},
        {"move a later object before itself",
         "b0",
         [](TestWorld& tw) { tw.scene().find("c1")->setParent(tw.scene().find("a")); },
         {"a", "a0", "a1", "b", "b0", "b1", "c", "c0"},
         {"a", "a0", "a1", "c1", "b", "b0", "b1", "c", "c0"}},
        {"move an earlier object after itself",
         "b0",
         [](TestWorld& tw) { tw.scene().find("a0")->setParent(tw.scene().find("c")); },
         all,
         {"a", "a1", "b", "b0", "b1", "c", "c0", "c1", "a0"}},
        {"disable an earlier component and a later one",
         "b0",
         [](TestWorld& tw) {
             ticker(tw, "a1")->setEnabled(false);
             ticker(tw, "b1")->setEnabled(false);
         },
         {"a", "a0", "a1", "b", "b0", "c", "c0", "c1"},
         {"a", "a0", "b", "b0", "c", "c0", "c1"}},
        {"add a child with a ticker",
         "b0",
         [](TestWorld& tw) { tw.scene().find("b")->createChild("b2")->addComponent<Ticker>(); },
         all,
         {"a", "a0", "a1", "b", "b0", "b1", "b2", "c", "c0", "c1"}},
        {"add a ticking child to an earlier object",
         "b0",
         [](TestWorld& tw) { tw.scene().find("a")->createChild("a2")->addComponent<Ticker>(); },
         all,
         {"a", "a0", "a1", "a2", "b", "b0", "b1", "c", "c0", "c1"}},
        {"turn off a later component's updates",
         "b0",
         [](TestWorld& tw) { ticker(tw, "c0")->setWantsUpdate(false); },
         {"a", "a0", "a1", "b", "b0", "b1", "c", "c1"},
         {"a", "a0", "a1", "b", "b0", "b1", "c", "c1"}},
        {"turn an earlier one's updates off and a later one's off and on again",
         "b0",
         [](TestWorld& tw) {
             ticker(tw, "a1")->setWantsUpdate(false);
             ticker(tw, "c1")->setWantsUpdate(false);
             ticker(tw, "c1")->setWantsUpdate(true);
         },
         {"a", "a0", "a1", "b", "b0", "b1", "c", "c0"},
         {"a", "a0", "b", "b0", "b1", "c", "c0", "c1"}},
        {"reorder siblings",
         "a",
         [](TestWorld& tw) { tw.scene().find("c")->setSiblingIndex(0); },
         {"a", "a0", "a1", "b", "b0", "b1"},
         {"c", "c0", "c1", "a", "a0", "a1", "b", "b0", "b1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        tw.load(threeRoots);
        tw.step();
        takeUpdates();
        ticker(tw, k.actor)->act = [&](Ticker&) { k.act(tw); };
        tw.step();
        EXPECT_EQ(takeUpdates(), k.frame);
        EXPECT_EQ(tw.world().updateList(), walked(tw.world()));
        tw.step();
        EXPECT_EQ(takeUpdates(), k.next);
    }
}

// A deactivated and reactivated subtree takes its old place, and reactivation inside a hook
// waits for the next frame even for components that already started.
TEST(UpdateList, ReactivationFindsItsPlace) {
    TestWorld tw;
    tw.load(threeRoots);
    tw.step();
    Object* b = tw.scene().find("b");
    b->setActive(false);
    tw.step();
    takeUpdates();
    ticker(tw, "a")->act = [b](Ticker&) { b->setActive(true); };
    tw.step();
    EXPECT_EQ(takeUpdates(), (Lines{"a", "a0", "a1", "c", "c0", "c1"}));
    tw.step();
    EXPECT_EQ(takeUpdates(), (Lines{"a", "a0", "a1", "b", "b0", "b1", "c", "c0", "c1"}));
}

// Kept objects stay listed across loads, after the new scene's own objects.
TEST(UpdateList, KeptObjectsStayListedAcrossLoads) {
    TestWorld tw;
    tw.load(threeRoots);
    tw.scene().find("b")->keepOnLoad();
    tw.step();
    EXPECT_EQ(takeUpdates(), (Lines{"a", "a0", "a1", "c", "c0", "c1", "b", "b0", "b1"}));
    tw.load([](Scene& s) { s.createObject("d")->addComponent<Ticker>(); });
    EXPECT_EQ(tw.world().updateList(), walked(tw.world()));
    tw.step();
    EXPECT_EQ(takeUpdates(), (Lines{"d", "b", "b0", "b1"}));
    // Keeping a child of a kept root changes nothing: it stays in its tree and keeps its place.
    tw.scene().find("b0")->keepOnLoad();
    tw.load([](Scene& s) { s.createObject("e")->addComponent<Ticker>(); });
    EXPECT_EQ(tw.world().updateList(), walked(tw.world()));
    tw.step();
    EXPECT_EQ(takeUpdates(), (Lines{"e", "b", "b0", "b1"}));
}

// Random changes of the tree, some from inside hooks: after every frame the list is what a
// walk of the whole tree gives.
TEST(UpdateList, RandomChangesMatchAWalkOfTheTree) {
    TestWorld tw;
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto anyObject = [&]() -> Object* {
        std::vector<Object*> all;
        tw.scene().forEach([&](Object& o) { all.push_back(&o); });
        return all.empty() ? nullptr : all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    };
    std::function<void()> change = [&] {
        Object* o = anyObject();
        if (!o) {
            tw.scene().createObject("r")->addComponent<Ticker>();
            return;
        }
        switch (pick(9)) {
            case 0:
                o->setActive(!o->activeSelf());
                break;
            case 1:
                if (auto* t = o->getComponent<Ticker>()) t->setEnabled(!t->enabled());
                break;
            case 2:
                if (pick(3) == 0) o->destroy();
                break;
            case 3:
                o->setParent(pick(4) == 0 ? nullptr : anyObject(), pick(3) - 1);
                break;
            case 4:
                o->setSiblingIndex(pick(4));
                break;
            case 5:
                o->createChild("n")->addComponent<Ticker>();
                break;
            case 6:
                tw.scene().instantiate(*o, pick(2) ? o->parent() : nullptr);
                break;
            case 7: {
                // A hook that changes the tree once from inside the update pass.
                auto* t = o->addComponent<Ticker>();
                t->act = [&change](Ticker&) { change(); };
                break;
            }
            case 8:
                if (pick(10) == 0) o->keepOnLoad();
                break;
        }
    };
    tw.load([](Scene& s) {
        threeRoots(s);
        s.find("a")->setActive(false);
    });
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = pick(4); i > 0; --i) change();
        if (frame % 100 == 99) tw.load(threeRoots);
        ASSERT_EQ(tw.world().updateList(), walked(tw.world())) << "before frame " << frame;
        tw.step();
        ASSERT_EQ(tw.world().updateList(), walked(tw.world())) << "after frame " << frame;
    }
    takeUpdates();
}
