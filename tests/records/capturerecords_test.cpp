/*
 * Fixes the exact text of the capture rows and of the run file, and checks what can be read back.
 * The builders supply one run, one full and one bare result; rows are made from these, written as
 * JSON with sorted keys, and in many tests parsed again. When writing, an optional number that is
 * not finite loses its key, while a required one makes the whole record unwritable. When reading,
 * a missing required key, a malformed list entry or a date out of range makes the record
 * unreadable as a whole.
 */
#include "capturerecords.h"
#include "nonfinite.h"

#include <gtest/gtest.h>

#include <limits>

namespace capturerecords_test {

// Fixed values let the tests compare whole strings. The fractions used here and in the results are
// halves and quarters, which a double holds exactly, so they print short. The app and cut versions
// are not set, so the literals below take them from the defaults of RunMeta and must change with
// them.
RunMeta sampleRun()
{
    return RunMeta{
        .runId = "R-261215-193057-4821",
        .candidateId = "C-261215-1234",
        .sequenceSeed = 77,
        .startedAt = Date{788000000.5},
    };
}

// Every optional field is filled, so that a key missing from the output points to the writer and
// not to the input.
TaskResult fullResult()
{
    TaskResult r;
    // Set so that the row test can show that the id, like the metric below, is not written.
    r.id = "6F1C2A3B-0000-4000-8000-00000000000A";
    r.candidateId = "C-261215-1234";
    r.subjectId = "B1";
    r.domain = "RT";
    r.round = 2;
    r.trialIndex = 7;
    r.stimulusOnsetUptime = 100.25;
    r.responseUptime = 100.5;
    r.rtMs = 250.0;
    // A wrong answer still counts as a known one: false must be written, and must not be treated
    // like an absent value.
    r.correct = false;
    r.metric = 312.5;
    r.metricUnit = "ms";
    // An empty reason is still written, as an empty string.
    r.invalidReason = "";
    r.frameDrop = true;
    r.recordedAt = Date{788000010.25};
    r.onsetBasis = "frameAligned";
    r.renderLatencyMs = 14.5;
    return r;
}

// Leaves correct, the response time, the unit and the latency unset. Round and trial index also
// stay at their defaults, which appear in the expected text as 1 and 0.
TaskResult bareResult()
{
    TaskResult r;
    r.candidateId = "C-261215-1234";
    r.subjectId = "C1";
    r.domain = "MOTOR";
    r.stimulusOnsetUptime = 3.5;
    r.responseUptime = 4.0;
    r.invalidReason = "invalid_round";
    r.recordedAt = Date{12.0};
    return r;
}

SubjectOutcome outcome(const char* id, std::optional<double> raw, const char* unit, bool usable)
{
    SubjectOutcome o;
    o.subjectId = id;
    o.raw = raw;
    o.unit = unit;
    o.validity.usable = usable;
    return o;
}

// Writes a record, parses the text and compares the result with ==. Pass finite values only: a NaN
// is dropped, turned into null or refused when written, so it cannot come back equal. A failed
// ASSERT leaves just this helper, and the calling test goes on.
template <class T>
void expectRoundTrip(const T& record)
{
    const auto text = captureText(record);
    ASSERT_TRUE(text);
    // Goes through the text and not straight from the JSON object, so the printed form of the
    // numbers is tested too.
    const auto back = fromJson<T>(Json::parse(*text));
    ASSERT_TRUE(back) << *text;
    EXPECT_EQ(*back, record) << *text;
}

TEST(TrialRow, FullRowHasEveryKeySortedAndNoIdOrMetric)
{
    const auto text = captureText(TrialRow::from(fullResult(), sampleRun()));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","captureState":"verified","correct":false,)"
              R"("cutVersion":"grading-v3.6","domain":"RT","frameDrop":true,"invalidReason":"","kind":"trial",)"
              R"("metricUnit":"ms","onsetBasis":"frameAligned","recordedAt":788000010.25,"renderLatencyMs":14.5,)"
              R"("responseUptime":100.5,"round":2,"rtMs":250.0,"runId":"R-261215-193057-4821","sequenceSeed":77,)"
              R"("stimulusOnsetUptime":100.25,"subjectId":"B1","trialIndex":7})");
}

