/*
 * Drives AssessmentSession through SessionHarness, from check-in to the report and on to retest,
 * erasure and export, and checks both its state and the files it leaves. startBrief opens a run,
 * startSubject begins a measurement, and handleSubjectFinish records the outcome, shows the result
 * page and may arm a countdown to the next subject. That countdown sits on the harness scheduler,
 * so a test moves it by advancing the scheduler instead of waiting. Each arming has a token, and
 * operations that move the candidate on replace it, which makes an older countdown harmless.
 * Domain events are published synchronously in the middle of these steps, so several tests pin
 * what is already stored at that moment.
 */
#include "assessmentsession.h"

#include "jsonio.h"
#include "rawrecordexport.h"
#include "recordjson.h"
#include "sessionharness.h"
#include "testfiles.h"

#include <QFile>
#include <QMetaEnum>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace assessmentsession_test {

using Phase = AssessmentSession::Phase;

// The rows of every trials file in the captures folder, in file-name order.
std::vector<Json> captureRows(const SessionHarness& h)
{
    std::vector<Json> rows;
    for (const QString& name : h.captureFiles()) {
        // The folder also holds one run-<id>.json per run, which is a single document and not a
        // list of rows.
        if (!name.startsWith("trials-"))
            continue;
        // Each line is a JSON document of its own. Splitting text that ends in a newline yields an
        // empty last piece, which would fail to parse if it were not dropped.
        for (const QByteArray& line : contentOf(h.capturesPath() + "/" + name).split('\n'))
            if (!line.isEmpty())
                rows.push_back(Json::parse(line.toStdString()));
    }
    return rows;
}

// An empty subjectId selects the rows of the whole capture. A row without a subjectId counts as
// having an empty one, so it drops out as soon as a subject is asked for.
std::vector<std::string> kindsOf(const std::vector<Json>& rows, const std::string& subjectId = "")
{
    std::vector<std::string> kinds;
    for (const Json& row : rows)
        if (subjectId.empty() || row.value("subjectId", "") == subjectId)
            kinds.push_back(row.value("kind", ""));
    return kinds;
}

SubjectOutcome unusableOutcome(const TaskPlugin& plugin, std::vector<std::string> reasons)
{
    // Starts from a usable outcome so that the id, unit and other fields fit the plugin, then
    // takes away the raw value and sets a verdict of 1 valid round out of 3. The reasons are left
    // to the caller because they decide whether the session moves on.
    SubjectOutcome o = SessionHarness::usableOutcome(plugin, 0);
    o.raw.reset();
    o.validity = ValidityVerdict{.usable = false, .reasons = std::move(reasons), .validRounds = 1, .totalRounds = 3};
    return o;
}

class AssessmentSessionTest : public ::testing::Test {
protected:
    AssessmentSessionTest() : session(h.makeSession()) {}

    // The checked at() turns a wrong index into an exception instead of an invalid reference.
    const TaskPlugin& plugin(int i) const { return *session->plugins().at(static_cast<size_t>(i)); }
    const TaskPlugin& current() const { return *session->currentPlugin(); }

    // Check-in, consent and calibration done: the first subject's brief, with a run open.
    void reachFirstBrief()
    {
        // Check-in is passed by setting the phase directly. setConsent(true) then leads to
        // calibration by itself, and startBrief opens the run whose trials file the tests read
        // back.
        session->setPhase(Phase::consent);
        session->setConsent(true);
        session->startBrief();
    }

    // The current subject measured and finished with a usable outcome and a few rows.
    void measureCurrent(double raw = 20, int rows = 3)
    {
        // Leaves the session on the result page with the countdown armed, because the outcome is
        // usable. A caller goes on by advancing the scheduler or by an operation such as
        // retryCurrent or jumpTo, which cancels the countdown.
        session->startSubject();
        session->handleSubjectFinish(SessionHarness::usableOutcome(current(), raw), h.results(current(), rows));
    }

    // Must stay declared before session: members are built in this order and destroyed in reverse,
    // so the harness exists before makeSession is called and is still there while the session is
    // torn down.
    SessionHarness h;
    std::unique_ptr<AssessmentSession> session;
};

TEST(AssessmentSessionPhase, NamesAndTitlesReadBack)
{
    const std::pair<Phase, const char*> titles[] = {
        {Phase::checkIn, "签到"},        {Phase::consent, "监护同意"}, {Phase::calibration, "设备校准"},
        {Phase::brief, "科目简报"},      {Phase::running, "实测计时"}, {Phase::result, "当场成绩"},
        {Phase::report, "成绩单"},       {Phase::guardian, "陪同者视图"}, {Phase::retest, "复测"},
        {Phase::privacy, "数据与删除"},
    };
    // Stops the test on a size mismatch, since the loop indexes both arrays with the same i. The
    // table therefore also fixes the order of kAllPhases.
    ASSERT_EQ(std::size(titles), AssessmentSession::kAllPhases.size());
    for (size_t i = 0; i < std::size(titles); ++i) {
        const auto [phase, title] = titles[i];
        EXPECT_EQ(AssessmentSession::kAllPhases[i], phase);
        EXPECT_EQ(AssessmentSession::title(phase), title);
        EXPECT_EQ(AssessmentSession::phaseFromTitle(title), phase);
        EXPECT_EQ(AssessmentSession::phaseFromName(AssessmentSession::name(phase)), phase);
    }
    EXPECT_EQ(AssessmentSession::name(Phase::checkIn), "checkIn");
    // An unknown name gives no phase instead of a default, and the next check shows that names and
    // titles are separate vocabularies: "checkIn" is a name but not a title.
    EXPECT_EQ(AssessmentSession::phaseFromName("renderprobe"), std::nullopt);
    EXPECT_EQ(AssessmentSession::phaseFromTitle("checkIn"), std::nullopt);
}

