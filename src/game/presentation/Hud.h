#pragma once
// Hud: the numbers the screens show, kept fresh every frame: the stored coins, the level being
// played (counted from 1 for the player) and how far the squad has come from its start to the
// finish chunk, as the width of a progress bar's fill (its right anchor, 0 to 1).

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class FinishChunk;

class Hud : public platform::ComponentBase<Hud> {
public:
    static constexpr std::string_view kTypeName = "Hud";

    std::vector<platform::Ref<platform::Text>> coinTexts;
    std::vector<platform::Ref<platform::Text>> levelTexts;
    std::string levelPrefix = "LEVEL ";
    platform::Ref<platform::RectTransform> progressFill;

    template <typename V>
    void VisitFields(V& v) {
        v("coinTexts", coinTexts);
        v("levelTexts", levelTexts);
        v("levelPrefix", levelPrefix);
        v("progressFill", progressFill);
    }

    // 0 at the squad's start, 1 at the finish chunk (0 while there is none).
    float Progress() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float startZ_ = 0.0f;
    // Found once the road is laid (a search of the whole scene, not made every frame).
    mutable platform::Ref<FinishChunk> finish_;
    mutable std::size_t searchedAtObjectCount_ = static_cast<std::size_t>(-1);
};

}  // namespace game
