// The camera follows the squad in GAME only, at the captured height and distance and at x 0.
#include "game/GameFixture.h"
#include "game/presentation/CameraManager.h"

namespace {

class CameraManagerTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        BuildScene({MakeSequence({})});
        auto& camera = engine.scene().CreateObject("Camera");
        camera.transform().SetPosition({1, 12, -11});
        cameraObject = &camera;
        camera.Add<game::CameraManager>();
        engine.Step();
    }
    glm::vec3 CameraAt() const { return cameraObject->transform().position(); }
    void MoveSquad(glm::vec3 to) { squad->transform().parent()->SetPosition(to); }
    platform::SceneObject* cameraObject = nullptr;
};

TEST_F(CameraManagerTest, TheMenuLeavesTheCameraWhereItIs) {
    MoveSquad({0, 0, 30});
    engine.Step();
    EXPECT_EQ(CameraAt(), glm::vec3(1, 12, -11));
}

TEST_F(CameraManagerTest, InTheGameItKeepsTheCapturedHeightAndDistanceOnTheCentreLine) {
    manager->Play();
    MoveSquad({3, 1, 40});
    engine.Step();
    EXPECT_EQ(CameraAt(), glm::vec3(0, 13, 29));

    manager->FinalRun();  // stops at the finish line
    MoveSquad({3, 1, 60});
    engine.Step();
    EXPECT_EQ(CameraAt(), glm::vec3(0, 13, 29));
}

}  // namespace
