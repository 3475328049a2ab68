/*
 * Drives RawCapture through whole runs and reads back what reaches the disk. Direct calls or bus
 * events open a run, capture subjects and end it; each run has a run file, one JSON object that is
 * replaced as counts and end time change, and a trials file that grows by one JSON line per row.
 * The fixture supplies a store, scripted random numbers, a bus and a settable clock, which makes
 * ids, seeds and times predictable. Order matters: components are set before their subject is
 * captured, and the scorecard is saved before the run ends, because the digest comes from the
 * stored bytes. Further tests use CaptureWriter alone or kill a capturing child process.
 */
#include "rawcapture.h"

#include "aggregatefields.h"
#include "eventbus.h"
#include "manualscheduler.h"
#include "nonfinite.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rawcapture_test {

// Every line of a trials file, parsed; a line that does not parse fails the test.
std::vector<Json> rowsOf(const QString& path)
{
    const QByteArray bytes = contentOf(path);
    std::vector<Json> rows;
    // Empty content gives an empty list without failing, so a test that needs rows has to notice
    // that itself.
    if (bytes.isEmpty())
        return rows;
    // A last line without its newline would mean that a row was cut short.
    EXPECT_TRUE(bytes.endsWith('\n'));
    for (const QByteArray& line : bytes.split('\n')) {
        // Splitting text that ends in a newline yields one empty piece after it, which is not a
        // row.
        if (line.isEmpty())
            continue;
        // With exceptions turned off, a broken line becomes a discarded value. It stays in the
        // list, so the positions of later rows do not shift.
        rows.push_back(Json::parse(line.toStdString(), nullptr, false));
        EXPECT_FALSE(rows.back().is_discarded()) << line.toStdString();
    }
    return rows;
}

std::vector<std::string> kindsOf(const std::vector<Json>& rows)
{
    std::vector<std::string> kinds;
    for (const Json& row : rows)
        kinds.push_back(row.value("kind", ""));
    // A row without a kind appears as an empty string rather than being dropped, so comparing the
    // whole list exposes it.
    return kinds;
}

// Keys as the file holds them, checked in ascending order at every level.
bool keysSortedEverywhere(const Json& json)
{
    if (json.is_array()) {
        // The order of array items is free; only the objects inside them are checked.
        for (const Json& item : json)
            if (!keysSortedEverywhere(item))
                return false;
        return true;
    }
    if (!json.is_object())
        return true;
    std::string previous;
    // The flag is needed because an empty first key would not be greater than the initial empty
    // string.
    bool first = true;
    for (const auto& [key, value] : json.items()) {
        // The comparison goes by bytes, so capitals sort before small letters.
        if (!first && !(previous < key))
            return false;
        first = false;
        previous = key;
        if (!keysSortedEverywhere(value))
            return false;
    }
    return true;
}

TaskResult result(const std::string& subjectId, int trialIndex, std::optional<bool> correct = true)
{
    // The index shifts both times together: trial 2 gets 102.0 and 102.3, the same distance apart
    // as in every other trial.
    TaskResult r = TaskResult::make("C-261215-1234", subjectId, "RT", 1, trialIndex, 100.0 + trialIndex,
                                    100.3 + trialIndex, 300.0, correct, 310.0, std::string("ms"), "", false,
                                    std::string("submit"), std::nullopt);
    // A fixed recording time keeps results with the same arguments equal from call to call.
    r.recordedAt = Date{788000000};
    return r;
}

std::vector<TaskResult> results(const std::string& subjectId, int count)
{
    std::vector<TaskResult> list;
    // Indexes start at 0 and match list positions, which lets a test tell from trialIndex which
    // row survived.
    for (int i = 0; i < count; ++i)
        list.push_back(result(subjectId, i));
    return list;
}

// Passing no raw value, or NaN, leads to a summary row without a metric. The verdict stays the
// same however many results go with it.
SubjectOutcome outcome(const std::string& subjectId, std::optional<double> raw = 310.0)
{
    return SubjectOutcome{.subjectId = subjectId, .raw = raw, .unit = "ms", .display = "310 ms", .detail = "",
                          .validity = ValidityVerdict{true, {}, 3, 3}, .note = "", .derived = {}};
}

