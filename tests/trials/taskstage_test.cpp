/*
 * Checks TaskStage::finish, which turns the data recorded by a trial screen into one subject
 * outcome and a list of result rows. Small builders supply a subject, a score, a spec and stamps
 * with known values, and a helper runs the routine and keeps what its callback receives. The tests
 * then follow the order of scoring, capture and callback, the number of rows and the source of
 * their fields, and the way an unusable score reaches the rows.
 */
#include "taskstage.h"

#include "assessmentcontext.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace taskstage_test {

const CandidateRef kCandidate{"C-261215-1234", Date{788000000.0}};

SubjectMeta meta()
{
    SubjectMeta m;
    m.id = "B1";
    m.domain = Domain::RT;
    m.name = "选择反应时（四选一）";
    m.unit = "ms";
    m.reference = 430;
    return m;
}

// The verdict keeps an empty reason list and 3 rounds whatever usable says, so a test can tell a
// change of the flag from a change of the rest.
ComputedScore score(std::optional<double> raw, bool usable)
{
    ComputedScore s;
    s.raw = raw;
    s.detail = "中位 412";
    s.validity = ValidityVerdict{usable, {}, 3, 3};
    return s;
}

// The scoring function ignores the trial data and returns its own copy of the result, so a test
// picks the score independently of what was recorded.
TrialSpec spec(ComputedScore result, TrialKind kind = kind::Reaction{4, 3, 10, false})
{
    return TrialSpec{kind, "亮起后尽快点中", [result](const TrialData&) { return result; }};
}

// The response uptime is 0.4 s after the onset, while rtMs is set separately: a stamp can have
// both uptimes and still no response time, as a time-out does in the table below.
TrialStamp stamp(double onset, std::optional<bool> correct, int round, std::optional<double> rtMs = 400.0)
{
    TrialStamp s;
    s.onsetUptime = onset;
    s.responseUptime = onset + 0.4;
    s.correct = correct;
    s.round = round;
    s.rtMs = rtMs;
    return s;
}

// The wall clock of the rows' recordedAt.
Date kRecordedAt() { return Date{789000000.5}; }

// Holds copies of what the callback received, so they can be read after the context is gone, and
// counts the calls so that a second one would show.
struct Finished {
    int calls = 0;
    SubjectOutcome outcome;
    std::vector<TaskResult> rows;
};

// Runs the routine with a context that has no capture sink.
Finished finish(const TrialData& data, const TrialSpec& s = spec(score(412.0, true)))
{
    SystemClock clock;
    AssessmentContext context(kCandidate, DeviceProfile{}, nullptr, clock);
    Finished f;
    // The callback fills a local that is returned right after, so this helper relies on the
    // routine calling back before it returns.
    TaskStage::finish(meta(), s, data, context, [&](const SubjectOutcome& o, const std::vector<TaskResult>& r) {
        ++f.calls;
        f.outcome = o;
        f.rows = r;
    }, kRecordedAt);
    return f;
}

// Empty response times are kept as empty entries, so a comparison also sees which row lacks one.
std::vector<std::optional<double>> rtColumn(const std::vector<TaskResult>& rows)
{
    std::vector<std::optional<double>> out;
    for (const TaskResult& r : rows)
        out.push_back(r.rtMs);
    return out;
}

TEST(TaskStageFinish, ScoresOnceThenCapturesThenCallsBackWithTheRows)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, DeviceProfile{}, nullptr, clock);
    std::vector<std::string> order;
    int computeCalls = 0;
    // This scoring function reads the data, unlike the one from spec: 2 counted trials become a
    // raw score of 2.0, which the callback checks below.
    TrialSpec s{kind::Grid{25, true, 3}, "按 1 → 25 顺序点击。", [&](const TrialData& d) {
                    ++computeCalls;
                    order.push_back("compute");
                    return score(static_cast<double>(d.totalTrials), true);
                }};
    std::string sunkId;
    CaptureComponents sunk;
    context.setCaptureSink([&](const std::string& id, const CaptureComponents& c) {
        order.push_back("capture");
        sunkId = id;
        sunk = c;
    });
    TrialData data;
    data.roundTimes = {30.5, 28.0};
    data.trialRTs = {410.0, std::nullopt};
    data.totalTrials = 2;
    data.wrong = 1;
    data.sequenceSnapshots = {{1, 2}};
    size_t rowsSeen = 0;
    std::vector<Date> recorded;
    TaskStage::finish(meta(), s, data, context, [&](const SubjectOutcome& o, const std::vector<TaskResult>& rows) {
        order.push_back("finish");
        rowsSeen = rows.size();
        for (const TaskResult& r : rows)
            recorded.push_back(r.recordedAt);
        EXPECT_EQ(o.raw, 2.0);
    }, kRecordedAt);
    EXPECT_EQ(order, (std::vector<std::string>{"compute", "capture", "finish"}));
    EXPECT_EQ(computeCalls, 1);
    EXPECT_EQ(rowsSeen, 2u);
    // Every row's recordedAt comes from the wall clock handed in.
    EXPECT_EQ(recorded, (std::vector<Date>{kRecordedAt(), kRecordedAt()}));
    EXPECT_EQ(sunkId, "B1");
    EXPECT_EQ(sunk, CaptureComponents::from(data, std::nullopt));
    EXPECT_FALSE(sunk.sourceSubjectId);
    // The routine leaves the context's results to the session.
    EXPECT_TRUE(context.trials().empty());
}

