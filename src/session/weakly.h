// Callbacks bound to a target that they hold weakly: once the target is gone they do nothing.
#pragma once

#include <QPointer>

#include <memory>
#include <utility>

// For a QObject target. The body gets the target first, then the callback's arguments.
template <class Target, class Body>
auto weakly(QPointer<Target> target, Body body)
{
    return [target = std::move(target), body = std::move(body)](auto&&... args) {
        if (Target* t = target.data())
            body(*t, std::forward<decltype(args)>(args)...);
    };
}

// For a target owned by shared pointers.
template <class Target, class Body>
auto weakly(std::weak_ptr<Target> target, Body body)
{
    return [target = std::move(target), body = std::move(body)](auto&&... args) {
        if (auto t = target.lock())
            body(*t, std::forward<decltype(args)>(args)...);
    };
}