// Only the correct count varies, so it serves to tell one subject's components from another's. The
// gap in trialRTs checks that a missing time survives writing and reading.
CaptureComponents components(int correct)
{
    CaptureComponents c;
    c.roundTimes = {12.5};
    c.trialRTs = {310.0, std::nullopt, 290.0};
    c.correct = correct;
    c.totalTrials = 3;
    return c;
}

Scorecard scorecard()
{
    Scorecard card;
    card.candidate = CandidateRef{"C-261215-1234", Date{788000000}};
    card.lines.push_back(ReferenceLine{"B1", 280, "ms", LineSource::L1, true});
    card.generatedAt = Date{788000500};
    return card;
}

// The primary template says no and the specialization below says yes for each std::optional.
// std::is_same cannot do this, as it matches one exact type at a time.
template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// A value of the field's type that is not its default and differs from the other fields' values.
template <class T>
void setDistinct(T& value, int n)
{
    // Branches that do not match are discarded at compile time, so the assignments need to compile
    // only for their own type. A bool has just one value that is not the default, so bool fields
    // cannot differ from each other.
    if constexpr (std::is_same_v<T, std::string>)
        value = "value-" + std::to_string(n);
    else if constexpr (std::is_same_v<T, bool>)
        value = true;
    else if constexpr (std::is_same_v<T, int>)
        value = 100 + n;
    else if constexpr (std::is_same_v<T, double>)
        value = n + 0.25;
    else if constexpr (std::is_same_v<T, Date>)
        value = Date{788000000.0 + n};
    else if constexpr (kIsOptional<T>) {
        // An optional is filled through its inner type: number 7 in an optional double gives 7.25.
        // Quarters are exact in binary and survive the trip through text.
        typename T::value_type inner{};
        setDistinct(inner, n);
        value = inner;
    } else
        static_assert(!sizeof(T), "a field of a new type: give it a distinct value here");
}

// The value as a trials file writes it.
template <class T>
Json fileValue(const T& value)
{
    // Dates stand in the file as bare numbers. An empty optional would give null here, but
    // setDistinct leaves none empty.
    if constexpr (std::is_same_v<T, Date>)
        return value.sinceReference;
    else if constexpr (kIsOptional<T>)
        return value ? fileValue(*value) : Json();
    else
        return value;
}

class RawCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<PrivacyStore>(m_dir.path() + "/Pinewick");
        // Each run draws two numbers, first the ending of its id and then its seed: 1234 and 777
        // for the first run, 5678 and 888 for the second. The list covers three runs.
        m_random.ints = {1234, 777, 5678, 888, 4321, 999};
        // The clock reads m_now at each call, so a test moves time by assigning to it.
        m_capture = std::make_unique<RawCapture>(*m_store, m_random, m_bus, [this] { return m_now; });
    }

    QString captures() const { return m_dir.path() + "/Pinewick/captures"; }
    // Needs an open run, since the id is dereferenced unchecked. The path follows the current run,
    // so a test that wants an earlier run's path must take it before the next one opens.
    QString runFile() const { return m_capture->writer().runPath(*m_capture->currentRunId()); }
    QString trialsFile() const { return m_capture->writer().trialsPath(*m_capture->currentRunId()); }
    RunMeta runMeta() const
    {
        auto meta = fromJson<RunMeta>(Json::parse(contentOf(runFile()).toStdString()));
        EXPECT_TRUE(meta);
        // EXPECT_TRUE does not leave the function, so an unreadable file falls back to a default
        // value and the caller's checks can still run.
        return meta.value_or(RunMeta{});
    }

    // Members are destroyed in reverse order: the capture goes first, while the store, bus, random
    // source and clock it was given still exist, and the directory goes last.
    QTemporaryDir m_dir;
    DomainEventBus m_bus;
    std::unique_ptr<PrivacyStore> m_store;
    ScriptedRandom m_random;
    Date m_now{788000000.5};
    std::unique_ptr<RawCapture> m_capture;
};

