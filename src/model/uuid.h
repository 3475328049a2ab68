// Random UUIDs in the upper-case 8-4-4-4-12 text form every stored record uses.
#pragma once

#include <optional>
#include <string>

// A new random (version 4) UUID, upper-case.
std::string newUuid();

// The upper-case form of a UUID text, or nothing when the text is not 8-4-4-4-12 hex digits.
std::optional<std::string> normalisedUuid(const std::string& text);
