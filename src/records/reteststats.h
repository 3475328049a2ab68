// Test–retest reliability: two-way ANOVA, ICC(2,1) with a status, SEM, MDC95, Bland–Altman.
#pragma once

#include "recordjson.h"
#include "selfcheck.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace RetestStats {

// Two-sided normal quantile of the limits of agreement.
inline constexpr double z95 = 1.96;
// 1.96 · √2, rounded to the nearest double.
inline constexpr double kMdc95Factor = 2.7718585822512662;

// One row per candidate (target), one column per run (session or rater).
using Matrix = std::vector<std::vector<double>>;

struct ANOVA {
    double msr = 0;       // mean square between rows
    double msc = 0;       // mean square between columns
    double mse = 0;       // residual mean square
    double grand = 0;     // mean of all n·k values
    double sdPooled = 0;  // sample standard deviation of all n·k values
    int n = 0;
    int k = 0;
};

enum class ICCStatus { ok, insufficientSample, zeroVariance, undefined };

// "OK", "INSUFFICIENT_SAMPLE", "ZERO_VARIANCE", "UNDEFINED".
std::string_view iccStatusRaw(ICCStatus);
std::optional<ICCStatus> iccStatusFromRaw(std::string_view raw);

struct ICCResult {
    ICCStatus status = ICCStatus::insufficientSample;
    // Only with status ok; never clamped, so it may be negative.
    std::optional<double> icc = std::nullopt;
    // Present whenever the analysis of variance could be done.
    std::optional<double> msr = std::nullopt;
    std::optional<double> msc = std::nullopt;
    std::optional<double> mse = std::nullopt;
    std::optional<double> sdPooled = std::nullopt;
    int n = 0;
    int k = 0;

    friend bool operator==(const ICCResult&, const ICCResult&) = default;
};

struct BlandAltman {
    double bias = 0;     // mean of second − first
    double sdDiff = 0;   // sample standard deviation of the differences
    double loaLow = 0;   // bias − 1.96 · sdDiff
    double loaHigh = 0;  // bias + 1.96 · sdDiff
    int n = 0;

    friend bool operator==(const BlandAltman&, const BlandAltman&) = default;
};

// 0 for an empty list.
double mean(const std::vector<double>& values);
// Sample standard deviation (n − 1); 0 below two values: the scoring rules' TaskStat::sd.
double sd(const std::vector<double>& values);
// Empty below 2 rows or 2 columns, or for rows of different length.
std::optional<ANOVA> anova(const Matrix& matrix);
// Two-way random effects, absolute agreement, single measurement.
ICCResult icc21(const Matrix& matrix);
// sdPooled · √max(0, 1 − icc): 0 for an ICC of 1 or more.
double sem(double sdPooled, double icc);
double mdc95(double sem);
// Differences second − first; empty for no pairs.
std::optional<BlandAltman> blandAltman(const std::vector<std::pair<double, double>>& pairs);

// The word that names the independent recalculation tool's reference implementation.
inline constexpr const char* kReferenceImplementation = "recalc-py";

// Runs the four fixed cases; the message names what failed.
SelfCheckResult selfCheck();

} // namespace RetestStats

std::optional<Json> toJson(const RetestStats::ICCResult&);
std::optional<Json> toJson(const RetestStats::BlandAltman&);
template <>
std::optional<RetestStats::ICCResult> fromJson<RetestStats::ICCResult>(const Json& json);
template <>
std::optional<RetestStats::BlandAltman> fromJson<RetestStats::BlandAltman>(const Json& json);
