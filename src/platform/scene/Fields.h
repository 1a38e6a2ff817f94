#pragma once
// Field reflection for components and data assets. A class lists its authored fields once:
//
//   template <typename V> void VisitFields(V& v) {
//       v("moveSpeed", moveSpeed);
//       v("soldierTemplate", soldierTemplate);   // Ref<Soldier>
//   }
//
// and that one list serves the content loader (JSON in), the content writer (JSON out) and the
// template copy (remapping references into the copy). FieldVisitor is the type-erased side that
// those tools implement; FieldAdapter turns the typed list into calls on it.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/scene/Asset.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Ref.h"

namespace platform {

class Component;
class SceneObject;
class Transform;

using Color = glm::vec4;

// A set of layers 0-31, one bit each.
struct LayerMask {
    std::uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask Of(std::initializer_list<int> layers) {
        LayerMask mask;
        for (int l : layers) {
            mask.bits |= 1u << l;
        }
        return mask;
    }
    friend bool operator==(LayerMask, LayerMask) = default;
};

// Old object and component addresses of a template mapped to their copies.
struct CloneMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// A Ref<T> field seen without its T.
class RefSlot {
public:
    enum class Kind { Object, Transform, Component };
    virtual ~RefSlot() = default;
    virtual Kind kind() const = 0;
    // What the reference must point at, for messages: "SceneObject", "Transform", "Soldier".
    virtual std::string TargetTypeName() const = 0;
    // The object the reference points at (or whose transform or component it is), even if it
    // has been removed; nullptr when unset.
    virtual SceneObject* TargetObject() const = 0;
    // Points the reference at `object`, its transform, or its first component of the wanted
    // type. Returns false (and changes nothing) when the object has no such component.
    virtual bool Assign(SceneObject& object) = 0;
    virtual void Clear() = 0;
    virtual void Remap(const CloneMap& map) = 0;
};

// A std::shared_ptr<AssetType> field seen without its type.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual const std::type_info& type() const = 0;
    virtual std::shared_ptr<Asset> Get() const = 0;
    // False when the asset is not of the field's type.
    virtual bool Assign(std::shared_ptr<Asset> asset) = 0;
};

// An enumeration field: its value as an integer and its members' names.
class EnumSlot {
public:
    virtual ~EnumSlot() = default;
    virtual std::int64_t Get() const = 0;
    virtual void Set(std::int64_t value) = 0;
    virtual std::vector<std::pair<std::int64_t, std::string_view>> Members() const = 0;
};

class FieldVisitor;

// A record field: a small value type that lists fields of its own with VisitFields (a gate's
// bonus), read and written as a JSON object of those fields.
class RecordSlot {
public:
    virtual ~RecordSlot() = default;
    // The record's type name, for messages.
    virtual std::string TypeName() const = 0;
    // Offers every field of the record to the visitor.
    virtual void VisitMembers(FieldVisitor& visitor) = 0;
};

// A std::vector<X> field of any supported X.
class ListSlot {
public:
    virtual ~ListSlot() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    // Calls the visitor on element `index` with the field name "".
    virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(std::string_view name, bool& value) = 0;
    virtual void Visit(std::string_view name, int& value) = 0;
    virtual void Visit(std::string_view name, float& value) = 0;
    virtual void Visit(std::string_view name, std::string& value) = 0;
    virtual void Visit(std::string_view name, glm::vec2& value) = 0;
    virtual void Visit(std::string_view name, glm::vec3& value) = 0;
    virtual void Visit(std::string_view name, glm::vec4& value) = 0;
    virtual void Visit(std::string_view name, LayerMask& value) = 0;
    virtual void Visit(std::string_view name, EnumSlot& value) = 0;
    virtual void Visit(std::string_view name, RefSlot& value) = 0;
    virtual void Visit(std::string_view name, AssetSlot& value) = 0;
    virtual void Visit(std::string_view name, ListSlot& value) = 0;
    virtual void Visit(std::string_view name, RecordSlot& value) = 0;
};

// A visitor for references and assets only: plain values are passed over and lists walked.
class ReferenceVisitor : public FieldVisitor {
public:
    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, int&) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, glm::vec2&) override {}
    void Visit(std::string_view, glm::vec3&) override {}
    void Visit(std::string_view, glm::vec4&) override {}
    void Visit(std::string_view, LayerMask&) override {}
    void Visit(std::string_view, EnumSlot&) override {}
    void Visit(std::string_view, RefSlot&) override {}
    void Visit(std::string_view, AssetSlot&) override {}
    void Visit(std::string_view, ListSlot& list) override {
        for (std::size_t i = 0; i < list.Size(); ++i) {
            list.VisitElement(i, *this);
        }
    }
    void Visit(std::string_view, RecordSlot& record) override { record.VisitMembers(*this); }
};

// Remaps references into a template's copy.
class RemapVisitor final : public ReferenceVisitor {
public:
    explicit RemapVisitor(const CloneMap& map) : map_(map) {}
    using ReferenceVisitor::Visit;
    void Visit(std::string_view, RefSlot& ref) override { ref.Remap(map_); }

private:
    const CloneMap& map_;
};

// ---- typed side -------------------------------------------------------------------------

std::string DemangledTypeName(const std::type_info& type);

namespace detail {
SceneObject* OwnerOf(const Component& component);
SceneObject* OwnerOf(const Transform& transform);
std::shared_ptr<SceneObject> SharedObject(SceneObject& object);
std::shared_ptr<Transform> SharedTransform(SceneObject& object);
std::shared_ptr<Component> SharedComponent(Component& component);
const std::vector<std::shared_ptr<Component>>& ComponentsOf(const SceneObject& object);
}  // namespace detail

