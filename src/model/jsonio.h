// Strict JSON reading and finite-only writing, shared by every record's JSON form.
#pragma once

#include "date.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <vector>

// Records encode in declaration order; writers that sort keys convert to nlohmann::json.
using Json = nlohmann::ordered_json;

namespace jsonio {

// Thrown inside a decoder when the record cannot be read; callers see an empty optional.
struct Unreadable : std::exception {
    const char* what() const noexcept override { return "unreadable record"; }
};
// Thrown inside an encoder when a real is not finite; callers see an empty optional.
struct Unwritable : std::exception {
    const char* what() const noexcept override { return "record holds a non-finite real"; }
};

double finite(double value);
Json date(const Date& d);

const Json& member(const Json& object, const char* key);
const Json* optionalMember(const Json& object, const char* key);

double asReal(const Json& value);
int asInt(const Json& value);
bool asBool(const Json& value);
std::string asText(const Json& value);
// Only a date a clock can give (Date::isClockReading) reads.
Date asDate(const Json& value);
std::string asUuid(const Json& value);
std::vector<std::string> asTexts(const Json& value);
std::vector<double> asReals(const Json& value);

inline double readReal(const Json& o, const char* k) { return asReal(member(o, k)); }
inline int readInt(const Json& o, const char* k) { return asInt(member(o, k)); }
inline bool readBool(const Json& o, const char* k) { return asBool(member(o, k)); }
inline std::string readText(const Json& o, const char* k) { return asText(member(o, k)); }
inline Date readDate(const Json& o, const char* k) { return asDate(member(o, k)); }

std::optional<double> optReal(const Json& o, const char* k);
std::optional<bool> optBool(const Json& o, const char* k);
std::optional<std::string> optText(const Json& o, const char* k);
std::optional<Date> optDate(const Json& o, const char* k);

// Reads the key into a record's field by the field's type: an optional may be absent, any other
// field is required.
inline void readInto(const Json& o, const char* k, std::string& v) { v = readText(o, k); }
inline void readInto(const Json& o, const char* k, int& v) { v = readInt(o, k); }
inline void readInto(const Json& o, const char* k, double& v) { v = readReal(o, k); }
inline void readInto(const Json& o, const char* k, bool& v) { v = readBool(o, k); }
inline void readInto(const Json& o, const char* k, Date& v) { v = readDate(o, k); }
inline void readInto(const Json& o, const char* k, std::optional<double>& v) { v = optReal(o, k); }
inline void readInto(const Json& o, const char* k, std::optional<bool>& v) { v = optBool(o, k); }
inline void readInto(const Json& o, const char* k, std::optional<std::string>& v) { v = optText(o, k); }

// Runs a decoder body; any failure (ours or the library's) becomes an empty optional.
template <class T, class F>
std::optional<T> readSafely(F&& body) noexcept
{
    try {
        return std::optional<T>(body());
    } catch (...) {
        return std::nullopt;
    }
}

// Runs an encoder body; any failure becomes an empty optional.
template <class F>
std::optional<Json> writeSafely(F&& body) noexcept
{
    try {
        return std::optional<Json>(body());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace jsonio
