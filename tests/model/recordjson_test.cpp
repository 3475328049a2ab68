/*
 * Checks the JSON form in which records are written and read back. toJson and fromJson both return
 * optionals, and one bad value, even deep in a nested row, leaves the whole record without a
 * result. The sample builders supply good records; the tests then spoil one field, either in the
 * record before writing or in the JSON before reading. Dates are held as seconds since the start
 * of 2001.
 */
#include "recordjson.h"

#include "nonfinite.h"
#include "uuid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace recordjson_test {

// The optional fields are all filled, so the key order test sees the full set of keys. The times
// agree with each other: 100.25 to 100.5 s is 250 ms. The id and the recording time are not passed
// in, so two calls need not give equal records; compare against the one you wrote.
TaskResult sampleResult()
{
    TaskResult r = TaskResult::make("C-261215-1234", "B1", "RT", 2, 7, 100.25, 100.5, 250.0, true, 312.5,
                                    std::string("ms"), "", true, std::string("frameAligned"), 14.2);
    return r;
}

SubjectOutcome sampleOutcome()
{
    return SubjectOutcome{"C1", 21.44, "px", "21.4 px", "偏差", ValidityVerdict{true, {}, 3, 3}, "",
                          {{"wobble", 2.5}, {"p90", 40.0}}};
}

// The first row has a score and the second has none, so one scorecard covers both a present and an
// absent raw value inside a nested list.
Scorecard sampleScorecard()
{
    Scorecard s;
    s.candidate = CandidateRef{"C-261215-4321", Date{788000000.5}};
    s.rows.push_back(RawScoreRow{"A1", Domain::VIS, "舒尔特方格", 21.4, "s", {}, 1.5,
                                 ValidityVerdict{true, {}, 3, 3}, ""});
    s.rows.push_back(RawScoreRow{"M1", Domain::AUD, "左右声源", std::nullopt, "%", {1, 2},
                                 std::nullopt, ValidityVerdict{false, {"missing"}, 0, 1}, "未测"});
    s.lines.push_back(ReferenceLine{"A1", 25, "s", LineSource::L1, true});
    s.lines.push_back(ReferenceLine{"M1", 80, "%", LineSource::L4, true});
    s.generatedAt = Date{788000100.25};
    return s;
}

// The value goes through real text, not just through a Json object, so number printing and the
// escaping of non-ASCII strings are tested too. T needs an equality operator, and a record holding
// a NaN can never pass.
template <class T>
void expectRoundTrip(const T& value)
{
    const auto json = toJson(value);
    ASSERT_TRUE(json.has_value());
    const auto text = json->dump();
    // The record type must be spelled out, as it cannot be deduced from the JSON argument.
    const auto back = fromJson<T>(Json::parse(text));
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, value) << text;
}

TEST(RecordJson, EveryRecordRoundTrips)
{
    // An eighth of a second is exact in binary, so the fraction has to come back unchanged.
    expectRoundTrip(CandidateRef{"C-261215-1000", Date{788000000.125}});
    expectRoundTrip(DeviceProfile{120, 3.0, "touch", "Debian 12"});
    expectRoundTrip(ConsentRecord{"C-1", true, "本机行为数据", Date{1.5}, std::nullopt});
    expectRoundTrip(ConsentRecord{"C-1", false, "本机行为数据", Date{1.5}, Date{9.75}});
    expectRoundTrip(sampleResult());
    expectRoundTrip(ValidityVerdict{false, {"interrupted", "missing"}, 0, 4});
    expectRoundTrip(sampleOutcome());
    expectRoundTrip(sampleScorecard());
    expectRoundTrip(DomainProfileEntry{Domain::RHY, 1.25, false});
    expectRoundTrip(EvidenceFootnote{"J1", "节奏稳定", LineSource::L3});
    expectRoundTrip(Verdict{{"A1"}, {"B1", "C1"}, " 总结", kHonestyStatementText});
    expectRoundTrip(NormSnapshot::current());
    expectRoundTrip(TrialStamp{1.0, 1.2, std::nullopt, 3, true, std::string("submit"), std::nullopt, 200.0});
}

