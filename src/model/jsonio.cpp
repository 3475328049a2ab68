/*
 * Turns JSON values into typed C++ values and throws Unreadable for one that does not fit. Reading
 * takes two steps: member or optionalMember finds the key, then an as… function checks the type
 * before converting. Inside readSafely or writeSafely a throw becomes an empty optional, so one
 * bad field fails the whole record instead of leaving a default in its place.
 */
#include "jsonio.h"

#include "uuid.h"

#include <cmath>
#include <limits>

namespace jsonio {

double finite(double value)
{
    if (!std::isfinite(value))
        throw Unwritable{};
    return value;
}

Json date(const Date& d)
{
    return finite(d.sinceReference);
}

const Json& member(const Json& object, const char* key)
{
    // A null under the key is still returned here; the type check of the as… function then rejects
    // it.
    if (!object.is_object())
        throw Unreadable{};
    auto it = object.find(key);
    if (it == object.end())
        throw Unreadable{};
    return *it;
}

const Json* optionalMember(const Json& object, const char* key)
{
    // Without this check an array or a number would look like an object whose optional keys are
    // all absent. The pointer returned leads into the object, which must outlive it.
    if (!object.is_object())
        throw Unreadable{};
    auto it = object.find(key);
    // An explicit null reads as absent, as a lenient writer may have put it.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

double asReal(const Json& value)
{
    if (!value.is_number())
        throw Unreadable{};
    return value.get<double>();
}

int asInt(const Json& value)
{
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Unsigned values are compared as unsigned first: read as int64_t, 18446744073709551615
        // would turn into -1 and pass the range test.
        if (value.is_number_unsigned()) {
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                throw Unreadable{};
            return static_cast<int>(u);
        }
        const auto i = value.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            throw Unreadable{};
        return static_cast<int>(i);
    }
    if (value.is_number_float()) {
        // 3.0 is an integer written by a lenient writer; 3.5 is not.
        const double d = value.get<double>();
        // The range is tested before the cast because converting a double outside int's range is
        // undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    throw Unreadable{};
}

bool asBool(const Json& value)
{
    if (!value.is_boolean())
        throw Unreadable{};
    return value.get<bool>();
}

std::string asText(const Json& value)
{
    if (!value.is_string())
        throw Unreadable{};
    return value.get<std::string>();
}

Date asDate(const Json& value)
{
    // A date no clock can give is a bad value like any other.
    const Date date{asReal(value)};
    if (!date.isClockReading())
        throw Unreadable{};
    return date;
}

std::string asUuid(const Json& value)
{
    // The caller gets the normalised form, not the text as it stood in the file.
    auto normal = normalisedUuid(asText(value));
    if (!normal)
        throw Unreadable{};
    return *normal;
}

std::vector<std::string> asTexts(const Json& value)
{
    if (!value.is_array())
        throw Unreadable{};
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const Json& item : value)
        out.push_back(asText(item));
    return out;
}

std::vector<double> asReals(const Json& value)
{
    if (!value.is_array())
        throw Unreadable{};
    std::vector<double> out;
    out.reserve(value.size());
    for (const Json& item : value)
        out.push_back(asReal(item));
    return out;
}

std::optional<double> optReal(const Json& o, const char* k)
{
    // Only an absent or null key gives an empty optional; a present value of the wrong type still
    // throws.
    const Json* v = optionalMember(o, k);
    return v ? std::optional<double>(asReal(*v)) : std::nullopt;
}

std::optional<bool> optBool(const Json& o, const char* k)
{
    const Json* v = optionalMember(o, k);
    return v ? std::optional<bool>(asBool(*v)) : std::nullopt;
}

std::optional<std::string> optText(const Json& o, const char* k)
{
    const Json* v = optionalMember(o, k);
    return v ? std::optional<std::string>(asText(*v)) : std::nullopt;
}

std::optional<Date> optDate(const Json& o, const char* k)
{
    const Json* v = optionalMember(o, k);
    return v ? std::optional<Date>(asDate(*v)) : std::nullopt;
}

} // namespace jsonio
