/*
 * Fills one reused RenderFrame from a scene's registered render components. Build fixes the screen
 * size, lighting and view first, because the mesh runs, the ground, camera-facing texts and depth
 * sorting all read them. The mesh, shadow and particle lists are built in parallel slices, then
 * quads are appended on the calling thread. Sorting comes after every quad is in place. Quad batch
 * 0 belongs to the glyph atlas and has a depth list that must grow and shrink with it; later
 * batches hold one sprite name each.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/WorkerPool.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace platform {
namespace {

glm::mat4 PlaceMatrix(const glm::mat4& world, glm::vec3 scale, glm::vec3 translation) {
    glm::mat4 m;
    m[0] = world[0] * scale.x;
    m[1] = world[1] * scale.y;
    m[2] = world[2] * scale.z;
    m[3] =
        world[0] * translation.x + world[1] * translation.y + world[2] * translation.z + world[3];
    return m;
}

}  // namespace

const RenderFrame& FrameBuilder::Build(Scene& scene, int width, int height) {
    const RenderRegistry& registry = scene.System<RenderRegistry>();
    // A window of zero size still gives one pixel, so the aspect ratio never divides by zero.
    frame_.width = std::max(1, width);
    frame_.height = std::max(1, height);
    frame_.time = scene.time().time;
    world_.Clear();
    if (frame_.quads.empty()) {
        frame_.quads.emplace_back();
    }
    // Drops the previous frame's sprite batches but keeps batch 0, whose instance buffer is then
    // cleared without giving up its capacity.
    frame_.quads.resize(1);
    frame_.quads[0].atlas = true;
    frame_.quads[0].instances.clear();
    atlasDepths_.clear();

    // The first registered environment decides the lighting; any others are ignored.
    frame_.lighting = registry.environments.size() > 0
                          ? registry.environments.items().front()->lighting
                          : Lighting{};
    // Must come before the Add steps: they use the view's position and axes and pixelsPerUnit_.
    ChooseView(registry, scene);
    AddRuns(registry, scene.time().time);
    AddGround();
    AddSprites(registry);
    AddTexts(registry);
    SortFarToNear();
    ui_.Build(scene, frame_.width, frame_.height, frame_.ui);
    return frame_;
}

void FrameBuilder::ChooseView(const RenderRegistry& registry, Scene& /*scene*/) {
    FrameView& view = frame_.view;
    const float aspect = static_cast<float>(frame_.width) / static_cast<float>(frame_.height);
    glm::vec3 position;
    glm::quat rotation;
    Camera::Lens lens{60.0f, 0.3f, 400.0f};
    if (registry.cameras.size() > 0) {
        const Camera& camera = *registry.cameras.items().front();
        position = camera.transform().position();
        rotation = camera.transform().rotation();
        lens = camera.SafeLens();
        view.fromCamera = true;
    } else {
        // No camera in the scene: look at the start of the road from behind and above.
        position = {0.0f, 9.0f, -11.0f};
        // The view direction drops 9 while it advances 17, so from height 9 at z -11 it meets the
        // ground at z 6.
        rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -9.0f, 17.0f)),
                                     glm::vec3(0.0f, 1.0f, 0.0f));
        view.fromCamera = false;
    }
    view.view = ViewFromPose(position, rotation);
    view.projection = PerspectiveFor(lens, aspect);
    view.position = position;
    // The view space is left-handed: x is right, y is up and positive z is forward, so Depth grows
    // away from the camera.
    view.right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    view.up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    view.forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // A length L at depth d along the view spans L * pixelsPerUnit / d pixels on screen.
    pixelsPerUnit_ = 0.5f * static_cast<float>(frame_.height) * view.projection[1][1];
}