// Every case of the enum is in kAllPhases, which the page table, the header table and the stages
// are checked against, and has its own row in the phase table: a case without one would be named
// "checkIn" and taken for the check-in phase by its name.
TEST(AssessmentSessionPhase, EveryCaseIsAPhaseWithItsOwnName)
{
    const QMetaEnum cases = QMetaEnum::fromType<Phase>();
    // Equal counts, together with finding each case in the list below, mean that the list holds no
    // duplicate and no extra value.
    EXPECT_EQ(size_t(cases.keyCount()), AssessmentSession::kAllPhases.size());
    for (int i = 0; i < cases.keyCount(); ++i) {
        const auto phase = static_cast<Phase>(cases.value(i));
        const std::string key = cases.key(i);
        SCOPED_TRACE(key);
        EXPECT_NE(std::find(AssessmentSession::kAllPhases.begin(), AssessmentSession::kAllPhases.end(), phase),
                  AssessmentSession::kAllPhases.end());
        EXPECT_EQ(AssessmentSession::name(phase), key);
        EXPECT_EQ(AssessmentSession::phaseFromName(key), phase);
    }
}

TEST_F(AssessmentSessionTest, NewSessionSortsTheSubjectsAndWiresTheContext)
{
    std::vector<std::string> ids;
    for (const PluginPtr& p : session->plugins())
        ids.push_back(p->id());
    // The order matters beyond display: an index in this file is a position in this list, so B1 is
    // 2, C1 is 4, D1 is 6, E2 is 9 and N1 is 17.
    EXPECT_EQ(ids, (std::vector<std::string>{"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2", "F1",
                                             "F2", "G1", "H2", "J1", "L1", "M1", "N1"}));
    EXPECT_EQ(session->phase(), Phase::checkIn);
    EXPECT_EQ(session->index(), 0);
    EXPECT_EQ(session->pageState(), ds::PageState::normal);
    EXPECT_FALSE(session->willAdvance());
    EXPECT_FALSE(session->consentGranted());
    EXPECT_EQ(session->progressText(), "0 / 18");
    EXPECT_EQ(session->context().candidate(), SessionHarness::kCandidate);

    // The capture sink stores components in raw capture under the subject id.
    CaptureComponents components;
    components.correct = 7;
    session->context().captureSink()("B2", components);
    EXPECT_EQ(h.capture.components().at("B2").correct, 7);

    // The subject-finish hook is the session's own subject-finish operation.
    session->context().appendAndFinish(SessionHarness::usableOutcome(plugin(0), 20), {});
    // The session was still at check-in and no subject had been started, so finishing a subject
    // does not depend on the running phase.
    EXPECT_EQ(session->phase(), Phase::result);
    EXPECT_TRUE(session->outcomes().count("A1"));

    // A session made at another phase is there at once.
    EXPECT_EQ(h.makeSession(Phase::retest)->phase(), Phase::retest);
}

// A candidate goes from check-in through all eighteen subjects to the report without touching a button after calibration.
TEST_F(AssessmentSessionTest, AWholeAssessmentRunsToTheReport)
{
    session->setPhase(Phase::consent);
    session->setConsent(true);
    EXPECT_EQ(session->phase(), Phase::calibration);
    // Consent is stored as soon as it is given, before any run has been opened.
    EXPECT_TRUE(QFile::exists(h.appPath("consent.json")));

    session->startBrief();
    ASSERT_TRUE(h.capture.currentRunId());
    // Copied now because the name of the run file is built from it after the report is reached.
    const std::string runId = *h.capture.currentRunId();

    for (int i = 0; i < 18; ++i) {
        ASSERT_EQ(session->phase(), Phase::brief);
        ASSERT_EQ(session->index(), i);
        // Each subject gets its own raw value and two rows: i = 3 gives 23, which is looked for in
        // row 3 of the scorecard, and 18 subjects with 2 rows make the 36 trials in the run file.
        measureCurrent(20 + i, 2);
        ASSERT_EQ(session->phase(), Phase::result);
        // Advancing by exactly the delay is enough to fire the countdown. After the last subject
        // it leads to the report, and the index stays at 17 instead of running past the end.
        h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    }
    EXPECT_EQ(session->phase(), Phase::report);
    EXPECT_EQ(session->index(), 17);
    EXPECT_EQ(session->progressText(), "18 / 18");
    ASSERT_TRUE(session->scorecard());
    EXPECT_EQ(session->scorecard()->rows.size(), 18u);
    EXPECT_EQ(session->scorecard()->rows[3].raw, 23.0);

    // The run closes with the digest of the stored scorecard.
    const QByteArray stored = contentOf(h.appPath("scorecard.json"));
    ASSERT_FALSE(stored.isEmpty());
    const Json run = Json::parse(contentOf(h.capturesPath() + "/run-" + QString::fromStdString(runId) + ".json").toStdString());
    // The digest is taken over the bytes of the file as stored. Writing the scorecard in another
    // layout afterwards would break the match even with equal values.
    EXPECT_EQ(run.at("scorecardSHA256"), sha256Hex(stored));
    EXPECT_EQ(run.at("subjectCount"), 18);
    EXPECT_EQ(run.at("trialCount"), 36);
    const auto kinds = kindsOf(captureRows(h));
    // With a single run there is one trials file, so the first and last rows overall are the start
    // and end of that run.
    EXPECT_EQ(kinds.front(), "runStart");
    EXPECT_EQ(kinds.back(), "runEnd");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "subjectSummary"), 18);
    EXPECT_EQ(h.store.fileCount(), 3);  // consent.json, scorecard.json, captures
    EXPECT_EQ(h.plays().back(), "sfx-report-ready");
}

