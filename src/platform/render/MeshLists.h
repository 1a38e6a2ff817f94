#pragma once
// MeshLists: the mesh batches, blob shadows and particles of one run of a scene's renderers.
// A frame's renderers are cut into runs, each built into lists of its own (on any thread: a run
// reads the scene and writes only its own lists and its own effects' burst lists), then the
// later runs are appended to the first in run order, which gives exactly the lists of one walk
// over every renderer.

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/WorldMatrices.h"

namespace platform {

class BlobShadow;
class MeshRenderer;
class ParticleEffect;
class Transform;
class WorkerPool;

// What choosing a shape's level of detail needs of the view.
struct DetailView {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float pixelsPerUnit = 1.0f;  // screen pixels of one unit at depth one
};

// A shape scaled by `scale` and moved by `translation`, placed by `world`: the top rows of
// world * shape.
MeshInstance PlaceShape(const AffineRows& world, glm::vec3 scale, glm::vec3 translation,
                        const Color& color);

// The level of detail an opaque shape is drawn at, by its size on screen.
int DetailOf(const MeshInstance& instance, const DetailView& view);

class MeshLists {
public:
    // Empties every list, keeping the memory: the procedural batches in the frame's layout
    // (RenderFrame), no run-time mesh batches.
    void Reset();
    void AddRenderers(std::span<MeshRenderer* const> renderers,
                      std::span<const Transform* const> transforms, const DetailView& view);
    void AddShadows(std::span<BlobShadow* const> shadows,
                    std::span<const Transform* const> transforms);
    // Drops the effects' finished bursts (an effect belongs to one run) and adds the live ones.
    void AddParticles(std::span<ParticleEffect* const> effects, double now);

    // Appends the runs `later` (built after this one, in their order) to these lists: a new
    // run-time mesh batch goes after the others, as one walk would have added it. The copies
    // run on `pool`, a run's copies into slices of the lists of their own.
    void Append(std::span<MeshLists> later, WorkerPool& pool);

    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;
    std::vector<ShadowInstance> shadows;
    std::vector<ParticleInstance> particles;

private:
    struct BatchKey {
        const Mesh* mesh;
        int subMesh;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& key) const {
            return std::hash<const Mesh*>()(key.mesh) ^ static_cast<std::size_t>(key.subMesh);
        }
    };
    using BatchIndex = std::unordered_map<BatchKey, std::size_t, BatchKeyHash>;
    // Where a batch of this run goes when it is appended to the first: that run's batch and
    // the instance the copy starts at.
    struct Placement {
        std::size_t batch;
        std::size_t at;
    };

    void AddMaterials(const MeshRenderer& renderer, const Transform& transform,
                      const DetailView& view);
    void AddCustom(const MeshRenderer& renderer, const Transform& transform, bool transparent);
    void AddShape(MeshKind kind, bool transparent, const MeshInstance& instance,
                  const DetailView& view);
    // The list a procedural shape's instance goes to (`detail` counts for opaque shapes only).
    InstanceList& ShapeBatch(MeshKind kind, bool transparent, int detail);
    // The index of the batch of a run-time mesh (or of one of its sub-meshes, `subMesh` >= 0),
    // added at the end of its list the first time.
    template <typename MeshPointer>
    std::size_t BatchOf(const MeshPointer& mesh, int subMesh, bool transparent);
    void PlaceInto(MeshLists& first, bool transparent, std::vector<std::size_t>& sizes);
    void CopyInto(MeshLists& first) const;

    WorldMatrices world_;
    BatchIndex opaqueIndex_;
    BatchIndex transparentIndex_;
    std::vector<Placement> opaquePlaces_;
    std::vector<Placement> transparentPlaces_;
    std::size_t shadowsAt_ = 0;
    std::size_t particlesAt_ = 0;
};

}  // namespace platform
