/*
 * Decodes the bundled scoring contract and checks it against the subjects, grade lines and
 * versions this build knows. load() reads the file within a size limit and hands the bytes to
 * parse(), which yields either a whole record or nothing. selfCheck() starts from load(), compares
 * sets of ids, then versions and formulas, and joins the problems it finds into one message that
 * consoleLine() prefixes with PASS or FAIL. toJson() writes a record back under the keys the
 * decoder reads.
 */
#include "scoringcontract.h"

#include "format.h"
#include "regularfile.h"

#include <QChar>

#include <algorithm>
#include <iterator>
#include <set>

namespace ScoringContract {

namespace {

const char* const kUnreadableMessage = "scoring-contract.json 未进入 App Bundle 或无法解码";

ValidityContract decodeValidity(const Json& json)
{
    return ValidityContract{
        .valid = jsonio::readText(json, "valid"),
        .total = jsonio::readInt(json, "total"),
    };
}

SubjectContract decodeSubject(const Json& json)
{
    return SubjectContract{
        .id = jsonio::readText(json, "id"),
        .name = jsonio::readText(json, "name"),
        .unit = jsonio::readText(json, "unit"),
        .direction = jsonio::readText(json, "direction"),
        .formula = jsonio::readText(json, "formula"),
        .validity = decodeValidity(jsonio::member(json, "validity")),
    };
}

ScoringContractFile decodeFile(const Json& json)
{
    ScoringContractFile file{
        .contractVersion = jsonio::readText(json, "contractVersion"),
        .appVersion = jsonio::readText(json, "appVersion"),
        .cutVersion = jsonio::readText(json, "cutVersion"),
        .subjects = {},
    };
    const Json& subjects = jsonio::member(json, "subjects");
    // Iterating a JSON null yields no elements and iterating an object yields its values, so
    // without this check a wrongly typed "subjects" could pass as an empty or odd list.
    if (!subjects.is_array())
        throw jsonio::Unreadable{};
    // Document order and repeated ids are kept here; they vanish only in the sets selfCheck()
    // builds.
    for (const Json& subject : subjects)
        file.subjects.push_back(decodeSubject(subject));
    return file;
}

// Blank when nothing but tabs and space separators (general category Zs) remains; line breaks
// are not whitespace here, so a formula of line breaks alone is not blank.
bool isBlank(const std::string& formula)
{
    // Decoded first because the test works on characters, not bytes: an ideographic space is three
    // bytes in UTF-8 but one Zs character. Tab is a control character, so it needs its own
    // comparison. An empty formula is blank too, since all_of is true for an empty range.
    const QString text = QString::fromUtf8(formula.data(), static_cast<qsizetype>(formula.size()));
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\t' || c.category() == QChar::Separator_Space;
    });
}

// ["A1", "B2"]; the empty list is "[]".
std::string bracketList(const std::vector<std::string>& ids)
{
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += "\"" + ids[i] + "\"";
    }
    return out + "]";
}

using IdSet = std::set<std::string>;

// In ascending text order, as the set keeps them.
std::vector<std::string> difference(const IdSet& a, const IdSet& b)
{
    // What a holds and b lacks, so the argument order matters: {A1, B2} against {B2, C1} gives A1.
    // The algorithm needs both inputs sorted, which std::set guarantees.
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Ids found in just one of the two sets, whichever it is: {A1, B2} and {B2, C1} give A1 and C1.
std::vector<std::string> symmetricDifference(const IdSet& a, const IdSet& b)
{
    std::vector<std::string> out;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

} // namespace

std::optional<ScoringContractFile> parse(std::string_view bytes)
{
    // The parsed document is a temporary that lives until decodeFile() returns. Malformed JSON and
    // a wrong key or type both end as no value, never as a partly filled record.
    return jsonio::readSafely<ScoringContractFile>([&] { return decodeFile(Json::parse(bytes)); });
}

std::optional<ScoringContractFile> load(const QString& path)
{
    const auto bytes = regularfile::read(path, kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    // The view does not own the bytes; they stay alive in this function until parse() has
    // returned.
    return parse(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
}

SelfCheckResult selfCheck(const QString& path, const TaskRegistry& registry,
                          const std::vector<GradeLine>& gradeLines)
{
    // Without a contract there is nothing to compare, so this failure is reported alone.
    const std::optional<ScoringContractFile> contract = load(path);
    if (!contract)
        return SelfCheckResult{false, kUnreadableMessage};

    // Sets make the comparisons independent of the order in which contract, registry and grade
    // lines list their subjects.
    IdSet contractIds;
    for (const SubjectContract& subject : contract->subjects)
        contractIds.insert(subject.id);
    IdSet registryIds;
    for (const PluginPtr& plugin : registry.all())
        registryIds.insert(plugin->id());
    IdSet gradeIds;
    for (const GradeLine& line : gradeLines)
        gradeIds.insert(line.id);

    // Collected instead of stopping at the first, so one run reports every mismatch.
    std::vector<std::string> problems;
    // First what the registry has and the contract lacks, then the reverse. A registry of A1 and
    // B2 against a contract of A1 and C1 reports ["B2"] missing and ["C1"] extra.
    if (contractIds != registryIds)
        problems.push_back("契约与注册表科目不一致：缺 " + bracketList(difference(registryIds, contractIds)) +
                           "，多 " + bracketList(difference(contractIds, registryIds)));
    // One combined list, which does not say which side lacks an id.
    if (gradeIds != contractIds)
        problems.push_back("契约与达标线总表不一致：差异 " +
                           bracketList(symmetricDifference(gradeIds, contractIds)));
    // Both versions must match exactly. The contract's own contractVersion is not compared, only
    // shown in the success message.
    if (contract->appVersion != kAppVersion || contract->cutVersion != kGradingVersion)
        problems.push_back("契约版本常量与 RawCapture 不一致");
    std::vector<std::string> blank;
    for (const SubjectContract& subject : contract->subjects)
        if (isBlank(subject.formula))
            blank.push_back(subject.id);
    if (!blank.empty())
        problems.push_back("空公式科目：" + bracketList(blank));

    if (!problems.empty())
        return SelfCheckResult{false, joined(problems, "；")};
    return SelfCheckResult{true, "契约自检通过：" + std::to_string(contract->subjects.size()) +
                                     " 科 / 版本 " + contract->contractVersion + " / app " +
                                     contract->appVersion + " / cut " + contract->cutVersion};
}

std::string consoleLine(const SelfCheckResult& check)
{
    // Starting from a std::string makes the additions concatenate; a literal and a character
    // pointer cannot be added.
    return std::string("[ScoringContract] ") + (check.passed ? "PASS" : "FAIL") + " · " + check.message;
}

Json toJson(const ScoringContractFile& file)
{
    // Created as an array so that a contract without subjects is written as [] and not as null,
    // which decodeFile() would refuse.
    Json subjects = Json::array();
    for (const SubjectContract& s : file.subjects)
        subjects.push_back(Json{
            {"id", s.id},
            {"name", s.name},
            {"unit", s.unit},
            {"direction", s.direction},
            {"formula", s.formula},
            {"validity", Json{{"valid", s.validity.valid}, {"total", s.validity.total}}},
        });
    return Json{
        {"contractVersion", file.contractVersion},
        {"appVersion", file.appVersion},
        {"cutVersion", file.cutVersion},
        {"subjects", std::move(subjects)},
    };
}

} // namespace ScoringContract
