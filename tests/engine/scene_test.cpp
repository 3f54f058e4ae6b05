/*
 * Builds small scenes in a test world and checks lookups, the order of component hooks,
 * destruction, copying, scene loads, the clocks and work posted from other threads. Probe
 * components append each hook they receive to a shared log, and tests compare the lines gathered
 * since the last time it was emptied. Loading runs the create, enable, resume and start hooks of
 * active objects before it returns, whereas objects activated or copied later get create and
 * enable inside the call and start in a following frame. Destroyed objects vanish from lookups at
 * once, though their memory stays until the frame ends.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/test_world.h"

using namespace engine;

namespace {

// Outlives each test, so a test that adds probes clears it first; otherwise lines from an earlier
// test could end up in its first comparison.
std::vector<std::string> g_log;

// Records every hook it receives as "<object>.<hook>".
struct Probe : ComponentOf<Probe> {
    int order = 0;
    // Extra work for one test to run inside the enable hook. It is called after the hook has been
    // logged, so hooks it sets off in other objects appear below this one's line.
    std::function<void(Probe&)> onEnableDo;
    void onCreate() override { g_log.push_back(name() + ".create"); }
    void onEnable() override {
        g_log.push_back(name() + ".enable");
        if (onEnableDo) onEnableDo(*this);
    }
    void onDisable() override { g_log.push_back(name() + ".disable"); }
    void onStart() override { g_log.push_back(name() + ".start"); }
    void onDestroy() override { g_log.push_back(name() + ".destroy"); }
    void onPause(bool p) override { g_log.push_back(name() + (p ? ".pause" : ".resume")); }
    void onUpdate() override { g_log.push_back(name() + ".update"); }
    // Lower values start first: -10 goes ahead of the default 0. Updates do not follow this
    // number.
    int startOrder() const override { return order; }
};

struct Greeter : ComponentOf<Greeter> {
    int greeted = 0;
    // The result tells the sender whether the message was handled, so an unknown one must return
    // false and leave the count alone.
    bool onMessage(std::string_view msg) override {
        if (msg != "AdjustSize") return false;
        ++greeted;
        return true;
    }
};

// Has no hooks and handles no message, which makes it a neutral thing to search for, remove or
// pass over.
struct Silent : ComponentOf<Silent> {};

// A component pointing at a child of its own object: copies must point at their own child.
struct Holder : ComponentOf<Holder> {
    Handle<Object> target;
    // Without this, the handle in a copy would go on pointing at the template's child.
    void remapReferences(const CloneMap& m) override { m.remap(target); }
};

// First one wins: a later copy destroys itself at creation.
struct Single : ComponentOf<Single> {
    // Static, so it outlasts any one world; the test that uses it resets it before and after.
    static inline Handle<Single> instance;
    void onCreate() override {
        // Only the winner is kept across loads. A duplicate fails the claim and must not reach
        // keepOnLoad.
        if (claimInstance(instance, this)) object()->keepOnLoad();
    }
    // A duplicate gets this hook too. Passing this lets the release tell the two apart, so the end
    // of a duplicate does not empty the handle of the first one.
    void onDestroy() override { releaseInstance(instance, this); }
};

// Returns the lines logged since the last call and empties the log, so each comparison covers one
// step of a test. The clear is needed because a moved-from vector is not guaranteed to be empty.
std::vector<std::string> take() {
    auto out = std::move(g_log);
    g_log.clear();
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(SceneQueries, FindChildrenPathsAndComponents) {
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* a = s.createObject("A");
        Object* b = a->createChild("B");
        Object* c = b->createChild("C");
        c->addComponent<Silent>();
        Object* hidden = a->createChild("Hidden");
        hidden->setActive(false);
        hidden->addComponent<Silent>();
        hidden->createChild("Below");
        b->addComponent<Greeter>();
    });
    Scene& s = tw.scene();
    Object* a = s.find("A");
    ASSERT_NE(a, nullptr);
    // The scene searches the whole tree for a bare name, while an object follows a path of child
    // names from itself.
    EXPECT_EQ(s.find("C"), a->find("B/C"));
    EXPECT_EQ(s.find("Hidden"), nullptr) << "only active objects are found by name";
    EXPECT_NE(a->findChild("Hidden"), nullptr) << "children by name include inactive ones";
    EXPECT_NE(a->find("Hidden/Below"), nullptr);
    EXPECT_EQ(a->find("B/Nope"), nullptr);
    EXPECT_EQ(a->child(1)->name(), "Hidden");
    // An index past the end gives null, so callers can probe without checking the count.
    EXPECT_EQ(a->child(7), nullptr);
    EXPECT_EQ(s.findComponents<Silent>().size(), 1u);
    // Passing true also counts components on inactive objects: the one on C plus the one on
    // Hidden.
    EXPECT_EQ(s.findComponents<Silent>(true).size(), 2u);
    Object* c = a->find("B/C");
    EXPECT_EQ(c->getComponentInParent<Greeter>(), a->find("B")->getComponent<Greeter>());
    EXPECT_EQ(c->getComponentInParent<Probe>(), nullptr);
}

// A held lookup looks again after any change to the object's components, also one that leaves
// their number as it was.
TEST(SceneQueries, HeldComponentLookupsFollowEveryChange) {
    TestWorld tw;
    tw.load([](Scene& s) { s.createObject("O")->addComponent<Silent>(); });
    Object* o = tw.scene().find("O");
    CachedComponent<Greeter> held;
    // A miss may be remembered as well, and the Greeter added below must still be found.
    EXPECT_EQ(held.get(*o), nullptr);
    o->removeComponent(o->getComponent<Silent>());
    Greeter* g = o->addComponent<Greeter>();
    tw.step();  // the removed one is freed: the count is one again
    ASSERT_EQ(o->components().size(), 1u);
    // The object had one component at the first lookup and has one again now, so comparing counts
    // would wrongly repeat the earlier null.
    EXPECT_EQ(held.get(*o), g);
    o->removeComponent(g);
    // No frame has run since the removal, so the component may still be in memory; the lookup must
    // not rely on it having been freed.
    EXPECT_EQ(held.get(*o), nullptr) << "a removed one is not handed out";
    Object* other = tw.scene().createObject("Other");
    Greeter* theirs = other->addComponent<Greeter>();
    EXPECT_EQ(held.get(*other), theirs) << "another object is looked at afresh";
}

// Lookups by name are remembered between changes: each change to what a lookup would see shows
// in the next one.
TEST(SceneQueries, FindByNameFollowsEveryChange) {
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* a = s.createObject("A");
        Object* first = a->createChild("Twin");
        first->setActive(false);
        a->createChild("Twin")->createChild("Inner");
    });
    Scene& s = tw.scene();
    Object* a = s.find("A");
    Object* first = a->child(0);
    Object* second = a->child(1);
    EXPECT_EQ(s.find("Twin"), second) << "the first active one";
    first->setActive(true);
    // Both twins are active now, so tree order decides and the earlier sibling wins.
    EXPECT_EQ(s.find("Twin"), first) << "activation shows without any structure change";
    a->setActive(false);
    EXPECT_EQ(s.find("Inner"), nullptr) << "an inactive ancestor hides it";
    a->setActive(true);
    first->setName("Renamed");
    EXPECT_EQ(s.find("Twin"), second);
    EXPECT_EQ(s.find("Renamed"), first);
    // Puts second ahead of first, so that once both are named Twin again the answer differs from
    // the one given before the move.
    second->setSiblingIndex(0);
    first->setName("Twin");
    EXPECT_EQ(s.find("Twin"), second) << "tree order after a move";
    second->destroy();
    EXPECT_EQ(s.find("Twin"), first) << "a destroyed object leaves at once";
    // Inner is a child of second and leaves the lookups together with it.
    EXPECT_EQ(s.find("Inner"), nullptr);
    a->createChild("Inner");
    EXPECT_NE(s.find("Inner"), nullptr) << "a new object is found";
}

TEST(SceneQueries, MessagesReachOnlyComponentsWithTheOperation) {
    TestWorld tw;
    Greeter* g = nullptr;
    tw.load([&](Scene& s) {
        Object* o = s.createObject("O");
        o->addComponent<Silent>();
        g = o->addComponent<Greeter>();
    });
    Object* o = tw.scene().find("O");
    // Silent comes first and does not handle the message, which must not keep it from reaching
    // Greeter.
    EXPECT_TRUE(o->sendMessage("AdjustSize"));
    EXPECT_FALSE(o->sendMessage("Unknown"));
    EXPECT_EQ(g->greeted, 1);
}

TEST(Lifecycle, LoadOrderAndStartOrder) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* a = s.createObject("a");
        a->addComponent<Probe>();
        Object* b = a->createChild("b");
        b->addComponent<Probe>()->order = -10;  // starts first
        Object* off = s.createObject("off");
        off->setActive(false);
        off->addComponent<Probe>();
    });
    // Hooks come in phases across the whole scene: every create, then every enable, then every
    // resume, then the starts. Only the starts are sorted, so b with -10 precedes a with 0. The
    // inactive object logs nothing.
    EXPECT_EQ(take(), (Lines{"a.create", "b.create", "a.enable", "b.enable", "a.resume", "b.resume",
                             "b.start", "a.start"}));
    tw.step();
    // Updates follow tree order, so a is first again although b started first.
    EXPECT_EQ(take(), (Lines{"a.update", "b.update"}));
    // The inactive object gets its hooks on first activation, its start before its first update.
    Object* off = tw.scene().findComponents<Probe>(true).back()->object();
    off->setActive(true);
    EXPECT_EQ(take(), (Lines{"off.create", "off.enable"}));
    tw.step();
    // Pending starts run before any update of the frame, which is why off.start precedes a.update
    // even though off updates last.
    EXPECT_EQ(take(), (Lines{"off.start", "a.update", "b.update", "off.update"}));
}

TEST(Lifecycle, EnableHooksOnlyOnRealChangesAndReentrantActivation) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* p = s.createObject("p");
        Object* c = p->createChild("c");
        c->addComponent<Probe>();
        Object* other = s.createObject("other");
        other->setActive(false);
        other->addComponent<Probe>();
    });
    take();
    Object* p = tw.scene().find("p");
    Object* c = p->findChild("c");
    c->setActive(true);  // already active: nothing
    // The flag of c itself stays true; hiding its parent is enough to disable it.
    p->setActive(false);
    EXPECT_EQ(take(), (Lines{"c.disable"}));
    c->setActive(false);  // hidden either way: nothing
    // Now the parent is active but the flag of c is false, so c remains hidden and gets no enable
    // hook.
    p->setActive(true);
    EXPECT_TRUE(take().empty());
    // An enable hook may activate another object.
    Object* other = tw.scene().findComponents<Probe>(true).back()->object();
    c->getComponent<Probe>()->onEnableDo = [other](Probe&) { other->setActive(true); };
    c->setActive(true);
    // There is no second c.create: create runs once per component, enable at each return to
    // active. The hooks of other run nested, before setActive on c returns.
    EXPECT_EQ(take(), (Lines{"c.enable", "other.create", "other.enable"}));
}

TEST(Lifecycle, DestroyLeavesAtOnceAndHandlesEmpty) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* slot = s.createObject("slot");
        slot->createChild("first")->addComponent<Probe>();
        slot->createChild("second");
    });
    take();
    Object* slot = tw.scene().find("slot");
    Object* first = slot->child(0);
    Handle<Object> h(first);
    Handle<Probe> hp(first->getComponent<Probe>());
    first->destroy();
    EXPECT_EQ(slot->child(0)->name(), "second") << "the next sibling takes the index at once";
    EXPECT_EQ(slot->childCount(), 1u);
    // Handles empty on destroy itself, before any frame has run, so a holder sees the loss in the
    // same hook or call.
    EXPECT_FALSE(h);
    EXPECT_FALSE(hp);
    EXPECT_EQ(tw.scene().find("first"), nullptr);
    EXPECT_EQ(take(), (Lines{"first.disable", "first.destroy"}));
    tw.step();
    EXPECT_TRUE(take().empty()) << "no further hooks after destroy";
}

TEST(Lifecycle, DestroyingOneselfInsideAHookIsSafe) {
    TestWorld tw;
    struct SelfDestruct : ComponentOf<SelfDestruct> {
        void onUpdate() override {
            object()->destroy();
            // The second call hits an object already marked destroyed and must change nothing. The
            // component itself is still in memory, since freeing waits for the end of the frame.
            object()->destroy();
        }
    };
    tw.load([](Scene& s) { s.createObject("x")->addComponent<SelfDestruct>(); });
    tw.step(3);
    EXPECT_EQ(tw.scene().roots().size(), 0u);
}

TEST(Instantiate, CopyRunsHooksInsideTheCallAndRemapsReferences) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* tmpl = s.createObject("tmpl");
        tmpl->addComponent<Probe>();
        Object* pic = tmpl->createChild("pic");
        tmpl->addComponent<Holder>()->target = pic;
        s.createObject("parent");
        Object* off = s.createObject("offTmpl");
        off->setActive(false);
        off->addComponent<Probe>();
    });
    take();
    Scene& s = tw.scene();
    Object* parent = s.find("parent");
    Object* copy = s.instantiate(*s.find("tmpl"), parent);
    // The copy keeps the template's name, so its lines read tmpl as well. Start is absent because
    // it waits for the next frame.
    EXPECT_EQ(take(), (Lines{"tmpl.create", "tmpl.enable"}));
    EXPECT_EQ(copy->parent(), parent);
    // The template's handle pointed at its own pic; the copy's must point at the pic that was
    // cloned along with it.
    EXPECT_EQ(copy->getComponent<Holder>()->target.get(), copy->findChild("pic"));
    // An inactive template copies inactive and without hooks.
    Object* offCopy = s.instantiate(*s.findComponents<Probe>(true).back()->object(), parent);
    EXPECT_FALSE(offCopy->activeSelf());
    EXPECT_TRUE(take().empty());
    tw.step();
    // One start but two updates: the original had already started during the load, so only the
    // copy still had to.
    EXPECT_EQ(take(), (Lines{"tmpl.start", "tmpl.update", "tmpl.update"}))
        << "the copy starts before its first update";
}

TEST(Lifecycle, ReloadKeepsSurvivorsAndDuplicateSingletonDestroysItself) {
    TestWorld tw;
    Single::instance.reset();
    auto build = [](Scene& s) {
        s.createObject("hub")->addComponent<Single>();
        s.createObject("level");
    };
    // Registered under a name so that the same builder runs again on reload and creates a second
    // hub beside the kept one.
    tw.world().registerScene("Game", build);
    ASSERT_TRUE(tw.world().loadScene("Game"));
    Single* first = Single::instance.get();
    ASSERT_NE(first, nullptr);
    Handle<Object> level(tw.scene().find("level"));
    // Reloads the current scene. The first hub survives as a kept root, and the new one fails its
    // claim and destroys itself.
    ASSERT_TRUE(tw.world().loadScene(tw.world().activeSceneName()));
    tw.step();
    EXPECT_EQ(Single::instance.get(), first) << "first one wins";
    EXPECT_FALSE(level) << "the old scene's objects go";
    EXPECT_NE(tw.scene().find("level"), nullptr);
    EXPECT_EQ(tw.scene().findComponents<Single>().size(), 1u);
    // An unknown name is reported by the return value and by an error naming the scene; nothing is
    // thrown.
    EXPECT_FALSE(tw.world().loadScene("Nope"));
    EXPECT_TRUE(Console::saw(LogLevel::Error, "Nope"));
    Single::instance.reset();
}

TEST(Lifecycle, PauseAndResumeReports) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) { s.createObject("a")->addComponent<Probe>(); });
    // Drops the resume line that the load itself logs, which would otherwise be mistaken for the
    // one below.
    take();
    tw.pause();
    tw.resume();
    EXPECT_EQ(take(), (Lines{"a.pause", "a.resume"}));
}

TEST(Lifecycle, TimeScaleAndLevelTime) {
    TestWorld tw;
    tw.load([](Scene& s) { s.createObject("a"); });
    tw.step(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    Time::setTimeScale(0);
    tw.step(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    Time::setTimeScale(2);
    tw.step(30);
    // 30 frames at scale 2 are half a real second but one game second, added to the 1.0 from
    // before the standstill.
    EXPECT_NEAR(Time::time(), 2.0, 1e-4);
    tw.load([](Scene& s) { s.createObject("b"); });
    tw.step(30);
    // The load restarts only this clock, and the time scale of 2 stays: 30 frames give 1.0 again.
    // The frame count runs on, 60 + 60 + 30 + 30 = 180.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0, 1e-4);
    EXPECT_EQ(Time::frameCount(), 180);
}

TEST(Lifecycle, LoadingASceneFromAnUpdateHookIsSafe) {
    TestWorld tw;
    struct Reloader : ComponentOf<Reloader> {
        int after = 0;
        void onUpdate() override {
            // The new scene is built while the old one is still being updated, so the update loop
            // has to cope with its objects going away under it.
            world().loadScene("next", [](Scene& s) { s.createObject("fresh"); });
            ++after;  // this object is destroyed but not freed until the frame ends
        }
    };
    g_log.clear();
    tw.load([](Scene& s) {
        s.createObject("reloader")->addComponent<Reloader>();
        s.createObject("later")->addComponent<Probe>();
    });
    take();
    tw.step(2);
    EXPECT_NE(tw.scene().find("fresh"), nullptr);
    EXPECT_EQ(tw.scene().find("reloader"), nullptr);
    // The object later was due for an update in the very frame in which the load destroyed it. It
    // gets its closing hooks and is skipped from then on.
    EXPECT_EQ(take(), (Lines{"later.disable", "later.destroy"})) << "no update after destroy";
}

TEST(Lifecycle, ReloadKeepsPendingStartsOfKeptObjects) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* kept = s.createObject("kept");
        Object* overlay = kept->createChild("overlay");
        overlay->setActive(false);
        overlay->addComponent<Probe>();
    });
    Object* kept = tw.scene().find("kept");
    kept->keepOnLoad();
    tw.step();
    take();
    kept->findChild("overlay")->setActive(true);  // queued to start before its first update
    // Loads while the start of overlay is still queued. Emptying the whole queue along with the
    // old scene would lose it, and overlay would update without ever having started.
    tw.load([](Scene& s) { s.createObject("other"); });
    tw.step();
    EXPECT_EQ(take(),
              (Lines{"overlay.create", "overlay.enable", "overlay.start", "overlay.update"}));
}

TEST(Lifecycle, KeepingAChildMovesItToTheRootUnlessItsRootIsKept) {
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* hub = s.createObject("hub");
        hub->keepOnLoad();
        hub->createChild("canvas")->createChild("banner");
        s.createObject("plain")->createChild("child");
    });
    Object* hub = tw.scene().find("hub");
    Object* canvas = hub->findChild("canvas");
    // The hub above is already kept, so neither call has to detach anything and hub remains the
    // only kept root.
    canvas->findChild("banner")->keepOnLoad();
    canvas->keepOnLoad();
    EXPECT_EQ(canvas->parent(), hub) << "it stays in the kept tree";
    EXPECT_EQ(tw.scene().keptRoots().size(), 1u);

    Object* child = tw.scene().find("plain")->findChild("child");
    child->keepOnLoad();
    // The root plain is not kept, so child must leave it; staying there, it would be destroyed
    // with plain at the next load.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(child->keptOnLoad());

    tw.load([](Scene& s) { s.createObject("next"); });
    ASSERT_NE(tw.scene().find("hub"), nullptr);
    EXPECT_NE(tw.scene().find("hub")->findChild("canvas")->findChild("banner"), nullptr);
    EXPECT_NE(tw.scene().find("child"), nullptr);
    EXPECT_EQ(tw.scene().find("plain"), nullptr);
}

TEST(Lifecycle, ObjectsKeptWhileBuildingGetTheirHooks) {
    g_log.clear();
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* hub = s.createObject("hub");
        hub->addComponent<Probe>();
        hub->keepOnLoad();
    });
    // Being kept before the build has finished neither skips a hook nor runs one twice.
    EXPECT_EQ(take(), (Lines{"hub.create", "hub.enable", "hub.resume", "hub.start"}));
}

TEST(Lifecycle, ABuilderThatThrowsLeavesTheSceneUsable) {
    g_log.clear();
    TestWorld tw;
    EXPECT_THROW(tw.load([](Scene& s) {
        s.createObject("half");
        throw std::runtime_error("bad content");
    }),
                 std::runtime_error);
    // Created after the failed build, this object must get its hooks inside the call as usual, not
    // wait for a build that will never finish.
    tw.scene().createObject("after")->addComponent<Probe>();
    EXPECT_EQ(take(), (Lines{"after.create", "after.enable"}));
}

TEST(Frame, PostedWorkRunsOnTheMainThreadInTheNextFrameInOrder) {
    TestWorld tw;
    tw.load([](engine::Scene&) {});
    std::vector<int> seen;
    std::thread worker([&] {
        tw.world().post([&] { seen.push_back(1); });
        tw.world().post([&] {
            seen.push_back(2);
            // Posted while the batch runs: waits for the frame after.
            tw.world().post([&] { seen.push_back(3); });
        });
    });
    // Joining first means all the posts have happened before the checks, and the vector needs no
    // lock because the posted work runs inside step on this thread.
    worker.join();
    EXPECT_TRUE(seen.empty()) << "never inside the call that posted";
    tw.step();
    // Only what was queued when the frame took its batch runs. Draining until empty would let work
    // that posts itself again hold up the frame forever.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    tw.step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
