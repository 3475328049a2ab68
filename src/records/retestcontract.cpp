/*
 * Decodes the bundled retest contract and compares it with the constants and wording this app is
 * built on. load() turns the file into a struct or nothing; selfCheck() stops at once on nothing,
 * and otherwise collects the failures of all its checks, including the statistics self-test, into
 * one message. consoleLine() formats that result for output.
 */
#include "retestcontract.h"

#include "jsonio.h"
#include "records.h"
#include "regularfile.h"
#include "reteststats.h"

#include <set>

namespace {

// The word that names this app's own code in the messages.
constexpr const char* kOwnCode = "Pinewick";

// State names a contract must declare, no more and no fewer. RetestPairing::stateRaw yields four
// of them; ZERO_VARIANCE is not one of its states.
const std::set<std::string> kExpectedStates = {"NO_DATA", "NO_VALID_PAIR", "INSUFFICIENT_SAMPLE",
                                               "ZERO_VARIANCE", "OK"};

// Fills the struct field by field and leaves by exception on bad input, so a half-filled struct
// never reaches the caller. It must run inside readSafely, as in load().
RetestContractFile decodeFile(const Json& j)
{
    using namespace jsonio;
    RetestContractFile f;
    f.contractVersion = readText(j, "contractVersion");
    f.appVersion = readText(j, "appVersion");
    f.cutVersion = readText(j, "cutVersion");

    const Json& statistics = member(j, "statistics");
    f.statistics.iccModel = readText(statistics, "iccModel");
    f.statistics.iccFormula = readText(statistics, "iccFormula");
    f.statistics.semFormula = readText(statistics, "semFormula");
    f.statistics.mdc95Formula = readText(statistics, "mdc95Formula");
    f.statistics.negativeIcc = readText(statistics, "negativeIcc");

    const Json& thresholds = member(j, "thresholds");
    f.thresholds.minCandidatesForIcc = readInt(thresholds, "minCandidatesForIcc");
    f.thresholds.minRatersPerCandidate = readInt(thresholds, "minRatersPerCandidate");

    const Json& states = member(j, "states");
    // An array can be iterated as well, with its indexes as names, so the type is checked before
    // the loop.
    if (!states.is_object())
        throw Unreadable{};
    for (const auto& [name, description] : states.items())
        f.states[name] = asText(description);

    f.gaps = asTexts(member(j, "gaps"));
    f.honesty = readText(j, "honesty");
    return f;
}

// Exact byte search: "MSR-MSE" does not satisfy a check for "MSR - MSE".
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// {"A", "B"} gives ["A", "B"] and an empty list gives []. Names are not escaped, as the text is
// meant for a message.
std::string bracketedList(const std::vector<std::string>& names)
{
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out + "]";
}

} // namespace

namespace RetestContract {

std::optional<RetestContractFile> load(const QString& path)
{
    const auto bytes = regularfile::read(path, kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    return jsonio::readSafely<RetestContractFile>([&] {
        return decodeFile(Json::parse(bytes->constData(), bytes->constData() + bytes->size()));
    });
}

// The model name, the SEM and MDC95 formulas and the state descriptions must decode but are not
// compared here, so a change in their wording still passes.
SelfCheckResult selfCheck(const QString& path)
{
    const auto contract = load(path);
    if (!contract)
        return {false, "retest-contract.json 未进入 App Bundle 或无法解码"};
    const RetestContractFile& c = *contract;

    std::vector<std::string> failures;
    if (c.contractVersion != version)
        failures.push_back(std::string("契约版本与 ") + kOwnCode + " 常量不一致");
    if (c.appVersion != kAppVersion || c.cutVersion != kGradingVersion)
        failures.push_back("契约 app/cut 版本与 RawCapture 不一致");
    // Both thresholds must equal 2; a stricter contract with 3 fails as well.
    if (c.thresholds.minCandidatesForIcc != 2 || c.thresholds.minRatersPerCandidate != 2)
        failures.push_back("ICC 最小样本阈值不是 2×2");

    // Collects differences in both directions: first names the file has in excess, then expected
    // names it lacks. A file with DONE in place of OK yields ["DONE", "OK"], without saying which
    // side each came from.
    std::vector<std::string> difference;
    for (const auto& [name, description] : c.states)
        if (!kExpectedStates.count(name))
            difference.push_back(name);
    for (const std::string& name : kExpectedStates)
        if (!c.states.count(name))
            difference.push_back(name);
    if (!difference.empty())
        failures.push_back("状态集合不一致：" + bracketedList(difference));

    // Only the number of gaps is checked, not their text. The success message below can name 8
    // because it is reached only when this check holds.
    if (c.gaps.size() != 8)
        failures.push_back("预注册缺口不是 8 项，实为 " + std::to_string(c.gaps.size()));
    if (!contains(c.honesty, "n=0 PENDING"))
        failures.push_back("诚实声明缺少 n=0 PENDING");
    if (!contains(c.statistics.iccFormula, "MSR - MSE"))
        failures.push_back(std::string("ICC 公式与 ") + kOwnCode + "/" + RetestStats::kReferenceImplementation +
                           " 口径不一致");
    if (!contains(c.statistics.negativeIcc, "不钳制"))
        failures.push_back("负 ICC 诚实口径缺失");

    // Runs even after earlier failures, so one start shows contract and statistics problems
    // together.
    const SelfCheckResult stats = RetestStats::selfCheck();
    if (!stats.passed)
        failures.push_back("统计自检失败：" + stats.message);

    if (failures.empty())
        return {true, "重测契约自检通过：版本 " + c.contractVersion + " / app " + c.appVersion +
                          " / 8 项预注册缺口 / 统计口径一致"};
    std::string message;
    // The separator goes before each failure except the first, so a single failure stands without
    // one.
    for (size_t i = 0; i < failures.size(); ++i)
        message += (i ? "；" : "") + failures[i];
    return {false, message};
}

std::string consoleLine(const SelfCheckResult& result)
{
    return std::string("[RetestContract] ") + (result.passed ? "PASS" : "FAIL") + " · " + result.message;
}

} // namespace RetestContract