void FrameBuilder::AddRuns(const RenderRegistry& registry, double now) {
    // Runs of at least minimumRun_ renderers, a few per thread so that a slow thread holds up
    // little; one run (no copies at all) without workers.
    constexpr std::size_t kRunsPerThread = 3;
    WorkerPool& pool = pool_ != nullptr ? *pool_ : SharedWorkers();
    const auto& renderers = registry.meshes.items();
    const auto& transforms = registry.meshes.transforms();
    const auto& shadows = registry.shadows.items();
    const auto& shadowTransforms = registry.shadows.transforms();
    const auto& effects = registry.particles.items();
    // The longest list sets the number of runs and the others are cut into as many, so a short
    // list may give some runs an empty slice.
    const std::size_t most = std::max({renderers.size(), shadows.size(), effects.size()});
    // The calling thread counts too, so a pool without workers gives one thread and one run.
    const std::size_t threads = pool.workerCount() + std::size_t{1};
    // With 20000 items, a minimum of 2048 and 4 threads, 20000 / 2048 gives 9 runs, under the cap
    // of 12. Fewer than 2048 items divide to 0 and are raised to 1.
    const std::size_t runs =
        threads == 1 ? 1 : std::clamp<std::size_t>(most / minimumRun_, 1, threads * kRunsPerThread);
    // runs_ grows but never shrinks, so it may hold more entries than this frame uses; the code
    // below must go by `runs`, not by its size.
    if (runs_.size() < runs) {
        runs_.resize(runs);
    }
    // The first run's lists are the frame's own (swapped in and out: no copy).
    std::swap(runs_[0].opaque, frame_.opaque);
    std::swap(runs_[0].transparent, frame_.transparent);
    std::swap(runs_[0].shadows, frame_.shadows);
    std::swap(runs_[0].particles, frame_.particles);
    const DetailView view{frame_.view.position, frame_.view.forward, pixelsPerUnit_};
    // Neighbouring slices share their boundary, so nothing is skipped or taken twice: 10 items in
    // 3 runs split as 0 to 3, 3 to 6 and 6 to 10. Lists of equal length are cut at the same
    // indexes, which keeps a renderer paired with its transform.
    auto slice = [runs](const auto& list, std::size_t run) {
        const std::size_t size = list.size();
        return std::span(list).subspan(size * run / runs,
                                       size * (run + 1) / runs - size * run / runs);
    };
    pool.ParallelFor(runs, 1, [&](std::size_t /*chunk*/, std::size_t begin, std::size_t end) {
        for (std::size_t run = begin; run < end; ++run) {
            MeshLists& lists = runs_[run];
            // Run 0 has just received the previous frame's lists, so they are reset before
            // anything is added. Each run writes only to its own entry of runs_, which lets the
            // threads work without a lock.
            lists.Reset();
            lists.AddRenderers(slice(renderers, run), slice(transforms, run), view);
            lists.AddShadows(slice(shadows, run), slice(shadowTransforms, run));
            lists.AddParticles(slice(effects, run), now);
        }
    });
    // Joins in run order, whichever thread finished first, and before run 0's lists are swapped
    // back into the frame. With one run the span is empty.
    runs_[0].Append(std::span(runs_).subspan(1, runs - 1), pool);
    std::swap(runs_[0].opaque, frame_.opaque);
    std::swap(runs_[0].transparent, frame_.transparent);
    std::swap(runs_[0].shadows, frame_.shadows);
    std::swap(runs_[0].particles, frame_.particles);
}

void FrameBuilder::AddGround() {
    const Lighting& light = frame_.lighting;
    if (!light.drawGround) {
        return;
    }
    // A plane far wider than the fog distance, kept under the camera so it never ends.
    const float extent = std::max(500.0f, light.fogEnd * 4.0f);
    // Only x and z follow the camera; the height stays that of the lighting settings. A fogEnd of
    // 200 gives an extent of 800, while 100 would give 400 and is raised to 500.
    const glm::vec3 centre(frame_.view.position.x, light.groundHeight, frame_.view.position.z);
    glm::mat4 model = glm::translate(glm::mat4(1.0f), centre);
    model = glm::scale(model, glm::vec3(extent, 1.0f, extent));
    frame_.OpaqueShapes(MeshKind::Plane)
        .instances.push_back(PlaceShape(AffineRows(glm::transpose(model)), glm::vec3(1.0f),
                                        glm::vec3(0.0f), light.groundColor));
}

// Finds the batch by a linear search from index 1, since batch 0 is the atlas's. Adding a batch
// can reallocate the vector, so use the returned reference before the next call.
QuadBatch& FrameBuilder::SpriteBatch(const std::string& sprite) {
    for (std::size_t i = 1; i < frame_.quads.size(); ++i) {
        if (frame_.quads[i].sprite == sprite) {
            return frame_.quads[i];
        }
    }
    frame_.quads.push_back({false, sprite, {}});
    return frame_.quads.back();
}

void FrameBuilder::AddSprites(const RenderRegistry& registry) {
    for (const SpriteRenderer* sprite : registry.sprites.items()) {
        if (sprite->color.a <= 0.0f) {
            continue;
        }
        const glm::mat4 model =
            PlaceMatrix(world_.Of(sprite->transform()), {sprite->size, 1.0f}, glm::vec3(0.0f));
        if (atlas_ != nullptr) {
            // A name the atlas doesn't know falls through to a batch of its own, where the
            // instance covers the whole picture (0 to 1).
            if (auto rect = atlas_->BuiltinSprite(sprite->sprite)) {
                AddToAtlas({model, *rect, sprite->color}, Depth(glm::vec3(model[3])));
                continue;
            }
        } else if (sprite->sprite.empty()) {
            continue;
        }
        SpriteBatch(sprite->sprite).instances.push_back({model, {0, 0, 1, 1}, sprite->color});
    }
}

