#pragma once
// Ref<T>: a non-owning reference to a scene object or component that reads as absent once its
// target has been removed. The check is O(1): a weak pointer plus the target's removed flag
// (removal marks the target at once; its memory is released at the end of the frame, so code
// still running inside a removed component stays safe).

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace platform {

// Reaching through a reference whose target is missing or removed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string DemangledTypeName(const std::type_info& type);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : weak_(target), raw_(target.get()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : weak_(other.weak()), raw_(other.Unchecked()) {}

    // The target, or nullptr when it is missing or removed.
    T* Get() const { return IsPresent() ? raw_ : nullptr; }
    bool IsPresent() const { return raw_ != nullptr && !weak_.expired() && !raw_->IsRemoved(); }
    explicit operator bool() const { return IsPresent(); }

    T& operator*() const { return Require(); }
    T* operator->() const { return &Require(); }

    T& Require() const {
        if (!IsPresent()) {
            throw MissingReferenceError("missing reference: the " + DemangledTypeName(typeid(T)) +
                                        (raw_ == nullptr ? " was never set" : " has been removed"));
        }
        return *raw_;
    }

    // The target's address whether or not it is still present: its identity, used to remap
    // references when a template is copied. Never dereference it without IsPresent().
    T* Unchecked() const { return raw_; }
    const std::weak_ptr<T>& weak() const { return weak_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::weak_ptr<T> weak_;
    T* raw_ = nullptr;
};

}  // namespace platform
