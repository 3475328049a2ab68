// The answer of a start-up self-check: the app entry prints one line from it.
#pragma once

#include <string>

struct SelfCheckResult {
    bool passed = false;
    std::string message;

    friend bool operator==(const SelfCheckResult&, const SelfCheckResult&) = default;
};
