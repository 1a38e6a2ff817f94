// Frame cost of many components and the cost of copying and removing templates.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

class Ticker : public platform::ComponentBase<Ticker> {
public:
    static constexpr std::string_view kTypeName = "Ticker";
    float value = 0;
    platform::Ref<platform::SceneObject> other;
    template <typename V>
    void VisitFields(V& v) {
        v("value", value);
        v("other", other);
    }

protected:
    void OnUpdate() override { value += 1.0f; }
    void OnAfterUpdate() override { value *= 0.5f; }
};

// 10,000 active components doing trivial work every frame and after every frame.
void BM_FrameWith10kComponents(benchmark::State& state) {
    platform::Engine engine;
    auto& scene = engine.scene();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 10; ++i) {
        auto& parent = scene.CreateObject("Group");
        for (int j = 0; j < 10; ++j) {
            scene.CreateObject("Item", &parent.transform()).Add<Ticker>();
        }
    }
    engine.Step();
    for (auto _ : state) {
        engine.Step();
    }
    state.counters["components"] = count;
}
BENCHMARK(BM_FrameWith10kComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

platform::SceneObject& MakeTemplate(platform::Engine& engine, int objects) {
    auto& store = engine.templates();
    auto& root = store.CreateUnbuilt("Template");
    root.Add<Ticker>();
    platform::SceneObject* previous = &root;
    for (int i = 1; i < objects; ++i) {
        auto& child = store.CreateUnbuilt("Part", &root.transform());
        auto& ticker = child.Add<Ticker>();
        ticker.other = previous->ref();  // inner reference, remapped on every copy
        previous = &child;
    }
    return root;
}

// Copying a 20-object template into the scene.
void BM_Instantiate20ObjectTemplate(benchmark::State& state) {
    platform::Engine engine;
    auto& tmpl = MakeTemplate(engine, 20);
    auto& scene = engine.scene();
    std::vector<platform::SceneObject*> copies;
    copies.reserve(100000);
    for (auto _ : state) {
        copies.push_back(&scene.Instantiate(tmpl));
        if (copies.size() == 1000) {
            state.PauseTiming();
            for (auto* c : copies) {
                scene.RemoveNow(*c);
            }
            copies.clear();
            engine.Step();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate20ObjectTemplate)->Unit(benchmark::kMicrosecond);

// Removing one 20-object copy at once (its memory is released at the end of the frame).
void BM_Remove20ObjectCopy(benchmark::State& state) {
    platform::Engine engine;
    auto& tmpl = MakeTemplate(engine, 20);
    auto& scene = engine.scene();
    std::vector<platform::SceneObject*> copies;
    for (auto _ : state) {
        state.PauseTiming();
        if (copies.empty()) {
            engine.Step();
            for (int i = 0; i < 1000; ++i) {
                copies.push_back(&scene.Instantiate(tmpl));
            }
        }
        platform::SceneObject* victim = copies.back();
        copies.pop_back();
        state.ResumeTiming();
        scene.RemoveNow(*victim);
    }
}
BENCHMARK(BM_Remove20ObjectCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