TEST_F(RawCaptureTest, RunStartWritesTheRunFileAndTheStartRow)
{
    int changed = 0;
    QObject::connect(m_capture.get(), &RawCapture::currentRunIdChanged, [&] { ++changed; });
    m_capture->runStart("C-261215-1234");

    // The expected id is built from the same clock with the same local time conversion, so the
    // test holds in any time zone.
    const std::string runId = "R-" + m_now.localText("yyMMdd-HHmmss") + "-1234";
    ASSERT_EQ(m_capture->currentRunId(), runId);
    EXPECT_EQ(m_capture->currentRunIdText().toStdString(), runId);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(contentOf(captures() + "/run-" + QString::fromStdString(runId) + ".json").toStdString(),
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","cutVersion":"grading-v3.6","runId":")" + runId +
                  R"(","sequenceSeed":777,"startedAt":788000000.5,"subjectCount":0,"trialCount":0})");
    // The start row repeats the run's data but has no counts, which change later. Unlike the run
    // file, it ends in a newline.
    EXPECT_EQ(contentOf(trialsFile()).toStdString(),
              R"({"appVersion":"3.4.0","candidateId":"C-261215-1234","cutVersion":"grading-v3.6","kind":"runStart","recordedAt":788000000.5,"runId":")" +
                  runId + R"(","sequenceSeed":777})" + "\n");
}

// A whole assessment: start, two subjects, the stored scorecard, completion.
TEST_F(RawCaptureTest, ARunIsClosedWithTheDigestOfTheStoredScorecard)
{
    m_capture->subscribe();
    m_bus.publish(event::AssessmentStarted{CandidateRef{"C-261215-1234", Date{}}});
    m_capture->setComponents(components(2), "B1");
    m_capture->captureSubject(results("B1", 3), outcome("B1"));
    // This subject has neither a raw value nor components, to show what its summary holds in their
    // absence.
    m_capture->captureSubject(results("C1", 2), outcome("C1", std::nullopt));
    // The card must be stored before completion is published, because the run end takes its digest
    // from the store.
    m_store->saveScorecard(scorecard());
    m_now = Date{788000900.25};
    m_bus.publish(event::AssessmentCompleted{scorecard()});

    const auto rows = rowsOf(trialsFile());
    EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"runStart", "trial", "trial", "trial", "subjectSummary",
                                                       "trial", "trial", "subjectSummary", "runEnd"}));
    for (const Json& row : rows)
        EXPECT_TRUE(keysSortedEverywhere(row)) << row.dump();

    // Row 0 is the start and rows 1 to 3 are the trials, so B1's summary is row 4 and C1's is row
    // 7.
    const auto summary = fromJson<SubjectSummaryRow>(rows[4]);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->components, components(2));
    EXPECT_EQ(summary->trialCount, 3);
    EXPECT_FALSE(rows[7].contains("metric"));
    // A subject without components still gets the object, filled with its default values, while
    // the missing metric leaves no key.
    EXPECT_EQ(rows[7]["components"], Json::parse(*captureText(CaptureComponents{})));
    EXPECT_EQ(rows[1]["captureState"], "verified");
    EXPECT_EQ(rows[1]["sequenceSeed"], 777);

    // The digest is taken over the file on disk, so it shows that the recorded one belongs to
    // those exact bytes and not to the card in the event.
    const std::string digest = sha256Hex(contentOf(m_dir.path() + "/Pinewick/scorecard.json"));
    EXPECT_EQ(rows.back()["scorecardSHA256"], digest);
    const RunMeta meta = runMeta();
    EXPECT_EQ(meta.scorecardSHA256, digest);
    EXPECT_EQ(meta.endedAt, Date{788000900.25});
    EXPECT_EQ(meta.subjectCount, 2);
    EXPECT_EQ(meta.trialCount, 5);
    EXPECT_TRUE(m_capture->components().empty());
    EXPECT_TRUE(keysSortedEverywhere(Json::parse(contentOf(runFile()).toStdString())));
    EXPECT_FALSE(contentOf(runFile()).contains('\n'));
}

