#pragma once
// Tweens: move, local move and rotate a scene object over a duration, linear unless eased, with
// a completion callback. A tween ends exactly on its target and ends (without completing) when
// its object is removed or its tweens are cancelled.
//
//   scene.tweens().LocalMove(soldier.transform(), {1, 0, 2}, 1.0f).OnComplete([] { ... });

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace platform {

class SceneObject;
class Transform;
class Log;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float ApplyEase(Ease ease, float t);

class Tween {
public:
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }

private:
    friend class Tweens;
    enum class Kind { Move, LocalMove, Rotate, LocalRotate };
    Kind kind_ = Kind::Move;
    std::weak_ptr<SceneObject> target_;
    SceneObject* targetObject_ = nullptr;  // valid while target_ has not expired
    // The other tweens of the same object: a list that hangs off the object, so that finding
    // an object's tweens reads the object and its tweens, nothing else.
    Tween* previousOnObject_ = nullptr;
    Tween* nextOnObject_ = nullptr;
    glm::vec3 fromPosition_{0.0f}, toPosition_{0.0f};
    glm::quat fromRotation_{1, 0, 0, 0}, toRotation_{1, 0, 0, 0};
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    Ease ease_ = Ease::Linear;
    std::function<void()> onComplete_;
    bool cancelled_ = false;
};

class Tweens {
public:
    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;
    ~Tweens() { Clear(); }

    // World position to `to`.
    Tween& Move(Transform& target, glm::vec3 to, float duration);
    // Local position to `to`.
    Tween& LocalMove(Transform& target, glm::vec3 to, float duration);
    // World rotation to the Euler angles (degrees), along the shortest arc.
    Tween& Rotate(Transform& target, glm::vec3 eulerDegrees, float duration);
    Tween& LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration);

    // Ends every tween of this object without completing it. Returns how many ended.
    int Cancel(const SceneObject& object);
    int CountFor(const SceneObject& object) const;
    std::size_t Count() const { return tweens_.size(); }

    // Advances every tween by the frame's (scaled) delta time; completes those that reach 1.
    void Update(float deltaTime, Log* log);
    // Ends every tween, completing none.
    void Clear();

private:
    Tween& Add(Transform& target, Tween::Kind kind, float duration);
    // Takes a tween out of its object's list (the list's head lives in the object).
    static void Unlink(Tween& tween);
    void PrefetchAhead(std::size_t i) const;
    // Drops the finished and cancelled tweens; their storage is kept for the next ones (a
    // squad re-laid out ends and starts one move per soldier).
    void EraseEnded();
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> spare_;
};

}  // namespace platform
