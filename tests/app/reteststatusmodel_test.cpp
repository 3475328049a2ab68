/*
 * Checks what the retest status card's model shows for the capture files on disk. The tests fill a
 * temporary folder through the fixture, put a pairing over it and a model over that pairing, then
 * refresh and compare the card's texts. Files reach the card only through a refresh, which may
 * start at the model or at the pairing. The model reads from a pairing it does not own, so either
 * may be destroyed first, and the last test takes the pairing away early.
 */
#include "cards/reteststatusmodel.h"

#include "capturefixture.h"
#include "eventbus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace reteststatusmodel_test {

// The card for each pairing state: its state text, its count value and its banner.
TEST(RetestStatusModel, CardTextsOfEachState)
{
    const struct {
        const char* name;
        // A plain function pointer, so each case's lambda must capture nothing and gets its folder
        // only through the fixture.
        void (*fill)(const CaptureFixture&);
        const char* state;
        const char* value;
        int lines;
        const char* banner;
    } cases[] = {
        {"no folder", [](const CaptureFixture&) {}, "NO_DATA", "0 场 / 0 条科目汇总", 2,
         "常模尚未建立（n=0）；重测稳定性指标未测定，不提供分位或进步判定。"},
        {"one run", [](const CaptureFixture& f) { f.run("R-1", "C-1", {"A1", "B2", "derived:X1"}); },
         "NO_VALID_PAIR", "1 场 / 3 条科目汇总", 2,
         "常模尚未建立（n=0）；重测稳定性指标未测定，不提供分位或进步判定。"},
        {"one pair",
         [](const CaptureFixture& f) {
             f.run("R-1", "C-1", {"A1"});
             // The second run of the same candidate makes the pair. The rows add up over both
             // runs, 1 + 2 = 3, though only A1 occurs in both.
             f.run("R-2", "C-1", {"A1", "B2"});
         },
         "INSUFFICIENT_SAMPLE", "2 场 / 3 条科目汇总", 3,
         "候选人数不足，ICC / SEM / MDC 未测定；单人两场差值不作为进步或退步依据。"},
        {"two pairs",
         [](const CaptureFixture& f) {
             // Two runs each for two candidates: 4 runs with one summary each, and a second
             // candidate with a pair lifts the state to OK.
             for (const char* run : {"R-1", "R-2"})
                 f.run(run, "C-1", {"A1"});
             for (const char* run : {"R-3", "R-4"})
                 f.run(run, "C-2", {"A1"});
         },
         "OK", "4 场 / 4 条科目汇总", 2, "常模尚未建立（n=0）；稳定性结论由独立复算工具出具，本界面只报配对状态。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const CaptureFixture fixture(dir.filePath(QStringLiteral("captures")));
        c.fill(fixture);
        DomainEventBus bus;
        RetestPairing pairing(fixture.root(), bus);
        RetestStatusModel model(pairing);
        model.refresh();
        EXPECT_EQ(model.state(), QString::fromUtf8(c.state));
        EXPECT_EQ(model.recordsLabel(), QStringLiteral("原始采集记录"));
        EXPECT_EQ(model.recordsValue(), QString::fromUtf8(c.value));
        // The wording is compared with the pairing's own lines, so the table pins only how many
        // there are.
        EXPECT_EQ(model.statusLines(), pairing.statusLineTexts());
        EXPECT_EQ(model.statusLines().size(), c.lines);
        EXPECT_EQ(model.bannerText(), QString::fromUtf8(c.banner));
    }
}

// Counts of several digits read as plain integers, without grouping.
TEST(RetestStatusModel, LargeCountsAreUngrouped)
{
    EXPECT_EQ(RetestStatusModel::recordsValue({.runMetaCount = 1234, .summaryRowCount = 20000}),
              "1234 场 / 20000 条科目汇总");
}

TEST(RetestStatusModel, NotifiesOnEveryRefreshOfItsPairing)
{
    QTemporaryDir dir;
    const CaptureFixture fixture(dir.filePath(QStringLiteral("captures")));
    DomainEventBus bus;
    RetestPairing pairing(fixture.root(), bus);
    RetestStatusModel model(pairing);
    int notified = 0;
    QObject::connect(&model, &RetestStatusModel::snapshotChanged, [&notified] { ++notified; });

    model.refresh();
    EXPECT_EQ(notified, 1);
    // Writing files notifies nobody: the count goes from 1 to 2 only with the refresh below.
    fixture.run("R-1", "C-1", {"A1"});
    // A refresh from elsewhere (the event bus) reaches the card too.
    pairing.refresh();
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(model.recordsValue(), QStringLiteral("1 场 / 1 条科目汇总"));
}

TEST(RetestStatusModel, APairingGoneBeforeItsCardShowsTheEmptySnapshot)
{
    QTemporaryDir dir;
    const CaptureFixture fixture(dir.filePath(QStringLiteral("captures")));
    fixture.run("R-1", "C-1", {"A1"});
    DomainEventBus bus;
    auto pairing = std::make_unique<RetestPairing>(fixture.root(), bus);
    RetestStatusModel model(*pairing);
    // The card holds real counts first, so the zeros below can only come from losing the pairing.
    model.refresh();
    EXPECT_EQ(model.recordsValue(), QStringLiteral("1 场 / 1 条科目汇总"));
    pairing.reset();
    EXPECT_EQ(model.state(), QStringLiteral("NO_DATA"));
    EXPECT_EQ(model.recordsValue(), QStringLiteral("0 场 / 0 条科目汇总"));
    // Nothing is checked after this call; the test passes if refreshing without a pairing does not
    // crash.
    model.refresh();
}

} // namespace reteststatusmodel_test
