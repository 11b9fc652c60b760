// The class registry: each component class (script or built-in) declares once, by its
// game name, how it is made, which fields a scene file may set and which operations
// buttons and tools may call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/pixel_rect.h"
#include "engine/ref.h"

namespace eng {

class Object;
class Transform;

// A plain value for operations and tools.
using Value = std::variant<std::monostate, bool, int, float, std::string>;
std::string valueToString(const Value& v);

// A scene-file binding of a widget event to an operation of a component.
struct Binding {
    Ref<Object> target;
    std::string className;
    std::string operation;
    Value argument;
};
using Bindings = std::vector<Binding>;

enum class FieldKind {
    Bool, Int, Float, Text, OptText, Vec2, Vec3, Color, Quat,
    ObjectRef, ComponentRef,       // Ref<Object>, Ref<Transform> / Ref<AnyComponent>
    BoolArray, IntArray, FloatArray, TextArray, Vec3Array, PixelRectArray,
    ObjectRefArray, ComponentRefArray,
    Mesh,                          // MeshDesc
    Bindings,                      // widget event bindings
    SharedFlag,                    // std::string: the "Class.value" key of a bool class-wide value
};
const char* fieldKindName(FieldKind k);

// How the loader and copier reach a reference field without knowing its C++ type.
struct RefAccess {
    // The target class name (e.g. "Object", "Transform", "AudioSource").
    std::function<std::string()> targetClass;
    std::function<size_t(Component*)> size;                  // arrays: length; scalars: 1
    std::function<void(Component*, size_t)> resize;          // arrays only
    std::function<Object*(Component*, size_t)> getObject;    // unchecked pointer
    // Sets entry i from an object (component refs take that object's component of the
    // target class); false when the object has no such component.
    std::function<bool(Component*, size_t, Object*)> set;
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void*(Component*)> address;
    std::shared_ptr<RefAccess> ref;   // reference kinds only
};

enum class ArgKind { None, Bool, Int, Float, Text };

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component*, const Value&)> invoke;
    // The key and gamepad control that stand for the operation (None / Count: none): a
    // button bound to it looks pressed while one of them is held.
    Key key = Key::None;
    PadButton pad = PadButton::Count;
};

struct ClassInfo {
    std::string name;
    std::string baseName;   // registered base class, "" for none
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    bool steps = false;    // overrides onStep
    bool frames = false;   // overrides onFrame
    bool watchesVisibility = false;   // overrides onVisible or onInvisible
    bool builtIn = false;  // host component rather than a game script

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    bool isA(std::string_view className) const;
};

