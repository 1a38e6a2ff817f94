/*
 * Keeps a shared list of raw pointers to the enabled sources, joined on enable and left on disable
 * or destruction.
 */
#include "game/presentation/SoundLoop.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace game {

SoundLoop::SoundLoop(const SoundLoop& other)
    : ComponentBase(other), sound(other.sound), range(other.range) {}

// Leaves here too, so that the list never keeps a pointer to a destroyed source.
SoundLoop::~SoundLoop() {
    Leave();
}

void SoundLoop::OnEnable() {
    effect_ = SfxFromName(sound);
    if (!effect_) {
        scene().log().Warning(object().Path() + ": SoundLoop: no sound is called \"" + sound +
                              "\"; it stays silent");
        return;
    }
    // Enabling twice must not list a source twice.
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) {
        enabled_.push_back(this);
    }
}

void SoundLoop::OnDisable() {
    Leave();
}

void SoundLoop::Leave() {
    std::erase(enabled_, this);
}

}  // namespace game
