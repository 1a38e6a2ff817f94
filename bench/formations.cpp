// Laying out a large squad: building a formation and sending 1,000 soldiers to their slots.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "game/squad/EFormationType.h"
#include "game/squad/Formation.h"
#include "game/squad/FormationType.h"

namespace {

struct Soldier {
    glm::vec3 target{0.0f};
    void MoveTo(glm::vec3 position) { target = position; }
};

std::unique_ptr<game::FormationType> Make(game::EFormationType type,
                                          const std::vector<Soldier*>& soldiers) {
    using game::FormationType;
    const int count = static_cast<int>(soldiers.size());
    const int columns = game::Formation::GetColumns(soldiers);
    switch (type) {
        case game::EFormationType::SQUARE:
            return FormationType::square(columns, 1.5f);
        case game::EFormationType::SQUARE_LEFT:
            return FormationType::squareLeft(columns, 1.5f, -2.0f);
        case game::EFormationType::SQUARE_RIGHT:
            return FormationType::squareRight(columns, 1.5f, 2.0f);
        case game::EFormationType::TRIANGLE:
            return FormationType::triangle(count, 1.5f);
        case game::EFormationType::SPLIT:
            break;
    }
    return FormationType::split(count, 10, 1.5f, -2.0f, 2.0f);
}

// Budget: 0.3 ms for 1,000 soldiers, whichever formation.
void BM_ApplyFormation(benchmark::State& state) {
    const auto type = static_cast<game::EFormationType>(state.range(0));
    std::vector<Soldier> bodies(1000);
    std::vector<Soldier*> soldiers;
    for (Soldier& body : bodies) {
        soldiers.push_back(&body);
    }
    for (auto _ : state) {
        game::Formation::ApplyFormation(soldiers, *Make(type, soldiers));
        benchmark::DoNotOptimize(bodies.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(platform::EnumName(type).value_or("?")));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(soldiers.size()));
}
BENCHMARK(BM_ApplyFormation)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
