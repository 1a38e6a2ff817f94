#pragma once
// JsonFieldReader: the FieldVisitor that reads a component's or data asset's fields from the
// members of one JSON object. A file is read in two passes: Values sets plain values and sizes
// lists once every object of the file exists unbuilt; References then points references at
// objects of the same file, templates and data assets (so a reference may name an object that
// comes later in the file). Fields the object does not name keep their defaults.
//
// Value syntax (docs/content.md): numbers, strings, true/false, [x, y(, z(, w))] vectors,
// "#rrggbb(aa)" colours, [layer, ...] masks, enumeration member names, lists as arrays, and
//   {"ref": "Squad/Soldier_0"}      an object of this file by path, or its component
//   {"template": "templates/soldier"}  a template's root object, or its component
//   {"asset": "Levels/Level0"}      a data asset
//   null                            no reference

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Json.h"
#include "platform/scene/Fields.h"

namespace platform {

// Where the references of the file being read lead.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // The object at `path` ("Root/Child") among the file's own objects, or nullptr.
    virtual SceneObject* ObjectInFile(std::string_view path) = 0;
    // The root of the template at the resource path, loading it if needed; nullptr when there
    // is none. A broken template file throws its ContentError.
    virtual SceneObject* Template(std::string_view path) = 0;
    // The data asset at the resource path, loading it if needed; nullptr when there is none.
    virtual std::shared_ptr<Asset> DataAsset(std::string_view path) = 0;
};

enum class ReadPass { Values, References };

// The file being read: its name for messages and where its references lead.
struct ReadContext {
    std::string file;
    ReferenceResolver& resolver;
    ReadPass pass = ReadPass::Values;

    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // `object` must outlive the reader; `pointer` is its JSON pointer in the file.
    JsonFieldReader(const Json& object, std::string pointer, const ReadContext& context);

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

    // After the fields were offered: fails on the first member that is neither a field of
    // `owner` (a type name, for the message) nor one of `reserved`.
    void RejectUnknownMembers(std::initializer_list<std::string_view> reserved,
                              std::string_view owner) const;

private:
    template <typename Field>
    void Member(std::string_view name, Field& field);

    const Json& object_;
    std::string pointer_;
    const ReadContext& context_;
    std::vector<std::string> offered_;
};

// One JSON value read as a field of that type would be (for the fixed keys of objects).
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               bool& out);
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context, int& out);
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               std::string& out);
void ReadValue(const Json& value, const std::string& pointer, const ReadContext& context,
               glm::vec3& out);

}  // namespace platform
