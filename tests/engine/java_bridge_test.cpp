#include <gtest/gtest.h>

#include "engine/java_bridge.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A class whose objects add their int arguments, and count themselves.
struct Adder : JavaObject {
    explicit Adder(int* live) : JavaObject("test.Adder"), live(live) { ++*live; }
    ~Adder() override { --*live; }
    JavaResult call(JavaBridge&, std::string_view method, const JavaArgs& args) override {
        if (method == "add" && args.size() == 2 && std::holds_alternative<std::int32_t>(args[0]) &&
            std::holds_alternative<std::int32_t>(args[1]))
            return {std::get<std::int32_t>(args[0]) + std::get<std::int32_t>(args[1]), {}};
        return noSuchMethod(method, args);
    }
    int* live;
};

}  // namespace

TEST(JavaBridge, PlayerClassHandsOutTheActivityAndReferencesAreReleased) {
    TestWorld tw;
    JavaBridge& bridge = JavaBridge::current();
    JavaResult player = bridge.findClass(JavaBridge::kPlayerClass);
    ASSERT_TRUE(player.ok()) << player.error;
    JavaResult activity = bridge.getStatic(std::get<JavaRef>(player.value), "currentActivity");
    ASSERT_TRUE(activity.ok()) << activity.error;
    auto object = bridge.object(std::get<JavaRef>(activity.value));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->className(), JavaBridge::kActivityClass);
    EXPECT_EQ(bridge.liveRefs(), 2u);

    bridge.release(std::get<JavaRef>(activity.value));
    bridge.release(std::get<JavaRef>(player.value));
    bridge.release(std::get<JavaRef>(player.value));  // twice is harmless
    EXPECT_EQ(bridge.liveRefs(), 0u);
}

TEST(JavaBridge, ConstructsCallsAndFreesObjectsOnRelease) {
    TestWorld tw;
    JavaBridge& bridge = JavaBridge::current();
    int live = 0;
    JavaClass adder;
    adder.construct = [&live](JavaBridge&, const JavaArgs&) -> JavaClass::Made {
        return std::make_shared<Adder>(&live);
    };
    bridge.registerClass("test.Adder", adder);

    JavaResult made = bridge.construct("test.Adder", {});
    ASSERT_TRUE(made.ok()) << made.error;
    const JavaRef ref = std::get<JavaRef>(made.value);
    EXPECT_EQ(live, 1);
    JavaResult sum = bridge.call(ref, "add", {std::int32_t{2}, std::int32_t{40}});
    ASSERT_TRUE(sum.ok()) << sum.error;
    EXPECT_EQ(std::get<std::int32_t>(sum.value), 42);

    bridge.release(ref);
    EXPECT_EQ(live, 0);
}

TEST(JavaBridge, EveryFailureComesBackAsAValueWithItsText) {
    TestWorld tw;
    JavaBridge& bridge = JavaBridge::current();
    int live = 0;
    JavaClass adder;
    adder.construct = [&live](JavaBridge&, const JavaArgs&) -> JavaClass::Made {
        return std::make_shared<Adder>(&live);
    };
    bridge.registerClass("test.Adder", adder);
    bridge.registerClass("test.NoConstructor", {});
    const JavaRef obj = std::get<JavaRef>(bridge.construct("test.Adder", {}).value);
    const JavaRef player = std::get<JavaRef>(bridge.findClass(JavaBridge::kPlayerClass).value);

    struct Case {
        const char* what;
        JavaResult result;
        const char* text;
    };
    const Case cases[] = {
        {"unknown class", bridge.findClass("test.Missing"),
         "java.lang.ClassNotFoundException: test.Missing"},
        {"construct unknown", bridge.construct("test.Missing", {}),
         "java.lang.ClassNotFoundException: test.Missing"},
        {"no constructor", bridge.construct("test.NoConstructor", {std::int32_t{1}}),
         "java.lang.NoSuchMethodError: no constructor(int) in class test.NoConstructor"},
        {"unknown field", bridge.getStatic(player, "nothing"),
         "java.lang.NoSuchFieldError: nothing in class org.corvantis.engine.GamePlayer"},
        {"static of an object", bridge.getStatic(obj, "x"),
         "java.lang.NullPointerException: no class reference"},
        {"wrong argument types", bridge.call(obj, "add", {std::string("2"), true}),
         "java.lang.NoSuchMethodError: no method add(String, boolean) in class test.Adder"},
        {"call on a class", bridge.call(player, "add", {}),
         "java.lang.NullPointerException: add on a null or released reference"},
        {"call on null", bridge.call({}, "add", {}),
         "java.lang.NullPointerException: add on a null or released reference"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok()) << c.what;
        EXPECT_EQ(c.result.error, c.text) << c.what;
    }
    bridge.release(obj);
    JavaResult released = bridge.call(obj, "add", {std::int32_t{1}, std::int32_t{1}});
    EXPECT_EQ(released.error,
              "java.lang.NullPointerException: add on a null or released reference");
}
