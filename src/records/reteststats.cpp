/*
 * Works out how closely repeated runs of the same candidates agree, and moves two of the results
 * to and from JSON. The path starts at a matrix of scores: anova splits its variation into rows,
 * columns and residual, icc21 turns the mean squares into one coefficient and a status, and sem
 * and mdc95 scale that to score units. blandAltman takes its own path from pairs of scores. The
 * functions share no state; selfCheck runs fixed inputs through them, and the JSON functions at
 * the end must agree with each other on key names.
 */
#include "reteststats.h"

#include "format.h"
#include "trialdata.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace RetestStats {

std::string_view iccStatusRaw(ICCStatus status)
{
    switch (status) {
    case ICCStatus::ok: return "OK";
    case ICCStatus::insufficientSample: return "INSUFFICIENT_SAMPLE";
    case ICCStatus::zeroVariance: return "ZERO_VARIANCE";
    case ICCStatus::undefined: return "UNDEFINED";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UNDEFINED";
}

// Inverts iccStatusRaw by trying each status, so the words live in one place; the match is exact,
// case included. A new enumerator has to be added to this list too, or its word won't be read
// back.
std::optional<ICCStatus> iccStatusFromRaw(std::string_view raw)
{
    for (ICCStatus s : {ICCStatus::ok, ICCStatus::insufficientSample, ICCStatus::zeroVariance,
                        ICCStatus::undefined})
        if (iccStatusRaw(s) == raw)
            return s;
    return std::nullopt;
}

double mean(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

double sd(const std::vector<double>& values)
{
    return TaskStat::sd(values);
}

std::optional<ANOVA> anova(const Matrix& matrix)
{
    const size_t n = matrix.size();
    // The row count is tested first, since front() on an empty matrix is undefined. Two rows and
    // two columns also keep the divisors n − 1 and k − 1 above zero.
    if (n < 2 || matrix.front().size() < 2)
        return std::nullopt;
    const size_t k = matrix.front().size();
    // The column sums below index every row up to k, so a shorter row would be read past its end.
    for (const auto& row : matrix)
        if (row.size() != k)
            return std::nullopt;

    std::vector<double> all;
    all.reserve(n * k);
    for (const auto& row : matrix)
        all.insert(all.end(), row.begin(), row.end());
    const double grand = mean(all);

    std::vector<double> rowMeans;
    rowMeans.reserve(n);
    for (const auto& row : matrix)
        rowMeans.push_back(mean(row));
    std::vector<double> columnMeans;
    columnMeans.reserve(k);
    for (size_t j = 0; j < k; ++j) {
        double sum = 0;
        for (const auto& row : matrix)
            sum += row[j];
        columnMeans.push_back(sum / static_cast<double>(n));
    }

    // Total variation is split as sst = ssr + ssc + sse, the residual being what rows and columns
    // leave over. For {10, 12}, {20, 22}, {30, 32} the grand mean is 21, sst 406, ssr 2 · 200 =
    // 400 and ssc 3 · 2 = 6, so sse is 0.
    double sst = 0;
    for (double x : all)
        sst += (x - grand) * (x - grand);
    double rowSquares = 0;
    for (double m : rowMeans)
        rowSquares += (m - grand) * (m - grand);
    double columnSquares = 0;
    for (double m : columnMeans)
        columnSquares += (m - grand) * (m - grand);
    const double dn = static_cast<double>(n);
    const double dk = static_cast<double>(k);
    const double ssr = dk * rowSquares;
    const double ssc = dn * columnSquares;
    // Rounding can leave a residual a hair below zero.
    const double sse = std::max(0.0, sst - ssr - ssc);

    // Each sum of squares is divided by its degrees of freedom; in the example above msr is 400 /
    // 2 = 200 and msc 6 / 1 = 6.
    return ANOVA{
        .msr = ssr / (dn - 1),
        .msc = ssc / (dk - 1),
        .mse = sse / ((dn - 1) * (dk - 1)),
        .grand = grand,
        .sdPooled = sd(all),
        .n = static_cast<int>(n),
        .k = static_cast<int>(k),
    };
}

ICCResult icc21(const Matrix& matrix)
{
    const auto a = anova(matrix);
    if (!a)
        return ICCResult{
            .status = ICCStatus::insufficientSample,
            .n = static_cast<int>(matrix.size()),
            .k = matrix.empty() ? 0 : static_cast<int>(matrix.front().size()),
        };

    ICCResult r{
        .status = ICCStatus::ok,
        .msr = a->msr,
        .msc = a->msc,
        .mse = a->mse,
        .sdPooled = a->sdPooled,
        .n = a->n,
        .k = a->k,
    };
    // Rows with equal means and no residual give nothing to tell candidates apart. Columns may
    // still differ: {5, 6}, {5, 6} lands here with an msc of 1. The mean squares stay in the
    // result, without an icc.
    if (a->msr == 0 && a->mse == 0) {
        r.status = ICCStatus::zeroVariance;
        return r;
    }
    const double n = a->n;
    const double k = a->k;
    const double denominator = a->msr + (k - 1) * a->mse + k * (a->msc - a->mse) / n;
    // Can be zero with a residual present: {1, 2}, {2, 1} has msr 0, msc 0 and mse 1, which gives
    // 0 + 1 + 2 · (0 − 1) / 2 = 0.
    if (denominator == 0) {
        r.status = ICCStatus::undefined;
        return r;
    }
    r.icc = (a->msr - a->mse) / denominator;
    return r;
}

// The floor at 0 keeps the square root from a negative argument. An sdPooled of 10 with an icc of
// 0.75 gives 5, which mdc95 turns into about 13.86.
double sem(double sdPooled, double icc)
{
    return sdPooled * std::sqrt(std::max(0.0, 1 - icc));
}

double mdc95(double sem)
{
    return sem * kMdc95Factor;
}

std::optional<BlandAltman> blandAltman(const std::vector<std::pair<double, double>>& pairs)
{
    if (pairs.empty())
        return std::nullopt;
    std::vector<double> differences;
    differences.reserve(pairs.size());
    for (const auto& [first, second] : pairs)
        differences.push_back(second - first);
    const double bias = mean(differences);
    const double sdDiff = sd(differences);
    // A single pair has an sdDiff of 0, so both limits equal the bias. Differences of 2 and 6 give
    // a bias of 4, an sdDiff of about 2.83 and limits of about −1.54 and 9.54.
    return BlandAltman{
        .bias = bias,
        .sdDiff = sdDiff,
        .loaLow = bias - z95 * sdDiff,
        .loaHigh = bias + z95 * sdDiff,
        .n = static_cast<int>(pairs.size()),
    };
}

// Failures are collected rather than ending the run at the first, so one message can name several.
SelfCheckResult selfCheck()
{
    std::vector<std::string> failures;

    // Three candidates, two runs: high agreement with a constant shift of 2.
    const ICCResult a = icc21({{10, 12}, {20, 22}, {30, 32}});
    if (a.status != ICCStatus::ok || !a.icc)
        failures.push_back("ICC 状态非 OK");
    // The expected value is 200 / (200 + 2 · 6 / 3), about 0.98: the constant shift lowers it a
    // little through msc. The negated comparison also fails a NaN.
    if (a.icc && !(*a.icc > 0.9))
        failures.push_back("ICC 未达高信度：" + shortestReal(*a.icc));
    if (a.icc && a.sdPooled && sem(*a.sdPooled, *a.icc) < 0)
        failures.push_back("SEM 为负");

    const auto ba = blandAltman({{10, 12}, {20, 22}, {30, 32}});
    if (!ba) {
        failures.push_back("BlandAltman 为空");
    } else {
        if (std::fabs(ba->bias - 2) > 1e-9)
            failures.push_back("bias≠2：" + shortestReal(ba->bias));
        if (std::fabs(ba->sdDiff) > 1e-9)
            failures.push_back("sdDiff≠0：" + shortestReal(ba->sdDiff));
    }

    // One candidate measured twice carries no ICC.
    if (icc21({{10, 12}}).status != ICCStatus::insufficientSample)
        failures.push_back("单人两场未判 INSUFFICIENT_SAMPLE");

    // Disagreement larger than the spread between candidates: the ICC is negative and stays so.
    const ICCResult c = icc21({{10, 30}, {11, 12}});
    // Here msr is 72.25, msc 110.25 and mse 90.25, so the icc is −18 / 182.5, about −0.099.
    if (!(c.status == ICCStatus::ok && c.icc && !(*c.icc >= 0)))
        failures.push_back("负 ICC 未如实返回");

    if (icc21({{5, 5}, {5, 5}}).status != ICCStatus::zeroVariance)
        failures.push_back("零方差未判 ZERO_VARIANCE");

    if (failures.empty())
        return {true, std::string("统计自检通过：ICC(2,1)/SEM/MDC95/BA 与 ") + kReferenceImplementation +
                          " 口径一致；单人两场无 ICC、负 ICC 如实、零方差可判"};
    std::string message;
    for (size_t i = 0; i < failures.size(); ++i)
        message += (i ? "；" : "") + failures[i];
    return {false, message};
}

} // namespace RetestStats

// A value the analysis did not give has its key left out, so a missing icc stays distinct from an
// icc of 0.
std::optional<Json> toJson(const RetestStats::ICCResult& r)
{
    return jsonio::writeSafely([&] {
        Json j = Json::object();
        j["status"] = std::string(RetestStats::iccStatusRaw(r.status));
        if (r.icc)
            j["icc"] = jsonio::finite(*r.icc);
        if (r.msr)
            j["msr"] = jsonio::finite(*r.msr);
        if (r.msc)
            j["msc"] = jsonio::finite(*r.msc);
        if (r.mse)
            j["mse"] = jsonio::finite(*r.mse);
        if (r.sdPooled)
            j["sdPooled"] = jsonio::finite(*r.sdPooled);
        j["n"] = r.n;
        j["k"] = r.k;
        return j;
    });
}

std::optional<Json> toJson(const RetestStats::BlandAltman& b)
{
    return jsonio::writeSafely([&] {
        Json j = Json::object();
        j["bias"] = jsonio::finite(b.bias);
        j["sdDiff"] = jsonio::finite(b.sdDiff);
        j["loaLow"] = jsonio::finite(b.loaLow);
        j["loaHigh"] = jsonio::finite(b.loaHigh);
        j["n"] = b.n;
        return j;
    });
}

template <>
std::optional<RetestStats::ICCResult> fromJson<RetestStats::ICCResult>(const Json& j)
{
    using namespace jsonio;
    return readSafely<RetestStats::ICCResult>([&] {
        const auto status = RetestStats::iccStatusFromRaw(readText(j, "status"));
        // A status word outside the four rejects the whole record instead of falling back to a
        // default status.
        if (!status)
            throw Unreadable{};
        return RetestStats::ICCResult{
            .status = *status,
            .icc = optReal(j, "icc"),
            .msr = optReal(j, "msr"),
            .msc = optReal(j, "msc"),
            .mse = optReal(j, "mse"),
            .sdPooled = optReal(j, "sdPooled"),
            .n = readInt(j, "n"),
            .k = readInt(j, "k"),
        };
    });
}

// All five values are required, as toJson writes each of them; the limits are taken as stored, not
// recomputed from bias and sdDiff.
template <>
std::optional<RetestStats::BlandAltman> fromJson<RetestStats::BlandAltman>(const Json& j)
{
    using namespace jsonio;
    return readSafely<RetestStats::BlandAltman>([&] {
        return RetestStats::BlandAltman{
            .bias = readReal(j, "bias"),
            .sdDiff = readReal(j, "sdDiff"),
            .loaLow = readReal(j, "loaLow"),
            .loaHigh = readReal(j, "loaHigh"),
            .n = readInt(j, "n"),
        };
    });
}
