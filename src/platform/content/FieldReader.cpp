/*
 * Fills C++ fields from parsed JSON, one visitor call per field. JsonFieldReader looks a field up
 * by name in its object and hands the value found to a ValueReader, which checks and converts it;
 * for records and lists, ValueReader starts new readers one level down, so the two recurse
 * together. The shared ReadContext carries the current pass, and each ValueReader overload checks
 * it to decide whether to act. The Values pass has to run before References on the same fields,
 * because it gives lists the elements that the second pass visits. Problems end the read with a
 * ContentError holding the file and JSON pointer.
 */
#include "platform/content/FieldReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/content/ContentError.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// Reads the one JSON value it is given into whatever field is offered (the name is ignored).
class ValueReader final : public FieldVisitor {
public:
    // The value and the context are kept by reference and must outlive this reader; the pointer is
    // its own copy.
    ValueReader(const Json& value, std::string pointer, const ReadContext& context)
        : value_(value), pointer_(std::move(pointer)), context_(context) {}

    void Visit(std::string_view, bool& out) override {
        if (Values()) {
            Expect(value_.is_boolean(), "true or false");
            out = value_.get<bool>();
        }
    }
    void Visit(std::string_view, int& out) override {
        if (Values()) {
            out = Integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        }
    }
    void Visit(std::string_view, float& out) override {
        if (Values()) {
            out = Number(value_, pointer_);
        }
    }
    void Visit(std::string_view, std::string& out) override {
        if (Values()) {
            Expect(value_.is_string(), "a string");
            out = value_.get<std::string>();
        }
    }
    void Visit(std::string_view, glm::vec2& out) override {
        if (Values()) {
            Vector(out, "[x, y]");
        }
    }
    void Visit(std::string_view, glm::vec3& out) override {
        if (Values()) {
            Vector(out, "[x, y, z]");
        }
    }
    void Visit(std::string_view, glm::vec4& out) override {
        if (!Values()) {
            return;
        }
        // The JSON type picks between two spellings: a string is parsed as a colour, and anything
        // else must be an array of four numbers.
        if (value_.is_string()) {
            out = Colour(value_.get<std::string>());
        } else {
            Vector(out, "[x, y, z, w] or a colour \"#rrggbb\"");
        }
    }
    void Visit(std::string_view, LayerMask& out) override {
        if (!Values()) {
            return;
        }
        Expect(value_.is_array(), "a list of layers [0-31, ...]");
        // The mask is built aside and stored at the end, so a bad entry leaves the field as it
        // was. Layer 3 sets bit value 8; naming a layer twice changes nothing.
        LayerMask mask;
        for (std::size_t i = 0; i < value_.size(); ++i) {
            const Json& layer = value_[i];
            const std::string where = JsonPointer(pointer_, i);
            // The integer test comes first because get on a string or another non-number would
            // throw the JSON library's own error, which knows neither the file nor the pointer.
            if (!layer.is_number_integer() || layer.get<std::int64_t>() < 0 ||
                layer.get<std::int64_t>() > 31) {
                context_.Fail(where, "expected a layer 0-31, got " + Describe(layer));
            }
            mask.bits |= 1u << layer.get<int>();
        }
        out = mask;
    }
    void Visit(std::string_view, EnumSlot& out) override {
        if (!Values()) {
            return;
        }
        // The list of names is put together up front because all three failure messages below
        // quote it.
        const auto members = out.Members();
        std::string names;
        for (const auto& [number, name] : members) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        if (value_.is_number_integer()) {
            // Only a member's number: code that switches over the value meets no other.
            const int number =
                Integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (std::none_of(members.begin(), members.end(),
                             [&](const auto& m) { return m.first == number; })) {
                context_.Fail(pointer_,
                              Describe(value_) + " is no member (expected one of " + names + ")");
            }
            out.Set(number);
            return;
        }
        Expect(value_.is_string(), "one of " + names);
        // The match is exact, including upper and lower case.
        const auto text = value_.get<std::string>();
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const auto& m) { return m.second == text; });
        if (member == members.end()) {
            context_.Fail(pointer_,
                          "unknown member \"" + text + "\" (expected one of " + names + ")");
        }
        out.Set(member->first);
    }
    void Visit(std::string_view, RefSlot& out) override {
        // References wait for the second pass, when the objects they name exist. Until then even a
        // malformed reference goes unreported.
        if (Values()) {
            return;
        }
        if (value_.is_null()) {
            out.Clear();
            return;
        }
        // Exactly one member is allowed, so {"ref": "A", "template": "B"} is refused rather than
        // one of them being picked, and byPath and byTemplate can't both be true. The contains
        // tests must stay ahead of the [] lookups, because [] on a const Json requires the key to
        // exist.
        const bool single = value_.is_object() && value_.size() == 1;
        const bool byPath = single && value_.contains("ref") && value_["ref"].is_string();
        const bool byTemplate =
            single && value_.contains("template") && value_["template"].is_string();
        Expect(byPath || byTemplate,
               "a reference {\"ref\": \"path\"}, {\"template\": \"path\"} or null");
        if (byPath) {
            const auto path = value_["ref"].get<std::string>();
            SceneObject* target = context_.resolver.ObjectInFile(path);
            if (target == nullptr) {
                context_.Fail(pointer_, "no object \"" + path + "\" in this file");
            }
            // Assign decides whether the object suits the slot's target type; false means the
            // object was found but lacks the wanted component.
            if (!out.Assign(*target)) {
                context_.Fail(pointer_, "object \"" + path + "\" has no " + out.TargetTypeName() +
                                            " component");
            }
            return;
        }
        const auto path = value_["template"].get<std::string>();
        SceneObject* root = nullptr;
        // Resolving a template may load another file, whose error would point only into that file.
        // NeededBy is given this file and pointer so the reference that led there can be reported
        // too.
        try {
            root = context_.resolver.Template(path);
        } catch (const ContentError& inner) {
            throw inner.NeededBy(context_.file, pointer_);
        }
        if (root == nullptr) {
            context_.Fail(pointer_, "no template \"" + path + "\"");
        }
        if (!out.Assign(*root)) {
            context_.Fail(pointer_, "template \"" + path + "\" has no " + out.TargetTypeName() +
                                        " component on its root");
        }
    }
    void Visit(std::string_view, AssetSlot& out) override {
        if (Values()) {
            return;
        }
        // An explicit null clears the slot, unlike a missing key, which leaves the default in
        // place.
        if (value_.is_null()) {
            out.Assign(nullptr);
            return;
        }
        const bool ok = value_.is_object() && value_.size() == 1 && value_.contains("asset") &&
                        value_["asset"].is_string();
        Expect(ok, "a data asset {\"asset\": \"path\"} or null");
        const auto path = value_["asset"].get<std::string>();
        std::shared_ptr<Asset> asset;
        // Loading the asset can fail inside its own file, so the error is passed on with this
        // reference's place, as for templates.
        try {
            asset = context_.resolver.DataAsset(path);
        } catch (const ContentError& inner) {
            throw inner.NeededBy(context_.file, pointer_);
        }
        if (!asset) {
            context_.Fail(pointer_, "no data asset \"" + path + "\"");
        }
        // The asset exists but has another type than the slot takes; the message gives both types.
        if (!out.Assign(asset)) {
            context_.Fail(pointer_, "data asset \"" + path + "\" is a " +
                                        std::string(asset->TypeName()) + ", not a " +
                                        DemangledTypeName(out.type()));
        }
    }
    void Visit(std::string_view, ListSlot& out) override {
        // Lists are checked and walked in both passes, since their elements may hold plain values,
        // references or both. Resizing is left to the Values pass, so that the second pass finds
        // the elements the first one filled.
        Expect(value_.is_array(), "a list [...]");
        if (Values()) {
            out.Resize(value_.size());
        }
        // The second bound keeps the index inside the list as it is now, in case its size differs
        // from the array's. Each element gets its own pointer, so a message names the exact entry.
        for (std::size_t i = 0; i < value_.size() && i < out.Size(); ++i) {
            ValueReader element(value_[i], JsonPointer(pointer_, i), context_);
            out.VisitElement(i, element);
        }
    }
    void Visit(std::string_view, RecordSlot& out) override {
        Expect(value_.is_object(), "an object of " + out.TypeName() + "'s fields {...}");
        // A record is read by a fresh JsonFieldReader in both passes, because its members may
        // include references. The unknown-member check has to follow VisitMembers, which is what
        // tells the reader the valid names; no key is reserved here.
        JsonFieldReader members(value_, pointer_, context_);
        out.VisitMembers(members);
        members.RejectUnknownMembers({}, out.TypeName());
    }

