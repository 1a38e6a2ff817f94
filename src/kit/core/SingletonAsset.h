#pragma once
// SingletonAsset<T>: the base of an authored data asset of which one instance is loaded from
// the resources on first use and reached as T::Instance(). T is the deriving class itself:
//
//   class GameSettings : public TarskGameKit::SingletonAsset<GameSettings> {
//   public:
//       static constexpr std::string_view kTypeName = "GameSettings";
//       template <typename V> void VisitFields(V& v) { ... }
//   };
//
// Instance() loads every asset of type T from the whole resource set. None found is an error
// (std::runtime_error), each time it is asked; several give a warning and the first is used.
// The resource set owns the asset: the instance stays loaded while the resource set holds it,
// so a new engine with other resources loads its own.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Fields.h"

namespace TarskGameKit {

template <typename T>
class SingletonAsset : public platform::AssetBase<T> {
public:
    static std::shared_ptr<T> Instance() {
        if (auto loaded = instance_.lock(); loaded && !loaded->IsRemoved()) {
            return loaded;
        }
        auto& engine = platform::Engine::Current();
        auto found = engine.Service<platform::Resources>().template LoadAll<T>("");
        const std::string type(T::kTypeName);
        if (found.empty()) {
            throw std::runtime_error("no singleton instance of the asset type " + type +
                                     " was found in the resources");
        }
        if (found.size() > 1) {
            engine.log().Warning(std::to_string(found.size()) + " instances of the asset type " +
                                 type + " were found in the resources; using the first, \"" +
                                 found.front()->resourcePath() + "\"");
        }
        instance_ = found.front();
        return found.front();
    }

private:
    static inline std::weak_ptr<T> instance_;
};

}  // namespace TarskGameKit
