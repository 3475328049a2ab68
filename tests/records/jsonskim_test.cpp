/*
 * Holds a JSON skimmer to the verdicts of nlohmann::json, which serves as the reference. Fixed
 * edge cases and then randomly damaged copies of one sample row go through both readers, which
 * must agree on validity, on whether the top level is an object and on the text of "kind". Between
 * these, hand-written documents pin down facts that the reference comparison leaves out, such as
 * flags and the probe. Each test reuses one JsonSkim for its texts, so a result carried over from
 * an earlier read would show up as a mismatch.
 */
#include "jsonskim.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace jsonskim_test {

JsonSkim rowSkim()
{
    // The tests ask by position in these lists: text(0) is "kind" and text(1) "runId", while flag
    // 0 is "metric" and flag 1 "validityUsable". Reordering a list changes what the expectations
    // below mean.
    return JsonSkim({.texts = {"kind", "runId"}, .flags = {"metric", "validityUsable"},
                     .probeObject = "components", .probeKey = "sourceSubjectId"});
}

bool skims(JsonSkim& skim, const std::string& text)
{
    return skim.read(text.data(), text.data() + text.size());
}

// What a document parser makes of the same text.
struct Parsed {
    bool valid = false;
    bool isObject = false;
    std::optional<std::string> kind = std::nullopt;
};

Parsed parsed(const std::string& text)
{
    // With false as the third argument, bad text gives a discarded value instead of an exception.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return {};
    Parsed p{.valid = true, .isObject = json.is_object()};
    // The order of the checks matters: the lookup needs an object that has the key, and get needs
    // a string.
    if (p.isObject && json.contains("kind") && json["kind"].is_string())
        p.kind = json["kind"].get<std::string>();
    return p;
}

const std::string kRow =
    R"({"candidateId":"C-1","components":{"correct":3,"sourceSubjectId":"B1","trialRTs":[0.41,null,-2.5e-3]},)"
    R"("kind":"subjectSummary","metric":21.4,"runId":"R-1","validityUsable":true})";

TEST(JsonSkim, JudgesValidityAsADocumentParserDoes)
{
    // No verdict is written here, since the parser supplies it: 1e999 is out of range and refused,
    // while 1e-999 is accepted.
    const std::string cases[] = {
        "", " ", "{}", "[]", "null", "true", "\"x\"", "0", "-0", "01", "-", "1.", ".5", "1.5", "1e", "1e+", "1E-2",
        "1e999", "-1e999", "1e-999", std::string(400, '9'), "12345678901234567890123", "\"\\u12\"", "\"\\u00e9\"",
        "\"\\uD800\"", "\"\\uD800\\uDC00\"", "\"\\uDC00\"", "\"\\uD800\\u0041\"", "\"tab\there\"", "\"a\\/b\\x\"",
        "{\"a\":1,}", "{\"a\" 1}", "{\"a\":}", "{1:2}", "[1,]", "[1 2]", "{\"a\":1}}", "\xEF\xBB\xBF{}", "{}\n\r\t ",
        "{} x", "{}{}", "tru", "nul", "falsey", "[[[[]]],{}]", std::string(5000, '[') + std::string(5000, ']'),
        std::string(5000, '['), "{\"a\":[1,{\"b\":null}]}", "\"\\\"\"", "\"unterminated", "\"a\"\"b\"", "+1",
        "\x0c{}", "{\"a\":1\x0b}", kRow, kRow.substr(0, 60), kRow + ",",
    };
    JsonSkim skim = rowSkim();
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        const Parsed expected = parsed(text);
        EXPECT_EQ(skims(skim, text), expected.valid);
        if (expected.valid) {
            EXPECT_EQ(skim.isObject(), expected.isObject);
            EXPECT_EQ(skim.text(0), expected.kind);
        }
    }
}

TEST(JsonSkim, PicksTheTopLevelFacts)
{
    JsonSkim skim = rowSkim();
    ASSERT_TRUE(skims(skim, kRow));
    EXPECT_EQ(skim.text(0), "subjectSummary");
    EXPECT_EQ(skim.text(1), "R-1");
    EXPECT_TRUE(skim.present(0));
    EXPECT_TRUE(skim.isTrue(1));
    EXPECT_TRUE(skim.probeFound());

    // Escapes decode; a key met twice counts by its last value; nested keys are not top-level.
    ASSERT_TRUE(skims(skim, R"({"\u006bind":"subject\u0053ummary\ud83d\ude00","runId":"R-1","runId":4,)"
                            R"("validityUsable":true,"validityUsable":"true","x":{"metric":1,"kind":"y"},)"
                            R"("components":{"a":{"sourceSubjectId":1}}})"));
    EXPECT_EQ(skim.text(0), "subjectSummary\xf0\x9f\x98\x80");
    // The last runId is the number 4, which is no text.
    EXPECT_EQ(skim.text(1), std::nullopt);
    EXPECT_FALSE(skim.present(0));
    EXPECT_TRUE(skim.present(1));
    // The last value is the string "true", so the flag is present without being true.
    EXPECT_FALSE(skim.isTrue(1));
    EXPECT_FALSE(skim.probeFound());

    // A later components value replaces the earlier one; a list is no object to probe.
    ASSERT_TRUE(skims(skim, R"({"components":{"sourceSubjectId":null},"components":[{"sourceSubjectId":1}]})"));
    EXPECT_FALSE(skim.probeFound());
    ASSERT_TRUE(skims(skim, R"({"components":[],"components":{"z":[],"sourceSubjectId":null}})"));
    // The probe asks for the key, so a null value still counts.
    EXPECT_TRUE(skim.probeFound());

    ASSERT_TRUE(skims(skim, R"([{"kind":"subjectSummary"}])"));
    EXPECT_FALSE(skim.isObject());
    EXPECT_EQ(skim.text(0), std::nullopt);
}

// Random damage to a row: the skim agrees with the document parser on every variant.
TEST(JsonSkim, AgreesWithADocumentParserOnDamagedRows)
{
    // The fixed seed repeats the same damage on every run.
    std::mt19937 random(7);
    const char* const inserts[] = {"\"", "\\", ",", ":", "{", "}", "[", "]", "e5", "-", ".", "\\u", "null", " "};
    JsonSkim skim = rowSkim();
    for (int i = 0; i < 5000; ++i) {
        std::string text = kRow;
        // One to three edits; an emptied text ends them, as the modulo below would divide by zero.
        for (int e = static_cast<int>(random() % 3) + 1; e > 0 && !text.empty(); --e) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text.erase(at, 1 + random() % 4); break;
            case 1: text.insert(at, inserts[random() % std::size(inserts)]); break;
            // 32 to 126, the printable ASCII characters.
            case 2: text[at] = static_cast<char>(32 + random() % 95); break;
            }
        }
        const Parsed expected = parsed(text);
        ASSERT_EQ(skims(skim, text), expected.valid) << text;
        if (expected.valid) {
            ASSERT_EQ(skim.isObject(), expected.isObject) << text;
            ASSERT_EQ(skim.text(0), expected.kind) << text;
        }
    }
}

} // namespace jsonskim_test