private:
    // Plain values are set when this is true and references when it is false; lists and records go
    // on in either case.
    bool Values() const { return context_.pass == ReadPass::Values; }

    void Expect(bool ok, const std::string& wanted) const {
        if (!ok) {
            context_.Fail(pointer_, "expected " + wanted + ", got " + Describe(value_));
        }
    }

    int Integer(std::int64_t min, std::int64_t max) const {
        // Large unsigned numbers are caught before the signed conversion below, which would wrap
        // them: 18446744073709551615 would turn into -1 and pass the range test. The cast of max
        // relies on max not being negative.
        if (value_.is_number_unsigned() &&
            value_.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
            context_.Fail(pointer_, Describe(value_) + " is out of range");
        }
        // A number written with a fraction or exponent is stored as floating point, so 5.0 is
        // refused where 5 is accepted.
        Expect(value_.is_number_integer(), "a whole number");
        const auto number = value_.get<std::int64_t>();
        if (number < min || number > max) {
            context_.Fail(pointer_, Describe(value_) + " is out of range");
        }
        return static_cast<int>(number);
    }

    float Number(const Json& value, const std::string& pointer) const {
        if (!value.is_number()) {
            context_.Fail(pointer, "expected a number, got " + Describe(value));
        }
        const double number = value.get<double>();
        // The range is tested as a double, before narrowing: 1e39 is a valid double but beyond the
        // largest float, about 3.4e38. Digits a float can't hold are rounded away without an
        // error.
        if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
            context_.Fail(pointer, Describe(value) + " is out of range");
        }
        return static_cast<float>(number);
    }

    template <int N>
    void Vector(glm::vec<N, float>& out, const std::string& wanted) const {
        // The length must match exactly, so [1, 2] is no vec3 and missing components are not
        // filled in. A component that is not a number is reported at its own index.
        Expect(value_.is_array() && value_.size() == N, wanted);
        for (int i = 0; i < N; ++i) {
            out[i] = Number(value_[i], JsonPointer(pointer_, static_cast<std::size_t>(i)));
        }
    }

    // Takes six or eight hex digits, two per channel, and scales each from 0-255 to 0-1. "#ff8000"
    // gives 1, 128/255 (about 0.502), 0 and, with no fourth pair, alpha 1.
    glm::vec4 Colour(const std::string& text) const {
        auto hex = [&](std::size_t at) {
            unsigned byte = 0;
            auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, byte, 16);
            // from_chars stops quietly at the first character that is no hex digit, so success
            // alone is not enough: "1g" parses as 1 with one character used. Requiring the end to
            // be two further on rejects it.
            if (error != std::errc{} || end != text.data() + at + 2) {
                context_.Fail(pointer_, "\"" + text + "\" is not a colour \"#rrggbb(aa)\"");
            }
            return static_cast<float>(byte) / 255.0f;
        };
        // The length is settled before hex runs, which keeps its two-character reads inside the
        // text.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            context_.Fail(pointer_, "\"" + text + "\" is not a colour \"#rrggbb(aa)\"");
        }
        return {hex(1), hex(3), hex(5), text.size() == 9 ? hex(7) : 1.0f};
    }

    const Json& value_;
    std::string pointer_;
    const ReadContext& context_;
};