// Two separate rules are at work. The page state is normal only for the usable outcome, while the
// advance also happens when "skipped" is among the reasons, even beside another reason. Too few
// rounds or an interruption leave the candidate on the page, where the subject can be retried.
TEST(AssessmentSessionAdvance, TheOutcomeDecidesPageStateAndAdvance)
{
    struct Case {
        const char* name;
        std::function<void(AssessmentSession&, const TaskPlugin&)> finish;
        ds::PageState pageState;
        bool advances;
    };
    const Case cases[] = {
        {"usable",
         [](AssessmentSession& s, const TaskPlugin& p) { s.handleSubjectFinish(SessionHarness::usableOutcome(p, 20), {}); },
         ds::PageState::normal, true},
        {"too few valid rounds",
         [](AssessmentSession& s, const TaskPlugin& p) { s.handleSubjectFinish(unusableOutcome(p, {"too_few"}), {}); },
         ds::PageState::zero, false},
        {"interrupted",
         [](AssessmentSession& s, const TaskPlugin& p) { s.handleSubjectFinish(unusableOutcome(p, {"interrupted"}), {}); },
         ds::PageState::zero, false},
        {"skipped", [](AssessmentSession& s, const TaskPlugin&) { s.skip(); }, ds::PageState::zero, true},
        {"unusable but also skipped",
         [](AssessmentSession& s, const TaskPlugin& p) { s.handleSubjectFinish(unusableOutcome(p, {"x", "skipped"}), {}); },
         ds::PageState::zero, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps files, pending countdowns and recorded sounds from
        // leaking into the next one.
        SessionHarness harness;
        auto s = harness.makeSession(Phase::brief);
        // B1 has index 2, so an advance shows up as index 3, and staying put as 2.
        s->jumpTo("B1");
        s->startSubject();
        c.finish(*s, *s->currentPlugin());

        EXPECT_EQ(s->phase(), Phase::result);
        EXPECT_EQ(s->pageState(), c.pageState);
        EXPECT_EQ(s->willAdvance(), c.advances);
        ASSERT_TRUE(s->lastOutcome());
        EXPECT_EQ(s->lastOutcome()->subjectId, "B1");
        EXPECT_TRUE(s->outcomes().count("B1"));

        // Tests both sides of the 3-second limit: at 2.9 s the result page still stands, and the
        // last 0.1 s makes the countdown fire.
        harness.scheduler.advance(2.9);
        EXPECT_EQ(s->phase(), Phase::result);
        harness.scheduler.advance(0.1);
        EXPECT_EQ(s->phase(), c.advances ? Phase::brief : Phase::result);
        EXPECT_EQ(s->index(), c.advances ? 3 : 2);
        EXPECT_FALSE(s->willAdvance());
        // A long further wait shows that the countdown fires once and that the next brief does not
        // arm another.
        harness.scheduler.advance(600);
        EXPECT_EQ(s->phase(), c.advances ? Phase::brief : Phase::result);
    }
}

TEST_F(AssessmentSessionTest, SkipStoresTheSkippedOutcomeAndCapturesNothing)
{
    reachFirstBrief();
    session->jumpTo("B1");
    measureCurrent();
    ASSERT_EQ(session->context().trials().size(), 3u);
    // Going back for a second attempt and then skipping it is the harder case: the measured rows
    // and outcome from the first attempt must not survive as the result of B1.
    session->retryCurrent();
    session->skip();

    const SubjectOutcome& o = session->outcomes().at("B1");
    EXPECT_EQ(o.raw, std::nullopt);
    EXPECT_EQ(o.unit, "ms");
    EXPECT_EQ(o.display, "未测");
    EXPECT_EQ(o.detail, "考生跳过本项");
    // The verdict counts 0 valid rounds out of 1, and "skipped" is the reason that lets the
    // session move on although nothing was measured.
    EXPECT_EQ(o.validity, (ValidityVerdict{.usable = false, .reasons = {"skipped"}, .validRounds = 0, .totalRounds = 1}));
    EXPECT_EQ(o.note, "未测 / 未记全，不计入综合评定");
    EXPECT_TRUE(o.derived.empty());
    // The three rows of the first attempt have left the context, yet they remain in the trials
    // file: the context holds current results, the capture holds the history.
    EXPECT_TRUE(session->context().trials().empty());
    // Only the measured attempt left rows.
    EXPECT_EQ(kindsOf(captureRows(h), "B1"), (std::vector<std::string>{"trial", "trial", "trial", "subjectSummary"}));
    EXPECT_EQ(h.plays().back(), "sfx-subject-end");

}

// The candidate presses a button while the result page counts down: the countdown must not move them on afterwards.
TEST(AssessmentSessionAdvance, AnOperationWithinTheCountdownCancelsIt)
{
    struct Case {
        const char* name;
        std::function<void(AssessmentSession&)> act;  // at +1 s on the result page of A2
        Phase phase;
        int index;
    };
    const Case cases[] = {
        {"retry, then a result that does not arm",
         [](AssessmentSession& s) {
             // The retried attempt ends on the same result page for the same subject, so neither
             // phase nor index would tell the old countdown that it is out of date. It has to be
             // cancelled by the retry itself.
             s.retryCurrent();
             EXPECT_EQ(s.phase(), Phase::brief);
             EXPECT_FALSE(s.outcomes().count("A2"));
             s.startSubject();
             s.handleSubjectFinish(unusableOutcome(*s.currentPlugin(), {"too_few"}), {});
         },
         Phase::result, 1},
        {"retry, then running again",
         [](AssessmentSession& s) {
             // An old countdown that fired here would pull the candidate out of a measurement in
             // progress.
             s.retryCurrent();
             s.startSubject();
         },
         Phase::running, 1},
        {"jump to D1", [](AssessmentSession& s) { s.jumpTo("D1"); }, Phase::brief, 6},
        {"advance by hand", [](AssessmentSession& s) { s.advance(); }, Phase::brief, 2},
        {"erase", [](AssessmentSession& s) { s.eraseAll(); }, Phase::checkIn, 0},
        {"start a retest", [](AssessmentSession& s) { s.startRetest(); }, Phase::brief, 0},
        {"advance, and a screen sends the page back to result",
         [](AssessmentSession& s) {
             // The page is back on result but now belongs to index 2. A countdown that looked only
             // at the phase would fire and skip that subject, which is why index 2 is expected
             // after the wait.
             s.advance();
             s.setPhase(Phase::result);
         },
         Phase::result, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionHarness h;
        auto s = h.makeSession(Phase::brief);
        s->jumpTo("A2");
        s->startSubject();
        s->handleSubjectFinish(SessionHarness::usableOutcome(*s->currentPlugin(), 20), h.results(*s->currentPlugin(), 2));
        ASSERT_TRUE(s->willAdvance());

        // The operation comes 1 s into the 3-second countdown. The 10 s that follow go well past
        // the point where it would have fired.
        h.scheduler.advance(1.0);
        c.act(*s);
        EXPECT_FALSE(s->willAdvance());
        h.scheduler.advance(10.0);
        EXPECT_EQ(s->phase(), c.phase);
        EXPECT_EQ(s->index(), c.index);
    }
}

TEST(AssessmentSessionAdvance, OnlyTheListedOperationsIssueANewToken)
{
    struct Case {
        const char* name;
        Phase from;
        std::function<void(AssessmentSession&)> act;
        bool newToken;
    };
    const Case cases[] = {
        {"consent", Phase::consent, [](AssessmentSession& s) { s.setConsent(true); }, false},
        {"declined consent", Phase::consent, [](AssessmentSession& s) { s.setConsent(false); }, false},
        {"first brief", Phase::calibration, [](AssessmentSession& s) { s.startBrief(); }, false},
        {"start subject", Phase::brief, [](AssessmentSession& s) { s.startSubject(); }, false},
        {"finish", Phase::result, [](AssessmentSession& s) { s.finish(); }, false},
        {"screen writes", Phase::result,
         [](AssessmentSession& s) {
             // Writes from a screen change what is shown but keep the token, even when they leave
             // the result page.
             s.setPhaseName("guardian");
             s.setPageStateText("error");
             s.setConsentGranted(true);
         },
         false},
        {"jump while running", Phase::running, [](AssessmentSession& s) { s.jumpTo("C1"); }, false},
        {"jump to an unknown id", Phase::result, [](AssessmentSession& s) { s.jumpTo("Z9"); }, false},
        {"advance", Phase::result, [](AssessmentSession& s) { s.advance(); }, true},
        {"retry", Phase::result, [](AssessmentSession& s) { s.retryCurrent(); }, true},
        {"jump", Phase::report, [](AssessmentSession& s) { s.jumpTo("C1"); }, true},
        {"erase", Phase::privacy, [](AssessmentSession& s) { s.eraseAll(); }, true},
        {"retest", Phase::retest, [](AssessmentSession& s) { s.startRetest(); }, true},
        {"a finish that does not arm", Phase::running,
         [](AssessmentSession& s) { s.handleSubjectFinish(unusableOutcome(*s.currentPlugin(), {}), {}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionHarness harness;
        auto s = harness.makeSession(c.from);
        // The token is compared before and after instead of with a fixed value, since all that
        // counts is whether it was replaced.
        const std::string before = s->advanceToken();
        c.act(*s);
        EXPECT_EQ(s->advanceToken() != before, c.newToken);
        // Holds for every row: a new token by itself does not mean that a countdown is running.
        // advance, for example, replaces the token and arms nothing.
        EXPECT_FALSE(s->willAdvance());
    }

    // Arming issues one too, and announces it.
    SessionHarness h;
    auto s = h.makeSession(Phase::running);
    const std::string before = s->advanceToken();
    s->handleSubjectFinish(SessionHarness::usableOutcome(*s->currentPlugin(), 20), {});
    EXPECT_NE(s->advanceToken(), before);
    EXPECT_TRUE(s->willAdvance());
    // A stale token fires nothing; the current one advances.
    s->autoAdvanceFired(before);
    EXPECT_EQ(s->phase(), Phase::result);
    // Calling with the current token advances at once, without the scheduler. The delay belongs to
    // the countdown, while this call decides only by token.
    s->autoAdvanceFired(s->advanceToken());
    EXPECT_EQ(s->phase(), Phase::brief);
}

// Choosing a subject does not mean the same on every page. Check-in first goes to consent, the
// result page goes to the brief, a running measurement ignores the choice, and the other pages
// stay while only the index moves.
TEST(AssessmentSessionJump, TheSidebarJumpsByPhase)
{
    struct Case {
        Phase from;
        Phase to;
        bool moves;  // index set to the chosen subject
    };
    const Case cases[] = {
        {Phase::checkIn, Phase::consent, true},   {Phase::consent, Phase::consent, true},
        {Phase::calibration, Phase::calibration, true}, {Phase::brief, Phase::brief, true},
        {Phase::running, Phase::running, false},  {Phase::result, Phase::brief, true},
        {Phase::report, Phase::report, true},     {Phase::guardian, Phase::guardian, true},
        {Phase::retest, Phase::retest, true},     {Phase::privacy, Phase::privacy, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AssessmentSession::name(c.from)));
        SessionHarness harness;
        auto s = harness.makeSession(c.from);
        // Set to something other than normal first, so that a reset becomes visible. Only the jump
        // from check-in resets it; from result to brief it stays at feedback.
        s->setPageState(ds::PageState::feedback);
        s->jump(QStringLiteral("E2"));
        EXPECT_EQ(s->phase(), c.to);
        EXPECT_EQ(s->index(), c.moves ? 9 : 0);
        EXPECT_EQ(s->pageState(), c.from == Phase::checkIn ? ds::PageState::normal : ds::PageState::feedback);

        // An unknown id leaves the index where the previous jump put it, instead of falling back
        // to the first subject.
        s->jump(QStringLiteral("Z9"));
        EXPECT_EQ(s->index(), c.moves ? 9 : 0);
    }
}

TEST_F(AssessmentSessionTest, TheFirstBriefKeepsACurrentSubjectAndFinishingKeepsTheLast)
{
    session->setPhase(Phase::calibration);
    // A jump from calibration moves the index to 4 without leaving the page, and startBrief has to
    // respect that choice instead of starting at A1.
    session->jumpTo("C1");
    session->startBrief();
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 4);

    session->jumpTo("N1");
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 1), {});
    // N1 is the last subject, so the countdown ends in the report and not in another brief.
    h.scheduler.advance(3);
    EXPECT_EQ(session->phase(), Phase::report);
    EXPECT_EQ(session->index(), 17);

    // After an erase the next first brief starts at the first subject.
    session->setPhase(Phase::privacy);
    session->eraseAll();
    session->setPhase(Phase::calibration);
    session->startBrief();
    EXPECT_EQ(session->index(), 0);
}

TEST_F(AssessmentSessionTest, RunRetryRunKeepsOnlyTheSecondAttempt)
{
    reachFirstBrief();
    session->jumpTo("C2");
    // The first attempt has three rows and the second two, so a leftover row would show in the
    // comparison of the whole list.
    measureCurrent(30, 3);
    session->retryCurrent();
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 5);
    EXPECT_FALSE(session->outcomes().count("C2"));
    EXPECT_TRUE(session->lastOutcome());  // kept until the next attempt replaces it

    // Kept in a variable because the context must end up with exactly these rows, in this order.
    const std::vector<TaskResult> second = h.results(current(), 2, 333);
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 31), second);
    EXPECT_EQ(session->outcomes().size(), 1u);
    EXPECT_EQ(session->outcomes().at("C2").raw, 31.0);
    EXPECT_EQ(session->context().trials(), second);
    // Both attempts stay in the trials file.
    const auto kinds = kindsOf(captureRows(h), "C2");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "subjectSummary"), 2);
}

