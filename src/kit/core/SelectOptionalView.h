#pragma once
// SelectOptionalView: the lazy sequence behind SelectOptional (OptionEnumerableExtensions.h).
// It walks the underlying sequence, maps each element to an option and yields the contents of
// the Somes. Nothing runs until it is walked, and every walk runs the map again, once per
// element reached.

#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "kit/core/Option.h"

namespace TarskGameKit {

template <std::ranges::input_range V, typename F>
requires std::ranges::view<V> && std::invocable<F&, std::ranges::range_reference_t<V>>
class SelectOptionalView : public std::ranges::view_interface<SelectOptionalView<V, F>> {
    using Mapped = std::invoke_result_t<F&, std::ranges::range_reference_t<V>>;

public:
    using Result = decltype(detail::OptionElementOf(std::declval<Mapped>()));

    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = Result;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(SelectOptionalView& parent, std::ranges::iterator_t<V> at)
            : parent_(&parent), at_(std::move(at)) {
            Settle();
        }

        const Result& operator*() const { return *current_; }
        Iterator& operator++() {
            ++at_;
            Settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) {
            return !it.current_.has_value();
        }

    private:
        // Moves on to the next element whose map gives a Some, keeping its content.
        void Settle() {
            current_.reset();
            for (; at_ != std::ranges::end(parent_->base_); ++at_) {
                Option<Result> mapped = std::invoke(*parent_->map_, *at_);
                if (!mapped.IsNone()) {
                    current_.emplace(mapped.Content());
                    return;
                }
            }
        }

        SelectOptionalView* parent_ = nullptr;
        std::ranges::iterator_t<V> at_;
        std::optional<Result> current_;
    };

    SelectOptionalView() = default;
    SelectOptionalView(V base, F map) : base_(std::move(base)), map_(std::move(map)) {}
    // Lambdas cannot be assigned; a view must be, so assignment re-makes the map in place.
    SelectOptionalView(const SelectOptionalView&) = default;
    SelectOptionalView(SelectOptionalView&&) = default;
    SelectOptionalView& operator=(const SelectOptionalView& other) {
        if (this != &other) {
            base_ = other.base_;
            map_.reset();
            if (other.map_) {
                map_.emplace(*other.map_);
            }
        }
        return *this;
    }
    SelectOptionalView& operator=(SelectOptionalView&& other) {
        if (this != &other) {
            base_ = std::move(other.base_);
            map_.reset();
            if (other.map_) {
                map_.emplace(std::move(*other.map_));
            }
        }
        return *this;
    }

    Iterator begin() { return Iterator(*this, std::ranges::begin(base_)); }
    std::default_sentinel_t end() const { return {}; }

private:
    V base_;
    std::optional<F> map_;
};

}  // namespace TarskGameKit
