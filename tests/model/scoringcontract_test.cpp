/*
 * Tests the self-check that compares the scoring contract JSON with the registered subjects, the
 * grade lines and the version constants. The table-driven tests load the contract from the built
 * bundle, alter it, write it to a temporary folder and pass that path on with a registry derived
 * from the grade lines, so the alteration alone accounts for the message. Other tests use the real
 * catalogue or parse the resource file and write it back. The result is a pass flag and one
 * message, which the console line prefixes with PASS or FAIL.
 */
#include "scoringcontract.h"

#include "fakeplugin.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace scoringcontract_test {

const char* const kUnreadable = "scoring-contract.json 未进入 App Bundle 或无法解码";
// The leading number counts the contract's entries, so a duplicated id raises it to 19 and the
// check still passes.
const char* const kPass = "契约自检通过：18 科 / 版本 scoring-contract-1 / app 3.4.0 / cut grading-v3.6";

// The copy in the built bundle, which the app entry checks at start-up.
QString bundledContractPath()
{
    return QStringLiteral(PINEWICK_BUNDLE_DIR "/scoring-contract.json");
}

Json bundledContract()
{
    QFile file(bundledContractPath());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("bundled contract missing");
    return Json::parse(file.readAll().toStdString());
}

PluginPtr fakeSubject(const std::string& id, const std::string& name, const std::string& unit,
                      ScoreDirection direction, double reference)
{
    return FakePlugin::make(SubjectMeta{.id = id, .domain = Domain::VIS, .name = name, .unit = unit,
                                        .reference = reference, .direction = direction, .brief = "",
                                        .why = "", .simplified = false});
}

// The eighteen subjects as the grade lines name them, standing in for the catalogue.
TaskRegistry registryOfGradeLines(const std::vector<std::string>& leaveOut = {})
{
    TaskRegistry registry;
    for (const GradeLine& line : GradeLineCatalog::lines()) {
        if (std::find(leaveOut.begin(), leaveOut.end(), line.id) != leaveOut.end())
            continue;
        // Name, unit and direction come from the grade line itself, and the second cut serves as
        // the reference value.
        registry.registerPlugin(fakeSubject(line.id, line.name, line.unit, line.direction, line.cuts[1]));
    }
    return registry;
}

// Returns a reference into the contract so that callers edit it in place. The first entry with the
// id wins. Growing the array can invalidate the reference, so look the subject up again after a
// push_back. An unknown id throws, which keeps a mistyped row from testing an unchanged contract.
Json& subject(Json& contract, const std::string& id)
{
    for (Json& s : contract["subjects"])
        if (s["id"] == id)
            return s;
    throw std::runtime_error("no subject " + id);
}

class ScoringContractCheck : public ::testing::Test {
protected:
    // The local QFile closes and flushes on return, so whoever opens the path sees all the bytes.
    // Truncate lets successive rows reuse the default name without leaving the tail of a longer
    // earlier contract.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("scoring-contract.json"))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write fixture");
        return path;
    }
    // dump() throws on text that is not valid UTF-8, so such content has to go through the byte
    // overload.
    QString write(const Json& json) { return write(QByteArray::fromStdString(json.dump(2))); }

    SelfCheckResult check(const QString& path) { return ScoringContract::selfCheck(path, m_registry); }

    // googletest builds a new fixture for each test, so neither files nor registry changes carry
    // over.
    QTemporaryDir m_dir;
    TaskRegistry m_registry = registryOfGradeLines();
};