void FrameBuilder::AddTexts(const RenderRegistry& registry) {
    if (atlas_ == nullptr) {
        return;
    }
    const glm::mat3 cameraAxes(frame_.view.right, frame_.view.up, frame_.view.forward);
    for (const TextMesh* text : registry.texts.items()) {
        if (text->color.a <= 0.0f || text->text.empty()) {
            continue;
        }
        const TextLayout& layout = text->Layout(*atlas_);
        glm::mat4 base = world_.Of(text->transform());
        // Swaps the object's rotation for the camera's axes. Scale is recovered from the column
        // lengths and the origin is saved first, because the assignment to `base` overwrites both.
        if (text->faceCamera) {
            const glm::vec3 scale(glm::length(glm::vec3(base[0])), glm::length(glm::vec3(base[1])),
                                  glm::length(glm::vec3(base[2])));
            const glm::vec4 origin = base[3];
            base = glm::mat4(cameraAxes);
            base[0] *= scale.x;
            base[1] *= scale.y;
            base[2] *= scale.z;
            base[3] = origin;
        }
        // Taken once from the text's origin and given to all its quads, outline included. The
        // outline is pushed first, and the stable sort keeps that order at equal depth.
        const float depth = Depth(glm::vec3(base[3]));
        if (text->outline.a > 0.0f) {
            // Eight copies pushed a little outwards make the rim.
            const float width = 0.06f * text->size;
            for (int i = 0; i < 8; ++i) {
                // Steps of 45 degrees. For a text of size 2 the width is 0.12: copy 0 moves right
                // by that much and copy 2 moves up.
                const float angle = static_cast<float>(i) * 0.785398f;
                const glm::vec2 push(std::cos(angle) * width, std::sin(angle) * width);
                for (const GlyphQuad& glyph : layout.glyphs) {
                    const glm::vec2 centre = (glyph.min + glyph.max) * 0.5f + push;
                    AddToAtlas({PlaceMatrix(base, {glyph.max - glyph.min, 1.0f}, {centre, 0.0f}),
                                glyph.uv, text->outline},
                               depth);
                }
            }
        }
        for (const GlyphQuad& glyph : layout.glyphs) {
            // The quad is placed by its centre and scaled to the glyph's box: a box from (1, 0) to
            // (3, 4) gives centre (2, 2) and size (2, 4).
            const glm::vec2 centre = (glyph.min + glyph.max) * 0.5f;
            AddToAtlas({PlaceMatrix(base, {glyph.max - glyph.min, 1.0f}, {centre, 0.0f}), glyph.uv,
                        text->color},
                       depth);
        }
    }
}

// Distance along the view direction, not the straight-line distance; points behind the camera come
// out negative.
float FrameBuilder::Depth(glm::vec3 world) const {
    return glm::dot(world - frame_.view.position, frame_.view.forward);
}

// Atlas quads have to be added through here: the sort reads atlasDepths_ by instance index, so
// both lists must stay the same length.
void FrameBuilder::AddToAtlas(const QuadInstance& quad, float depth) {
    frame_.quads[0].instances.push_back(quad);
    atlasDepths_.push_back(depth);
}

// Orders instances within each batch so that blending draws the farther ones first; the batches
// are not ordered against each other.
void FrameBuilder::SortFarToNear() {
    auto farFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
    for (MeshBatch& batch : frame_.transparent) {
        std::stable_sort(batch.instances.begin(), batch.instances.end(),
                         [&](const MeshInstance& a, const MeshInstance& b) {
                             return Depth(a.Position()) > Depth(b.Position());
                         });
    }
    for (std::size_t b = 0; b < frame_.quads.size(); ++b) {
        auto& instances = frame_.quads[b].instances;
        sortScratch_.clear();
        for (std::size_t i = 0; i < instances.size(); ++i) {
            // Atlas quads use their stored depth, because a glyph's own centre would separate it
            // from the rest of its text.
            const float depth = b == 0 ? atlasDepths_[i] : Depth(glm::vec3(instances[i].model[3]));
            sortScratch_.emplace_back(depth, instances[i]);
        }
        // Must be stable: depths 3, 7, 3 become 7, then the two 3s in the order they were added.
        // The comparison looks only at the depth.
        std::stable_sort(sortScratch_.begin(), sortScratch_.end(), farFirst);
        for (std::size_t i = 0; i < sortScratch_.size(); ++i) {
            instances[i] = sortScratch_[i].second;
        }
    }
}

}  // namespace platform