TEST(TaskStageFinish, DerivedKindCapturesWithB1AsSource)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, DeviceProfile{}, nullptr, clock);
    // Starts with a value that is neither empty nor the expected id, so a sink that is never
    // called fails the check too.
    std::optional<std::string> source = "unset";
    context.setCaptureSink([&](const std::string&, const CaptureComponents& c) { source = c.sourceSubjectId; });
    TaskStage::finish(meta(), spec(score(400.0, true), kind::Derived{}), TrialData{}, context, {}, kRecordedAt);
    EXPECT_EQ(source, "B1");
}

// With stamps the rows take each stamp's own response time, so lists that a screen let come apart
// shift no row; without, the response times and counted trials say how many rows there are.
TEST(TaskStageFinish, RowCountAndResponseTimesFollowStampsElseResponseTimesOrCountedTrials)
{
    struct Case {
        const char* name;
        std::vector<std::optional<double>> stamps;  // each stamp's response time
        std::vector<std::optional<double>> trialRTs;
        std::vector<std::vector<double>> roundRTs;
        int totalTrials;
        std::vector<std::optional<double>> expectedRts;
    };
    const auto none = std::nullopt;
    // Without stamps the longer of the two counts wins. Rounds {400, 420} and {390} with 5 counted
    // trials give three timed rows and two empty ones, while three response times against 1
    // counted trial still give three rows.
    const Case kCases[] = {
        {"stamps with their own times", {401, none, 403}, {401, none, 403}, {}, 0, {401, none, 403}},
        {"three stamps, five response times", {401, 402, 403}, {401, 402, 403, 404, 405}, {}, 0, {401, 402, 403}},
        {"a trial missing from trialRTs shifts no row", {401, 402, 403}, {402, 403}, {}, 0, {401, 402, 403}},
        {"a time-out missing from trialRTs", {401, none, 403}, {401, 403}, {}, 0, {401, none, 403}},
        {"stamps, only round response times", {none, none}, {}, {{300}, {310, 320}}, 0, {none, none}},
        {"no stamps, rounds and more counted trials", {}, {}, {{400, 420}, {390}}, 5, {400, 420, 390, none, none}},
        {"no stamps, more response times than trials", {}, {380, none, 390}, {}, 1, {380, none, 390}},
        {"nothing recorded", {}, {}, {}, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrialData data;
        // Onsets lie one second apart, and the integer division puts two stamps in a round: three
        // stamps get rounds 1, 1 and 2.
        for (size_t i = 0; i < c.stamps.size(); ++i)
            data.stamps.push_back(stamp(10.0 + static_cast<double>(i), true, 1 + static_cast<int>(i) / 2, c.stamps[i]));
        data.trialRTs = c.trialRTs;
        data.roundRTs = c.roundRTs;
        data.totalTrials = c.totalTrials;
        const Finished f = finish(data);
        EXPECT_EQ(f.calls, 1);
        EXPECT_EQ(rtColumn(f.rows), c.expectedRts);
        // The index runs from 0 across all rows and does not restart when the round changes.
        for (size_t k = 0; k < f.rows.size(); ++k)
            EXPECT_EQ(f.rows[k].trialIndex, static_cast<int>(k));
    }
}

TEST(TaskStageFinish, RowsTakeStampFieldsOrFallBackToRoundOneZeroUptimesAndNothingMeasured)
{
    TrialData stamped;
    // Rounds 2 and 3 differ from the fallback of 1, so a row that ignored its stamp would show.
    TrialStamp first = stamp(10.0, false, 2);
    first.frameDrop = true;
    first.onsetBasis = "frameAligned";
    first.renderLatencyMs = 16.5;
    TrialStamp second = stamp(11.0, std::nullopt, 3);
    second.onsetBasis = "submit";
    stamped.stamps = {first, second};
    const Finished f = finish(stamped);
    ASSERT_EQ(f.rows.size(), 2u);
    const TaskResult& r0 = f.rows[0];
    EXPECT_EQ(r0.candidateId, "C-261215-1234");
    EXPECT_EQ(r0.subjectId, "B1");
    EXPECT_EQ(r0.domain, "RT");
    EXPECT_EQ(r0.round, 2);
    EXPECT_EQ(r0.stimulusOnsetUptime, 10.0);
    EXPECT_EQ(r0.responseUptime, 10.4);
    EXPECT_EQ(r0.correct, false);
    // The metric is the subject's raw score, repeated on each row, and not this stamp's own 400
    // ms.
    EXPECT_EQ(r0.metric, 412.0);
    EXPECT_EQ(r0.metricUnit, "ms");
    EXPECT_EQ(r0.invalidReason, "");
    EXPECT_TRUE(r0.frameDrop);
    EXPECT_EQ(r0.onsetBasis, "frameAligned");
    EXPECT_EQ(r0.renderLatencyMs, 16.5);
    EXPECT_EQ(f.rows[1].round, 3);
    EXPECT_EQ(f.rows[1].correct, std::nullopt);
    EXPECT_EQ(f.rows[1].onsetBasis, "submit");
    EXPECT_EQ(f.rows[1].renderLatencyMs, std::nullopt);
    EXPECT_NE(r0.id, f.rows[1].id);

    TrialData counted;
    // Three response times and 5 counted trials give five rows; even the timed ones have no stamp
    // to take a round, uptimes or correctness from.
    counted.roundRTs = {{400, 420}, {390}};
    counted.totalTrials = 5;
    const Finished g = finish(counted);
    ASSERT_EQ(g.rows.size(), 5u);
    // A set drops duplicates, so five entries at the end mean five different row ids.
    std::set<std::string> ids;
    for (const TaskResult& r : g.rows) {
        ids.insert(r.id);
        EXPECT_EQ(r.round, 1);
        EXPECT_EQ(r.stimulusOnsetUptime, 0);
        EXPECT_EQ(r.responseUptime, 0);
        EXPECT_EQ(r.correct, std::nullopt);
        EXPECT_FALSE(r.frameDrop);
        EXPECT_EQ(r.onsetBasis, std::nullopt);
        EXPECT_EQ(r.renderLatencyMs, std::nullopt);
        EXPECT_EQ(r.metric, 412.0);
    }
    EXPECT_EQ(ids.size(), 5u);
}

TEST(TaskStageFinish, EveryRowCarriesTheOutcomesVerdict)
{
    // An optional that holds NaN does have a value, so testing for presence alone would let this
    // case pass as usable.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* name; std::optional<double> raw; bool usable; const char* reason; bool outcomeUsable; };
    const Case kCases[] = {
        {"usable", 412.0, true, "", true},
        {"rule says unusable", 412.0, false, "invalid_round", false},
        // A rule that calls a score without a value usable is overruled, the rows with it.
        {"usable but no raw value", std::nullopt, true, "invalid_round", false},
        {"usable but raw not a number", kNaN, true, "invalid_round", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrialData data;
        // Counted trials alone are enough to produce rows, here three, that can carry the verdict.
        data.totalTrials = 3;
        const Finished f = finish(data, spec(score(c.raw, c.usable)));
        ASSERT_EQ(f.rows.size(), 3u);
        for (const TaskResult& r : f.rows)
            EXPECT_EQ(r.invalidReason, c.reason);
        EXPECT_EQ(f.outcome.validity.usable, c.outcomeUsable);
        // Overruling the score changes the flag alone: the outcome keeps its 3 valid rounds and
        // empty reason list, although the rows say invalid_round.
        EXPECT_EQ(f.outcome.validity.validRounds, 3);
        EXPECT_TRUE(f.outcome.validity.reasons.empty());
    }
}

TEST(TaskStageFinish, OutcomeCarriesTheScoreAndDisplay)
{
    // The display rounds to one decimal, 21.44 to 21.4, while raw keeps the full value. Empty data
    // yields no rows, yet the callback still runs once with the outcome.
    const Finished f = finish(TrialData{}, spec(score(21.44, true)));
    EXPECT_EQ(f.outcome.subjectId, "B1");
    EXPECT_EQ(f.outcome.raw, 21.44);
    EXPECT_EQ(f.outcome.unit, "ms");
    EXPECT_EQ(f.outcome.display, "21.4 ms");
    EXPECT_EQ(f.outcome.detail, "中位 412");
    EXPECT_TRUE(f.rows.empty());
    EXPECT_EQ(f.calls, 1);
}

} // namespace taskstage_test
