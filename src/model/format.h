// Numbers and lists in the texts the system builds: printf formats with "." whatever the process locale.
#pragma once

#include <string>
#include <vector>

// Formats one real with a printf format that holds exactly one floating conversion
// ("%.0f", "%.1f ms", "%.2f%%" …). Always uses the C numeric locale, so "." and no grouping;
// a not-a-number prints as "nan", never "-nan". Rounding is printf's (372.5 → "372").
std::string formatReal(const char* format, double value);

// formatReal with "%.<decimals>f".
std::string fixed(double value, int decimals);

// The shortest decimal that reads back as the same double: "14.2", "14.200000000000001", "100.0"
// (a whole number keeps ".0"); the exponent form outside 1e-4 ≤ |v| ≤ 2^54, "1e-05" and
// "1e+300"; and "nan", "inf", "-inf".
std::string shortestReal(double value);

// A count as a plain decimal integer: no grouping, "-" for a negative one.
std::string integer(long long value);

// A real cut toward zero to a whole number and written as integer() writes it: 2.9 → "2",
// -2.9 → "-2", -0.4 → "0". A value with no whole number (nan, inf) prints as formatReal does.
std::string truncatedInteger(double value);

// The items in order with separator between them; empty for no items.
std::string joined(const std::vector<std::string>& items, const std::string& separator);