TEST_F(AssessmentSessionTest, ContextResultsAreReplacedPerSubject)
{
    reachFirstBrief();
    measureCurrent(20, 2);  // A1
    h.scheduler.advance(3);
    measureCurrent(20, 3);  // A2
    // A2 has just armed its countdown. The jump replaces the token and opens the brief of A1, so
    // no wait is needed before measuring again.
    session->jumpTo("A1");
    const std::vector<TaskResult> again = h.results(current(), 1);
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 19), again);

    std::vector<std::string> subjects;
    for (const TaskResult& r : session->context().trials())
        subjects.push_back(r.subjectId);
    // The two old A1 rows are gone and the new one stands last: 2 + 3 rows become 3 + 1. A subject
    // measured again moves behind the others.
    EXPECT_EQ(subjects, (std::vector<std::string>{"A2", "A2", "A2", "A1"}));
}

// The records subsystem reacts inside each publish: at every event the files must already say what it needs.
TEST_F(AssessmentSessionTest, StepsAreOrderedAroundTheSynchronousBus)
{
    std::vector<std::string> seen;
    // The checks run inside publish, before the operation that sent the event returns. A step
    // moved to the other side of its publish call would change what they see.
    h.bus.subscribe([&](const DomainEvent& e) {
        if (auto* started = std::get_if<event::AssessmentStarted>(&e)) {
            seen.push_back("started");
            EXPECT_EQ(started->candidate, SessionHarness::kCandidate);
            // Matters most at the second start: the retest must have dropped the outcomes,
            // scorecard and rows of the first run before anyone hears that a new one began.
            EXPECT_TRUE(session->outcomes().empty());
            EXPECT_FALSE(session->scorecard());
            EXPECT_TRUE(session->context().trials().empty());
        } else if (auto* completed = std::get_if<event::SubjectCompleted>(&e)) {
            seen.push_back("subject " + completed->subjectId);
            const auto kinds = kindsOf(captureRows(h), completed->subjectId);
            // Compares two truths: the file has no rows for the subject exactly when the sole
            // reason is "skipped". Here A2 is skipped without ever being measured.
            EXPECT_EQ(kinds.empty(), completed->outcome.validity.reasons == std::vector<std::string>{"skipped"});
            if (!kinds.empty()) {
                EXPECT_EQ(kinds.back(), "subjectSummary");
            }
            EXPECT_EQ(session->outcomes().at(completed->subjectId), completed->outcome);
            // The result page opens only after subscribers have returned, so whatever they do with
            // the outcome is done by the time it shows.
            EXPECT_NE(session->phase(), Phase::result);
        } else if (auto* done = std::get_if<event::AssessmentCompleted>(&e)) {
            seen.push_back("completed");
            const QByteArray stored = contentOf(h.appPath("scorecard.json"));
            // A failed ASSERT returns from this lambda only, which is enough to avoid parsing an
            // empty file; the test itself goes on.
            ASSERT_FALSE(stored.isEmpty());
            EXPECT_EQ(fromJson<Scorecard>(Json::parse(stored.toStdString())), done->scorecard);
            EXPECT_EQ(session->scorecard(), done->scorecard);
            EXPECT_NE(session->phase(), Phase::report);
        } else if (auto* erase = std::get_if<event::DataErasureRequested>(&e)) {
            seen.push_back("erase");
            EXPECT_EQ(erase->candidateId, SessionHarness::kCandidate.id);
            // Erasure is announced while the files still exist, so a subscriber can read them one
            // last time.
            EXPECT_TRUE(QFile::exists(h.appPath("consent.json")));
            EXPECT_TRUE(QFile::exists(h.appPath("scorecard.json")));
            EXPECT_FALSE(h.captureFiles().isEmpty());
        }
    });

    reachFirstBrief();
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 20), h.results(current(), 2));
    session->advance();
    session->skip();
    // Finishing after two of the eighteen subjects is allowed and still stores and announces a
    // scorecard.
    session->finish();
    // Lets the second run begin at a later time than the first.
    h.clock.advance(5);
    session->setPhase(Phase::retest);
    session->startRetest();
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 20), h.results(current(), 1));
    session->finish();
    session->setPhase(Phase::privacy);
    session->eraseAll();

    // The erase adds no "started" entry: it returns to check-in, and a new run is opened by a
    // later first brief or retest.
    EXPECT_EQ(seen, (std::vector<std::string>{"started", "subject A1", "subject A2", "completed", "started",
                                              "subject A1", "completed", "erase"}));
}