// A new field of the trial result shows up in the trials file without another line of code; a
// field left off the result's field list, or lost on the way, fails here.
TEST_F(RawCaptureTest, EveryFieldOfATrialResultReachesItsRowInTheTrialsFile)
{
    TaskResult trial;
    int fields = 0;
    // Each field gets its own number, so two fields swapped on the way to the file would show,
    // bools aside.
    TaskResult::forEachField(trial, [&](TaskResult::Field, auto& value) { setDistinct(value, ++fields); });
    // The member count is found independently of the field list, which is how a member left off
    // the list is noticed.
    ASSERT_EQ(static_cast<size_t>(fields), aggregateFieldCount<TaskResult>())
        << "a member of TaskResult is missing from TaskResult::forEachField";

    // The run is opened first, because a capture without one would take its candidate from the
    // made-up trial.
    m_capture->runStart("C-261215-1234");
    m_capture->captureSubject({trial}, outcome(trial.subjectId));
    const auto rows = rowsOf(trialsFile());
    ASSERT_EQ(kindsOf(rows), (std::vector<std::string>{"runStart", "trial", "subjectSummary"}));
    const Json& row = rows[1];

    // These six keys come from the row type and the run rather than from the trial result.
    std::set<std::string> expected{"kind", "runId", "sequenceSeed", "appVersion", "cutVersion", "captureState"};
    TaskResult::forEachField(std::as_const(trial), [&](TaskResult::Field field, const auto& value) {
        SCOPED_TRACE(field.key);
        if (!field.inTrialRow) {
            EXPECT_FALSE(row.contains(field.key));
            return;
        }
        expected.insert(field.key);
        // ASSERT_TRUE returns from the lambda only: at() is not reached for a missing key, and the
        // loop goes on with the next field.
        ASSERT_TRUE(row.contains(field.key));
        EXPECT_EQ(row.at(field.key), fileValue(value));
    });
    std::set<std::string> keys;
    for (const auto& [key, value] : row.items())
        keys.insert(key);
    // Comparing whole sets also catches a key that no field accounts for.
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(fromJson<TrialRow>(row), TrialRow::from(trial, runMeta()));
}

TEST_F(RawCaptureTest, TheDigestIsTheStandardSha256Text)
{
    // Known SHA-256 answers, written as 64 small hex digits, so a digest can be compared with one
    // made by other tools.
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(RawCaptureTest, ASubjectWithNoResultsWritesNothingAndOpensNoRun)
{
    m_capture->setComponents(components(1), "B1");
    m_capture->captureSubject({}, outcome("B1"));
    EXPECT_FALSE(m_capture->meta());
    // An empty capture does not use up the components; they keep waiting for a real one.
    EXPECT_EQ(m_capture->components().count("B1"), 1u);
    // The folder may be missing or present but empty, as both mean that nothing was written.
    EXPECT_FALSE(QDir(captures()).exists() && !QDir(captures()).isEmpty());
}

// A staged start captures a subject with no run open: the run opens and keeps the subject's components.
TEST_F(RawCaptureTest, ACaptureWithNoRunOpenOpensOneAndKeepsTheSubjectsComponents)
{
    m_capture->setComponents(components(3), "B1");
    m_capture->setComponents(components(9), "C1");
    m_capture->captureSubject(results("B1", 2), outcome("B1"));

    ASSERT_TRUE(m_capture->meta());
    // No start event named a candidate, so the id was taken from the captured results.
    EXPECT_EQ(m_capture->meta()->candidateId, "C-261215-1234");
    const auto rows = rowsOf(trialsFile());
    EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"runStart", "trial", "trial", "subjectSummary"}));
    EXPECT_EQ(fromJson<CaptureComponents>(rows[3]["components"]), components(3));
    // Components of other subjects still go with the run that opened.
    EXPECT_TRUE(m_capture->components().empty());
}

TEST_F(RawCaptureTest, ADerivedSubjectAddsOnlyItsSummary)
{
    m_capture->runStart("C-261215-1234");
    CaptureComponents derived = components(1);
    // A source subject marks the components as derived: the trials belong to B1, and writing them
    // again under B2 would duplicate them.
    derived.sourceSubjectId = "B1";
    m_capture->setComponents(derived, "B2");
    m_capture->captureSubject(results("B2", 4), outcome("B2"));

    const auto rows = rowsOf(trialsFile());
    EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"runStart", "subjectSummary"}));
    // The summary still says how many results were used, 4, while the run's own trial count stays
    // 0 because no trial was added.
    EXPECT_EQ(rows[1]["trialCount"], 4);
    EXPECT_EQ(rows[1]["components"]["sourceSubjectId"], "B1");
    EXPECT_FALSE(rows[1].contains("sourceSubjectId"));
    EXPECT_EQ(runMeta().subjectCount, 1);
    EXPECT_EQ(runMeta().trialCount, 0);
}