TEST(RecordJson, KeysAreFieldNamesInDeclarationOrder)
{
    const auto json = toJson(sampleResult());
    ASSERT_TRUE(json);
    std::vector<std::string> keys;
    // The order seen here is the order in which Json stores its keys, so that type must keep
    // insertion order. With sorted keys, candidateId would come before id.
    for (const auto& [k, v] : json->items())
        keys.push_back(k);
    const std::vector<std::string> expected = {
        "id", "candidateId", "subjectId", "domain", "round", "trialIndex", "stimulusOnsetUptime",
        "responseUptime", "rtMs", "correct", "metric", "metricUnit", "invalidReason", "frameDrop",
        "recordedAt", "onsetBasis", "renderLatencyMs"};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(normalisedUuid((*json)["id"].get<std::string>()) == (*json)["id"].get<std::string>())
        << "UUID must be upper-case 8-4-4-4-12";
    // True neither for text nor for an integer, so the date has to be written as a real number.
    EXPECT_TRUE((*json)["recordedAt"].is_number_float());
}

TEST(RecordJson, AbsentOptionalsAreLeftOutNeverNull)
{
    TaskResult r = sampleResult();
    r.rtMs.reset();
    r.correct.reset();
    r.metric.reset();
    r.metricUnit.reset();
    r.onsetBasis.reset();
    r.renderLatencyMs.reset();
    const auto json = toJson(r);
    ASSERT_TRUE(json);
    for (const char* key : {"rtMs", "correct", "metric", "metricUnit", "onsetBasis", "renderLatencyMs"})
        EXPECT_FALSE(json->contains(key)) << key;
    // Catches a null under any key, not just the six named above.
    EXPECT_EQ(json->dump().find("null"), std::string::npos);
    expectRoundTrip(r);

    const auto entry = toJson(DomainProfileEntry{Domain::BI, std::nullopt, std::nullopt});
    ASSERT_TRUE(entry);
    // With both optionals empty, only the required field is left.
    EXPECT_EQ(entry->dump(), R"({"domain":"BI"})");

    SubjectOutcome o = sampleOutcome();
    o.derived.clear();
    o.raw.reset();
    const auto outcome = toJson(o);
    ASSERT_TRUE(outcome);
    // An empty map is a value, not an absence: derived is still written as {}, while the optional
    // raw loses its key.
    EXPECT_EQ((*outcome)["derived"].dump(), "{}");
    EXPECT_FALSE(outcome->contains("raw"));
}

TEST(RecordJson, LineSourceIsWrittenAsItsLongText)
{
    const auto json = toJson(ReferenceLine{"M1", 80, "%", LineSource::L4, true});
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["source"], "L4 未测定");
    Json shortForm = *json;
    // The reader takes only the long text. The short code "L4" is refused and the reference line
    // with it.
    shortForm["source"] = "L4";
    EXPECT_FALSE(fromJson<ReferenceLine>(shortForm));
}

TEST(RecordJson, NonFiniteRealsHaveNoJsonForm)
{
    // JSON has no number for NaN or infinity, so toJson gives nothing at all instead of a record
    // with a hole in it. Each case starts again from a good sample, so the one bad value is the
    // only possible cause.
    SubjectOutcome o = sampleOutcome();
    o.raw = kNaN;
    EXPECT_FALSE(toJson(o));
    o = sampleOutcome();
    o.derived["wobble"] = kInf;
    EXPECT_FALSE(toJson(o));

    TaskResult r = sampleResult();
    r.renderLatencyMs = -kInf;
    EXPECT_FALSE(toJson(r));
    r = sampleResult();
    r.stimulusOnsetUptime = kNaN;
    EXPECT_FALSE(toJson(r));

    Scorecard s = sampleScorecard();
    // The bad number is one entry of one row's list, yet the scorecard as a whole has no JSON
    // form.
    s.rows[0].rounds = {1.0, kNaN};
    EXPECT_FALSE(toJson(s));
    s = sampleScorecard();
    s.lines[1].value = kInf;
    EXPECT_FALSE(toJson(s));
    EXPECT_FALSE(toJson(DeviceProfile{60, kNaN, "mouse", "x"}));
    EXPECT_FALSE(toJson(CandidateRef{"C", Date{kNaN}}));
}