TEST_F(AssessmentSessionTest, EraseEmptiesTheFolderAndReturnsToCheckIn)
{
    reachFirstBrief();
    measureCurrent();
    session->finish();
    session->saveRawRecordExport();
    const QString exported = h.documents.folder() + "/" + QString::fromStdString(rawRecordFileName(SessionHarness::kCandidate.id));
    ASSERT_TRUE(QFile::exists(exported));
    session->setPhase(Phase::privacy);

    session->eraseAll();
    EXPECT_EQ(session->phase(), Phase::checkIn);
    EXPECT_EQ(session->pageState(), ds::PageState::feedback);
    EXPECT_EQ(session->index(), 0);
    EXPECT_TRUE(session->outcomes().empty());
    EXPECT_FALSE(session->lastOutcome());
    EXPECT_FALSE(session->scorecard());
    EXPECT_TRUE(session->context().trials().empty());
    EXPECT_EQ(session->context().candidate(), SessionHarness::kCandidate);
    // The consent flag in memory outlives the erase, although consent.json is among the files that
    // were removed.
    EXPECT_TRUE(session->consentGranted());
    // The folder itself has to survive, only its contents go.
    EXPECT_TRUE(QDir(h.store.baseFolder()).exists());
    EXPECT_EQ(h.store.fileCount(), 0);
    EXPECT_FALSE(h.capture.currentRunId());
    // The export was saved to the documents folder at the user's request and lies outside the
    // store, so erasing does not reach it.
    EXPECT_TRUE(QFile::exists(exported));
}

