#pragma once
// ComponentRegistry: the component and data-asset types that content files may name, by their
// registered type name (T::kTypeName). Reached as Engine::Current().Service<ComponentRegistry>() or scene.services().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

namespace platform {

class ComponentRegistry {
public:
    template <typename T>
    void Register() {
        components_[std::string(T::kTypeName)] = [] { return std::make_shared<T>(); };
    }
    template <typename A>
    void RegisterAsset() {
        assets_[std::string(A::kTypeName)] = [] { return std::make_shared<A>(); };
    }

    // nullptr for an unknown type name.
    std::shared_ptr<Component> CreateComponent(std::string_view type) const {
        auto it = components_.find(std::string(type));
        return it == components_.end() ? nullptr : it->second();
    }
    std::shared_ptr<Asset> CreateAsset(std::string_view type) const {
        auto it = assets_.find(std::string(type));
        return it == assets_.end() ? nullptr : it->second();
    }
    bool HasComponent(std::string_view type) const {
        return components_.count(std::string(type)) != 0;
    }
    bool HasAsset(std::string_view type) const { return assets_.count(std::string(type)) != 0; }

private:
    std::map<std::string, std::function<std::shared_ptr<Component>()>> components_;
    std::map<std::string, std::function<std::shared_ptr<Asset>()>> assets_;
};

}  // namespace platform