TEST_F(RawCaptureTest, ARetriedSubjectIsCapturedTwice)
{
    m_capture->runStart("C-261215-1234");
    m_capture->captureSubject(results("B1", 2), outcome("B1"));
    m_capture->captureSubject(results("B1", 1), outcome("B1"));
    EXPECT_EQ(kindsOf(rowsOf(trialsFile())),
              (std::vector<std::string>{"runStart", "trial", "trial", "subjectSummary", "trial", "subjectSummary"}));
    // Captures are counted, not distinct subjects, so B1 counts twice and its trials add up to 2 +
    // 1 = 3.
    EXPECT_EQ(runMeta().subjectCount, 2);
    EXPECT_EQ(runMeta().trialCount, 3);
}

// An unencodable row is left out; it still counts as made.
TEST_F(RawCaptureTest, ARowHoldingANonFiniteRequiredRealIsSkipped)
{
    m_capture->runStart("C-261215-1234");
    std::vector<TaskResult> list = results("B1", 3);
    // The onset is required, so NaN here costs the whole row. In the next line rtMs is optional,
    // so that row stays and only loses the key.
    list[1].stimulusOnsetUptime = kNaN;
    list[2].rtMs = kNaN;
    m_capture->captureSubject(list, outcome("B1", kNaN));

    const auto rows = rowsOf(trialsFile());
    EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"runStart", "trial", "trial", "subjectSummary"}));
    // Row 2 of the file holds trial index 2, because trial 1 was left out.
    EXPECT_EQ(rows[2]["trialIndex"], 2);
    EXPECT_FALSE(rows[2].contains("rtMs"));
    EXPECT_FALSE(rows[3].contains("metric"));
    EXPECT_EQ(runMeta().trialCount, 3);
}

TEST_F(RawCaptureTest, ARetestOpensASecondRunAndLeavesTheFirstAlone)
{
    m_capture->subscribe();
    // Subscribing again must not add a handler, or each start event would open two runs.
    m_capture->subscribe();
    EXPECT_EQ(m_bus.handlerCount(), 1u);

    m_bus.publish(event::AssessmentStarted{CandidateRef{"C-261215-1234", Date{}}});
    m_capture->captureSubject(results("B1", 2), outcome("B1"));
    // Both paths are taken now because the helpers point to the new run after the next start.
    const QString firstRun = runFile(), firstTrials = trialsFile();
    const QByteArray runBefore = contentOf(firstRun), trialsBefore = contentOf(firstTrials);

    m_bus.publish(event::AssessmentStarted{CandidateRef{"C-261215-1234", Date{}}});
    // The clock has not moved between the starts, so only the drawn number, 1234 and then 5678,
    // keeps the two ids apart.
    EXPECT_NE(runFile(), firstRun);
    m_capture->captureSubject(results("B1", 2), outcome("B1"));
    EXPECT_EQ(contentOf(firstRun), runBefore);
    EXPECT_EQ(contentOf(firstTrials), trialsBefore);
    EXPECT_EQ(kindsOf(rowsOf(trialsFile())), (std::vector<std::string>{"runStart", "trial", "trial", "subjectSummary"}));
}

TEST_F(RawCaptureTest, CompletionWithNoRunWritesNothingAndTwiceAppendsTwoEnds)
{
    m_capture->runEnd(scorecard());
    EXPECT_FALSE(QDir(captures()).exists() && !QDir(captures()).isEmpty());

    m_capture->runStart("C-261215-1234");
    m_store->saveScorecard(scorecard());
    m_capture->runEnd(scorecard());
    Scorecard second = scorecard();
    // A different time changes the card's bytes, so the two digests must differ.
    second.generatedAt = Date{788009999};
    m_store->saveScorecard(second);
    m_now = Date{788010000};
    m_capture->runEnd(second);

    const auto rows = rowsOf(trialsFile());
    EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"runStart", "runEnd", "runEnd"}));
    const std::string digest = sha256Hex(contentOf(m_dir.path() + "/Pinewick/scorecard.json"));
    EXPECT_NE(rows[1]["scorecardSHA256"], digest);
    // The trials file keeps both ends with their own digests, while the run file holds just the
    // latest one.
    EXPECT_EQ(rows[2]["scorecardSHA256"], digest);
    EXPECT_EQ(runMeta().scorecardSHA256, digest);
    EXPECT_EQ(runMeta().endedAt, Date{788010000});
    // Ending a run does not close it: it stays current, which is why a second end can be appended.
    EXPECT_TRUE(m_capture->meta());
}