TEST_F(AssessmentSessionTest, ARetestOpensASecondRunForTheSameCandidate)
{
    reachFirstBrief();
    measureCurrent();
    session->finish();
    // finish closes the run but leaves its id readable, which is why it can be taken here and
    // compared with the id of the retest.
    const std::string firstRun = *h.capture.currentRunId();
    const QString firstTrials = h.capturesPath() + "/trials-" + QString::fromStdString(firstRun) + ".jsonl";
    const QByteArray firstBytes = contentOf(firstTrials);

    h.clock.advance(60);
    session->setPhase(Phase::retest);
    session->startRetest();
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 0);
    EXPECT_EQ(session->pageState(), ds::PageState::normal);
    ASSERT_TRUE(h.capture.currentRunId());
    EXPECT_NE(*h.capture.currentRunId(), firstRun);
    EXPECT_EQ(h.capture.meta()->candidateId, SessionHarness::kCandidate.id);

    measureCurrent();
    // The retest writes to its own file. Byte equality shows that nothing was appended to the
    // finished run.
    EXPECT_EQ(contentOf(firstTrials), firstBytes);
    // Two runs with two files each: trials-<id>.jsonl and run-<id>.json. The second pair is
    // already there although that run has not been finished.
    EXPECT_EQ(h.captureFiles().size(), 4);
}

