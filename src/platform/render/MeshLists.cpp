#include "platform/render/MeshLists.h"

#include <algorithm>

#include "platform/base/WorkerPool.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Lanes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/scene/CacheLine.h"

namespace platform {
namespace {

constexpr std::size_t kProceduralKinds = static_cast<std::size_t>(MeshKind::Custom);
constexpr float kOpaque = 0.999f;

// Levels of detail by the size of a shape on screen: full detail from kFullDetailPixels up,
// the middle level from kMiddleDetailPixels, the coarsest below (a limb a few pixels tall
// shows no facets either way).
constexpr float kFullDetailPixels = 24.0f;
constexpr float kMiddleDetailPixels = 8.0f;

void ResetBatches(std::vector<MeshBatch>& batches, int details, bool transparent) {
    batches.resize(kProceduralKinds * static_cast<std::size_t>(details));
    for (std::size_t i = 0; i < batches.size(); ++i) {
        batches[i].kind = static_cast<MeshKind>(i % kProceduralKinds);
        batches[i].detail = static_cast<int>(i / kProceduralKinds);
        batches[i].mesh.reset();
        batches[i].transparent = transparent;
        batches[i].subMesh = -1;
        batches[i].instances.clear();
    }
}

// Resizes `list` to `size`, growing its memory with room to spare: a crowd's lists grow by a
// few instances from one frame to the next, and growing to the exact size would move (and
// fault in) the whole list again each time.
template <typename List>
void Grow(List& list, std::size_t size) {
    if (size > list.capacity()) {
        list.reserve(std::max(size + size / 4, 2 * list.capacity()));
    }
    list.resize(size);
}

std::size_t ProceduralBatches(bool transparent) {
    return kProceduralKinds * static_cast<std::size_t>(transparent ? 1 : kShapeDetails);
}

}  // namespace

namespace {

// The model matrix rows of a shape scaled, then moved, then placed by a world pose.
struct PlacedRows {
    Lanes rows[3];
};

inline PlacedRows Place(const AffineRows& world, glm::vec3 scale, glm::vec3 translation) {
    PlacedRows placed;
    const Lanes stretch{scale.x, scale.y, scale.z, 1.0f};
    for (int r = 0; r < 3; ++r) {
        const glm::vec4& row = world[r];
        Lanes lanes = ToLanes(row) * stretch;
        lanes[3] = row.x * translation.x + row.y * translation.y + row.z * translation.z + row.w;
        placed.rows[r] = lanes;
    }
    return placed;
}

// DetailOf on the rows of an instance.
inline int DetailOfRows(const Lanes& r0, const Lanes& r1, const Lanes& r2, const DetailView& view) {
    // The shape's longest axis (every shape fits the unit cube, so an axis of the model
    // matrix is the shape's extent along it) against its depth, both squared.
    // Lane k of the rows' squares summed is the squared length of axis k.
    const Lanes axes2 = r0 * r0 + r1 * r1 + r2 * r2;
    const float extent2 = std::max(std::max(axes2[0], axes2[1]), axes2[2]);
    const float depth = glm::dot(glm::vec3(r0[3], r1[3], r2[3]) - view.position, view.forward);
    if (depth <= 0.0f) {
        return 0;
    }
    const float pixels2 = extent2 * view.pixelsPerUnit * view.pixelsPerUnit;
    const float depth2 = depth * depth;
    if (pixels2 >= kFullDetailPixels * kFullDetailPixels * depth2) {
        return 0;
    }
    return pixels2 >= kMiddleDetailPixels * kMiddleDetailPixels * depth2 ? 1 : 2;
}

// Appends an instance to `list`, written once where it lies (no copy through a temporary).
inline void Put(InstanceList& list, const PlacedRows& placed, const Color& color) {
    MeshInstance& instance = list.emplace_back();
    instance.rows[0] = ToVec4(placed.rows[0]);
    instance.rows[1] = ToVec4(placed.rows[1]);
    instance.rows[2] = ToVec4(placed.rows[2]);
    instance.color = color;
}

}  // namespace

MeshInstance PlaceShape(const AffineRows& world, glm::vec3 scale, glm::vec3 translation,
                        const Color& color) {
    const PlacedRows placed = Place(world, scale, translation);
    MeshInstance instance;
    for (int r = 0; r < 3; ++r) {
        instance.rows[r] = ToVec4(placed.rows[r]);
    }
    instance.color = color;
    return instance;
}

int DetailOf(const MeshInstance& instance, const DetailView& view) {
    return DetailOfRows(ToLanes(instance.rows[0]), ToLanes(instance.rows[1]),
                        ToLanes(instance.rows[2]), view);
}

void MeshLists::Reset() {
    world_.Clear();
    ResetBatches(opaque, kShapeDetails, false);
    ResetBatches(transparent, 1, true);
    opaqueIndex_.clear();
    transparentIndex_.clear();
    shadows.clear();
    particles.clear();
}

void MeshLists::AddRenderers(std::span<MeshRenderer* const> renderers,
                             std::span<const Transform* const> transforms, const DetailView& view) {
    // A crowd's renderers and transforms are scattered: ask for the renderer's drawn fields
    // (its second line) and its transform a few steps ahead; the registry lists the transforms
    // beside the renderers, so neither waits for the other.
    constexpr std::size_t kAhead = 16;
    const std::size_t count = renderers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            __builtin_prefetch(reinterpret_cast<const char*>(renderers[i + kAhead]) + kCacheLine);
            __builtin_prefetch(transforms[i + kAhead]);
        }
        const MeshRenderer& renderer = *renderers[i];
        if (!renderer.materials.empty()) {
            AddMaterials(renderer, *transforms[i], view);
            continue;
        }
        if (renderer.color.a <= 0.0f) {
            continue;
        }
        const bool transparent = renderer.color.a < kOpaque;
        if (renderer.mesh == MeshKind::Custom) {
            AddCustom(renderer, *transforms[i], transparent);
            continue;
        }
        const auto kind = static_cast<std::size_t>(renderer.mesh);
        if (kind >= kProceduralKinds) {
            continue;
        }
        // The common case, a crowd's parts: placed and written straight into their batch.
        const PlacedRows placed =
            Place(world_.RowsOf(*transforms[i]), renderer.size, renderer.offset);
        const int detail = transparent || !HasCoarserDetails(renderer.mesh)
                               ? 0
                               : DetailOfRows(placed.rows[0], placed.rows[1], placed.rows[2], view);
        Put(ShapeBatch(renderer.mesh, transparent, detail), placed, renderer.color);
    }
}