TEST_F(RawCaptureTest, WithoutAReadableScorecardTheRunEndsWithoutADigest)
{
    m_capture->runStart("C-261215-1234");
    // A card is passed in but none was stored. The run still gets its end time, only without a
    // digest.
    m_capture->runEnd(scorecard());
    EXPECT_FALSE(rowsOf(trialsFile()).back().contains("scorecardSHA256"));
    EXPECT_FALSE(runMeta().scorecardSHA256);
    EXPECT_TRUE(runMeta().endedAt);
}

// A retest whose card cannot be stored must not be closed with the first assessment's digest,
// and the first assessment's file stays.
TEST_F(RawCaptureTest, AnEarlierScorecardFileIsNotHashedForAnAssessmentWhoseCardWasNotStored)
{
    m_store->saveScorecard(scorecard());
    const QByteArray earlier = contentOf(m_dir.path() + "/Pinewick/scorecard.json");
    m_capture->runStart("C-261215-1234");
    Scorecard broken = scorecard();
    broken.lines[0].value = kNaN;
    // The refused save leaves the old file in place but makes the store offer no bytes, so the run
    // end has nothing to hash.
    m_store->saveScorecard(broken);
    m_capture->runEnd(broken);

    EXPECT_FALSE(rowsOf(trialsFile()).back().contains("scorecardSHA256"));
    EXPECT_FALSE(runMeta().scorecardSHA256);
    EXPECT_EQ(contentOf(m_dir.path() + "/Pinewick/scorecard.json"), earlier);
}

TEST_F(RawCaptureTest, ErasureForgetsTheRunAndTheNextCaptureOpensANewOne)
{
    m_capture->subscribe();
    m_capture->runStart("C-261215-1234");
    m_capture->setComponents(components(1), "C1");
    const QString before = trialsFile();
    const QByteArray content = contentOf(before);

    m_bus.publish(event::DataErasureRequested{"C-261215-1234"});
    EXPECT_FALSE(m_capture->meta());
    EXPECT_FALSE(m_capture->currentRunId());
    EXPECT_TRUE(m_capture->components().empty());
    // The event only clears the state in memory. The files are untouched until the store erases
    // them, here as a separate step.
    EXPECT_EQ(contentOf(before), content);

    m_store->eraseAll();
    // With the old run forgotten, this capture opens a fresh one and has to create the captures
    // folder again.
    m_capture->captureSubject(results("B1", 1), outcome("B1"));
    EXPECT_NE(trialsFile(), before);
    EXPECT_EQ(kindsOf(rowsOf(trialsFile())), (std::vector<std::string>{"runStart", "trial", "subjectSummary"}));
}

TEST_F(RawCaptureTest, TheHandlerOfACaptureThatIsGoneDoesNothing)
{
    m_capture->subscribe();
    // The bus outlives the capture, so the handler may still be called and must not touch the
    // destroyed object.
    m_capture.reset();
    m_bus.publish(event::AssessmentStarted{CandidateRef{"C-261215-1234", Date{}}});
    EXPECT_FALSE(QDir(captures()).exists() && !QDir(captures()).isEmpty());
}

TEST_F(RawCaptureTest, TheRunIdsDateFollowsTheDevicesTimeZone)
{
    const char* saved = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    auto runIdIn = [&](const char* zone) {
        setenv("TZ", zone, 1);
        // Makes the C library take over the changed variable before the run id is formatted.
        tzset();
        m_capture->runStart("C-261215-1234");
        // The first 15 characters are the prefix, date and time; the drawn number after them is
        // cut off.
        return m_capture->currentRunId()->substr(0, 15);
    };
    m_now = Date::fromUnixSeconds(1781546400);  // 2026-06-15 18:00:00 UTC
    const std::string utc = runIdIn("UTC0");
    // In POSIX notation the sign is reversed: CST-8 is eight hours ahead of UTC. 18:00 becomes
    // 02:00 on the next day, so the date part changes too.
    const std::string shanghai = runIdIn("CST-8");
    // The zone belongs to the whole process, so it is restored for the tests that follow. A
    // variable that was unset is removed again, since an empty value is not the same.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(utc, "R-260615-180000");
    EXPECT_EQ(shanghai, "R-260616-020000");
}

