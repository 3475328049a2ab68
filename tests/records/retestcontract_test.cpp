/*
 * Checks how RetestContract loads and self-checks the retest contract, using the JSON in the built
 * bundle and altered copies of it. An altered copy starts as the parsed shipped JSON, gets its
 * edit, is written to a temporary file and goes through selfCheck like a real one. A file that
 * can't be read or has the wrong shape gives one fixed load message, while a well-formed contract
 * with wrong values gives a message per disagreement. Messages are compared as whole strings, so
 * their wording is part of what is tested.
 */
#include "retestcontract.h"

#include "jsonio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace retestcontract_test {

const char* const kLoadFailure = "retest-contract.json 未进入 App Bundle 或无法解码";

// The copy in the built bundle, which the app entry checks at start-up.
QString shippedContract()
{
    return QStringLiteral(PINEWICK_BUNDLE_DIR "/retest-contract.json");
}

Json shippedJson()
{
    // Parsed afresh on each call, so one case's edit can't leak into the next. A missing bundle
    // file makes parse throw here rather than yield an empty contract.
    std::ifstream in(shippedContract().toStdString());
    return Json::parse(in);
}

class RetestContractTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        // The running number keeps files apart within a test: the table of unreadable files calls
        // write several times before the first path is checked.
        const QString path = m_dir.filePath(QStringLiteral("contract-%1.json").arg(m_count++));
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The shipped contract with one change made to it.
    SelfCheckResult checkEdited(const std::function<void(Json&)>& edit)
    {
        Json j = shippedJson();
        edit(j);
        return RetestContract::selfCheck(write(QByteArray::fromStdString(j.dump())));
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(RetestContractTest, ShippedContractPasses)
{
    const SelfCheckResult r = RetestContract::selfCheck(shippedContract());
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_EQ(r.message, "重测契约自检通过：版本 1.0.0 / app 3.4.0 / 8 项预注册缺口 / 统计口径一致");
    ASSERT_TRUE(RetestContract::load(shippedContract()));
    EXPECT_EQ(RetestContract::load(shippedContract())->gaps.size(), 8u);
    EXPECT_EQ(RetestContract::consoleLine(r),
              "[RetestContract] PASS · 重测契约自检通过：版本 1.0.0 / app 3.4.0 / 8 项预注册缺口 / 统计口径一致");
    EXPECT_EQ(RetestContract::consoleLine(RetestContract::selfCheck(QStringLiteral("/nonexistent.json"))),
              std::string("[RetestContract] FAIL · ") + kLoadFailure);
}

TEST_F(RetestContractTest, KeysBeyondTheContractAreNotRead)
{
    const SelfCheckResult r = checkEdited([](Json& j) {
        j["reviewer"] = 7;
        j["statistics"]["extra"] = Json::array();
    });
    EXPECT_TRUE(r.passed) << r.message;
}

TEST_F(RetestContractTest, UnreadableFilesGiveOnlyTheLoadMessage)
{
    QByteArray valid = QByteArray::fromStdString(shippedJson().dump());
    QByteArray padded = valid;
    // Adding kMaxFileBytes spaces puts the size past the limit whatever the contract's own length.
    // Whitespace after a JSON value is legal, so size is the one ground for refusal.
    padded.append(QByteArray(RetestContract::kMaxFileBytes, ' '));  // still JSON, but far too large

    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", m_dir.filePath(QStringLiteral("absent.json"))},
        {"folder", m_dir.path()},
        {"empty", write("")},
        {"not JSON", write("contractVersion: 1.0.0")},
        {"truncated", write(valid.left(valid.size() / 2))},
        {"array", write("[]")},
        {"null", write("null")},
        {"not UTF-8", write("{\"contractVersion\":\"\xff\xfe\"}")},
        {"deeply nested", write(QByteArray(200000, '['))},
        {"huge", write(padded)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RetestContract::load(c.path));
        EXPECT_EQ(RetestContract::selfCheck(c.path), (SelfCheckResult{false, kLoadFailure}));
    }
}