TEST(RecordJson, StrictReadingRejectsTheWholeRecord)
{
    const Json good = *toJson(sampleResult());
    struct Case { const char* name; Json json; };
    std::vector<Case> cases;
    // Both helpers edit a copy of the good record, so each case differs from it in a single key.
    auto without = [&](const char* key) { Json j = good; j.erase(key); return j; };
    auto with = [&](const char* key, Json value) { Json j = good; j[key] = std::move(value); return j; };
    cases.push_back({"no id", without("id")});
    cases.push_back({"no recordedAt", without("recordedAt")});
    cases.push_back({"no invalidReason", without("invalidReason")});
    cases.push_back({"round as text", with("round", "2")});
    // Must not be cut to 2: an integer field accepts no fraction.
    cases.push_back({"round fractional", with("round", 2.5)});
    cases.push_back({"frameDrop as number", with("frameDrop", 1)});
    // rtMs is optional, but only a missing key counts as absent. A value of the wrong type is an
    // error, not an empty field.
    cases.push_back({"rtMs as text", with("rtMs", "250")});
    cases.push_back({"correct as number", with("correct", 1)});
    cases.push_back({"id not a uuid", with("id", "not-a-uuid")});
    cases.push_back({"recordedAt as text", with("recordedAt", "2026-12-15")});
    cases.push_back({"array", Json::array()});
    cases.push_back({"string", Json("x")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(fromJson<TaskResult>(c.json));
    }

    Json row = *toJson(sampleScorecard().rows[0]);
    // The domain must be one of the known names; the row itself holds VIS, and a longer form of it
    // is not recognised.
    row["domain"] = "VISUAL";
    EXPECT_FALSE(fromJson<RawScoreRow>(row));

    Json card = *toJson(sampleScorecard());
    card["rows"][1]["validity"].erase("usable");
    EXPECT_FALSE(fromJson<Scorecard>(card)) << "a bad nested row spoils the whole scorecard";

    Json outcome = *toJson(sampleOutcome());
    // Values inside the derived map are checked like named fields, so numeric text spoils the
    // outcome.
    outcome["derived"]["wobble"] = "2.5";
    EXPECT_FALSE(fromJson<SubjectOutcome>(outcome));
}

// Every date a file carries is read as the clock gives dates: a value no clock can give spoils its
// record as any other bad value does, optional or not, nested or not.
TEST(RecordJson, ADateNoClockGivesMakesTheRecordUnreadable)
{
    // Both dates are filled, so the optional revokedAt is tested along with the required
    // grantedAt.
    const ConsentRecord consent{"C-1", true, "本机行为数据", Date{1.5}, Date{9.75}};
    // The record with the date put at one place, and whether it reads.
    using Reads = std::function<bool(const Json& date)>;
    // Returns a check that puts a date at one path of a record and tells whether the record still
    // reads. The lambda captures by value because it is called long after at() has returned.
    auto at = [](Json record, std::vector<const char*> path, auto read) {
        return Reads([=](const Json& date) {
            // Work on a copy: the captured record is const here and must stay unchanged for the
            // next value.
            Json j = record;
            // Walks down key by key, so {"candidate", "createdAt"} ends at the date inside the
            // nested candidate, which is then overwritten.
            Json* place = &j;
            for (const char* key : path)
                place = &(*place)[key];
            *place = date;
            return read(j);
        });
    };
    const auto consentReads = [](const Json& j) { return fromJson<ConsentRecord>(j).has_value(); };
    const auto cardReads = [](const Json& j) { return fromJson<Scorecard>(j).has_value(); };
    const auto resultReads = [](const Json& j) { return fromJson<TaskResult>(j).has_value(); };
    struct Where { const char* name; Reads reads; };
    const Where kWheres[] = {
        {"consent grantedAt", at(*toJson(consent), {"grantedAt"}, consentReads)},
        {"consent revokedAt", at(*toJson(consent), {"revokedAt"}, consentReads)},
        {"scorecard generatedAt", at(*toJson(sampleScorecard()), {"generatedAt"}, cardReads)},
        {"candidate createdAt", at(*toJson(sampleScorecard()), {"candidate", "createdAt"}, cardReads)},
        {"result recordedAt", at(*toJson(sampleResult()), {"recordedAt"}, resultReads)},
    };
    // Seconds since 2001, as the file holds them: 1970 is 978307200 s before.
    struct Value { const char* name; Json sinceReference; bool reads; };
    // The accepted range starts exactly at 1970 and ends before the year 10000: -978307200.0 reads
    // but half a second earlier does not, and 252423993599 reads but one second later does not.
    // The infinity is set straight into the Json object, so the reader itself has to refuse it. A
    // date written as an integer is accepted, although toJson writes a real.
    const Value kValues[] = {
        {"1e300", 1e300, false},
        {"-1e300", -1e300, false},
        {"infinite", kInf, false},
        {"before 1970", -978307200.5, false},
        {"1970", -978307200.0, true},
        {"the last second of 9999", 252423993599.0, true},
        {"the year 10000", 252423993600.0, false},
        {"an integer", 788000000, true},
    };
    // Five places times eight values: the limits must be the same wherever a date stands.
    for (const Where& w : kWheres) {
        for (const Value& v : kValues) {
            SCOPED_TRACE(std::string(w.name) + ", " + v.name);
            EXPECT_EQ(w.reads(v.sinceReference), v.reads);
        }
    }
}

TEST(RecordJson, LowerCaseUuidReadsAsUpperCase)
{
    Json j = *toJson(sampleResult());
    std::string id = j["id"];
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : id)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    j["id"] = id;
    const auto back = fromJson<TaskResult>(j);
    ASSERT_TRUE(back);
    // Reading puts the id into its upper-case form, so ids from different files can be compared as
    // plain text.
    EXPECT_EQ(back->id, *normalisedUuid(id));
}