TEST(TrialRow, AbsentOptionalsAreLeftOutAndWithoutCorrectnessTheRowIsUnverified)
{
    const auto text = captureText(TrialRow::from(bareResult(), sampleRun()));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","captureState":"unverified",)"
              R"("cutVersion":"grading-v3.6","domain":"MOTOR","frameDrop":false,"invalidReason":"invalid_round",)"
              R"("kind":"trial","recordedAt":12.0,"responseUptime":4.0,"round":1,"runId":"R-261215-193057-4821",)"
              R"("sequenceSeed":77,"stimulusOnsetUptime":3.5,"subjectId":"C1","trialIndex":0})");
}

TEST(TrialRow, CaptureStateNeedsPositiveUptimesAndACorrectnessValue)
{
    struct Case { const char* name; double onset; double response; std::optional<bool> correct; const char* state; };
    const Case kCases[] = {
        {"all present, correct", 1.0, 1.2, true, "verified"},
        {"all present, wrong", 1.0, 1.2, false, "verified"},
        {"no correctness", 1.0, 1.2, std::nullopt, "unverified"},
        {"onset 0", 0.0, 1.2, true, "unverified"},
        {"response 0", 1.0, 0.0, true, "unverified"},
        {"negative onset", -1.0, 1.2, true, "unverified"},
        {"onset not a number", kNaN, 1.2, true, "unverified"},
        {"response not a number", 1.0, kNaN, false, "unverified"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starts from the result without correctness and sets the three deciding fields, so each
        // case differs in nothing else. The state asks whether correct has a value, not whether it
        // is true. A NaN uptime ends up unverified, like zero or a negative one.
        TaskResult r = bareResult();
        r.stimulusOnsetUptime = c.onset;
        r.responseUptime = c.response;
        r.correct = c.correct;
        EXPECT_EQ(captureState(r), c.state);
    }
}

TEST(TrialRow, NonFiniteOptionalRealIsLeftOutButRequiredRealMakesTheRowUnwritable)
{
    TaskResult r = fullResult();
    r.rtMs = kNaN;
    r.renderLatencyMs = kInf;
    const auto json = captureJson(TrialRow::from(r, sampleRun()));
    ASSERT_TRUE(json);
    EXPECT_FALSE(json->contains("rtMs"));
    EXPECT_FALSE(json->contains("renderLatencyMs"));
    // The basis stays even though the latency it goes with was dropped, because each field is
    // written on its own.
    EXPECT_EQ(json->at("onsetBasis"), "frameAligned");

    // The bad value goes into one required field at a time, so a refusal for the onset cannot hide
    // a missing check on the date.
    for (double bad : {kNaN, kInf}) {
        TaskResult onset = fullResult();
        onset.stimulusOnsetUptime = bad;
        EXPECT_FALSE(captureJson(TrialRow::from(onset, sampleRun())));
        TaskResult recorded = fullResult();
        recorded.recordedAt = Date{bad};
        EXPECT_FALSE(captureJson(TrialRow::from(recorded, sampleRun())));
    }
}

// Zero counters and empty lists are written, not omitted; the source subject is the one key that
// may be absent.
TEST(CaptureComponents, EmptyValueWritesEveryListAndCounterWithoutSource)
{
    const auto text = captureText(CaptureComponents{});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"anticipations":0,"correct":0,"deviations":[],"falseAlarms":0,"hits":0,"missed":0,)"
              R"("roundRTs":[],"roundTimes":[],"sequenceSnapshots":[],"steps":[],"totalTrials":0,"trialRTs":[],)"
              R"("wrong":0})");
}

