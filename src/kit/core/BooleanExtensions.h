#pragma once
// Callbacks chosen by a flag: If(isWinning, [&] { ShowConfetti(); }). The callbacks take
// nothing and return nothing; one that is not called may be empty.

#include <functional>
#include <utility>

namespace TarskGameKit {
inline namespace BooleanExtensions {

template <typename F>
void If(bool value, F&& trueLambda) {
    if (value) {
        std::invoke(std::forward<F>(trueLambda));
    }
}

template <typename F>
void IfNot(bool value, F&& trueLambda) {
    If(!value, std::forward<F>(trueLambda));
}

template <typename F, typename G>
void IfOrElse(bool value, F&& trueLambda, G&& falseLambda) {
    if (value) {
        std::invoke(std::forward<F>(trueLambda));
    } else {
        std::invoke(std::forward<G>(falseLambda));
    }
}

template <typename F, typename G>
void IfNotOrElse(bool value, F&& trueLambda, G&& falseLambda) {
    IfOrElse(!value, std::forward<F>(trueLambda), std::forward<G>(falseLambda));
}

}  // namespace BooleanExtensions
}  // namespace TarskGameKit