TEST_F(ScoringContractCheck, BundledContractPasses)
{
    const SelfCheckResult result = check(bundledContractPath());
    EXPECT_EQ(result, (SelfCheckResult{true, kPass}));
    EXPECT_EQ(ScoringContract::consoleLine(result), std::string("[ScoringContract] PASS · ") + kPass);
    // Every declared subject carries the catalogue's name, unit and direction.
    const Json contract = bundledContract();
    // Keep the contract in a named object: looping over bundledContract()["subjects"] directly
    // could leave a reference into a destroyed temporary.
    for (const Json& s : contract["subjects"]) {
        const GradeLine* line = GradeLineCatalog::line(s["id"].get<std::string>());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(s["name"], line->name);
        EXPECT_EQ(s["unit"], line->unit);
        EXPECT_EQ(s["direction"], scoreDirectionRaw(line->direction));
    }
}

// The line the app prints at start-up, with the real catalogue in the registry.
TEST(ScoringContractStartUp, BundledContractMatchesTheCatalogue)
{
    TaskRegistry registry;
    SubjectCatalog::registerAll(registry);
    EXPECT_EQ(ScoringContract::consoleLine(ScoringContract::selfCheck(bundledContractPath(), registry)),
              std::string("[ScoringContract] PASS · ") + kPass);
}

// Findings are joined in a fixed order: registry, grade lines, versions, blank formulas. The first
// lists missing and extra ids apart and the second merges them, so renaming F2 to X1 gives missing
// F2 and extra X1, then the difference F2, X1. A formula is blank when it is empty or holds
// nothing but spaces, tabs or other space separators; a line break or zero-width space makes it
// non-blank. The contract version is echoed but not compared, while a trailing space in the cut
// version is a mismatch.
TEST_F(ScoringContractCheck, FindingsOfEachTestInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool passed;
        std::string message;
    };
    const std::vector<Case> kCases = {
        {"extra id", [](Json& c) { Json extra = subject(c, "A1"); extra["id"] = "Z1"; c["subjects"].push_back(extra); },
         false, "契约与注册表科目不一致：缺 []，多 [\"Z1\"]；契约与达标线总表不一致：差异 [\"Z1\"]"},
        {"missing ids", [](Json& c) {
             auto& s = c["subjects"];
             // remove_if just moves the kept entries forward, and erase then cuts off the leftover
             // tail. The message lists the removed ids sorted, L1 before N1.
             s.erase(std::remove_if(s.begin(), s.end(), [](const Json& x) { return x["id"] == "N1" || x["id"] == "L1"; }), s.end());
         },
         false, "契约与注册表科目不一致：缺 [\"L1\", \"N1\"]，多 []；契约与达标线总表不一致：差异 [\"L1\", \"N1\"]"},
        {"no subjects", [](Json& c) { c["subjects"] = Json::array(); }, false,
         "契约与注册表科目不一致：缺 [\"A1\", \"A2\", \"B1\", \"B2\", \"C1\", \"C2\", \"D1\", \"D2\", \"E1\", \"E2\", "
         "\"F1\", \"F2\", \"G1\", \"H2\", \"J1\", \"L1\", \"M1\", \"N1\"]，多 []；契约与达标线总表不一致：差异 "
         "[\"A1\", \"A2\", \"B1\", \"B2\", \"C1\", \"C2\", \"D1\", \"D2\", \"E1\", \"E2\", \"F1\", \"F2\", \"G1\", "
         "\"H2\", \"J1\", \"L1\", \"M1\", \"N1\"]"},
        {"other app version", [](Json& c) { c["appVersion"] = "3.4.1"; }, false, "契约版本常量与 RawCapture 不一致"},
        {"other cut version", [](Json& c) { c["cutVersion"] = "grading-v3.6 "; }, false, "契约版本常量与 RawCapture 不一致"},
        {"other contract version", [](Json& c) { c["contractVersion"] = "9"; }, true,
         "契约自检通过：18 科 / 版本 9 / app 3.4.0 / cut grading-v3.6"},
        {"three spaces", [](Json& c) { subject(c, "A2")["formula"] = "   "; }, false, "空公式科目：[\"A2\"]"},
        {"full-width space", [](Json& c) { subject(c, "C1")["formula"] = "\u3000"; }, false, "空公式科目：[\"C1\"]"},
        {"tabs and other space separators", [](Json& c) { subject(c, "C2")["formula"] = "\t\u00a0\u2003\u202f\u205f"; },
         false, "空公式科目：[\"C2\"]"},
        {"empty formula", [](Json& c) { subject(c, "D2")["formula"] = ""; }, false, "空公式科目：[\"D2\"]"},
        {"blank ones in file order", [](Json& c) {
             // Reversing puts N1 ahead of A1, which shows that blank formulas are listed in file
             // order, whereas id differences are sorted.
             std::reverse(c["subjects"].begin(), c["subjects"].end());
             subject(c, "A1")["formula"] = " ";
             subject(c, "N1")["formula"] = "";
         },
         false, "空公式科目：[\"N1\", \"A1\"]"},
        {"a line break", [](Json& c) { subject(c, "E1")["formula"] = "\n"; }, true, kPass},
        {"line breaks among spaces", [](Json& c) { subject(c, "E1")["formula"] = " \r\n\u2028 "; }, true, kPass},
        {"a zero-width space is not a separator", [](Json& c) { subject(c, "E2")["formula"] = "\u200b"; }, true, kPass},
        {"duplicated id", [](Json& c) { c["subjects"].push_back(subject(c, "B1")); }, true,
         "契约自检通过：19 科 / 版本 scoring-contract-1 / app 3.4.0 / cut grading-v3.6"},
        {"other keys ignored", [](Json& c) { c["extra"] = {1, 2}; subject(c, "B2")["weight"] = nullptr; }, true, kPass},
        {"every test fails", [](Json& c) {
             c["appVersion"] = "0";
             subject(c, "F1")["formula"] = " ";
             subject(c, "F2")["id"] = "X1";
         },
         false,
         "契约与注册表科目不一致：缺 [\"F2\"]，多 [\"X1\"]；契约与达标线总表不一致：差异 [\"F2\", \"X1\"]；"
         "契约版本常量与 RawCapture 不一致；空公式科目：[\"F1\"]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Loading the contract again for each row keeps one row's change out of the next.
        Json contract = bundledContract();
        c.change(contract);
        EXPECT_EQ(check(write(contract)), (SelfCheckResult{c.passed, c.message}));
    }
}

