#pragma once
// PhaseList: the components that take part in one phase of the frame, in creation order. A
// component that leaves (removed, or no longer wanting the phase) leaves a hole, found through
// the slot it keeps; the list closes its holes once they are a quarter of it. So leaving costs
// O(1) and the frame's walk skips holes instead of visiting every component to ask.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

class Component;

class PhaseList {
public:
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    void Add(Component* component, std::size_t& slot) {
        slot = items_.size();
        items_.push_back(component);
    }
    void Drop(const Component* component, std::size_t& slot) {
        if (slot < items_.size() && items_[slot] == component) {
            items_[slot] = nullptr;
            ++holes_;
        }
        slot = kNoSlot;
    }
    std::size_t size() const { return items_.size(); }
    // The walk is a chain of scattered loads (component, then its object): asks for the
    // components a few steps ahead of `i`, and their objects once nearer. In the update walk
    // components that name what their update reaches (PrefetchForUpdate) are asked too.
    void Prefetch(std::size_t i, bool forUpdate) const;
    Component* operator[](std::size_t i) const { return items_[i]; }

    // Closes the holes when there are many; `slotOf(component)` is where a component keeps
    // its slot in this list. Never while the list is being walked.
    template <typename SlotOf>
    void Compact(SlotOf&& slotOf, bool always = false) {
        if (holes_ == 0 || (!always && (items_.size() < 64 || holes_ * 4 < items_.size()))) {
            return;
        }
        std::erase(items_, nullptr);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            slotOf(*items_[i]) = i;
        }
        holes_ = 0;
    }

private:
    std::vector<Component*> items_;
    std::size_t holes_ = 0;
};

}  // namespace platform