TEST_F(AssessmentSessionTest, ConsentDeclinedWritesNothing)
{
    session->beginConsent();
    // Declining keeps the candidate on the consent page and writes no file, not even a record of
    // the refusal. It is not final, since consenting afterwards works as usual.
    session->setConsent(false);
    EXPECT_EQ(session->phase(), Phase::consent);
    EXPECT_EQ(session->pageState(), ds::PageState::permission);
    EXPECT_FALSE(session->consentGranted());
    EXPECT_EQ(h.store.fileCount(), 0);

    session->setConsent(true);
    EXPECT_EQ(session->phase(), Phase::calibration);
    const Json consent = Json::parse(contentOf(h.appPath("consent.json")).toStdString());
    EXPECT_EQ(consent.at("candidateId"), SessionHarness::kCandidate.id);
    EXPECT_EQ(consent.at("guardianVerified"), true);
    EXPECT_EQ(consent.at("scope"), "本机行为数据");
    // The key is left out altogether while consent stands, instead of being written as null.
    EXPECT_FALSE(consent.contains("revokedAt"));
}

TEST_F(AssessmentSessionTest, CuesFollowTheSubject)
{
    reachFirstBrief();
    h.player.startBed();
    h.player.playVoice(QStringLiteral("sfx-trial-correct"));
    // Drops the plays recorded so far, so that the list at the end holds only the cues of the
    // subject and the report.
    h.output.clearPlays();

    session->startSubject();
    // The voice started above must not sound into a measurement, and the music bed is turned down
    // to volume 0 for the same span. Both checks come before the finish, which restores the bed.
    EXPECT_FALSE(h.player.hasVoice());
    EXPECT_TRUE(h.player.measuring());
    EXPECT_EQ(h.output.latest("bgm-focus")->volume, 0.0f);
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 20), {});
    EXPECT_FALSE(h.player.measuring());
    EXPECT_EQ(h.output.latest("bgm-focus")->volume, SoundCuePlayer::kBedVolume);
    session->finish();
    EXPECT_EQ(h.plays(), (std::vector<std::string>{"sfx-subject-start", "sfx-subject-end", "sfx-report-ready"}));

    // Without a player the steps run the same, silently.
    SessionHarness other;
    // A separate harness supplies the ports, and only the sound is taken out. Every cue has to
    // check for a missing player, as one unguarded call would crash here.
    SessionPorts ports = other.ports();
    ports.sound = nullptr;
    AssessmentSession silent(SessionHarness::kCandidate, SessionHarness::kDevice, Phase::brief, ports);
    silent.startSubject();
    silent.handleSubjectFinish(SessionHarness::usableOutcome(*silent.currentPlugin(), 20), {});
    silent.finish();
    EXPECT_EQ(silent.phase(), Phase::report);
}

TEST_F(AssessmentSessionTest, APendingAdvanceOutlivingTheSessionDoesNothing)
{
    session->setPhase(Phase::running);
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 20), {});
    ASSERT_EQ(h.scheduler.pendingCount(), 1u);
    // A copy of the hook, held beyond the life of the session and its context. It is what a task
    // still finishing in the background would hold.
    const auto hook = session->context().onSubjectFinish();
    session.reset();
    // Destroying the session also takes its countdown off the scheduler, so advancing past the
    // delay finds nothing to run.
    EXPECT_EQ(h.scheduler.pendingCount(), 0u);
    h.scheduler.advance(5);
    // The plugin comes from the registry because the session can no longer be asked. The call
    // passes by leaving the destroyed session untouched.
    hook(SessionHarness::usableOutcome(*h.registry.plugin("A1"), 1), {});
}