InstanceList& MeshLists::ShapeBatch(MeshKind kind, bool transparent, int detail) {
    const auto k = static_cast<std::size_t>(kind);
    // Far-to-near sorting needs one list per shape: see-through shapes keep full detail.
    return transparent ? this->transparent[k].instances
                       : opaque[static_cast<std::size_t>(detail) * kProceduralKinds + k].instances;
}

void MeshLists::AddShape(MeshKind kind, bool transparent, const MeshInstance& instance,
                         const DetailView& view) {
    const int detail = transparent || !HasCoarserDetails(kind) ? 0 : DetailOf(instance, view);
    ShapeBatch(kind, transparent, detail).push_back(instance);
}

template <typename MeshPointer>
std::size_t MeshLists::BatchOf(const MeshPointer& mesh, int subMesh, bool transparent) {
    std::vector<MeshBatch>& batches = transparent ? this->transparent : opaque;
    BatchIndex& index = transparent ? transparentIndex_ : opaqueIndex_;
    auto [it, added] = index.try_emplace({mesh.get(), subMesh}, batches.size());
    if (added) {
        batches.push_back({MeshKind::Custom, mesh, transparent, subMesh, 0, {}});
    }
    return it->second;
}

void MeshLists::AddCustom(const MeshRenderer& renderer, const Transform& transform,
                          bool transparent) {
    const std::shared_ptr<Mesh>& mesh = renderer.runtimeMesh();
    if (!mesh) {
        return;
    }
    std::vector<MeshBatch>& batches = transparent ? this->transparent : opaque;
    batches[BatchOf(mesh, -1, transparent)].instances.push_back(
        PlaceShape(world_.RowsOf(transform), renderer.size, renderer.offset, renderer.color));
}

void MeshLists::AddMaterials(const MeshRenderer& renderer, const Transform& transform,
                             const DetailView& view) {
    const MeshInstance placed =
        PlaceShape(world_.RowsOf(transform), renderer.size, renderer.offset, renderer.color);
    auto withColor = [&](const Color& color) {
        MeshInstance instance = placed;
        instance.color = color;
        return instance;
    };
    if (renderer.mesh != MeshKind::Custom) {
        // A shape is one sub-mesh.
        const auto kind = static_cast<std::size_t>(renderer.mesh);
        const Color& color = renderer.SubMeshColor(0);
        if (kind >= kProceduralKinds || color.a <= 0.0f) {
            return;
        }
        AddShape(renderer.mesh, color.a < kOpaque, withColor(color), view);
        return;
    }
    const std::shared_ptr<Mesh>& mesh = renderer.runtimeMesh();
    if (!mesh) {
        return;
    }
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const Color& color = renderer.SubMeshColor(s);
        if (color.a <= 0.0f || mesh->triangles(s).empty()) {
            continue;
        }
        const bool transparent = color.a < kOpaque;
        std::vector<MeshBatch>& batches = transparent ? this->transparent : opaque;
        batches[BatchOf(mesh, s, transparent)].instances.push_back(withColor(color));
    }
}

