#pragma once
// Asset: an authored data asset (level sequence, settings) loaded by resource path and type.
// Like components, an asset lists its fields with VisitFields (see Fields.h).

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class FieldVisitor;

class Asset : public std::enable_shared_from_this<Asset> {
public:
    virtual ~Asset() = default;
    virtual std::string_view TypeName() const = 0;
    virtual void AcceptFields(FieldVisitor& visitor) = 0;

    // Where the asset was loaded from, relative to the content folder ("Levels/Level0").
    const std::string& resourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }
    // A removed asset reads as absent through references; assets are never removed during play.
    bool IsRemoved() const { return false; }

private:
    std::string resourcePath_;
};

}  // namespace platform
