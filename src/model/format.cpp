#include "format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

// One C locale object for the process, used per call through uselocale so that
// whatever setlocale the process did (Qt does one) never reaches our numbers.
locale_t cNumericLocale()
{
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

std::string formatReal(const char* format, double value)
{
    // The sign of a NaN is noise from the arithmetic that made it.
    if (std::isnan(value))
        value = std::fabs(value);

    locale_t previous = uselocale(cNumericLocale());
    char small[64];
    int n = std::snprintf(small, sizeof small, format, value);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::snprintf(big.data(), big.size(), format, value);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    uselocale(previous);
    return out;
}

std::string fixed(double value, int decimals)
{
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimals < 0 ? 0 : decimals);
    return formatReal(format, value);
}

std::string shortestReal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";

    // Positional from 1e-4 up to 2^54, the exponent form outside.
    const double magnitude = std::fabs(value);
    const bool positional = magnitude == 0 || (magnitude >= 1e-4 && magnitude <= 18014398509481984.0);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      positional ? std::chars_format::fixed : std::chars_format::scientific);
    std::string out(buffer, result.ptr);
    if (positional && out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

std::string integer(long long value)
{
    // printf's %lld groups only with the ' flag, so no locale reaches it.
    return std::to_string(value);
}

std::string truncatedInteger(double value)
{
    if (!std::isfinite(value))
        return formatReal("%.0f", value);
    // Adding 0.0 turns the -0.0 that trunc gives for -0.4 into 0.
    return formatReal("%.0f", std::trunc(value) + 0.0);
}

std::string joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}