// The inner lists differ in length and one is empty, to show that nesting is kept as it is. In the
// text, steps come out as reals (1.0) and snapshots as integers (3).
TEST(CaptureComponents, CopiesTheRecordingAndWritesMissingResponseTimesAsNull)
{
    TrialData data;
    data.roundTimes = {12.5, 11.0};
    data.roundRTs = {{400, 420}, {390}};
    data.trialRTs = {400.0, std::nullopt, 512.0};
    data.deviations = {1.5};
    data.steps = {{1, 2}};
    data.correct = 9;
    data.wrong = 1;
    data.missed = 2;
    data.anticipations = 3;
    data.hits = 4;
    data.falseAlarms = 5;
    data.totalTrials = 12;
    data.sequenceSnapshots = {{3, 1, 4}, {}};

    const auto text = captureText(CaptureComponents::from(data, std::nullopt));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"anticipations":3,"correct":9,"deviations":[1.5],"falseAlarms":5,"hits":4,"missed":2,)"
              R"("roundRTs":[[400.0,420.0],[390.0]],"roundTimes":[12.5,11.0],"sequenceSnapshots":[[3,1,4],[]],)"
              R"("steps":[[1.0,2.0]],"totalTrials":12,"trialRTs":[400.0,null,512.0],"wrong":1})");
    // Repeats the round trip with a source subject, so the optional key is read back as well.
    expectRoundTrip(CaptureComponents::from(data, std::string("B1")));
}

TEST(CaptureComponents, NonFiniteResponseTimeIsNullButNonFiniteRequiredRealIsUnwritable)
{
    CaptureComponents c;
    // The entries here may be absent, so a NaN turns into null and keeps its place: 300.0 stays
    // second. The lists tested below hold required numbers and have no such way out.
    c.trialRTs = {kNaN, 300.0};
    const auto json = captureJson(c);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->at("trialRTs").dump(), "[null,300.0]");

    CaptureComponents badRound;
    badRound.roundRTs = {{300.0, kInf}};
    EXPECT_FALSE(captureJson(badRound));
    CaptureComponents badDeviation;
    badDeviation.deviations = {kNaN};
    EXPECT_FALSE(captureJson(badDeviation));
}

TEST(SubjectSummaryRow, FilledFromRunOutcomeAndResultsWithKeysSortedInsideComponents)
{
    TrialData data;
    data.trialRTs = {410.0, std::nullopt};
    data.totalTrials = 2;
    // The mixed list shows where the values come from. The trial count is 3, the number of
    // results, while totalTrials is 2 from the recording. The domain is RT although the last
    // result says MOTOR.
    const std::vector<TaskResult> results = {fullResult(), fullResult(), bareResult()};
    const auto row = SubjectSummaryRow::from(sampleRun(), outcome("B1", 412.5, "ms", true), results,
                                             CaptureComponents::from(data, std::nullopt), Date{788000020.0});
    const auto text = captureText(row);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"candidateId":"C-261215-1234","components":{"anticipations":0,"correct":0,"deviations":[],)"
              R"("falseAlarms":0,"hits":0,"missed":0,"roundRTs":[],"roundTimes":[],"sequenceSnapshots":[],)"
              R"("steps":[],"totalTrials":2,"trialRTs":[410.0,null],"wrong":0},"domain":"RT",)"
              R"("kind":"subjectSummary","metric":412.5,"metricUnit":"ms","recordedAt":788000020.0,)"
              R"("runId":"R-261215-193057-4821","subjectId":"B1","trialCount":3,"validityUsable":true})");
    expectRoundTrip(row);
}

TEST(SubjectSummaryRow, DerivedSubjectCarriesItsSourceInsideComponentsOnly)
{
    TaskResult r = bareResult();
    r.subjectId = "X1";
    r.domain = "LEARN";
    const auto json = captureJson(SubjectSummaryRow::from(sampleRun(), outcome("X1", std::nullopt, "ms", false),
                                                          {r, r}, CaptureComponents::from({}, "B1"), Date{1.0}));
    ASSERT_TRUE(json);
    // The source belongs to the components, so a reader must not look for it at the top level of
    // the row.
    EXPECT_FALSE(json->contains("sourceSubjectId"));
    EXPECT_EQ(json->at("components").at("sourceSubjectId"), "B1");
    EXPECT_EQ(json->at("trialCount"), 2);
    EXPECT_EQ(json->at("domain"), "LEARN");
    EXPECT_FALSE(json->contains("metric"));
}

