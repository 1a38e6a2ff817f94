#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

// A well-mixed 32-bit hash: particles get their directions from (seed, index) without
// touching the game's random engine, so effects never change how a seeded run plays.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(std::uint32_t& state) {
    state = Mix(state + 0x9e3779b9U);
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

void ParticleEffect::OnStart() {
    if (playOnStart) {
        Play();
    }
}

void ParticleEffect::Play() {
    const double now = HasOwner() ? scene().time().time : 0.0;
    LiveBursts(now);
    ++playCount_;
    const glm::vec3 origin = HasOwner() ? transform().position() : glm::vec3(0.0f);
    bursts_.push_back({origin, now, Mix(static_cast<std::uint32_t>(playCount_) * 2654435761U)});
}

const std::vector<ParticleBurst>& ParticleEffect::LiveBursts(double now) {
    const double life = std::max(0.0f, lifetime);
    std::erase_if(bursts_, [&](const ParticleBurst& b) { return now - b.startTime > life; });
    return bursts_;
}

int ParticleEffect::ParticleCount() const {
    return std::clamp(count, 0, kMaxCount);
}

ParticleSample ParticleEffect::Sample(const ParticleBurst& burst, int index, double now) const {
    std::uint32_t state = burst.seed ^ Mix(static_cast<std::uint32_t>(index) + 1U);
    // Directions over the upper part of the sphere (bursts spray up and out), speeds
    // between half and the full `speed`, lives between 60% and all of `lifetime`.
    const float azimuth = Unit(state) * glm::two_pi<float>();
    const float up = -0.2f + 1.2f * Unit(state);
    const float across = std::sqrt(std::max(0.0f, 1.0f - up * up));
    const glm::vec3 direction(across * std::cos(azimuth), up, across * std::sin(azimuth));
    const float particleSpeed = speed * (0.5f + 0.5f * Unit(state));
    const float life = std::max(1e-3f, lifetime) * (0.6f + 0.4f * Unit(state));
    const float age = static_cast<float>(now - burst.startTime);

    ParticleSample sample;
    if (age < 0.0f || age > life) {
        return sample;
    }
    const float t = age / life;
    sample.position = burst.origin + direction * particleSpeed * age +
                      glm::vec3(0.0f, -0.5f * gravity * age * age, 0.0f);
    sample.size = size * (1.0f - 0.5f * t);
    sample.alpha = 1.0f - t * t;
    return sample;
}

}  // namespace platform
