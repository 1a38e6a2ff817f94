#pragma once
// Formation: lays a list of soldiers out in a formation. Soldier i goes to the local position
// (x, 0, y) of the formation's slot i, through its own MoveTo; an empty list does nothing.
//
//   Formation::ApplyFormation(soldiers,
//   *FormationType::square(Formation::GetColumns(soldiers), 1.5f));
//
// The list may hold anything with MoveTo(glm::vec3), by pointer, reference-like handle or value.

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "game/squad/FormationType.h"
#include "platform/scene/Ref.h"

namespace game {

class Formation {
public:
    Formation() = delete;

    // Columns of the square formations: half the count, from 1 to 4.
    static int GetColumns(int count);
    template <typename List>
    static int GetColumns(const List& soldiers) {
        return GetColumns(static_cast<int>(std::size(soldiers)));
    }

    // Calls moveTo(i, local position) for every index i below `count`, in order.
    static void ApplyFormation(int count, const FormationType& formation,
                               const std::function<void(int, glm::vec3)>& moveTo);

    template <typename List>
    static void ApplyFormation(List&& soldiers, const FormationType& formation) {
        ApplyFormation(static_cast<int>(std::size(soldiers)), formation,
                       [&soldiers](int i, glm::vec3 position) {
                           MoveOne(soldiers[static_cast<std::size_t>(i)], i, position);
                       });
    }

private:
    static void ApplyFormation(int count, const std::function<glm::vec2(int)>& positionOf,
                               const std::function<void(int, glm::vec3)>& moveTo);

    template <typename Soldier>
    static void MoveOne(Soldier& soldier, int index, glm::vec3 position) {
        if constexpr (std::is_pointer_v<Soldier>) {
            if (soldier == nullptr) {
                throw platform::MissingReferenceError(
                    "formation: soldier " + std::to_string(index) + " of the list is missing");
            }
            soldier->MoveTo(position);
        } else if constexpr (requires { soldier->MoveTo(position); }) {
            soldier->MoveTo(position);  // smart pointers and Ref<> check presence themselves
        } else {
            soldier.MoveTo(position);
        }
    }
};

}  // namespace game