template <typename T>
class TypedRefSlot final : public RefSlot {
public:
    explicit TypedRefSlot(Ref<T>& ref) : ref_(ref) {}
    Kind kind() const override {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return Kind::Object;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return Kind::Transform;
        } else {
            return Kind::Component;
        }
    }
    std::string TargetTypeName() const override {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return "SceneObject";
        } else if constexpr (std::is_same_v<T, Transform>) {
            return "Transform";
        } else {
            return DemangledTypeName(typeid(T));
        }
    }
    SceneObject* TargetObject() const override {
        T* target = ref_.Unchecked();
        if (target == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            return target;
        } else {
            return detail::OwnerOf(*target);
        }
    }
    bool Assign(SceneObject& object) override {
        if constexpr (std::is_same_v<T, SceneObject>) {
            ref_ = Ref<T>(detail::SharedObject(object));
        } else if constexpr (std::is_same_v<T, Transform>) {
            ref_ = Ref<T>(detail::SharedTransform(object));
        } else {
            for (const auto& c : detail::ComponentsOf(object)) {
                if (auto typed = std::dynamic_pointer_cast<T>(c)) {
                    ref_ = Ref<T>(typed);
                    return true;
                }
            }
            return false;
        }
        return true;
    }
    void Clear() override { ref_ = Ref<T>(); }
    void Remap(const CloneMap& map) override {
        T* target = ref_.Unchecked();
        if (target == nullptr) {
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
            SceneObject* old = TargetObject();
            if (auto it = map.objects.find(old); it != map.objects.end()) {
                Assign(*it->second);
            }
        } else {
            if (auto it = map.components.find(target); it != map.components.end()) {
                ref_ = Ref<T>(std::static_pointer_cast<T>(detail::SharedComponent(*it->second)));
            }
        }
    }

private:
    Ref<T>& ref_;
};

template <typename A>
class TypedAssetSlot final : public AssetSlot {
public:
    explicit TypedAssetSlot(std::shared_ptr<A>& asset) : asset_(asset) {}
    const std::type_info& type() const override { return typeid(A); }
    std::shared_ptr<Asset> Get() const override { return asset_; }
    bool Assign(std::shared_ptr<Asset> asset) override {
        auto typed = std::dynamic_pointer_cast<A>(asset);
        if (asset && !typed) {
            return false;
        }
        asset_ = typed;
        return true;
    }

private:
    std::shared_ptr<A>& asset_;
};

template <typename E>
class TypedEnumSlot final : public EnumSlot {
public:
    explicit TypedEnumSlot(E& value) : value_(value) {}
    std::int64_t Get() const override { return static_cast<std::int64_t>(value_); }
    void Set(std::int64_t value) override { value_ = static_cast<E>(value); }
    std::vector<std::pair<std::int64_t, std::string_view>> Members() const override {
        std::vector<std::pair<std::int64_t, std::string_view>> out;
        for (const auto& [member, name] : EnumNames<E>::members) {
            out.emplace_back(static_cast<std::int64_t>(member), name);
        }
        return out;
    }

private:
    E& value_;
};

class FieldAdapter;

template <typename X>
class TypedListSlot final : public ListSlot {
public:
    explicit TypedListSlot(std::vector<X>& list) : list_(list) {}
    std::size_t Size() const override { return list_.size(); }
    void Resize(std::size_t size) override { list_.resize(size); }
    void VisitElement(std::size_t index, FieldVisitor& visitor) override;

private:
    std::vector<X>& list_;
};

template <typename R>
class TypedRecordSlot final : public RecordSlot {
public:
    explicit TypedRecordSlot(R& record) : record_(record) {}
    std::string TypeName() const override { return DemangledTypeName(typeid(R)); }
    void VisitMembers(FieldVisitor& visitor) override;

private:
    R& record_;
};

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsAssetPtr : std::false_type {};
template <typename T>
struct IsAssetPtr<std::shared_ptr<T>> : std::is_base_of<Asset, T> {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// Turns `v("name", field)` calls into FieldVisitor calls.
class FieldAdapter {
public:
    explicit FieldAdapter(FieldVisitor& visitor) : visitor_(visitor) {}

    template <typename T>
    void operator()(std::string_view name, T& field) {
        if constexpr (IsRef<T>::value) {
            TypedRefSlot slot(field);
            visitor_.Visit(name, slot);
        } else if constexpr (IsAssetPtr<T>::value) {
            TypedAssetSlot slot(field);
            visitor_.Visit(name, slot);
        } else if constexpr (IsVector<T>::value) {
            TypedListSlot slot(field);
            visitor_.Visit(name, slot);
        } else if constexpr (requires(T & t, FieldAdapter & a) { t.VisitFields(a); }) {
            TypedRecordSlot slot(field);
            visitor_.Visit(name, slot);
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(NamedEnum<T>, "give the enumeration SR_ENUM_NAMES");
            TypedEnumSlot slot(field);
            visitor_.Visit(name, slot);
        } else {
            visitor_.Visit(name, field);
        }
    }

private:
    FieldVisitor& visitor_;
};

template <typename X>
void TypedListSlot<X>::VisitElement(std::size_t index, FieldVisitor& visitor) {
    FieldAdapter adapter(visitor);
    adapter("", list_[index]);
}

template <typename R>
void TypedRecordSlot<R>::VisitMembers(FieldVisitor& visitor) {
    FieldAdapter adapter(visitor);
    record_.VisitFields(adapter);
}

// AssetBase<Derived>: gives a data asset its registered name and field list.
template <typename Derived>
class AssetBase : public Asset {
public:
    std::string_view TypeName() const override { return Derived::kTypeName; }
    void AcceptFields(FieldVisitor& visitor) override {
        FieldAdapter adapter(visitor);
        static_cast<Derived&>(*this).VisitFields(adapter);
    }
};

}  // namespace platform
