#pragma once
// DefaultInitAllocator: std::allocator whose containers default-initialise new elements instead
// of value-initialising them, so that growing a vector of a trivial type (resize) leaves the new
// elements unwritten for whoever fills them next, rather than writing every one twice.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

}  // namespace platform
