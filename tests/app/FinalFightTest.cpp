// The shipped content's final fight: the soldiers' chests and guns point where their bullets
// fly, and the camera, stopped at the finish line, shows the whole fight large.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "app/Autopilot.h"
#include "app/LevelRun.h"
#include "game/flow/GameManager.h"
#include "game/level/FinishChunk.h"
#include "game/squad/Squad.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace {

// Degrees between two directions seen from above.
float YawBetween(glm::vec3 a, glm::vec3 b) {
    const float angle = std::atan2(a.x, a.z) - std::atan2(b.x, b.z);
    return std::abs(glm::degrees(std::remainder(angle, 2.0f * glm::pi<float>())));
}

class FinalFight : public ::testing::Test {
protected:
    FinalFight() {
        app::SetUpHeadlessGame(engine, std::string(SQUADRUSH_SOURCE_DIR) + "/content", error);
        game::GameManager::Instance()->Debug = true;
        game::GameManager::Instance()->DebugLevel = 0;
    }
    platform::Engine engine{3};
    std::string error;
    app::Autopilot player{app::Autopilot::Style::Naive};
};

TEST_F(FinalFight, ChestAndGunPointWhereTheBulletsFly) {
    int checked = 0;
    for (int frame = 0; frame < 60 * 60 && checked == 0 && !player.Finished(); ++frame) {
        player.BeforeFrame(engine);
        engine.Step();
        if (!game::GameManager::Instance()->IsFinalFight()) {
            continue;
        }
        for (game::Soldier* soldier : game::Squad::Instance()->GetSoldiers()) {
            const game::Gun& gun = *soldier->Gun;
            if (!gun.isShooting) {
                continue;  // no enemy picked yet
            }
            const glm::vec3 target = soldier->LookAtPoint->position();
            const platform::Transform& muzzle = *gun.bulletPoint;
            const platform::Transform& chest = *gun.transform().parent();
            const glm::vec3 toTarget = target - muzzle.position();
            SCOPED_TRACE(soldier->object().name());
            EXPECT_LT(YawBetween(muzzle.forward(), toTarget), 8.0f) << "bullets";
            EXPECT_LT(YawBetween(gun.transform().forward(), toTarget), 8.0f) << "gun";
            EXPECT_LT(YawBetween(chest.forward(), toTarget), 12.0f) << "chest";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no soldier aimed in the final fight";
}

TEST_F(FinalFight, TheCameraShowsTheWholeFightLarge) {
    for (int frame = 0; frame < 60 * 60 && !player.Finished(); ++frame) {
        player.BeforeFrame(engine);
        engine.Step();
        if (game::GameManager::Instance()->IsFinalFight()) {
            break;
        }
    }
    ASSERT_TRUE(game::GameManager::Instance()->IsFinalFight());
    const auto& camera = *engine.scene().FindComponents<platform::Camera>().front();
    const float aspect = static_cast<float>(platform::ScreenInfo::kDefaultWidth) /
                         static_cast<float>(platform::ScreenInfo::kDefaultHeight);
    const glm::mat4 viewProjection =
        platform::PerspectiveFor(camera.SafeLens(), aspect) * camera.ViewMatrix();
    // Screen height from the bottom (-1) to the top (1) of the feet and heads of everyone.
    float low = 1.0f;
    float high = -1.0f;
    auto see = [&](glm::vec3 point, const std::string& what) {
        for (float height : {0.0f, 1.9f}) {
            const glm::vec4 clip =
                viewProjection * glm::vec4(point + glm::vec3(0, height, 0), 1.0f);
            ASSERT_GT(clip.w, 0.0f);
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            EXPECT_LT(std::abs(ndc.x), 0.95f) << what;
            EXPECT_LT(std::abs(ndc.y), 0.95f) << what;
            low = std::min(low, ndc.y);
            high = std::max(high, ndc.y);
        }
    };
    for (game::Soldier* soldier : game::Squad::Instance()->GetSoldiers()) {
        see(soldier->transform().position(), soldier->object().name());
    }
    // Where the final enemies appear: the corners of the finish's spawning rectangle.
    const auto finish = engine.scene().FindComponents<game::FinishChunk>();
    ASSERT_EQ(finish.size(), 1u);
    const game::GroupSpawner& spawner = *finish.front()->Spawner;
    for (float x : {-0.5f, 0.5f}) {
        for (float z : {-0.5f, 0.5f}) {
            see(spawner.Parent->ToWorld({x * spawner.SpawnAreaX, 0.0f, z * spawner.SpawnAreaZ}),
                "spawn area");
        }
    }
    // From the enemies where they appear to the squad where it stands: well over half the
    // screen's height, reaching into its lowest fifth, not above an empty road.
    EXPECT_GT((high - low) / 2.0f, 0.55f) << low << " to " << high;
    EXPECT_LT(low, -0.6f);
}

}  // namespace
