#pragma once
// ParticleEffect: a burst of particles. Play() starts one at the object's world position: `count`
// particles fly out at about `speed`, fall with `gravity` and fade over `lifetime` seconds. The
// particles follow from the burst's start alone (Sample), so without a renderer a burst is just
// a record of when and where it began.

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace platform {

struct ParticleBurst {
    glm::vec3 origin{0.0f};
    double startTime = 0.0;  // game seconds
    std::uint32_t seed = 0;
};

// One particle of a burst at a moment.
struct ParticleSample {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    float alpha = 0.0f;  // 1 at birth, 0 at the end of its life
};

class ParticleEffect : public ComponentBase<ParticleEffect> {
public:
    static constexpr std::string_view kTypeName = "ParticleEffect";
    static constexpr int kMaxCount = 512;

    Color color{1.0f, 0.75f, 0.3f, 1.0f};
    int count = 24;
    float speed = 4.0f;
    float lifetime = 0.8f;
    float size = 0.25f;
    float gravity = 9.8f;
    bool playOnStart = false;

    template <typename V>
    void VisitFields(V& v) {
        v("color", color);
        v("count", count);
        v("speed", speed);
        v("lifetime", lifetime);
        v("size", size);
        v("gravity", gravity);
        v("playOnStart", playOnStart);
    }

    void Play();
    // How many bursts were ever started.
    int playCount() const { return playCount_; }
    // Bursts still showing particles at game time `now` (older ones are dropped).
    const std::vector<ParticleBurst>& LiveBursts(double now);
    bool IsPlaying(double now) { return !LiveBursts(now).empty(); }
    // Particles actually drawn per burst: count within 0 and kMaxCount.
    int ParticleCount() const;
    ParticleSample Sample(const ParticleBurst& burst, int index, double now) const;

    RegistrySlot registrySlot;

protected:
    void OnStart() override;
    void OnEnable() override { scene().System<RenderRegistry>().particles.Add(*this); }
    void OnDisable() override { scene().System<RenderRegistry>().particles.Remove(*this); }

private:
    std::vector<ParticleBurst> bursts_;
    int playCount_ = 0;
};

}  // namespace platform
