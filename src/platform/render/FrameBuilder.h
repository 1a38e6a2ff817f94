#pragma once
// FrameBuilder: the CPU side of drawing. Walks the scene's active render components (through
// its RenderRegistry) and fills a RenderFrame: renderers of one shape go into one batch, texts
// and built-in sprites into the glyph atlas's batch, so the number of draw calls depends on
// how many kinds of things are on screen, not on how many there are. Round shapes that are
// small on screen go into batches of coarser versions of their shape. Buffers are reused from
// frame to frame. The mesh batches, shadows and particles of a big scene are built in runs of
// components on the worker threads (MeshLists) and joined in order: the frame is the same
// whatever the threads.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLists.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/WorldMatrices.h"
#include "platform/scene/Scene.h"

namespace platform {

class WorkerPool;

class FrameBuilder {
public:
    // Texts and built-in sprites need the atlas; without one they are left out.
    explicit FrameBuilder(const GlyphAtlas* atlas = nullptr) : atlas_(atlas), ui_(atlas) {}

    // The frame of `scene` for a screen of width x height pixels, valid until the next Build.
    const RenderFrame& Build(Scene& scene, int width, int height);
    const RenderFrame& frame() const { return frame_; }

    // The threads that share building the mesh lists (by default the process's) and the fewest
    // renderers one run of them holds. The frame is the same whatever both are.
    void SetWorkers(WorkerPool& pool, std::size_t minimumRun) {
        pool_ = &pool;
        minimumRun_ = std::max<std::size_t>(minimumRun, 1);
    }

private:
    void ChooseView(const RenderRegistry& registry, Scene& scene);
    // The mesh batches, the shadows and the particles, in runs of components on the workers.
    void AddRuns(const RenderRegistry& registry, double now);
    void AddGround();
    void AddSprites(const RenderRegistry& registry);
    void AddTexts(const RenderRegistry& registry);
    void SortFarToNear();
    QuadBatch& SpriteBatch(const std::string& sprite);
    // Adds to the atlas batch; `depth` orders it among the others (all glyphs of one text
    // share their text's depth, so a text's outline always goes under its glyphs).
    void AddToAtlas(const QuadInstance& quad, float depth);
    float Depth(glm::vec3 world) const;

    const GlyphAtlas* atlas_;
    RenderFrame frame_;
    WorldMatrices world_;
    float pixelsPerUnit_ = 1.0f;  // screen pixels of one unit at depth one
    WorkerPool* pool_ = nullptr;  // nullptr: SharedWorkers()
    std::size_t minimumRun_ = 2048;
    // One per run; the first run's lists become the frame's.
    std::vector<MeshLists> runs_;
    std::vector<float> atlasDepths_;
    std::vector<std::pair<float, QuadInstance>> sortScratch_;
    UiDrawList ui_;
};

}  // namespace platform
