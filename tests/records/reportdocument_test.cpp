/*
 * Checks the HTML that the report writer makes from a scorecard. Helpers build a fixed card and
 * one full of markup characters, whose whole documents are compared with golden files; the other
 * tests look for fragments that show one rule each, such as unusable rows, escaping, badges and
 * dates. Pictures reach the writer through a lookup function, which the tests back with a
 * temporary folder. The zone is pinned to UTC, since the document shows local time.
 */
#include "reportdocument.h"

#include "localeguard.h"
#include "reportarchive.h"
#include "subject.h"
#include "timezoneguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace reportdocument_test {

// 2026-06-15 18:00:00 UTC.
const Date kGenerated = Date::fromUnixSeconds(1781546400);

// Binary mode keeps line endings as they are stored, so the comparison is byte for byte. A file
// that cannot be opened gives an empty text, which expectSameText reports as missing.
std::string golden(const char* name)
{
    std::ifstream in(std::string(PINEWICK_GOLDEN_DIR "/") + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each row starts as usable with 3 of 3 rounds, even when it has no raw value, so a test that
// needs an unusable row must replace the validity afterwards.
RawScoreRow row(std::string id, Domain domain, std::string name, std::optional<double> raw, std::string unit)
{
    RawScoreRow r;
    r.subjectId = std::move(id);
    r.domain = domain;
    r.name = std::move(name);
    r.raw = raw;
    r.unit = std::move(unit);
    r.validity = ValidityVerdict{.usable = true, .reasons = {}, .validRounds = 3, .totalRounds = 3};
    return r;
}

ReferenceLine line(std::string id, double value, std::string unit, LineSource source = LineSource::L1)
{
    ReferenceLine l;
    l.subjectId = std::move(id);
    l.value = value;
    l.unit = std::move(unit);
    l.source = source;
    return l;
}

// Covers the different states of a row: A1 reaches its line (21.4 s against 32 s), B1 misses it
// (455 ms against 430 ms), D1 is a percentage where more is better, A2 has a line but no value,
// and Z9 has a value but no line. Changing any of it also changes the golden file and the counts
// expected further down.
Scorecard fixedCard()
{
    Scorecard card;
    card.candidate = CandidateRef{"C-260615-4821", kGenerated};
    card.rows = {
        row("A1", Domain::VIS, "舒尔特方格 1-25", 21.4, "s"),
        row("B1", Domain::RT, "选择反应时（四选一）", 455, "ms"),
        row("D1", Domain::MULTI, "多目标追踪", 96, "%"),  // exactly on the best cut
        row("A2", Domain::VIS, "视觉搜索（干扰项）", std::nullopt, "ms"),
        row("Z9", Domain::GAME, "自定义", 3, "次"),
    };
    card.lines = {line("A1", 32, "s"), line("B1", 430, "ms"), line("D1", 75, "%", LineSource::L2),
                  line("A2", 1350, "ms")};
    card.generatedAt = kGenerated;
    return card;
}

// Puts markup characters into the free texts: candidate id, subject id, name and units. The name
// also holds a ready-made &lt;, which must come out as &amp;lt; so that the reader sees the text
// as it was entered.
Scorecard hostileCard()
{
    Scorecard card;
    card.candidate = CandidateRef{"C-<1>&\"2\"'x'", kGenerated};
    card.rows = {
        row("A1", Domain::VIS, "A&B <i>\"x\"</i> 'q' &lt;", 30, "s"),
        row("<Z>", Domain::BI, "\"引号\" & 符号", 1.5, "\"&\""),
    };
    card.lines = {line("A1", 32, "s"), line("<Z>", 2, "<u>", LineSource::L3)};
    card.generatedAt = kGenerated;
    return card;
}

// A bundle of stand-in pictures whose bytes are short enough to write into the expected text.
class Bundle {
public:
    // The name is given without its ending, as the lookup receives it. The bytes are on disk once
    // the file object closes at the end of the call.
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name + QStringLiteral(".png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ReportDocument::AssetLookup lookup() const
    {
        // The folder path is copied into the function, but the folder itself goes with the bundle,
        // so the bundle must live for as long as the lookup is used.
        const QString root = m_dir.path();
        return [root](const QString& name, const QString& ext) -> std::optional<QString> {
            const QString path = root + QLatin1Char('/') + name + QLatin1Char('.') + ext;
            return QFile::exists(path) ? std::optional<QString>(path) : std::nullopt;
        };
    }

private:
    QTemporaryDir m_dir;
};

// Reports only the surroundings of the first difference, because a failure that printed two whole
// documents would be unreadable.
void expectSameText(const std::string& actual, const std::string& expected)
{
    ASSERT_FALSE(expected.empty()) << "golden file missing";
    if (actual == expected)
        return;
    // Ends at the first differing byte, or at the length of the shorter text when that one is the
    // beginning of the other.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Starts up to 80 bytes before the difference: for byte 500 the excerpt covers bytes 420 to
    // 619. The start never lies beyond the end of either text, so substr cannot throw. These are
    // bytes, so an excerpt may begin inside a Chinese character.
    const size_t from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << "texts differ at byte " << at << "\n  actual:   …" << actual.substr(from, 200)
                  << "\n  expected: …" << expected.substr(from, 200);
}

class ReportDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { SubjectCatalog::registerAll(registry); }
    TimeZoneGuard m_zone{"UTC0"};
    TaskRegistry registry;
};

TEST_F(ReportDocumentTest, FixedScorecardMatchesItsGoldenDocument)
{
    Bundle bundle;
    bundle.put(QStringLiteral("badge-grade-a"), "PNG-A");
    bundle.put(QStringLiteral("badge-grade-c"), "PNG-C");
    bundle.put(QStringLiteral("badge-grade-s"), "PNG-S");
    bundle.put(QStringLiteral("harbourmint-logo"), "PNG-logo");
    expectSameText(ReportDocument::html(fixedCard(), registry, bundle.lookup()), golden("report-fixed.html"));

    // Numbers keep their point under a decimal-comma locale.
    NumericLocaleGuard comma("de_DE.UTF-8");
    // The machine may not have this locale; the second comparison is then skipped. Where it is
    // active, 21.4 must not turn into 21,4.
    if (comma.active())
        expectSameText(ReportDocument::html(fixedCard(), registry, bundle.lookup()), golden("report-fixed.html"));
}

// M1 ended with 17 of its 20 cues: its value and line stand in its row, but it has the bare "未测"
// for band and judgement, under the judgement the words its result page gave, no row colour, no
// count under "有效记录", no domain verdict and no place in the summary.
TEST_F(ReportDocumentTest, AnUnusableRowShowsItsValueButNoBandAndNoJudgement)
{
    Scorecard card = fixedCard();
    RawScoreRow m1 = row("M1", Domain::AUD, "左右声道二择一", 308.7, "ms");
    // No reasons are listed, so the report has only the flag and the round counts to tell it that
    // this row is out.
    m1.validity = ValidityVerdict{.usable = false, .reasons = {}, .validRounds = 17, .totalRounds = 20};
    card.rows.push_back(m1);
    card.lines.push_back(line("M1", 420, "ms", LineSource::L4));
    Bundle bundle;
    // The bytes PNG-A become UE5HLUE= in base64, which makes this badge easy to find in the
    // document. Equal first and last positions at the end of the test mean that no second row
    // carries it.
    bundle.put(QStringLiteral("badge-grade-a"), "PNG-A");
    const std::string html = ReportDocument::html(card, registry, bundle.lookup());
    EXPECT_NE(html.find("<tr class=\"g-\"><td class=\"mono\">M1</td><td>左右声道二择一</td>\n    <td class=\"mono\">AUD"
                        "</td><td class=\"mono\">308.7 ms</td>\n    <td class=\"mono\">420 ms</td><td>未测</td><td>未测"
                        "<br><small>本项未记全，不计入综合评定。</small></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<th>科目总数</th><td>6 项</td>\n        <th>有效记录</th><td>3 项</td>"), std::string::npos);
    // M1 is the only AUD row of the card, so without it the domain has nothing to judge and shows
    // 未测 in both cells.
    EXPECT_NE(html.find("<tr><td>多通道 / 听觉</td><td class=\"mono\">AUD</td>\n    <td class=\"mono\">未测</td>"
                        "<td>未测</td></tr>"),
              std::string::npos);
    // A1 and D1 reach their lines (21.4 s under 32 s, 96 % over 75 %) and B1 does not (455 ms over
    // 430 ms). M1 would reach its line too, with 308.7 ms under 420 ms, but must not be named,
    // although it counts among the 6.
    EXPECT_NE(html.find("本次共 6 项指标，其中 2 项达到参考线、1 项低于参考线。 达到参考线：A1、D1。 低于参考线：B1。"
                        " 以上为本次实测的能力域对照。"),
              std::string::npos);
    // 308.7 ms would be 优秀 like A1's 21.4 s: only A1 shows that badge.
    EXPECT_EQ(html.find("UE5HLUE="), html.rfind("UE5HLUE="));
}

TEST_F(ReportDocumentTest, HostileTextsComeOutEscapedAndMissingImagesLeaveTheirText)
{
    Bundle empty;
    expectSameText(ReportDocument::html(hostileCard(), registry, empty.lookup()), golden("report-hostile.html"));
}

// The ampersand has to be replaced first: done after the others, it would turn the &lt; made from
// < into &amp;lt;. The single quote is left as it is.
TEST_F(ReportDocumentTest, EscapesFourCharactersInOrder)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a & b", "a &amp; b"},
        {"<b>", "&lt;b&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it's"},
        {"&lt;", "&amp;lt;"},
        {"&&", "&amp;&amp;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportDocument::escape(c.in), c.out) << c.in;
}

TEST_F(ReportDocumentTest, EmptyScorecardStillListsEveryDomain)
{
    Scorecard card;
    card.candidate = CandidateRef{"C-260615-1000", kGenerated};
    card.generatedAt = kGenerated;
    const std::string html = ReportDocument::html(card, registry, {});
    EXPECT_NE(html.find("<td>0 项</td>\n        <th>有效记录</th><td>0 项</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>判定</th></tr></thead>\n    <tbody></tbody>"), std::string::npos);
    EXPECT_NE(html.find("<th>参考线来源</th></tr></thead>\n    <tbody></tbody>"), std::string::npos);
    size_t domains = 0;
    // Both other tables are empty here, so each match ends one domain row. An untested domain has
    // 未测 in two cells, but the pattern includes the end of the row and so counts it once.
    for (size_t at = html.find("</td><td>未测</td></tr>"); at != std::string::npos;
         at = html.find("</td><td>未测</td></tr>", at + 1))
        ++domains;
    EXPECT_EQ(domains, 14u);
    EXPECT_NE(html.find("<span class=\"wqx\">汀舟游</span>"), std::string::npos);
}

TEST_F(ReportDocumentTest, BadgesEmbedTheirFileAndSkipWhatCannotBeRead)
{
    Bundle bundle;
    // A1 at 30 s falls into grade B, so only this picture is needed. The eight bytes are the PNG
    // signature, which encodes to iVBORw0KGgo=.
    bundle.put(QStringLiteral("badge-grade-b"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(ReportDocument::gradeBadge("A1", 30, bundle.lookup()),
              "<span class=\"grade g-B\"><img src=\"data:image/png;base64,iVBORw0KGgo=\" alt=\"\">良好</span>");
    // A lookup that names a file that is not there.
    const auto gone = [](const QString&, const QString&) { return std::optional<QString>("/nonexistent/x.png"); };
    // A path that cannot be read is treated like no picture: the image tag is left out whole and
    // the word stays, so no broken image appears.
    EXPECT_EQ(ReportDocument::gradeBadge("A1", 30, gone), "<span class=\"grade g-B\">良好</span>");
    EXPECT_EQ(ReportDocument::footer(gone), "<footer>\n  <span>测评数据仅存本机 · 可彻底删除</span>\n"
                                            "  <span class=\"wqx\">汀舟游</span>\n</footer>");
    // Without a value, or with an id that has no bands, the result is the bare word with no span
    // around it, even when a picture is there.
    EXPECT_EQ(ReportDocument::gradeBadge("A1", std::nullopt, bundle.lookup()), "未测");
    EXPECT_EQ(ReportDocument::gradeBadge("Q7", 30, bundle.lookup()), "未测");
}

TEST_F(ReportDocumentTest, TimeFollowsTheDevicesZone)
{
    m_zone.set("CST-8");
    const std::string html = ReportDocument::html(fixedCard(), registry, {});
    // Only the zone differs from the other tests: the same instant, 18:00 UTC, reads 02:00 on the
    // next day at eight hours ahead.
    EXPECT_NE(html.find("<td class=\"mono\">2026-06-16 02:00:00</td>"), std::string::npos);
}

// A scorecard built in memory may still carry a date no clock gives (found by fuzzing the writer):
// the report shows zeros in its place, and the archive names the file so.
TEST_F(ReportDocumentTest, ADateNoClockGivesIsWrittenAsZeros)
{
    // NaN compares false with any bound, so a check that only asks whether a date is too small or
    // too large would let it through; the two huge values and infinity fail such a check on one
    // side.
    for (double generatedAt : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(generatedAt);
        Scorecard card = fixedCard();
        card.generatedAt = Date{generatedAt};
        const std::string html = ReportDocument::html(card, registry, {});
        EXPECT_NE(html.find("<th>生成时间</th><td class=\"mono\">0000-00-00 00:00:00</td>"), std::string::npos);
        // Only the date part falls back to zeros; the candidate id stays in the name.
        EXPECT_EQ(ReportArchive::fileName(card), QStringLiteral("测评报告-C-260615-4821-00000000-000000.html"));
    }
}

} // namespace reportdocument_test