TEST_F(AssessmentSessionTest, ScreensSeeThePublishedState)
{
    // The spies are attached before the first write, so the counts below cover every change made
    // in this test.
    QSignalSpy phase(session.get(), &AssessmentSession::phaseChanged);
    QSignalSpy page(session.get(), &AssessmentSession::pageStateChanged);
    QSignalSpy willAdvance(session.get(), &AssessmentSession::willAdvanceChanged);
    QSignalSpy outcomes(session.get(), &AssessmentSession::outcomesChanged);

    EXPECT_TRUE(session->setProperty("phase", "consent"));
    EXPECT_EQ(session->property("phaseTitle").toString(), QStringLiteral("监护同意"));
    session->setProperty("phase", "renderprobe");  // not a phase: kept
    session->setProperty("phase", "consent");      // unchanged: no signal
    EXPECT_EQ(session->phase(), Phase::consent);
    // Three writes give one signal: the first changes the phase, the unknown name is dropped and
    // the repeated value is no change.
    EXPECT_EQ(phase.count(), 1);

    session->setProperty("pageState", "permission");
    // An unknown page state is ignored as well, so "permission" stays and the count remains 1.
    session->setProperty("pageState", "nonsense");
    EXPECT_EQ(session->property("pageState").toString(), QStringLiteral("permission"));
    EXPECT_EQ(page.count(), 1);

    EXPECT_EQ(session->property("candidateId").toString(), QStringLiteral("C-261215-1234"));

    // Calls the operation by name, the way a QML screen does. This works only while startSubject
    // is exposed to the meta-object system.
    QMetaObject::invokeMethod(session.get(), "startSubject");
    session->handleSubjectFinish(SessionHarness::usableOutcome(current(), 21.4), {});
    // Arming turns willAdvance from false to true, which must be announced once and not a second
    // time by the rest of the finish.
    EXPECT_EQ(willAdvance.count(), 1);
    EXPECT_EQ(outcomes.count(), 1);
    EXPECT_TRUE(session->property("willAdvance").toBool());
    EXPECT_EQ(session->property("progressText").toString(), QStringLiteral("1 / 18"));
}
// The report page exports before any subject has finished: every subject is there, with no value yet.
TEST(RawRecordExport, TheSessionExportsEverySubjectAndWritesItToDocuments)
{
    SessionHarness h;
    auto session = h.makeSession(AssessmentSession::Phase::running);

    const Json doc = Json::parse(session->exportJSON());
    EXPECT_EQ(doc.at("candidateId"), SessionHarness::kCandidate.id);
    // The export time is the start date plus the seconds on the harness clock, which makes the
    // text exactly predictable.
    EXPECT_EQ(doc.at("generatedAt"), (Date{SessionHarness::kStartDate.sinceReference + h.clock.now()}.isoUtcText()));
    EXPECT_EQ(doc.at("note"), kRawRecordNote);
    // Checked before the loop because entries 0 to 17 are then read by index, in the same order as
    // the plugins of the session.
    ASSERT_EQ(doc.at("subjects").size(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        const Json& entry = doc.at("subjects").at(i);
        const TaskPlugin& plugin = *session->plugins()[i];
        EXPECT_EQ(entry.at("id"), plugin.id());
        EXPECT_EQ(entry.at("domain"), domainCode(plugin.domain()));
        EXPECT_EQ(entry.at("unit"), plugin.unit());
        EXPECT_EQ(entry.at("reference").get<double>(), plugin.reference());
        // A subject without a result keeps its raw key with null, so a reader can tell "not
        // measured" from a missing entry.
        EXPECT_TRUE(entry.at("raw").is_null());
        EXPECT_EQ(entry.at("referenceIsHypothesis"), true);
    }

    session->saveRawRecordExport();
    // The file name is spelled out here instead of calling rawRecordFileName, so a change in that
    // function shows up as a failure.
    const QString path = h.documents.folder() + "/测评原始记录-" + QString::fromStdString(SessionHarness::kCandidate.id) + ".json";
    // The text is generated anew for the comparison. It matches because the harness clock has not
    // moved and generatedAt stays the same.
    EXPECT_EQ(contentOf(path).toStdString(), session->exportJSON());

    // A value no JSON can hold empties the whole export.
    session->handleSubjectFinish(SessionHarness::usableOutcome(*session->currentPlugin(), std::numeric_limits<double>::quiet_NaN()), {});
    // JSON has no NaN. One such value replaces the entire text with "{}" instead of dropping a
    // single subject, and saving overwrites the earlier good file under the same name.
    session->saveRawRecordExport();
    EXPECT_EQ(session->exportJSON(), "{}");
    EXPECT_EQ(contentOf(path), "{}");
}

// A new candidate checked in on a device that already holds today's runs, reports and exports.
TEST(AssessmentSessionCandidate, AFreshCandidateAvoidsEveryNumberTheStoresHold)
{
    SessionHarness h;
    const SessionPorts ports = h.ports();
    // An id depends on the time as well as the number, so the ids planted below use the same
    // ports.now() as the candidate made later.
    const auto idOf = [&](int number) { return CandidateRef::make(ports.now(), number).id; };
    // Each of the three stores holds a different number: 3456 as a captured run, 1234 in the name
    // of a report and 2345 in the name of an export. The report file is empty, so its name must be
    // enough.
    h.capture.runStart(idOf(3456));
    testwav::writeFile(h.store.baseFolder(), "reports/测评报告-" + QString::fromStdString(idOf(1234)) + "-20251221-120000.html", "");
    h.documents.write("{}", rawRecordFileName(idOf(2345)));
    // The draws run into one store after another: 1234 is a report, 2345 an export and 3456 a run.
    // Only the fourth, 4567, is free, so leaving any store out of the check would end the search
    // too early.
    h.random.ints = {1234, 2345, 3456, 4567};

    const CandidateRef candidate = freshCandidate(ports);
    EXPECT_EQ(candidate.id, idOf(4567));
    EXPECT_EQ(candidate.createdAt, ports.now());
}

} // namespace assessmentsession_test
