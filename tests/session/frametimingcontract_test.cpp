/*
 * Tests a self-check on how trial stamps record their timing: a frame-aligned stamp carries a
 * render latency, an unaligned one is labelled submit and has none. The check is a template over
 * the record type and takes a decoder for old stamps, so faulty records and decoders can be put in
 * place of the real ones. Each substitute breaks something specific, and the exact message shows
 * which checks noticed.
 */
#include "eventbus.h"
#include "frametimingcontract.h"

#include <gtest/gtest.h>

namespace frametimingcontract_test {

// By default neither the basis nor the latency is set, as in a stamp stored before those fields
// existed.
TrialStamp oldStamp(std::optional<std::string> basis = std::nullopt)
{
    TrialStamp s;
    s.onsetUptime = 1;
    s.responseUptime = 1.2;
    s.correct = true;
    s.onsetBasis = std::move(basis);
    return s;
}

// Ignores the text it is given and always succeeds, so failures in cases that use it come from the
// record alone.
const FrameTimingContract::StampDecoder kReadsOldStamp = [](const std::string&) {
    return std::optional<TrialStamp>(oldStamp());
};

// Records with one fault each in their recording operations.
struct LosesLatency : TrialData {
    void stamp(double onset, double response, std::optional<bool> isCorrect, int round, std::optional<double> rtMs)
    {
        TrialData::stamp(onset, response, isCorrect, round, rtMs);
        // Strips the latency from aligned stamps only. The unaligned one stays correct, which
        // keeps the result to a single message.
        if (stamps.back().onsetBasis == std::optional<std::string>("frameAligned"))
            stamps.back().renderLatencyMs.reset();
    }
};

struct KeepsPendingLatency : TrialData {
    void stamp(double onset, double response, std::optional<bool> isCorrect, int round, std::optional<double> rtMs)
    {
        // The base stamp() uses up the pending latency. It is saved first and put back afterwards,
        // so the following trial is taken for an aligned one.
        const std::optional<double> pending = pendingRenderLatencyMs;
        TrialData::stamp(onset, response, isCorrect, round, rtMs);
        pendingRenderLatencyMs = pending;
    }
};

struct RoundsTheLatency : TrialData {
    // Adds twice the 0.01 tolerance: 14.2 becomes about 14.22, printed in the message as
    // 14.219999999999999.
    void setRenderLatency(double ms) { TrialData::setRenderLatency(ms + 0.02); }
};

struct AlwaysAligned : TrialData {
    void stamp(double onset, double response, std::optional<bool> isCorrect, int round, std::optional<double> rtMs)
    {
        TrialData::stamp(onset, response, isCorrect, round, rtMs);
        // Overwrites the label and latency after each stamp. The fixed 3.0 is wrong for the
        // aligned trial too, so this one record fails on both kinds of trial.
        stamps.back().onsetBasis = "frameAligned";
        stamps.back().renderLatencyMs = 3.0;
    }
};

// The second trial fails the isolation check although its latency is nil, so that check also needs
// the label to be present.
struct Unlabelled : TrialData {
    void stamp(double onset, double response, std::optional<bool> isCorrect, int round, std::optional<double> rtMs)
    {
        TrialData::stamp(onset, response, isCorrect, round, rtMs);
        stamps.back().onsetBasis.reset();
        stamps.back().renderLatencyMs.reset();
    }
};

// Does not derive from TrialData: the check needs no more of a record than these three members.
struct RecordsNothing {
    std::vector<TrialStamp> stamps;
    void setRenderLatency(double) {}
    void stamp(double, double, std::optional<bool>, int, std::optional<double>) {}
};

// Records the aligned trial only: the unaligned one leaves no stamp.
struct RecordsAlignedOnly : TrialData {
    void stamp(double onset, double response, std::optional<bool> isCorrect, int round, std::optional<double> rtMs)
    {
        // A pending latency is what marks a trial as aligned; without one the call is dropped and
        // stamps does not grow.
        if (pendingRenderLatencyMs)
            TrialData::stamp(onset, response, isCorrect, round, rtMs);
    }
};

TEST(FrameTimingContract, PassesOnTheRealRecordAndReader)
{
    const FrameTimingContract::Result r = FrameTimingContract::selfCheck();
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.message, "4/4 通过：新/旧口径如实标注、试次隔离、旧 JSON 兼容");
}

TEST(FrameTimingContract, NamesEachFaultInTheOrderOfTheChecks)
{
    using namespace FrameTimingContract;
    const StampDecoder failsToRead = [](const std::string&) { return std::optional<TrialStamp>(); };
    // Decoding succeeds, but the stamp has a basis that the old text never held. Even the correct
    // label submit counts as invented.
    const StampDecoder readsNewFields = [](const std::string&) {
        return std::optional<TrialStamp>(oldStamp("submit"));
    };

    struct Case {
        const char* name;
        Result result;
        const char* message;
    };
    // A missing stamp ends the check at once: the "no unaligned stamp" case has a decoder that
    // fails, yet its message does not mention decoding. Other faults are gathered in the order of
    // the checks and joined with "；", as the five in "always aligned" show.
    const Case kCases[] = {
        {"latency lost", check<LosesLatency>(kReadsOldStamp), "renderLatencyMs 未透传：nil"},
        {"latency off by more than 0.01", check<RoundsTheLatency>(kReadsOldStamp),
         "renderLatencyMs 未透传：Optional(14.219999999999999)"},
        {"pending latency kept", check<KeepsPendingLatency>(kReadsOldStamp), "试次隔离失败：第二试次继承了对齐口径"},
        {"new fields required", check<TrialData>(failsToRead), "旧 JSON（无新字段）解码失败，历史数据不可读"},
        {"new fields invented", check<TrialData>(readsNewFields), "旧 JSON 解码出现非 nil 新字段，破坏历史数据兼容"},
        {"no stamp at all", check<RecordsNothing>(kReadsOldStamp), "新口径未生成 stamp"},
        {"no unaligned stamp", check<RecordsAlignedOnly>(failsToRead), "旧口径未生成 stamp"},
        {"always aligned", check<AlwaysAligned>(failsToRead),
         "renderLatencyMs 未透传：Optional(3.0)；旧口径 onsetBasis=frameAligned，应为 submit；"
         "旧口径 renderLatencyMs 应为 nil；试次隔离失败：第二试次继承了对齐口径；"
         "旧 JSON（无新字段）解码失败，历史数据不可读"},
        {"never labelled", check<Unlabelled>(kReadsOldStamp),
         "新口径 onsetBasis=nil，应为 frameAligned；renderLatencyMs 未透传：nil；旧口径 onsetBasis=nil，应为 submit；"
         "试次隔离失败：第二试次继承了对齐口径"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.result.passed);
        EXPECT_EQ(c.result.message, c.message);
    }
}

TEST(FrameTimingContract, ToleratesALatencyWithinTheTolerance)
{
    struct NearlyExact : TrialData {
        // The 0.005 added here is half the tolerance of 0.01, so the check must still pass.
        void setRenderLatency(double ms) { TrialData::setRenderLatency(ms + 0.005); }
    };
    EXPECT_TRUE(FrameTimingContract::check<NearlyExact>(kReadsOldStamp).passed);
}

TEST(FrameTimingContract, WritesTheLatencyAsAnOptional)
{
    EXPECT_EQ(FrameTimingContract::optionalText(14.2), "Optional(14.2)");
    EXPECT_EQ(FrameTimingContract::optionalText(std::nullopt), "nil");
}

} // namespace frametimingcontract_test