// Leaving M1 out of the registry must raise the registry finding alone, since the grade lines
// still agree with the contract.
TEST_F(ScoringContractCheck, RegistryAndGradeLinesAreComparedApart)
{
    m_registry = registryOfGradeLines({"M1"});
    EXPECT_EQ(check(bundledContractPath()),
              (SelfCheckResult{false, "契约与注册表科目不一致：缺 []，多 [\"M1\"]"}));

    m_registry = registryOfGradeLines();
    m_registry.registerPlugin(fakeSubject("Q7", "额外", "ms", ScoreDirection::lowerIsBetter, 1));
    // Works on a copy, so pop_back leaves the catalogue as it was. Dropping its last line, N1,
    // while the registry gains Q7 gives each comparison a different id to report.
    std::vector<GradeLine> lines = GradeLineCatalog::lines();
    lines.pop_back();
    EXPECT_EQ(ScoringContract::selfCheck(bundledContractPath(), m_registry, lines),
              (SelfCheckResult{false, "契约与注册表科目不一致：缺 [\"Q7\"]，多 []；契约与达标线总表不一致：差异 [\"N1\"]"}));
}

// A missing field or one of the wrong type rejects the whole document, not just its subject. Types
// are strict: a total of 3.5 must fail, where a plain JSON-to-int conversion would cut it to 3.
TEST_F(ScoringContractCheck, UndecodableContractsGiveTheSingleFailure)
{
    struct Case { const char* name; std::function<void(Json&)> change; };
    const std::vector<Case> kCases = {
        {"total as text", [](Json& c) { subject(c, "A1")["validity"]["total"] = "3"; }},
        {"total with a fraction", [](Json& c) { subject(c, "A1")["validity"]["total"] = 3.5; }},
        {"id as number", [](Json& c) { subject(c, "B1")["id"] = 1; }},
        {"formula null", [](Json& c) { subject(c, "B1")["formula"] = nullptr; }},
        {"name missing", [](Json& c) { subject(c, "C1").erase("name"); }},
        {"validity missing", [](Json& c) { subject(c, "C1").erase("validity"); }},
        {"validity as text", [](Json& c) { subject(c, "C1")["validity"] = "3 of 3"; }},
        {"direction missing", [](Json& c) { subject(c, "C1").erase("direction"); }},
        {"contract version missing", [](Json& c) { c.erase("contractVersion"); }},
        {"app version as number", [](Json& c) { c["appVersion"] = 3.4; }},
        {"subjects as object", [](Json& c) { c["subjects"] = Json::object(); }},
        {"subject as text", [](Json& c) { c["subjects"].push_back("A1"); }},
        {"document as array", [](Json& c) { c = Json::array({c}); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Json contract = bundledContract();
        c.change(contract);
        EXPECT_EQ(check(write(contract)), (SelfCheckResult{false, kUnreadable}));
    }
}

TEST_F(ScoringContractCheck, MissingDamagedOrHugeFilesFailWithoutACrash)
{
    const QByteArray good = QByteArray::fromStdString(bundledContract().dump());
    struct Case { const char* name; QString path; };
    // The fixtures are all written before the loop starts, so each needs its own file name. The
    // oversized one is the good contract followed by kMaxFileBytes spaces; trailing blanks are
    // legal JSON, so size is the sole ground for rejecting it. The nested one opens 200000 arrays,
    // which could exhaust the stack of a recursive parser.
    const std::vector<Case> kCases = {
        {"no file", m_dir.filePath(QStringLiteral("absent.json"))},
        {"a folder", m_dir.path()},
        {"empty", write("", "empty.json")},
        {"not JSON", write("scoring: all good", "text.json")},
        {"cut short", write(good.left(good.size() / 2), "short.json")},
        {"invalid UTF-8", write(QByteArray(good).replace("舒尔特", "\xff\xfe\xfd"), "latin.json")},
        {"deeply nested", write(QByteArray(200000, '['), "nested.json")},
        {"past the size bound", write(good + QByteArray(ScoringContract::kMaxFileBytes, ' '), "huge.json")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const SelfCheckResult result = check(c.path);
        EXPECT_EQ(result, (SelfCheckResult{false, kUnreadable}));
        EXPECT_EQ(ScoringContract::consoleLine(result), std::string("[ScoringContract] FAIL · ") + kUnreadable);
    }
    // Up to the bound the file is read whole.
    const QByteArray padded = good + QByteArray(ScoringContract::kMaxFileBytes - good.size(), ' ');
    // The padding brings the file to exactly kMaxFileBytes, so this pass shows that the bound is
    // inclusive.
    EXPECT_EQ(check(write(padded, "padded.json")), (SelfCheckResult{true, kPass}));
}

TEST(ScoringContractFile, ParsesAndWritesBackWithTheSameKeys)
{
    QFile file(QStringLiteral(PINEWICK_RESOURCES_DIR "/scoring-contract.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto parsed = ScoringContract::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->subjects.size(), 18u);
    EXPECT_EQ(parsed->subjects.front().validity, (ValidityContract{"完成的轮数", 3}));
    // Compares JSON values, so indentation doesn't count, but a key that parsing drops or a value
    // it alters would show.
    EXPECT_EQ(ScoringContract::toJson(*parsed), Json::parse(bytes.toStdString()));
    EXPECT_EQ(ScoringContract::load(QStringLiteral(PINEWICK_RESOURCES_DIR "/scoring-contract.json")), parsed);
}

} // namespace scoringcontract_test