TEST_F(RetestContractTest, MissingKeysAndWrongTypesGiveTheLoadMessage)
{
    // Each edit leaves valid JSON with a key gone or a value of the wrong type. Nothing is
    // converted: the text "2" and the fraction 2.5 are both refused as thresholds instead of being
    // read as 2.
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"no gaps", [](Json& j) { j.erase("gaps"); }},
        {"no honesty", [](Json& j) { j.erase("honesty"); }},
        {"no semFormula", [](Json& j) { j["statistics"].erase("semFormula"); }},
        {"threshold as text", [](Json& j) { j["thresholds"]["minCandidatesForIcc"] = "2"; }},
        {"threshold a fraction", [](Json& j) { j["thresholds"]["minRatersPerCandidate"] = 2.5; }},
        {"version as number", [](Json& j) { j["contractVersion"] = 1.0; }},
        {"state description not text", [](Json& j) { j["states"]["OK"] = true; }},
        {"states a list", [](Json& j) { j["states"] = Json::array({"OK"}); }},
        {"gap not text", [](Json& j) { j["gaps"][3] = 4; }},
        {"gaps an object", [](Json& j) { j["gaps"] = Json::object(); }},
        {"statistics null", [](Json& j) { j["statistics"] = nullptr; }},
        {"honesty null", [](Json& j) { j["honesty"] = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkEdited(c.edit), (SelfCheckResult{false, kLoadFailure}));
    }
}

TEST_F(RetestContractTest, EachDisagreementNamesItself)
{
    // These edits keep the types right, so the file loads and its values get compared. The state
    // message lists names that differ in either direction: an added UNDEFINED and a removed
    // NO_DATA are reported in the same form.
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        const char* message;
    } cases[] = {
        {"contract version", [](Json& j) { j["contractVersion"] = "1.0.1"; }, "契约版本与 Pinewick 常量不一致"},
        {"app version", [](Json& j) { j["appVersion"] = "3.4.1"; }, "契约 app/cut 版本与 RawCapture 不一致"},
        {"cut version", [](Json& j) { j["cutVersion"] = "grading-v3.5"; }, "契约 app/cut 版本与 RawCapture 不一致"},
        {"thresholds", [](Json& j) { j["thresholds"]["minRatersPerCandidate"] = 3; }, "ICC 最小样本阈值不是 2×2"},
        {"extra state", [](Json& j) { j["states"]["UNDEFINED"] = "分母为 0"; },
         "状态集合不一致：[\"UNDEFINED\"]"},
        {"missing state", [](Json& j) { j["states"].erase("NO_DATA"); }, "状态集合不一致：[\"NO_DATA\"]"},
        {"seven gaps, no PENDING",
         [](Json& j) {
             j["gaps"].erase(j["gaps"].size() - 1);
             // Lower-case pending is still reported as missing, so the search for n=0 PENDING
             // heeds case. With two rules broken, both messages appear, joined by a full-width
             // semicolon.
             j["honesty"] = "真人样本 n=0 pending";
         },
         "预注册缺口不是 8 项，实为 7；诚实声明缺少 n=0 PENDING"},
        {"formula without spaces", [](Json& j) { j["statistics"]["iccFormula"] = "(MSR-MSE)/D"; },
         "ICC 公式与 Pinewick/recalc-py 口径不一致"},
        {"formula with an en dash", [](Json& j) { j["statistics"]["iccFormula"] = "(MSR – MSE)/D"; },
         "ICC 公式与 Pinewick/recalc-py 口径不一致"},
        {"negative ICC clamped", [](Json& j) { j["statistics"]["negativeIcc"] = "负值钳制为 0"; },
         "负 ICC 诚实口径缺失"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkEdited(c.edit), (SelfCheckResult{false, c.message}));
    }
}

TEST_F(RetestContractTest, FailuresJoinInCheckOrder)
{
    const SelfCheckResult r = checkEdited([](Json& j) {
        j["contractVersion"] = "0.9";
        j["states"].erase("OK");
        // Swapping OK for DONE gives two differing names, listed alphabetically. The empty
        // description is still text, so the file loads.
        j["states"]["DONE"] = "";
        // An empty array is still a list, so it passes loading and is reported as 0 gaps, unlike
        // the object in the wrong-type cases.
        j["gaps"] = Json::array();
    });
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.message, "契约版本与 Pinewick 常量不一致；状态集合不一致：[\"DONE\", \"OK\"]；预注册缺口不是 8 项，实为 0");
}

} // namespace retestcontract_test
