#pragma once
// Element-or-nothing lookup for any random-access container.
#include <iterator>
#include <optional>

namespace tdr {

// The element at `index`, or none when the index is outside the container (negative included).
template <typename Container, typename Index>
auto safeRequest(const Container& container, Index index)
    -> std::optional<std::decay_t<decltype(*std::begin(container))>>
{
    if (index < 0 || static_cast<long long>(index) >= static_cast<long long>(std::size(container)))
        return std::nullopt;
    return *(std::begin(container) + index);
}

} // namespace tdr
