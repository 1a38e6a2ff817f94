#pragma once
// The procedural shapes of MeshKind as Meshes, with normals and texture coordinates for every
// vertex (so that they can be cut like any authored mesh).

#include "platform/render/Mesh.h"
#include "platform/render/MeshKind.h"

namespace platform {

// A new copy of the shape; MeshKind::Custom has none and throws std::invalid_argument.
Mesh MakeProceduralMesh(MeshKind kind);
// The shared, never-changing copy, built on first use.
const Mesh& ProceduralMesh(MeshKind kind);

}  // namespace platform
