#pragma once
// Services: the facilities a running game offers by type (preferences, resources, the screen,
// the pointer, ...). The engine owns one and hands it to its scenes, so that scene systems and
// components find what they need through the scene they belong to.

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class Services {
public:
    // The service of type S, or nullptr when none is installed.
    template <typename S>
    S* Find() const {
        for (const auto& [type, service] : services_) {
            if (type == std::type_index(typeid(S))) {
                return static_cast<S*>(service.get());
            }
        }
        return nullptr;
    }
    // The service of type S, made with its default constructor on first use.
    template <typename S>
    S& Get() {
        if (S* existing = Find<S>()) {
            return *existing;
        }
        return Install(std::make_shared<S>());
    }
    // Installs (or replaces) the service of type S.
    template <typename S>
    S& Install(std::shared_ptr<S> service) {
        S& ref = *service;
        for (auto& [type, existing] : services_) {
            if (type == std::type_index(typeid(S))) {
                existing = std::move(service);
                return ref;
            }
        }
        services_.emplace_back(std::type_index(typeid(S)), std::move(service));
        return ref;
    }
    void Clear() { services_.clear(); }

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
};

}  // namespace platform
