#pragma once
// TryGetValue(dictionary, key): Some holding the value stored under `key`, or None.
// Works with std::map, std::unordered_map and anything else with find() and mapped_type.

#include "kit/core/Option.h"

namespace TarskGameKit {
inline namespace OptionDictionaryExtensions {

template <typename Dictionary, typename Key>
requires requires(const Dictionary& d, const Key& k) {
    typename Dictionary::mapped_type;
    d.find(k) != d.end();
}
Option<typename Dictionary::mapped_type> TryGetValue(const Dictionary& dictionary, const Key& key) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) {
        return None<>::Value();
    }
    return Option<typename Dictionary::mapped_type>(it->second);
}

}  // namespace OptionDictionaryExtensions
}  // namespace TarskGameKit
