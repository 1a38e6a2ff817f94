/*
 * Fills a scene with a fixed stage and returns pointers to the camera, squad, soldiers and enemy
 * in it. BuildDemoScene passes literal positions to the local helpers, which create the objects,
 * attach their components and parent them where asked. The layout shares one frame: the road's top
 * is at y = 0 and z grows away from the camera. Only the soldier block and its count depend on an
 * argument. The scene creates the objects, so the pointers hold only while it keeps them.
 */
#include "scenes/DemoScene.h"

#include <cmath>
#include <string>

#include "platform/anim/HumanoidRig.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/HumanoidLook.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace platform {
namespace {

const Color kRoad{0.80f, 0.81f, 0.86f, 1.0f};
const Color kKerb{0.98f, 0.52f, 0.30f, 1.0f};
const Color kSquadBlue{0.16f, 0.42f, 0.98f, 1.0f};
const Color kEnemyRed{0.92f, 0.18f, 0.16f, 1.0f};
const Color kGateGreen{0.20f, 0.86f, 0.32f, 0.85f};
const Color kGateRed{0.96f, 0.22f, 0.22f, 0.85f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The position is local to `parent`, so without one it is a world position. The renderer is
// returned so that a caller can reach the object again, as the saw does to turn it.
MeshRenderer& Shape(Scene& scene, const std::string& name, MeshKind kind, glm::vec3 position,
                    glm::vec3 size, Color color, Transform* parent = nullptr) {
    SceneObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(position);
    auto& renderer = object.Add<MeshRenderer>();
    renderer.mesh = kind;
    renderer.size = size;
    renderer.color = color;
    return renderer;
}

SceneObject& Character(Scene& scene, const std::string& name, glm::vec3 position, Color color,
                       Transform* parent) {
    SceneObject& character = scene.CreateObject(name, parent);
    character.transform().SetLocalPosition(position);
    HumanoidRig::Build(character);
    DressHumanoid(character, HumanoidColors::Uniform(color));
    character.Add<BlobShadow>();
    return character;
}

// Panel, text and posts are children of the gate, so x and z place them all. The 4.4 wide panel
// ends at 2.2 either side, where the inner faces of the 0.2 wide posts begin.
void Gate(Scene& scene, const std::string& name, float x, float z, Color color,
          const std::string& bonus) {
    SceneObject& gate = scene.CreateObject(name);
    gate.transform().SetLocalPosition({x, 0.0f, z});
    SceneObject& panel = scene.CreateObject("Panel", &gate.transform());
    panel.transform().SetLocalPosition({0.0f, 1.6f, 0.0f});
    auto& sprite = panel.Add<SpriteRenderer>();
    sprite.sprite = "Gradient";
    sprite.size = {4.4f, 3.2f};
    sprite.color = color;
    SceneObject& label = scene.CreateObject("Text", &gate.transform());
    // The camera looks towards +z, so a slightly negative z puts the text in front of the panel
    // instead of in its plane.
    label.transform().SetLocalPosition({0.0f, 1.9f, -0.05f});
    auto& text = label.Add<TextMesh>();
    text.text = bonus;
    text.size = 1.5f;
    text.color = kWhite;
    for (float side : {-2.3f, 2.3f}) {
        Shape(scene, "Post", MeshKind::Box, {side, 1.6f, 0.0f}, {0.2f, 3.2f, 0.2f}, kWhite,
              &gate.transform());
    }
}

}  // namespace

DemoScene BuildDemoScene(Scene& scene, int soldiers) {
    DemoScene demo;

    SceneObject& camera = scene.CreateObject("Camera");
    camera.transform().SetPosition({0.0f, 10.5f, -10.0f});
    camera.transform().LookAt({0.0f, 0.0f, 9.0f});
    camera.Add<Camera>();
    demo.camera = &camera;

    // The road: a light slab with kerbs, dashed centre marks, from behind the squad onwards.
    Shape(scene, "Road", MeshKind::Box, {0.0f, -0.25f, 45.0f}, {10.0f, 0.5f, 110.0f}, kRoad);
    // Half the road (5.0) plus half a kerb (0.15) gives 5.15, so the kerbs touch the slab without
    // overlapping it.
    for (float side : {-5.15f, 5.15f}) {
        Shape(scene, "Kerb", MeshKind::Box, {side, -0.15f, 45.0f}, {0.3f, 0.5f, 110.0f}, kKerb);
    }
    for (int i = 0; i < 12; ++i) {
        // Centred half its thickness above y = 0, a mark rests on the road with no face in the
        // road's plane, which would flicker.
        Shape(scene, "Mark", MeshKind::Box, {0.0f, 0.005f, -4.0f + 8.0f * static_cast<float>(i)},
              {0.18f, 0.01f, 3.0f}, Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    SceneObject& squad = scene.CreateObject("Squad");
    demo.squad = &squad;
    // The smallest square that holds everyone: 12 soldiers give ceil(3.46) = 4 columns. The
    // minimum of 1 keeps the divisions by `columns` below valid when there are no soldiers.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(soldiers))));
    const float space = 0.8f;
    for (int i = 0; i < soldiers; ++i) {
        // Centres the block on the squad: with 4 columns, col runs from -1.5 to 1.5, so x from
        // -1.2 to 1.2. A part-filled last row keeps these columns and is not centred by itself.
        const float col = static_cast<float>(i % columns) - static_cast<float>(columns - 1) * 0.5f;
        const float row =
            static_cast<float>(i / columns) - static_cast<float>((soldiers - 1) / columns) * 0.5f;
        demo.soldiers.push_back(&Character(scene, "Soldier_" + std::to_string(i),
                                           {col * space, 0.0f, -row * space}, kSquadBlue,
                                           &squad.transform()));
    }
    SceneObject& count = scene.CreateObject("Count", &squad.transform());
    // The z of the front row, where row 0 stands: 12 soldiers give 11 / 4 = 2, and 2 * 0.8 * 0.5 =
    // 0.8.
    count.transform().SetLocalPosition(
        {0.0f, 2.9f, static_cast<float>((soldiers - 1) / columns) * space * 0.5f});
    auto& badge = count.Add<TextMesh>();
    badge.text = std::to_string(soldiers);
    badge.size = 1.0f;
    badge.faceCamera = true;
    badge.outline = {0.05f, 0.15f, 0.45f, 0.9f};

    demo.enemy = &Character(scene, "Enemy", {2.5f, 0.0f, 24.0f}, kEnemyRed, nullptr);
    demo.enemy->transform().SetWorldEuler({0.0f, 180.0f, 0.0f});

    Gate(scene, "GateLeft", -2.5f, 12.0f, kGateGreen, "x3");
    Gate(scene, "GateRight", 2.5f, 12.0f, kGateRed, "-40");

    MeshRenderer& saw = Shape(scene, "Saw", MeshKind::Saw, {-2.5f, 1.0f, 30.0f}, {2.0f, 2.0f, 2.0f},
                              Color(0.72f, 0.74f, 0.78f, 1.0f));
    saw.transform().SetWorldEuler({0.0f, 90.0f, 0.0f});
    Shape(scene, "Barrel", MeshKind::Cylinder, {3.0f, 0.6f, 34.0f}, {1.0f, 1.2f, 1.0f},
          Color(0.95f, 0.30f, 0.18f, 1.0f));

    SceneObject& sparks = scene.CreateObject("Sparks");
    // The saw's centre again; moving one means moving the other.
    sparks.transform().SetPosition({-2.5f, 1.0f, 30.0f});
    auto& effect = sparks.Add<ParticleEffect>();
    effect.playOnStart = true;
    effect.lifetime = 30.0f;
    effect.gravity = 0.5f;
    effect.speed = 0.6f;
    return demo;
}

}  // namespace platform
