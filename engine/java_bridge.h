#pragma once
// Stand-in for the bridge to platform Java classes. Class names map to registered C++
// implementations; callers get references to classes and objects, read static fields, construct
// objects, call methods with Java int, boolean, double and string arguments, and release their
// references. Every failure comes back as a value carrying the text the Java side would throw.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class World;
class JavaBridge;

// A reference handed out by the bridge, to a class or an object. Empty is Java's null.
struct JavaRef {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const JavaRef&) const = default;
};

// Java values: null, int, boolean, double, String, or an object reference.
using JavaValue = std::variant<std::monostate, std::int32_t, bool, double, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

// "int", "boolean", "double", "String", "Object" or "null".
const char* javaTypeName(const JavaValue& v);
// "(String, int)" for the arguments' types.
std::string javaSignature(const JavaArgs& args);

struct JavaResult {
    JavaValue value;
    std::string error;  // the thrown text; empty on success
    bool ok() const { return error.empty(); }
    static JavaResult fail(std::string text) { return {{}, std::move(text)}; }
};

// An object living on the Java side, implemented in C++.
class JavaObject {
  public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;
    const std::string& className() const { return className_; }
    // A method by name; the default has none.
    virtual JavaResult call(JavaBridge& bridge, std::string_view method, const JavaArgs& args);
    // The text thrown for a method this object does not have with these arguments.
    JavaResult noSuchMethod(std::string_view method, const JavaArgs& args) const;

  private:
    std::string className_;
};

// A static field's value; objects are handed out as new references when read.
using JavaField = std::variant<std::monostate, std::int32_t, bool, double, std::string,
                               std::shared_ptr<JavaObject>>;

struct JavaClass {
    // Builds an instance from constructor arguments, or says why not. Empty: no constructor.
    using Made = std::variant<std::shared_ptr<JavaObject>, std::string>;
    std::function<Made(JavaBridge&, const JavaArgs&)> construct;
    std::map<std::string, JavaField, std::less<>> staticFields;
};

class JavaBridge {
  public:
    explicit JavaBridge(World& world);
    // The current world's bridge.
    static JavaBridge& current();

    // The engine's player class and its static field holding the running activity.
    static constexpr const char* kPlayerClass = "org.corvantis.engine.GamePlayer";
    static constexpr const char* kActivityField = "currentActivity";
    static constexpr const char* kActivityClass = "org.corvantis.engine.GameActivity";

    // ---- the registry ----
    void registerClass(std::string name, JavaClass cls);
    void unregisterClass(std::string_view name);
    bool hasClass(std::string_view name) const;

    // ---- calls ----
    // A reference to the class by its name.
    JavaResult findClass(std::string_view name);
    // A static field of a class reference; an object field gives a new reference.
    JavaResult getStatic(JavaRef cls, std::string_view field);
    // A new object of the named class; gives its reference.
    JavaResult construct(std::string_view className, const JavaArgs& args);
    // A method of an object reference.
    JavaResult call(JavaRef object, std::string_view method, const JavaArgs& args);
    // Releasing an empty or already released reference does nothing.
    void release(JavaRef ref);

    // The object behind a reference (null for a class, an empty or a released reference), for
    // implementations that take objects as arguments.
    std::shared_ptr<JavaObject> object(JavaRef ref) const;
    // References handed out and not yet released.
    size_t liveRefs() const { return refs_.size(); }

  private:
    struct Target {
        std::string className;               // for a class reference
        std::shared_ptr<JavaObject> object;  // for an object reference
    };
    JavaRef add(Target target);
    std::map<std::string, JavaClass, std::less<>> classes_;
    std::unordered_map<std::uint32_t, Target> refs_;
    std::uint32_t nextRef_ = 1;
};

}  // namespace engine