TEST_F(RawCaptureTest, RunIdsAndSeedsStayInsideTheirRanges)
{
    // A fixed seed makes the 50 draws the same on every run of the test.
    SystemRandom random(7);
    RawCapture capture(*m_store, random, m_bus);
    for (int i = 0; i < 50; ++i) {
        capture.runStart("C-261215-1234");
        const std::string& id = capture.meta()->runId;
        // The length is asserted first, because the next line counts back four characters from the
        // end.
        ASSERT_EQ(id.size(), std::string("R-yyMMdd-HHmmss-NNNN").size());
        const int number = std::stoi(id.substr(id.size() - 4));
        EXPECT_GE(number, 1000);
        EXPECT_LE(number, 9999);
        EXPECT_GE(capture.meta()->sequenceSeed, 1);
    }
}

// Storage that refuses every write: the capture goes on, counts no subject whose rows were not
// stored, and says so until the next run opens.
TEST_F(RawCaptureTest, ACapturesPathTakenByAPlainFileLeavesTheCaptureGoingOn)
{
    put(captures(), "not a folder");
    m_capture->runStart("C-261215-1234");
    EXPECT_TRUE(m_capture->notStored());
    m_capture->captureSubject(results("B1", 2), outcome("B1"));
    m_store->saveScorecard(scorecard());
    m_capture->runEnd(scorecard());
    // A subject whose rows could not be stored is not counted. This differs from a single row that
    // cannot be encoded, which still counts as a trial made.
    EXPECT_EQ(m_capture->meta()->subjectCount, 0);
    EXPECT_EQ(m_capture->meta()->trialCount, 0);
    EXPECT_TRUE(m_capture->meta()->endedAt);
    EXPECT_TRUE(m_capture->notStored());
    EXPECT_EQ(contentOf(captures()), "not a folder");

    // With the obstacle gone the folder can be created, and opening the next run clears the flag.
    QFile::remove(captures());
    m_capture->runStart("C-261215-1234");
    EXPECT_FALSE(m_capture->notStored());
    m_capture->captureSubject(results("B1", 2), outcome("B1"));
    EXPECT_FALSE(m_capture->notStored());
    EXPECT_EQ(runMeta().subjectCount, 1);
}

TEST_F(RawCaptureTest, ACaptureWritesIntoItsStoresFolderAndWaitsToBeSubscribed)
{
    PrivacyStore store(m_dir.path() + "/Other");
    RawCapture capture(store, m_random, m_bus);
    EXPECT_EQ(capture.writer().root(), m_dir.path() + "/Other/captures");
    EXPECT_FALSE(capture.meta());
    EXPECT_FALSE(capture.token());
    // The fixture's capture is on the same bus, so zero shows that neither of the two subscribes
    // when constructed.
    EXPECT_EQ(m_bus.handlerCount(), 0u);
}

TEST(CaptureWriter, AppendingKeepsEveryByteAlreadyInTheFile)
{
    QTemporaryDir dir;
    CaptureWriter writer(dir.path() + "/captures");
    writer.appendLines({"{\"a\":1}"}, "R-1");
    writer.appendLines({"{\"b\":2}", "{\"c\":3}"}, "R-1");
    // An empty list adds nothing, not even a blank line.
    writer.appendLines({}, "R-1");
    EXPECT_EQ(contentOf(writer.trialsPath("R-1")), "{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n");

    // Bytes that are not UTF-8 are kept as they are.
    put(writer.trialsPath("R-2"), "\xff\xfe old\n");
    // Decoding and encoding the old content again would change its first two bytes, so the append
    // has to treat it as plain bytes.
    writer.appendLines({"{\"d\":4}"}, "R-2");
    EXPECT_EQ(contentOf(writer.trialsPath("R-2")), "\xff\xfe old\n{\"d\":4}\n");
}

