#pragma once
// Writing content as JSON in the format the loader reads (docs/content.md): object trees (a
// template's root, a scene's roots) and data asset files. Keys a reader would default
// (tag "", layer 0, active, enabled, identity transform parts) are left out.

#include <string>

#include "platform/content/FieldWriter.h"
#include "platform/content/Json.h"

namespace platform {

// One object with its components and children; `pointer` is where it goes in the file.
Json ObjectJson(SceneObject& object, const std::string& pointer, const WriteContext& context);
// {"type": "LevelSequence", fields...}
Json AssetJson(Asset& asset, const WriteContext& context);

}  // namespace platform
