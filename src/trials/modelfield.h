// The one compare-and-assign of the screen models' setters: a signal goes out only for a value
// that changed.
#pragma once

#include <utility>

// Assigns value to field; true when it differed.
template <class T>
bool updateField(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}