// Gives the fixed-key ReadValue functions the same checks and messages as fields. They follow the
// pass as well: outside the Values pass, out is left untouched.
template <typename T>
void ReadOne(const Json& value, const std::string& pointer, const ReadContext& context, T& out) {
    ValueReader reader(value, pointer, context);
    reader.Visit("", out);
}

}  // namespace

// Never returns, so callers use a pointer or value straight after their check without another
// branch.
void ReadContext::Fail(const std::string& pointer, const std::string& problem) const {
    throw ContentError(file, pointer, problem);
}

JsonFieldReader::JsonFieldReader(const Json& object, std::string pointer,
                                 const ReadContext& context)
    : object_(object), pointer_(std::move(pointer)), context_(context) {}

template <typename Field>
void JsonFieldReader::Member(std::string_view name, Field& field) {
    // The name is noted whether or not the object has it, and in both passes, because
    // RejectUnknownMembers compares the JSON keys with this list.
    offered_.emplace_back(name);
    auto it = object_.find(name);
    if (it != object_.end()) {
        const std::string pointer = JsonPointer(pointer_, name);
        // Keeping Field's static type is what selects the matching ValueReader overload. A key
        // that is absent never gets this far, so the field keeps its value.
        ValueReader reader(*it, pointer, context_);
        reader.Visit(name, field);
    }
}

// The overloads below differ only in the type they pass on to Member.
void JsonFieldReader::Visit(std::string_view name, bool& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, int& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, float& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, std::string& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, glm::vec2& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, glm::vec3& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, glm::vec4& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, LayerMask& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, EnumSlot& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, RefSlot& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, AssetSlot& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, ListSlot& value) {
    Member(name, value);
}
void JsonFieldReader::Visit(std::string_view name, RecordSlot& value) {
    Member(name, value);
}

void JsonFieldReader::RejectUnknownMembers(std::initializer_list<std::string_view> reserved,
                                           std::string_view owner) const {
    // Only this object's own keys are compared; nested records check theirs when they are read.
    // Called before the fields were offered, it would report every key that is not reserved.
    for (const auto& [key, value] : object_.items()) {
        const bool known = std::find(reserved.begin(), reserved.end(), key) != reserved.end() ||
                           std::find(offered_.begin(), offered_.end(), key) != offered_.end();
        if (!known) {
            context_.Fail(JsonPointer(pointer_, key),
                          "unknown field \"" + key + "\" of " + std::string(owner));
        }
    }
}

// These overloads are the types open to callers outside this file; ReadOne itself is local to it.
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               bool& out) {
    ReadOne(value, pointer, context, out);
}
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               int& out) {
    ReadOne(value, pointer, context, out);
}
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               std::string& out) {
    ReadOne(value, pointer, context, out);
}
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               glm::vec3& out) {
    ReadOne(value, pointer, context, out);
}

}  // namespace platform
