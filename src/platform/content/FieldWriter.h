#pragma once
// JsonFieldWriter: the FieldVisitor that writes a component's or data asset's fields as members
// of a JSON object, in the syntax JsonFieldReader reads (docs/content.md), in declaration order.

#include <string>
#include <string_view>

#include "platform/content/Json.h"
#include "platform/scene/Fields.h"

namespace platform {

// How the file being written names what a reference points at.
class ReferenceNamer {
public:
    virtual ~ReferenceNamer() = default;
    // {"ref": "Root/Child"} or {"template": "templates/soldier"}; null when the file has no way
    // to name the object.
    virtual Json NameObject(const SceneObject& object) = 0;
    // {"asset": "Levels/Level0"}; null when the asset has no resource path.
    virtual Json NameAsset(const Asset& asset) = 0;
};

// The file being written: its name for messages and how it names references.
struct WriteContext {
    std::string file;
    ReferenceNamer& namer;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    // Members are added to `object`; `pointer` is its JSON pointer, for messages.
    JsonFieldWriter(Json& object, std::string pointer, const WriteContext& context);

    void Visit(std::string_view name, bool& value) override;
    void Visit(std::string_view name, int& value) override;
    void Visit(std::string_view name, float& value) override;
    void Visit(std::string_view name, std::string& value) override;
    void Visit(std::string_view name, glm::vec2& value) override;
    void Visit(std::string_view name, glm::vec3& value) override;
    void Visit(std::string_view name, glm::vec4& value) override;
    void Visit(std::string_view name, LayerMask& value) override;
    void Visit(std::string_view name, EnumSlot& value) override;
    void Visit(std::string_view name, RefSlot& value) override;
    void Visit(std::string_view name, AssetSlot& value) override;
    void Visit(std::string_view name, ListSlot& value) override;
    void Visit(std::string_view name, RecordSlot& value) override;

private:
    template <typename Field>
    void Member(std::string_view name, Field& field);

    Json& object_;
    std::string pointer_;
    const WriteContext& context_;
};

// A float as JSON with its shortest decimal text (0.1f is written 0.1, not 0.100000001).
Json FloatJson(float value);
Json VectorJson(glm::vec3 value);

}  // namespace platform
