/*
 * Keeps a registry of named classes and a table of numbered references, and answers field reads,
 * constructions and calls through them. Successful class lookups, object field reads and
 * constructions each add an entry to refs_, which shares ownership of its object until release()
 * erases it. An entry without an object stands for a class, one with an object for an instance.
 * Failures found here come back as result text that starts with a Java exception name.
 */
#include "engine/java_bridge.h"

#include "engine/world.h"

namespace engine {

const char* javaTypeName(const JavaValue& v) {
    // The cases follow the order of the alternatives in JavaValue, so reordering that variant
    // means changing this switch too.
    switch (v.index()) {
        case 1:
            return "int";
        case 2:
            return "boolean";
        case 3:
            return "double";
        case 4:
            return "String";
        case 5:
            return "Object";
        default:
            return "null";
    }
}

std::string javaSignature(const JavaArgs& args) {
    // A string, an int and a null give "(String, int, null)"; no arguments give "()".
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += javaTypeName(args[i]);
    }
    return out + ")";
}

JavaResult JavaObject::call(JavaBridge&, std::string_view method, const JavaArgs& args) {
    return noSuchMethod(method, args);
}

JavaResult JavaObject::noSuchMethod(std::string_view method, const JavaArgs& args) const {
    return JavaResult::fail("java.lang.NoSuchMethodError: no method " + std::string(method) +
                            javaSignature(args) + " in class " + className_);
}

JavaBridge::JavaBridge(World&) {
    // The player class is always there; its activity is the one object every library gets.
    JavaClass player;
    // Reads of this field share one activity object, each through its own reference. It is a plain
    // JavaObject, so every method call on it fails with NoSuchMethodError.
    player.staticFields[kActivityField] = std::make_shared<JavaObject>(kActivityClass);
    registerClass(kPlayerClass, std::move(player));
}

JavaBridge& JavaBridge::current() {
    return World::current().service<JavaBridge>();
}

void JavaBridge::registerClass(std::string name, JavaClass cls) {
    // An existing name is replaced whole, static fields included. Class references store the name,
    // so those already handed out see the new class.
    classes_[std::move(name)] = std::move(cls);
}

void JavaBridge::unregisterClass(std::string_view name) {
    auto it = classes_.find(name);
    // Objects already built stay usable, because refs_ owns them apart from the registry.
    if (it != classes_.end()) classes_.erase(it);
}

bool JavaBridge::hasClass(std::string_view name) const {
    return classes_.find(name) != classes_.end();
}

JavaRef JavaBridge::add(Target target) {
    // Ids count upward and a released one is not handed out again before the counter wraps, so a
    // stale reference finds nothing rather than a newer object.
    JavaRef ref{nextRef_++};
    if (nextRef_ == 0) nextRef_ = 1;  // 0 stays null after wrapping
    refs_[ref.id] = std::move(target);
    return ref;
}

JavaResult JavaBridge::findClass(std::string_view name) {
    if (!hasClass(name))
        return JavaResult::fail("java.lang.ClassNotFoundException: " + std::string(name));
    return {add({std::string(name), nullptr}), {}};
}

JavaResult JavaBridge::getStatic(JavaRef cls, std::string_view field) {
    auto ref = refs_.find(cls.id);
    // Null, released and object references all end here; only a class entry has no object.
    if (!cls || ref == refs_.end() || ref->second.object)
        return JavaResult::fail("java.lang.NullPointerException: no class reference");
    // Looked up by name on each read, since the class may have been dropped after findClass.
    auto it = classes_.find(ref->second.className);
    if (it == classes_.end())
        return JavaResult::fail("java.lang.NoClassDefFoundError: " + ref->second.className);
    auto f = it->second.staticFields.find(field);
    if (f == it->second.staticFields.end())
        return JavaResult::fail("java.lang.NoSuchFieldError: " + std::string(field) + " in class " +
                                ref->second.className);
    return std::visit(
        [&](const auto& v) -> JavaResult {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::shared_ptr<JavaObject>>) {
                // A null object field is a success holding Java's null, and adds no reference.
                if (!v) return {};
                // Each read adds an entry the caller must release: reading the field twice raises
                // liveRefs() by two.
                return {add({{}, v}), {}};
            } else {
                return {JavaValue(v), {}};
            }
        },
        f->second);
}

JavaResult JavaBridge::construct(std::string_view className, const JavaArgs& args) {
    auto it = classes_.find(className);
    if (it == classes_.end())
        return JavaResult::fail("java.lang.ClassNotFoundException: " + std::string(className));
    if (!it->second.construct)
        return JavaResult::fail("java.lang.NoSuchMethodError: no constructor" +
                                javaSignature(args) + " in class " + std::string(className));
    // Copied: a constructor may register or drop classes.
    auto make = it->second.construct;
    JavaClass::Made made = make(*this, args);
    // The string alternative is the constructor's own refusal and is passed on unchanged.
    if (auto* why = std::get_if<std::string>(&made)) return JavaResult::fail(*why);
    auto object = std::get<std::shared_ptr<JavaObject>>(made);
    // A constructor that gave neither an object nor a reason must not yield a reference, as an
    // entry with a null object would pass for a class.
    if (!object)
        return JavaResult::fail("java.lang.InstantiationException: " + std::string(className));
    return {add({{}, std::move(object)}), {}};
}

JavaResult JavaBridge::call(JavaRef ref, std::string_view method, const JavaArgs& args) {
    // object() also gives null for a class reference, so calling a method on a class fails with
    // the same text.
    std::shared_ptr<JavaObject> target = object(ref);
    if (!target)
        return JavaResult::fail("java.lang.NullPointerException: " + std::string(method) +
                                " on a null or released reference");
    // Held for the call: the method may release the reference it was called through.
    return target->call(*this, method, args);
}

void JavaBridge::release(JavaRef ref) {
    // Drops only this reference's share; the object lives on while a static field, another
    // reference or a running call holds it.
    refs_.erase(ref.id);
}

std::shared_ptr<JavaObject> JavaBridge::object(JavaRef ref) const {
    auto it = refs_.find(ref.id);
    return it == refs_.end() ? nullptr : it->second.object;
}

}  // namespace engine