// One not-a-number raw value must not cost the subject's summary and its raw components.
TEST(SubjectSummaryRow, NonFiniteMetricIsLeftOutAndTheRowIsStillWritten)
{
    CaptureComponents c;
    c.roundTimes = {30.5};
    for (double bad : {kNaN, kInf, -kInf}) {
        const auto json = captureJson(
            SubjectSummaryRow::from(sampleRun(), outcome("A1", bad, "s", false), {bareResult()}, c, Date{2.0}));
        ASSERT_TRUE(json);
        EXPECT_FALSE(json->contains("metric"));
        EXPECT_EQ(json->at("components").at("roundTimes").dump(), "[30.5]");
    }
    // The leniency ends at the metric: the same NaN inside the components blocks the row, even
    // with a finite metric of 30.5.
    c.roundTimes = {kNaN};
    EXPECT_FALSE(captureJson(
        SubjectSummaryRow::from(sampleRun(), outcome("A1", 30.5, "s", true), {bareResult()}, c, Date{2.0})));
}

TEST(RunBoundaryRow, StartHasNoDigestAndEndCarriesItWhenKnown)
{
    const RunMeta run = sampleRun();
    // With value_or a failed write shows up as a text mismatch against an empty string, where
    // reading an empty optional would be undefined.
    EXPECT_EQ(captureText(RunBoundaryRow::start(run, Date{788000000.5})).value_or(""),
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","cutVersion":"grading-v3.6","kind":"runStart",)"
              R"("recordedAt":788000000.5,"runId":"R-261215-193057-4821","sequenceSeed":77})");

    // 64 characters, the length of a SHA-256 digest in hex.
    const std::string digest(64, 'a');
    EXPECT_EQ(captureText(RunBoundaryRow::end(run, Date{788000900.0}, digest)).value_or(""),
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","cutVersion":"grading-v3.6","kind":"runEnd",)"
              R"("recordedAt":788000900.0,"runId":"R-261215-193057-4821","scorecardSHA256":")" + digest +
                  R"(","sequenceSeed":77})");

    // An unknown digest must not cost the end row: it is written without the key, so the end of
    // the run is still recorded.
    const auto unreadable = captureJson(RunBoundaryRow::end(run, Date{788000900.0}, std::nullopt));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->at("kind"), "runEnd");
    EXPECT_FALSE(unreadable->contains("scorecardSHA256"));
    expectRoundTrip(RunBoundaryRow::end(run, Date{788000900.0}, digest));
}

TEST(RunMeta, AtStartHasZeroCountsAndNoEndOrDigest)
{
    EXPECT_EQ(captureText(sampleRun()).value_or(""),
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","cutVersion":"grading-v3.6",)"
              R"("runId":"R-261215-193057-4821","sequenceSeed":77,"startedAt":788000000.5,"subjectCount":0,)"
              R"("trialCount":0})");

    RunMeta ended = sampleRun();
    ended.endedAt = Date{788000900.25};
    ended.scorecardSHA256 = std::string(64, '0');
    ended.subjectCount = 18;
    ended.trialCount = 240;
    const auto json = captureJson(ended);
    ASSERT_TRUE(json);
    // Collected in iteration order, so the comparison covers the sorting as well as the set. An
    // ended run has the eight keys of a fresh one plus endedAt and scorecardSHA256.
    std::vector<std::string> keys;
    for (const auto& [k, v] : json->items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"appVersion", "candidateId", "cutVersion", "endedAt", "runId",
                                              "scorecardSHA256", "sequenceSeed", "startedAt", "subjectCount",
                                              "trialCount"}));
    expectRoundTrip(ended);
}