const ClassInfo* findClass(std::string_view name);
const ClassInfo* findClass(std::type_index type);
std::vector<const ClassInfo*> allClasses();
void addClass(std::unique_ptr<ClassInfo> info);
// Registers the host's core classes (Transform, MeshRenderer, Camera, AudioSource,
// Animator, the UI widgets); idempotent. Every World calls it.
void registerCoreClasses();

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M>
    ClassBuilder& field(const char* name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.address = [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); };
        using T = M;
        if constexpr (std::is_same_v<T, bool>) f.kind = FieldKind::Bool;
        else if constexpr (std::is_same_v<T, int>) f.kind = FieldKind::Int;
        else if constexpr (std::is_same_v<T, float>) f.kind = FieldKind::Float;
        else if constexpr (std::is_same_v<T, std::string>) f.kind = FieldKind::Text;
        else if constexpr (std::is_same_v<T, std::optional<std::string>>) f.kind = FieldKind::OptText;
        else if constexpr (std::is_same_v<T, Vec2>) f.kind = FieldKind::Vec2;
        else if constexpr (std::is_same_v<T, Vec3>) f.kind = FieldKind::Vec3;
        else if constexpr (std::is_same_v<T, Color>) f.kind = FieldKind::Color;
        else if constexpr (std::is_same_v<T, Quat>) f.kind = FieldKind::Quat;
        else if constexpr (std::is_same_v<T, std::vector<bool>>) f.kind = FieldKind::BoolArray;
        else if constexpr (std::is_same_v<T, std::vector<int>>) f.kind = FieldKind::IntArray;
        else if constexpr (std::is_same_v<T, std::vector<float>>) f.kind = FieldKind::FloatArray;
        else if constexpr (std::is_same_v<T, std::vector<std::string>>) f.kind = FieldKind::TextArray;
        else if constexpr (std::is_same_v<T, std::vector<Vec3>>) f.kind = FieldKind::Vec3Array;
        else if constexpr (std::is_same_v<T, std::vector<PixelRect>>) f.kind = FieldKind::PixelRectArray;
        else if constexpr (std::is_same_v<T, MeshDesc>) f.kind = FieldKind::Mesh;
        else if constexpr (std::is_same_v<T, Bindings>) f.kind = FieldKind::Bindings;
        else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::type;
            f.kind = std::is_same_v<Target, Object> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
            f.ref = makeScalarRef<Target>(member);
        } else if constexpr (IsRefVector<T>::value) {
            using Target = typename IsRefVector<T>::type;
            f.kind = std::is_same_v<Target, Object> ? FieldKind::ObjectRefArray
                                                    : FieldKind::ComponentRefArray;
            f.ref = makeArrayRef<Target>(member);
        } else {
            static_assert(sizeof(T) == 0, "unsupported field type");
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A text field that names a bool class-wide value ("Acelerar_Freiar.pilotoAutomatico");
    // scene files may only name one that exists. "" names none.
    ClassBuilder& sharedFlag(const char* name, std::string C::*member) {
        field(name, member);
        info_.fields.back().kind = FieldKind::SharedFlag;
        return *this;
    }

    ClassBuilder& op(const char* name, void (C::*fn)()) {
        info_.ops.push_back({name, ArgKind::None, [fn](Component* c, const Value&) { (static_cast<C*>(c)->*fn)(); }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (C::*fn)(bool)) {
        info_.ops.push_back({name, ArgKind::Bool, [fn](Component* c, const Value& v) {
                                 (static_cast<C*>(c)->*fn)(std::holds_alternative<bool>(v) ? std::get<bool>(v) : false);
                             }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (C::*fn)(int)) {
        info_.ops.push_back({name, ArgKind::Int, [fn](Component* c, const Value& v) {
                                 (static_cast<C*>(c)->*fn)(std::holds_alternative<int>(v) ? std::get<int>(v) : 0);
                             }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (C::*fn)(float)) {
        info_.ops.push_back({name, ArgKind::Float, [fn](Component* c, const Value& v) {
                                 float f = std::holds_alternative<float>(v) ? std::get<float>(v)
                                           : std::holds_alternative<int>(v) ? float(std::get<int>(v)) : 0.f;
                                 (static_cast<C*>(c)->*fn)(f);
                             }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (C::*fn)(std::string)) {
        info_.ops.push_back({name, ArgKind::Text, [fn](Component* c, const Value& v) {
                                 (static_cast<C*>(c)->*fn)(std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string());
                             }});
        return *this;
    }
    // The key and gamepad control that stand for the operation declared last.
    ClassBuilder& heldBy(Key key, PadButton pad) {
        if (!info_.ops.empty()) {
            info_.ops.back().key = key;
            info_.ops.back().pad = pad;
        }
        return *this;
    }
    ClassBuilder& base(const char* baseName) {
        info_.baseName = baseName;
        return *this;
    }

private:
    template <class T> struct IsRefVector : std::false_type {};
    template <class T> struct IsRefVector<std::vector<Ref<T>>> : std::true_type { using type = T; };

    template <class Target> static bool assign(Ref<Target>& r, Object* o);

    template <class Target, class M>
    static std::shared_ptr<RefAccess> makeScalarRef(M C::*member);
    template <class Target, class M>
    static std::shared_ptr<RefAccess> makeArrayRef(M C::*member);

    ClassInfo& info_;
};

// Registers class C under `name`; `describe` declares its fields and operations.
template <class C>
bool registerClass(const char* name, void (*describe)(ClassBuilder<C>&), bool builtIn = false) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(C);
    info->builtIn = builtIn;
    info->make = [] { return std::unique_ptr<Component>(new C()); };
    info->copy = [](const Component& src) {
        return std::unique_ptr<Component>(new C(static_cast<const C&>(src)));
    };
    info->steps = !std::is_same_v<decltype(&C::onStep), decltype(&Component::onStep)>;
    info->frames = !std::is_same_v<decltype(&C::onFrame), decltype(&Component::onFrame)>;
    info->watchesVisibility = !std::is_same_v<decltype(&C::onVisible), decltype(&Component::onVisible)> ||
                              !std::is_same_v<decltype(&C::onInvisible), decltype(&Component::onInvisible)>;
    ClassBuilder<C> b(*info);
    if (describe) describe(b);
    addClass(std::move(info));
    return true;
}

// In a script's .cpp: FG_SCRIPT(Aviao2) { c.field("altitude", &Aviao2::altitude); ... }
#define FG_REGISTER_IMPL(Cls, Name, BuiltIn)                                            \
    static void fgDescribe_##Cls(::eng::ClassBuilder<Cls>& c);                          \
    [[maybe_unused]] static const bool fgRegistered_##Cls =                             \
        ::eng::registerClass<Cls>(Name, &fgDescribe_##Cls, BuiltIn);                    \
    static void fgDescribe_##Cls([[maybe_unused]] ::eng::ClassBuilder<Cls>& c)
#define FG_SCRIPT(Cls) FG_REGISTER_IMPL(Cls, #Cls, false)
#define FG_SCRIPT_NAMED(Cls, Name) FG_REGISTER_IMPL(Cls, Name, false)
#define FG_BUILTIN(Cls, Name) FG_REGISTER_IMPL(Cls, Name, true)

}  // namespace eng

#include "engine/registry_impl.h"