TEST(TrialStampJson, OldFormStillReads)
{
    // This form lacks onsetBasis, renderLatencyMs and rtMs, which are optional, so it reads
    // without them. The onset is written as the integer 1 and is accepted for a real field.
    const Json old = Json::parse(R"({"onsetUptime":1,"responseUptime":1.2,"correct":true,"round":1,"frameDrop":false})");
    const auto stamp = fromJson<TrialStamp>(old);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->onsetUptime, 1.0);
    EXPECT_EQ(stamp->responseUptime, 1.2);
    EXPECT_EQ(stamp->correct, true);
    EXPECT_FALSE(stamp->onsetBasis);
    EXPECT_FALSE(stamp->renderLatencyMs);
    // The reaction time stays empty; it is not worked out from the two times, 1 and 1.2, that are
    // present.
    EXPECT_FALSE(stamp->rtMs);

    Json noFrameDrop = old;
    // frameDrop is required, so leaving it out is an error and does not mean false.
    noFrameDrop.erase("frameDrop");
    EXPECT_FALSE(fromJson<TrialStamp>(noFrameDrop));
    Json badRound = old;
    badRound["round"] = "1";
    EXPECT_FALSE(fromJson<TrialStamp>(badRound));
}

TEST(TrialStampJson, AbsentCorrectnessHasNoKey)
{
    // Correctness has three states. A missing key stands for not judged, and must not be confused
    // with a written false.
    const auto json = toJson(TrialStamp{1, 2, std::nullopt, 1, false, std::string("submit"), std::nullopt, std::nullopt});
    ASSERT_TRUE(json);
    EXPECT_FALSE(json->contains("correct"));
    EXPECT_FALSE(json->contains("renderLatencyMs"));
    EXPECT_FALSE(json->contains("rtMs"));
}

} // namespace recordjson_test