TEST(CaptureRecords, ReadBackNeedsEveryRequiredKeyAndTreatsMissingOptionalsAsAbsent)
{
    expectRoundTrip(TrialRow::from(fullResult(), sampleRun()));
    expectRoundTrip(TrialRow::from(bareResult(), sampleRun()));

    const auto full = captureJson(TrialRow::from(fullResult(), sampleRun()));
    ASSERT_TRUE(full);
    // A selection of the required keys, not the full list.
    for (const char* required : {"kind", "runId", "round", "stimulusOnsetUptime", "frameDrop", "recordedAt",
                                 "sequenceSeed", "captureState"}) {
        SCOPED_TRACE(required);
        // Starts from a fresh copy for each key, so exactly one is missing at a time.
        SortedJson missing = *full;
        missing.erase(required);
        EXPECT_FALSE(fromJson<TrialRow>(Json::parse(missing.dump())));
    }

    const auto summary = captureJson(SubjectSummaryRow::from(sampleRun(), outcome("A1", 30.5, "s", true),
                                                             {bareResult()}, {}, Date{2.0}));
    ASSERT_TRUE(summary);
    SortedJson noCounter = *summary;
    // One counter missing deep inside the components is enough to reject the whole summary.
    noCounter["components"].erase("wrong");
    EXPECT_FALSE(fromJson<SubjectSummaryRow>(Json::parse(noCounter.dump())));
    SortedJson badList = *summary;
    // A null would be a valid entry here, a string is not. The bad entry fails the row and is not
    // skipped.
    badList["components"]["trialRTs"] = SortedJson::parse(R"([1.0,"x"])");
    EXPECT_FALSE(fromJson<SubjectSummaryRow>(Json::parse(badList.dump())));
}

// A capture row or run file whose date no clock can give reads as unreadable, like a bad counter.
TEST(CaptureRecords, ADateNoClockGivesMakesTheRowUnreadable)
{
    RunMeta ended = sampleRun();
    ended.endedAt = Date{788000100.0};
    // Replaces one date and reports whether the record still reads. The type to read is chosen by
    // kind: trial and subjectSummary by name, any other kind as a boundary row, and no kind at all
    // as the run file, which does not write that key.
    const auto reads = [](const std::optional<SortedJson>& record, const char* key, double date) {
        // Dereferences without a check, so the caller asserts first that the record was written.
        SortedJson j = *record;
        j[key] = date;
        const Json text = Json::parse(j.dump());
        const std::string kind = j.value("kind", "");
        if (kind == "trial")
            return fromJson<TrialRow>(text).has_value();
        if (kind == "subjectSummary")
            return fromJson<SubjectSummaryRow>(text).has_value();
        if (!kind.empty())
            return fromJson<RunBoundaryRow>(text).has_value();
        return fromJson<RunMeta>(text).has_value();
    };
    struct Where { const char* name; std::optional<SortedJson> record; const char* key; };
    const Where kWheres[] = {
        {"run file startedAt", captureJson(ended), "startedAt"},
        {"run file endedAt", captureJson(ended), "endedAt"},
        {"trial row", captureJson(TrialRow::from(fullResult(), sampleRun())), "recordedAt"},
        {"summary row",
         captureJson(SubjectSummaryRow::from(sampleRun(), outcome("A1", 30.5, "s", true), {bareResult()}, {}, Date{2.0})),
         "recordedAt"},
        {"end row", captureJson(RunBoundaryRow::end(sampleRun(), Date{3.0}, std::nullopt)), "recordedAt"},
    };
    for (const Where& w : kWheres) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(w.record);
        // The control: an ordinary date in the same place reads well, so the failures below come
        // from the date and not from the replacing.
        EXPECT_TRUE(reads(w.record, w.key, 788000000.5));
        // Two huge values and two much nearer ones, one of each sign, so the accepted range must
        // end before -978307201 on one side and before 252423993600 on the other.
        for (double bad : {1e300, -1e300, -978307201.0, 252423993600.0})
            EXPECT_FALSE(reads(w.record, w.key, bad)) << bad;
    }
}

} // namespace capturerecords_test
