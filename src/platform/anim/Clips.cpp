/*
 * Computes each pose from the clip's clocks alone, keeping nothing between calls, so the animator
 * can sample the same moment again when a fade begins and can pose characters on several threads.
 * A pose holds turns and offsets relative to the rest pose, and bones a clip leaves out keep the
 * default. Offsets scale with the hips' rest height, which fits one clip to rigs of any size. The
 * aiming layer is applied last, over the finished and possibly faded pose, and replaces only the
 * arms' rotations.
 */
#include "platform/anim/Clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace platform::clips {

namespace {

using B = HumanBone;

constexpr float kTau = glm::two_pi<float>();

float Wave(float seconds, float period) {
    return std::sin(kTau * seconds / period);
}

// 0 until `begin`, 1 from `end` on, smooth in between.
float Ease(float t, float begin, float end) {
    // `end` must lie after `begin`, or this divides by zero. Ease(0.45, 0.35, 0.55) has u = 0.5
    // and gives 0.5.
    const float u = std::clamp((t - begin) / (end - begin), 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

// 0 to 1 with a falling body's acceleration: slow to tip, fast to land.
float Topple(float t, float duration) {
    // The clamp gives 0 for a negative `t`, so a caller can delay a fall by subtracting from its
    // time, and 1 after landing, which holds the last frame. Halfway through the duration the
    // result is only 0.25.
    const float u = std::clamp(t / duration, 0.0f, 1.0f);
    return u * u;
}

}  // namespace

Pose Stand(const ClipInput& in) {
    Pose p;
    const float breath = Wave(in.time, 3.2f);
    p[B::Chest].rotation = TurnX(1.5f * breath);
    p[B::Head].rotation = TurnX(-1.0f * breath);
    p[B::UpperArmL].rotation = TurnZ(-6.0f);
    p[B::UpperArmR].rotation = TurnZ(6.0f);
    p[B::LowerArmL].rotation = TurnX(-10.0f);
    p[B::LowerArmR].rotation = TurnX(-10.0f);
    p[B::Hips].offset.y = 0.004f * in.height * breath;
    return p;
}

Pose Idle(const ClipInput& in) {
    Pose p;
    const float breath = Wave(in.time, 2.4f);
    p[B::Spine].rotation = TurnX(10.0f + 2.0f * breath);
    // The right-hand turn applies first: the head tilts, then the tilted head looks from side to
    // side.
    p[B::Head].rotation = TurnY(20.0f * Wave(in.time, 5.0f)) * TurnX(-8.0f);
    p[B::UpperArmL].rotation = TurnZ(-15.0f) * TurnX(-15.0f);
    p[B::UpperArmR].rotation = TurnZ(15.0f) * TurnX(-15.0f);
    p[B::LowerArmL].rotation = TurnX(-45.0f - 5.0f * breath);
    p[B::LowerArmR].rotation = TurnX(-45.0f + 5.0f * breath);
    p[B::UpperLegL].rotation = TurnX(-10.0f);
    p[B::LowerLegL].rotation = TurnX(15.0f);
    p[B::UpperLegR].rotation = TurnX(-10.0f);
    p[B::LowerLegR].rotation = TurnX(15.0f);
    p[B::Hips].offset.y = -0.03f * in.height + 0.01f * in.height * breath;
    return p;
}

Pose Run(const ClipInput& in) {
    Pose p;
    // The phase comes from the accumulated stride, not from time, so a change of "RunSpeed" alters
    // the pace without making the legs jump.
    const float phase = kTau * in.stride;
    const float swing = std::sin(phase);
    // Legs swing against each other, the knee folding most while its leg comes forward.
    // A turn the other way is the conjugate: one sine and cosine serve both sides.
    const glm::quat legSwing = TurnX(40.0f * swing);
    p[B::UpperLegL].rotation = glm::conjugate(legSwing);
    p[B::UpperLegR].rotation = legSwing;
    const float stepCos = std::cos(phase);
    // At stride 0 the left knee is at 65 and the right at 15; half a cycle later they have
    // swapped. At a quarter cycle, with the legs furthest apart, both are at 15.
    p[B::LowerLegL].rotation = TurnX(15.0f + 50.0f * std::max(0.0f, stepCos));
    p[B::LowerLegR].rotation = TurnX(15.0f + 50.0f * std::max(0.0f, -stepCos));
    // Arms swing opposite their legs, forearms bent.
    static const glm::quat forearm = TurnX(-70.0f);
    static const glm::quat lean = TurnX(10.0f);
    const glm::quat armSwing = TurnX(35.0f * swing);
    p[B::UpperArmL].rotation = armSwing;
    p[B::UpperArmR].rotation = glm::conjugate(armSwing);
    p[B::LowerArmL].rotation = forearm;
    p[B::LowerArmR].rotation = forearm;
    p[B::Hips].rotation = TurnY(8.0f * swing);
    // The spine turns back 6 of the hips' 8, so the upper body sways less than the pelvis.
    p[B::Spine].rotation = lean * TurnY(-6.0f * swing);
    // Two bounces per cycle, lowest as the feet pass each other.
    p[B::Hips].offset.y = in.height * (0.035f * std::abs(swing) - 0.02f);
    return p;
}

Pose FallBackward(const ClipInput& in) {
    Pose p;
    // Both curves start at 0 and stay at 1 once done, so the body leaves from its rest pose and
    // lies still however long the clip runs on.
    const float fall = Topple(in.time, 0.55f);
    const float flail = Ease(in.time, 0.0f, 0.35f);
    p[B::Hips].rotation = TurnX(-85.0f * fall);
    p[B::Hips].offset = in.height * glm::vec3(0.0f, -0.85f * fall, -0.35f * fall);
    p[B::Spine].rotation = TurnX(-10.0f * flail);
    p[B::Head].rotation = TurnX(-20.0f * fall);
    p[B::UpperArmL].rotation = TurnZ(-70.0f * flail) * TurnX(-40.0f * flail);
    p[B::UpperArmR].rotation = TurnZ(70.0f * flail) * TurnX(-40.0f * flail);
    p[B::LowerArmL].rotation = TurnX(-30.0f * flail);
    p[B::LowerArmR].rotation = TurnX(-30.0f * flail);
    p[B::UpperLegL].rotation = TurnX(-25.0f * flail);
    p[B::UpperLegR].rotation = TurnX(-10.0f * flail);
    p[B::LowerLegL].rotation = TurnX(30.0f * flail);
    p[B::LowerLegR].rotation = TurnX(15.0f * flail);
    return p;
}

Pose FallForward(const ClipInput& in) {
    Pose p;
    // The knees give first, then the body tips over them onto its face.
    const float crumple = Ease(in.time, 0.0f, 0.25f);
    // Tipping starts 0.15 s in and lands at 0.65 s. At 0.25 s the crumple is complete while `fall`
    // is only 0.04.
    const float fall = Topple(in.time - 0.15f, 0.5f);
    p[B::Hips].rotation = TurnX(80.0f * fall);
    // The two drops add up to 0.85 of the hips' height, as deep as in the backward fall.
    p[B::Hips].offset = in.height * glm::vec3(0.0f, -0.25f * crumple - 0.6f * fall, 0.3f * fall);
    p[B::Spine].rotation = TurnX(15.0f * crumple);
    p[B::Head].rotation = TurnX(-25.0f * fall);
    // The thighs bend with the crumple and straighten again as the body lands; the shins keep 0.4
    // of their bend, ending at 36 and 32.
    p[B::UpperLegL].rotation = TurnX(-50.0f * crumple * (1.0f - fall));
    p[B::UpperLegR].rotation = TurnX(-45.0f * crumple * (1.0f - fall));
    p[B::LowerLegL].rotation = TurnX(90.0f * crumple * (1.0f - 0.6f * fall));
    p[B::LowerLegR].rotation = TurnX(80.0f * crumple * (1.0f - 0.6f * fall));
    // Arms thrown forward to break the fall.
    p[B::UpperArmL].rotation = TurnX(-120.0f * fall) * TurnZ(-15.0f * crumple);
    p[B::UpperArmR].rotation = TurnX(-120.0f * fall) * TurnZ(15.0f * crumple);
    p[B::LowerArmL].rotation = TurnX(-20.0f * fall);
    p[B::LowerArmR].rotation = TurnX(-20.0f * fall);
    return p;
}

Pose Strike(const ClipInput& in) {
    Pose p;
    // A state held past one swing repeats it. Both curves below are 0 at either end of the cycle,
    // so the arm doesn't jump at the wrap.
    const float t = std::fmod(in.time, kStrikeLength) / kStrikeLength;
    // Wind up overhead, chop down in front, recover.
    const float raise = Ease(t, 0.0f, 0.35f) * (1.0f - Ease(t, 0.35f, 0.55f));
    // The chop rises over the same window in which the raise fades, so one hands over to the
    // other: at t = 0.45 both are 0.5 and the upper arm stands at -105. The chop then holds from
    // 0.55 to 0.7 before it recovers.
    const float chop = Ease(t, 0.35f, 0.55f) * (1.0f - Ease(t, 0.7f, 1.0f));
    p[B::UpperArmR].rotation = TurnX(-160.0f * raise - 50.0f * chop) * TurnZ(10.0f * raise);
    p[B::LowerArmR].rotation = TurnX(-60.0f * raise - 10.0f * chop);
    p[B::UpperArmL].rotation = TurnX(-30.0f) * TurnZ(-20.0f);
    p[B::LowerArmL].rotation = TurnX(-50.0f);
    p[B::Chest].rotation = TurnY(-20.0f * raise + 15.0f * chop);
    p[B::Spine].rotation = TurnX(-8.0f * raise + 20.0f * chop);
    p[B::UpperLegL].rotation = TurnX(-20.0f);
    p[B::LowerLegL].rotation = TurnX(20.0f);
    p[B::UpperLegR].rotation = TurnX(15.0f);
    p[B::Hips].offset.y = -0.05f * in.height * chop;
    return p;
}

// The first call builds the table, and the language guarantees that this happens once even when
// several threads pose at the same time. The animator also records these turns in its rest pose as
// the steady turns.
const std::array<AimTurn, 4>& FullAim() {
    // Right hand on the grip at the chest, left hand forward under the barrel. Made once: every
    // shooting soldier applies it every frame.
    static const std::array<AimTurn, 4> aim = {{
        {B::UpperArmR, TurnX(-75.0f) * TurnZ(-10.0f)},
        {B::LowerArmR, TurnX(-40.0f)},
        {B::UpperArmL, TurnX(-80.0f) * TurnZ(20.0f)},
        {B::LowerArmL, TurnX(-20.0f)},
    }};
    return aim;
}

void ApplyAim(Pose& pose, float weight) {
    if (weight <= 0.0f) {
        return;
    }
    for (const AimTurn& aim : FullAim()) {
        BonePose& bone = pose[aim.bone];
        // At full weight the stored turn is copied, not interpolated: WritePose compares it
        // exactly with the recorded steady turn to skip rewriting an arm that already holds it. A
        // slerp's rounding could defeat that match.
        bone.rotation = weight >= 1.0f ? aim.turn : glm::slerp(bone.rotation, aim.turn, weight);
    }
}

}  // namespace platform::clips
