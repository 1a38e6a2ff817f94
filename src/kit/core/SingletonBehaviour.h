#pragma once
// SingletonBehaviour<T>: the base of a scene component of which one instance is reachable as
// T::Instance(). T is the deriving class itself:
//
//   class GameManager
//       : public platform::ComponentBase<GameManager,
//       TarskGameKit::SingletonBehaviour<GameManager>> {
//   public:
//       template <typename V> void VisitFields(V& v) {
//           SingletonBehaviour<GameManager>::VisitFields(v);  // "dontDestroyOnLoad"
//           ...
//       }
//   };
//
// On creation the first instance registers itself; a later one, while the registered one is
// still present, removes its own scene object at the end of the frame and is switched off
// until then, so it never starts or updates. A derived class that overrides OnCreate calls
// the base first; its own work then also runs on a condemned duplicate.
//
// Instance() is the registered component, or nullptr once that has been removed (or before
// any was created). It never searches the scene and never creates one. Registration happens
// in the creation phase, so every start phase of the same scene sees the instance.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace TarskGameKit {

template <typename T>
class SingletonBehaviour : public platform::Component {
public:
    static T* Instance() { return instance_.Get(); }
    // The instance, for callers that cannot go on without it: a missing one is a
    // MissingReferenceError naming the type.
    static T& Require() {
        if (T* instance = Instance()) {
            return *instance;
        }
        throw platform::MissingReferenceError("missing reference: the scene has no " +
                                              std::string(T::kTypeName));
    }

    // Authored: the registered instance survives scene loads.
    bool dontDestroyOnLoad = false;

    template <typename V>
    void VisitFields(V& v) {
        v("dontDestroyOnLoad", dontDestroyOnLoad);
    }

protected:
    void OnCreate() override {
        if (instance_.IsPresent()) {
            scene().Remove(object());
            SetEnabled(false);
            return;
        }
        instance_ = platform::MakeRef(static_cast<T&>(*this));
        if (dontDestroyOnLoad) {
            scene().MarkSurvivesLoad(object());
        }
    }

private:
    static inline platform::Ref<T> instance_;
};

}  // namespace TarskGameKit
