#pragma once
// SoundLoop: a sound that hums around its object while the squad is near, such as a saw's
// whirr: full at the object, fading out towards `range` (world units), placed left or right
// as the object stands to the camera. Put on a template in content:
//
//   {"type": "SoundLoop", "fields": {"sound": "SawWhirr", "range": 8}}
//
// While enabled it is on the list GameSounds reads after every frame; of each sound only the
// nearest source is heard, on one voice.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/presentation/SoundEffects.h"
#include "platform/scene/Component.h"

namespace game {

class SoundLoop : public platform::ComponentBase<SoundLoop> {
public:
    static constexpr std::string_view kTypeName = "SoundLoop";

    // Authored: the effect's name (Sfx member, e.g. "SawWhirr") and its reach.
    std::string sound = "SawWhirr";
    float range = 8.0f;

    template <typename V>
    void VisitFields(V& v) {
        v("sound", sound);
        v("range", range);
    }

    SoundLoop() = default;
    SoundLoop(const SoundLoop& other);  // a copy is not on the list until it is enabled
    ~SoundLoop() override;

    // The enabled sources, in no particular order.
    static const std::vector<SoundLoop*>& Enabled() { return enabled_; }
    // The effect `sound` names, read when enabled; none for a name that is no effect (logged).
    std::optional<Sfx> Effect() const { return effect_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();

    std::optional<Sfx> effect_;
    static inline std::vector<SoundLoop*> enabled_;
};

}  // namespace game