void MeshLists::AddShadows(std::span<BlobShadow* const> shadows,
                           std::span<const Transform* const> transforms) {
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        if (i + kAhead < shadows.size()) {
            __builtin_prefetch(shadows[i + kAhead]);
            __builtin_prefetch(transforms[i + kAhead]);
        }
        const BlobShadow* shadow = shadows[i];
        const AffineRows& world = world_.RowsOf(*transforms[i]);
        // The lengths of the x and z axes (columns of the pose).
        const float scale = std::max(glm::length(glm::vec3(world[0].x, world[1].x, world[2].x)),
                                     glm::length(glm::vec3(world[0].z, world[1].z, world[2].z)));
        const float radius = shadow->radius * scale;
        const float opacity = std::clamp(shadow->opacity, 0.0f, 1.0f);
        if (radius <= 0.0f || opacity <= 0.0f) {
            continue;
        }
        this->shadows.push_back({{world[0].w, shadow->height, world[2].w}, radius, opacity});
    }
}

void MeshLists::AddParticles(std::span<ParticleEffect* const> effects, double now) {
    // Every soldier carries an effect (its explosion), nearly always idle: ask for them ahead
    // (both lines: the count and the burst list) so that finding each idle does not wait.
    constexpr std::size_t kAhead = 8;
    for (std::size_t e = 0; e < effects.size(); ++e) {
        if (e + kAhead < effects.size()) {
            const auto* ahead = reinterpret_cast<const char*>(effects[e + kAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + kCacheLine);
        }
        ParticleEffect* effect = effects[e];
        const int count = effect->ParticleCount();
        for (const ParticleBurst& burst : effect->LiveBursts(now)) {
            for (int i = 0; i < count; ++i) {
                const ParticleSample sample = effect->Sample(burst, i, now);
                if (sample.alpha <= 0.0f || sample.size <= 0.0f) {
                    continue;
                }
                Color color = effect->color;
                color.a *= sample.alpha;
                particles.push_back({sample.position, sample.size, color});
            }
        }
    }
}

void MeshLists::PlaceInto(MeshLists& first, bool transparent, std::vector<std::size_t>& sizes) {
    const std::vector<MeshBatch>& batches = transparent ? this->transparent : opaque;
    std::vector<Placement>& places = transparent ? transparentPlaces_ : opaquePlaces_;
    const std::size_t procedural = ProceduralBatches(transparent);
    places.resize(batches.size());
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const std::size_t to =
            b < procedural ? b : first.BatchOf(batches[b].mesh, batches[b].subMesh, transparent);
        if (to >= sizes.size()) {
            sizes.resize(to + 1, 0);
        }
        places[b] = {to, sizes[to]};
        sizes[to] += batches[b].instances.size();
    }
}

void MeshLists::CopyInto(MeshLists& first) const {
    for (const bool see : {false, true}) {
        const std::vector<MeshBatch>& batches = see ? transparent : opaque;
        const std::vector<Placement>& places = see ? transparentPlaces_ : opaquePlaces_;
        std::vector<MeshBatch>& into = see ? first.transparent : first.opaque;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const auto& from = batches[b].instances;
            std::copy(from.begin(), from.end(),
                      into[places[b].batch].instances.begin() +
                          static_cast<std::ptrdiff_t>(places[b].at));
        }
    }
    std::copy(shadows.begin(), shadows.end(),
              first.shadows.begin() + static_cast<std::ptrdiff_t>(shadowsAt_));
    std::copy(particles.begin(), particles.end(),
              first.particles.begin() + static_cast<std::ptrdiff_t>(particlesAt_));
}

void MeshLists::Append(std::span<MeshLists> later, WorkerPool& pool) {
    if (later.empty()) {
        return;
    }
    // Count first: every run learns where its batches go, then the lists grow once and every
    // run copies into its own slices.
    for (const bool see : {false, true}) {
        const std::vector<MeshBatch>& batches = see ? transparent : opaque;
        std::vector<std::size_t> sizes(batches.size());
        for (std::size_t b = 0; b < batches.size(); ++b) {
            sizes[b] = batches[b].instances.size();
        }
        for (MeshLists& run : later) {
            run.PlaceInto(*this, see, sizes);
        }
        std::vector<MeshBatch>& into = see ? transparent : opaque;
        for (std::size_t b = 0; b < into.size(); ++b) {
            Grow(into[b].instances, sizes[b]);
        }
    }
    std::size_t shadowCount = shadows.size();
    std::size_t particleCount = particles.size();
    for (MeshLists& run : later) {
        run.shadowsAt_ = shadowCount;
        shadowCount += run.shadows.size();
        run.particlesAt_ = particleCount;
        particleCount += run.particles.size();
    }
    Grow(shadows, shadowCount);
    Grow(particles, particleCount);
    pool.ParallelFor(later.size(), 1,
                     [&](std::size_t /*chunk*/, std::size_t begin, std::size_t end) {
                         for (std::size_t r = begin; r < end; ++r) {
                             later[r].CopyInto(*this);
                         }
                     });
}

}  // namespace platform
