/*
 * Checks the JSON text that rawRecordExport builds from a candidate id, a list of plugins, a map
 * of outcomes and a moment. One test compares a whole document character by character; the others
 * look at number forms, values JSON cannot hold, and escaping, partly by parsing the text again.
 * The plugins come from the subject catalogue, so its names, units and reference values are part
 * of the expected text.
 */
#include "rawrecordexport.h"

#include "fakeplugin.h"
#include "jsonio.h"
#include "subject.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace rawrecordexport_test {

// An unknown id gives a null pointer, which the tests do not check for, so they must name subjects
// the catalogue has.
PluginPtr catalogue(const std::string& id)
{
    for (const PluginPtr& p : SubjectCatalog::plugins())
        if (p->id() == id)
            return p;
    return nullptr;
}

// Just the id and the raw value are filled in; name, unit and reference in the export have to come
// from the plugin.
SubjectOutcome withRaw(const std::string& id, std::optional<double> raw)
{
    SubjectOutcome o;
    o.subjectId = id;
    o.raw = raw;
    return o;
}

// 2026-12-15T19:30:57Z.
const Date kMoment = Date::fromUnixSeconds(1797363057);

TEST(RawRecordExport, TheDocumentIsPrettyPrintedMemberByMember)
{
    // The list of plugins decides which subjects appear and in what order. A2 has no outcome and
    // B1 has one without a raw value, and both are written as null.
    const std::vector<PluginPtr> plugins = {catalogue("A1"), catalogue("A2"), catalogue("B1")};
    const std::map<std::string, SubjectOutcome> outcomes = {
        {"A1", withRaw("A1", 21.4)},
        {"B1", withRaw("B1", std::nullopt)},
        {"Z9", withRaw("Z9", 1)},  // no such plugin: not listed
    };
    const std::string expected = R"({
  "candidateId" : "C-261215-1234",
  "generatedAt" : "2026-12-15T19:30:57Z",
  "subjects" : [
    {
      "id" : "A1",
      "domain" : "VIS",
      "name" : "舒尔特方格 1-25",
      "raw" : 21.4,
      "unit" : "s",
      "reference" : 32,
      "referenceIsHypothesis" : true
    },
    {
      "id" : "A2",
      "domain" : "VIS",
      "name" : "视觉搜索（干扰项）",
      "raw" : null,
      "unit" : "ms",
      "reference" : 1350,
      "referenceIsHypothesis" : true
    },
    {
      "id" : "B1",
      "domain" : "RT",
      "name" : "选择反应时（四选一）",
      "raw" : null,
      "unit" : "ms",
      "reference" : 430,
      "referenceIsHypothesis" : true
    }
  ],
  "note" : "本机实测原始记录；参考线是假设值；常模尚未建立（n=0）"
})";
    EXPECT_EQ(rawRecordExport("C-261215-1234", plugins, outcomes, kMoment), expected);
}

TEST(RawRecordExport, NumbersTakeTheirShortestForm)
{
    const PluginPtr a1 = catalogue("A1");
    struct Case {
        std::optional<double> raw;
        const char* written;
    };
    // Each number gets the fewest digits that read back as the same double: 45.0 loses its
    // fraction, while 0.1 + 0.2 needs 17 digits because it is not the double nearest to 0.3.
    const Case cases[] = {
        {38.5, "38.5"},
        {45.0, "45"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-3.25, "-3.25"},
        {1e21, "1e+21"},
        {std::nullopt, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string text = rawRecordExport("C-1", {a1}, {{"A1", withRaw("A1", c.raw)}}, kMoment);
        // The comma and line break belong to the search text, so "45" would not be found in "45.0"
        // or "450".
        EXPECT_NE(text.find(std::string("\"raw\" : ") + c.written + ",\n"), std::string::npos) << text;
        const Json parsed = Json::parse(text);
        EXPECT_EQ(parsed.at("subjects").at(0).at("raw").is_null(), std::string(c.written) == "null");
    }
}

// A subject scored as not a number, or a reference line without a value: JSON has no form for it.
TEST(RawRecordExport, ANumberThatIsNotFiniteMakesTheWholeExportAnEmptyObject)
{
    const PluginPtr a1 = catalogue("A1");
    const PluginPtr b1 = catalogue("B1");
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf}) {
        SCOPED_TRACE(bad);
        // A1 is finite here, yet nothing of it is kept: one bad value empties the whole document.
        EXPECT_EQ(rawRecordExport("C-1", {a1, b1}, {{"A1", withRaw("A1", 21.4)}, {"B1", withRaw("B1", bad)}}, kMoment),
                  "{}");
        // This is a copy, so the bad reference does not reach the catalogue's own plugin. The cast
        // to a reference throws if B1 is not backed by a SubjectMeta.
        SubjectMeta meta = dynamic_cast<const MetaBackedPlugin&>(*b1).meta();
        meta.reference = bad;
        EXPECT_EQ(rawRecordExport("C-1", {a1, FakePlugin::make(meta)}, {{"A1", withRaw("A1", 21.4)}}, kMoment), "{}");
    }
}

TEST(RawRecordExport, TextsAreEscapedOnlyAsJsonNeeds)
{
    // The id holds a quote, a backslash, a slash and a line break. All but the slash come out
    // escaped, and parsing gives the same id back.
    const std::string text = rawRecordExport("C-\"1\"\\/\n", {}, {}, kMoment);
    EXPECT_NE(text.find(R"("candidateId" : "C-\"1\"\\/\n",)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"subjects\" : [],\n"), std::string::npos);
    EXPECT_EQ(Json::parse(text).at("candidateId"), "C-\"1\"\\/\n");
}

} // namespace rawrecordexport_test
