// The number of members of an aggregate, counted by how many initialisers its braces take: a
// test compares it with a field list, which then cannot miss a member added later.
#pragma once

#include <cstddef>

namespace aggregatefields {

// Converts to any member type.
struct AnyValue {
    template <class T>
    operator T() const;
};

template <class T, class... Values>
constexpr std::size_t count()
{
    if constexpr (requires { T{Values{}..., AnyValue{}}; })
        return count<T, Values..., AnyValue>();
    else
        return sizeof...(Values);
}

} // namespace aggregatefields

template <class T>
constexpr std::size_t aggregateFieldCount()
{
    return aggregatefields::count<T>();
}
