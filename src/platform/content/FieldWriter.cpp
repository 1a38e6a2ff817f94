/*
 * Converts C++ fields to JSON values, mirroring the reader. JsonFieldWriter takes a named field,
 * has a ValueWriter build its value, and stores the result under that name; lists and records
 * recurse through the same two classes. The namer in the shared WriteContext supplies the JSON for
 * references, and one it can't name ends the write with a ContentError. Unlike reading, writing
 * takes a single pass, since the targets already exist.
 */
#include "platform/content/FieldWriter.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/NumberText.h"
#include "platform/content/ContentError.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// Writes whatever field is offered as one JSON value (the name is ignored).
class ValueWriter final : public FieldVisitor {
public:
    ValueWriter(Json& out, std::string pointer, const WriteContext& context)
        : out_(out), pointer_(std::move(pointer)), context_(context) {}

    void Visit(std::string_view, bool& value) override { out_ = value; }
    void Visit(std::string_view, int& value) override { out_ = value; }
    void Visit(std::string_view, float& value) override { out_ = FloatJson(value); }
    void Visit(std::string_view, std::string& value) override { out_ = value; }
    void Visit(std::string_view, glm::vec2& value) override { Vector(value); }
    void Visit(std::string_view, glm::vec3& value) override { Vector(value); }
    void Visit(std::string_view, glm::vec4& value) override { Vector(value); }
    void Visit(std::string_view, LayerMask& value) override {
        // Starting from an empty array makes an empty mask come out as [] rather than null. Layers
        // are listed in ascending order, whatever order they were read in.
        out_ = Json::array();
        for (int layer = 0; layer < 32; ++layer) {
            if (value.Contains(layer)) {
                out_.push_back(layer);
            }
        }
    }
    void Visit(std::string_view, EnumSlot& value) override {
        // The first member with the current number wins, so if two names share a number the
        // earlier one is written. A number without a member is written as it is.
        for (const auto& [number, name] : value.Members()) {
            if (number == value.Get()) {
                out_ = std::string(name);
                return;
            }
        }
        out_ = value.Get();
    }
    void Visit(std::string_view, RefSlot& value) override {
        const SceneObject* target = value.TargetObject();
        // A target already marked removed is written as null, just like an unset reference, so it
        // never reaches the namer.
        if (target == nullptr || target->IsRemoved()) {
            out_ = nullptr;
            return;
        }
        out_ = context_.namer.NameObject(*target);
        // Null from the namer means the target can't be named. Writing it would silently drop a
        // live reference, so the write fails instead.
        if (out_.is_null()) {
            throw ContentError(context_.file, pointer_,
                               "cannot name \"" + target->Path() +
                                   "\": it is neither in this file nor a template's root");
        }
    }
    void Visit(std::string_view, AssetSlot& value) override {
        const auto asset = value.Get();
        if (!asset) {
            out_ = nullptr;
            return;
        }
        out_ = context_.namer.NameAsset(*asset);
        // As with objects, null is kept for an empty slot; an asset that is set but has no name is
        // an error.
        if (out_.is_null()) {
            throw ContentError(context_.file, pointer_,
                               "cannot name a " + std::string(asset->TypeName()) +
                                   " data asset that has no resource path");
        }
    }
    void Visit(std::string_view, ListSlot& value) override {
        out_ = Json::array();
        for (std::size_t i = 0; i < value.Size(); ++i) {
            // The element is built in a local and moved in once finished, so nested writers hold a
            // reference to a value that stays put while it is filled.
            Json element;
            ValueWriter writer(element, JsonPointer(pointer_, i), context_);
            value.VisitElement(i, writer);
            out_.push_back(std::move(element));
        }
    }
    void Visit(std::string_view, RecordSlot& value) override {
        // out_ becomes an object first, so a record without fields is written as {}. The members
        // then go straight into it.
        out_ = Json::object();
        JsonFieldWriter members(out_, pointer_, context_);
        value.VisitMembers(members);
    }

private:
    template <int N>
    void Vector(const glm::vec<N, float>& value) {
        out_ = Json::array();
        for (int i = 0; i < N; ++i) {
            out_.push_back(FloatJson(value[i]));
        }
    }

    Json& out_;
    std::string pointer_;
    const WriteContext& context_;
};

}  // namespace

Json FloatJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;  // JSON has no infinities; the reader rejects the null
    }
    // Going through the shortest text drops the digits that widening would add: 0.1f widened
    // directly is about 0.100000001490116, while "0.1" read as a double prints as 0.1 again.
    const double shortest = std::strtod(ShortestText(value).c_str(), nullptr);
    // Whole numbers stay integers in the file: 5 rather than 5.0.
    if (shortest == static_cast<double>(static_cast<std::int64_t>(shortest)) &&
        std::abs(shortest) < 1e15) {
        // 5.0f is returned as the integer 5, and -0.0f as 0, because the two zeros compare equal.
        // Whole numbers of 1e15 and above stay floating point.
        return static_cast<std::int64_t>(shortest);
    }
    return shortest;
}

Json VectorJson(glm::vec3 value) {
    return Json::array({FloatJson(value.x), FloatJson(value.y), FloatJson(value.z)});
}

JsonFieldWriter::JsonFieldWriter(Json& object, std::string pointer, const WriteContext& context)
    : object_(object), pointer_(std::move(pointer)), context_(context) {}

template <typename Field>
void JsonFieldWriter::Member(std::string_view name, Field& field) {
    // The pointer serves only error messages; where the value is stored depends on the name.
    const std::string pointer = JsonPointer(pointer_, name);
    Json value;
    ValueWriter writer(value, pointer, context_);
    writer.Visit(name, field);
    // Storing by key replaces a member of the same name, so field names must differ from each
    // other and from keys the caller has already set, such as "type". If the visit throws, nothing
    // is added for this field.
    object_[std::string(name)] = std::move(value);
}

// Each overload keeps its argument's static type, which picks the ValueWriter overload inside
// Member.
void JsonFieldWriter::Visit(std::string_view name, bool& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, int& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, float& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, std::string& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, glm::vec2& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, glm::vec3& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, glm::vec4& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, LayerMask& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, EnumSlot& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, RefSlot& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, AssetSlot& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, ListSlot& value) {
    Member(name, value);
}
void JsonFieldWriter::Visit(std::string_view name, RecordSlot& value) {
    Member(name, value);
}

}  // namespace platform