// A trials file we may write but not read is appended to in place, never replaced by the new lines.
TEST(CaptureWriter, AnUnreadableTrialsFileIsAppendedToInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/captures";
    QDir().mkpath(root);
    CaptureWriter writer(root);
    const QString path = writer.trialsPath("R-1");
    put(path, "{\"kind\":\"runStart\"}\n");
    const QByteArray path8 = QFile::encodeName(path);
    const bool root_ = geteuid() == 0;
    // Root reads whatever the mode says: the append then runs in a child that is not root.
    if (root_) {
        // The temporary directory is open to its owner only, so the child, running as another
        // user, needs both folders opened up to reach the file.
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        ASSERT_EQ(chmod(QFile::encodeName(root).constData(), 0777), 0);
        // The file goes to the user the child will become, so that the owner's permissions set
        // below apply to it.
        ASSERT_EQ(chown(path8.constData(), 65534, 65534), 0);
    }
    // The owner may write but not read.
    ASSERT_EQ(chmod(path8.constData(), 0200), 0);

    if (root_) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first, because after giving up root the process may no
            // longer change it.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            // If the file could be read after all, the test would prove nothing, so the child
            // reports that with its own exit code.
            if (QFile(path).open(QIODevice::ReadOnly))
                _exit(3);
            writer.appendLines({"{\"kind\":\"trial\"}"}, "R-1");
            // _exit skips destructors and exit handlers; otherwise the child could delete the
            // temporary directory the parent still needs.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    } else {
        writer.appendLines({"{\"kind\":\"trial\"}"}, "R-1");
    }

    // Reading is allowed again so that the check below can see the content.
    chmod(path8.constData(), 0600);
    EXPECT_EQ(contentOf(path), "{\"kind\":\"runStart\"}\n{\"kind\":\"trial\"}\n");
}

// The app killed in the middle of a long capture leaves every file whole.
TEST(RawCaptureCrash, AKillDuringCaptureLeavesEveryFileOldOrNewAndWhole)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + "/Pinewick";
        const QString captures = folder + "/captures";

        // The child builds its own store, bus and capture, and the parent looks only at the files.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrivacyStore store(folder);
            SystemRandom random(static_cast<unsigned>(attempt));
            DomainEventBus bus;
            RawCapture capture(store, random, bus);
            capture.runStart("C-261215-1234");
            // Far more work than fits in the time before the kill, yet bounded, so a child that is
            // never killed still ends.
            for (int subject = 0; subject < 100000; ++subject)
                capture.captureSubject(results("C1", 200), outcome("C1"));
            _exit(0);
        }

        // Let the file grow past a size that takes a while to rewrite, then kill at a varying moment.
        const qint64 threshold = 200000LL * (attempt + 1);
        // Waits at most 2000 times 5 ms, about ten seconds, for the trials file to pass 200000
        // bytes in the first attempt and 800000 in the last.
        for (int wait = 0; wait < 2000; ++wait) {
            const QStringList files = QDir(captures).entryList({"trials-*.jsonl"}, QDir::Files);
            if (!files.isEmpty() && QFileInfo(captures + "/" + files.front()).size() > threshold)
                break;
            usleep(5000);
        }
        // The extra delay is 1, 4, 7 and 10 ms over the four attempts, so the kill falls at
        // different points of a write.
        usleep(1000 * (attempt * 3 + 1));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that ended by itself was not interrupted, and its files would say nothing about
        // a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the capture finished before it was killed";

        const QStringList runs = QDir(captures).entryList({"run-*.json"}, QDir::Files);
        const QStringList trials = QDir(captures).entryList({"trials-*.jsonl"}, QDir::Files);
        ASSERT_EQ(runs.size(), 1);
        ASSERT_EQ(trials.size(), 1);
        const auto meta = fromJson<RunMeta>(Json::parse(contentOf(captures + "/" + runs.front()).toStdString()));
        ASSERT_TRUE(meta);
        // rowsOf also checks that each line parses and that the last one is complete.
        const auto rows = rowsOf(captures + "/" + trials.front());
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()["kind"], "runStart");
        int trialRows = 0, summaries = 0;
        for (const Json& row : rows) {
            trialRows += row["kind"] == "trial";
            summaries += row["kind"] == "subjectSummary";
        }
        // The trials file is replaced before the run file: it holds the run file's subjects, or one more.
        EXPECT_TRUE(summaries == meta->subjectCount || summaries == meta->subjectCount + 1);
        // A subject's 200 trials and its summary arrive together or not at all, so the numbers
        // match exactly.
        EXPECT_EQ(trialRows, summaries * 200);
        // For example, a kill between the two replacements for the third subject leaves 600 trial
        // rows and 3 summaries, while the run file still says 400 and 2.
        EXPECT_GE(trialRows, meta->trialCount);
    }
}

} // namespace rawcapture_test
