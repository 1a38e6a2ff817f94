#pragma once
// MeshKind: the shapes a MeshRenderer draws. Every procedural shape fits the unit cube around
// its origin (Limb hangs below it), so a renderer's size is the shape's size in local units.

#include "platform/scene/EnumNames.h"

namespace platform {

enum class MeshKind {
    Box,       // 1 x 1 x 1 cube
    Cylinder,  // diameter 1 across x and z, height 1 along y
    Capsule,   // diameter 1, height 1 along y, hemispherical ends
    Sphere,    // diameter 1
    Plane,     // 1 x 1 in the xz plane, facing +y
    Saw,       // a toothed disc of diameter 1 in the xy plane, 0.1 thick along z
    Limb,      // a humanoid rig part: a capsule of diameter 1 from the origin down to y = -1
    Custom,    // the renderer's run-time Mesh
};

}  // namespace platform

SR_ENUM_NAMES(platform::MeshKind, Box, Cylinder, Capsule, Sphere, Plane, Saw, Limb, Custom);
