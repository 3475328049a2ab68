/*
 * Exercises AssessmentContext as the holder of one candidate's results, current subject and two
 * hooks. The tests add, replace and clear results and compare the list by its ids, while a counter
 * on the change signals shows which calls really changed something. Finished subjects travel
 * through appendAndFinish, which stores the results first and then runs the subject-finish hook
 * with the same values. The last test binds both hooks weakly and destroys their targets before
 * calling them again. The context is built without a sound player, so these paths must work
 * without one.
 */
#include "assessmentcontext.h"

#include "fakeclock.h"
#include "weakly.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>

namespace assessmentcontext_test {

const CandidateRef kCandidate{"C-261215-1234", Date{788000000.0}};
const DeviceProfile kDevice{60, 2.0, "mouse", "Debian 12"};

// The id is the subject followed directly by the index, so result("A1", 5) is "A15" and
// result("B1", 0) is "B10" in the expected lists.
TaskResult result(const char* subject, int trialIndex)
{
    TaskResult r;
    r.id = subject + std::to_string(trialIndex);
    r.subjectId = subject;
    r.trialIndex = trialIndex;
    return r;
}

SubjectOutcome outcomeFor(const char* subject)
{
    SubjectOutcome o;
    o.subjectId = subject;
    return o;
}

std::vector<std::string> ids(const std::vector<TaskResult>& results)
{
    std::vector<std::string> out;
    for (const TaskResult& r : results)
        out.push_back(r.id);
    return out;
}

// Counts a signal's emissions.
struct Emissions {
    int count = 0;
    template <class Signal>
    Emissions(AssessmentContext& context, Signal signal)
    {
        // The slot captures this object's address and nothing disconnects it, so a counter must
        // stay where it was built and outlast the last signal of its context.
        QObject::connect(&context, signal, [this] { ++count; });
    }
};

// A stand-in for a hook's target that may go away.
class Target : public QObject {
public:
    std::vector<std::string> seen;
};

TEST(AssessmentContext, NewContextHoldsNoResultsNoSubjectAndNoHooks)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, kDevice, nullptr, clock);
    EXPECT_EQ(context.candidate(), kCandidate);
    EXPECT_EQ(context.device(), kDevice);
    EXPECT_EQ(context.sound(), nullptr);
    EXPECT_TRUE(context.trials().empty());
    EXPECT_EQ(context.currentSubjectId(), "");
    EXPECT_FALSE(context.onSubjectFinish());
    EXPECT_FALSE(context.captureSink());
}

TEST(AssessmentContext, ReplacingOneSubjectKeepsTheOthersInArrivalOrderAndAppendsAtTheEnd)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, kDevice, nullptr, clock);
    Emissions changes(context, &AssessmentContext::trialsChanged);
    context.replaceResults("A1", {result("A1", 0), result("A1", 1)});
    context.replaceResults("B1", {result("B1", 0)});
    context.append(result("C1", 0));
    EXPECT_EQ(ids(context.trials()), (std::vector<std::string>{"A10", "A11", "B10", "C10"}));

    // Replacing takes out A10 and A11 and puts the new row at the end, so A15 follows C10 instead
    // of regaining the front.
    context.replaceResults("A1", {result("A1", 5)});
    EXPECT_EQ(ids(context.trials()), (std::vector<std::string>{"B10", "C10", "A15"}));
    // A skipped subject: its older results leave, nothing comes in.
    context.replaceResults("B1", {});
    EXPECT_EQ(ids(context.trials()), (std::vector<std::string>{"C10", "A15"}));
    // Four replacements and one append give five signals. The replacement with an empty list
    // counts too, because it removed B10.
    EXPECT_EQ(changes.count, 5);

    context.clearResults();
    EXPECT_TRUE(context.trials().empty());
    // The list is already empty, so this call must not signal: the total goes from 5 to 6, not 7.
    context.clearResults();
    EXPECT_EQ(changes.count, 6);
}

TEST(AssessmentContext, PropertiesNotifyOnlyOnChangeAndWorkThroughTheMetaObject)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, kDevice, nullptr, clock);
    Emissions subjectChanges(context, &AssessmentContext::currentSubjectIdChanged);
    context.setCurrentSubjectId("A1");
    context.setCurrentSubjectId("A1");
    EXPECT_TRUE(context.setProperty("currentSubjectId", QVariant::fromValue(std::string("B2"))));
    EXPECT_EQ(context.currentSubjectId(), "B2");
    EXPECT_EQ(subjectChanges.count, 2);

    Emissions trialChanges(context, &AssessmentContext::trialsChanged);
    const std::vector<TaskResult> one = {result("A1", 0)};
    EXPECT_TRUE(context.setProperty("trials", QVariant::fromValue(one)));
    // The same rows were just set through the property, so an equal list is no change and the
    // count stays at 1.
    context.setTrials(one);
    EXPECT_EQ(trialChanges.count, 1);
    EXPECT_EQ(ids(context.property("trials").value<std::vector<TaskResult>>()), ids(one));
}

TEST(AssessmentContext, MadeResultCarriesTheCandidateAndDomainCodeAndDefaultsElsewhere)
{
    FakeClock clock(42.5);
    AssessmentContext context(kCandidate, kDevice, nullptr, clock);
    EXPECT_EQ(context.uptime(), 42.5);

    // Read before the result is made, so that recordedAt can be bounded from below without a fixed
    // wall-clock time.
    const Date before = Date::now();
    const TaskResult r = context.makeResult("M1", Domain::AUD, 2, 9);
    const TaskResult other = context.makeResult("M1", Domain::AUD, 2, 9);
    // Equal arguments give different ids, so an id cannot be worked out from subject, round and
    // index.
    EXPECT_NE(r.id, other.id);
    EXPECT_EQ(r.id.size(), 36u);
    EXPECT_EQ(r.candidateId, kCandidate.id);
    EXPECT_EQ(r.subjectId, "M1");
    EXPECT_EQ(r.domain, "AUD");
    EXPECT_EQ(r.round, 2);
    EXPECT_EQ(r.trialIndex, 9);
    EXPECT_EQ(r.stimulusOnsetUptime, 0);
    EXPECT_EQ(r.responseUptime, 0);
    EXPECT_FALSE(r.rtMs || r.correct || r.metric || r.metricUnit || r.onsetBasis || r.renderLatencyMs);
    EXPECT_EQ(r.invalidReason, "");
    EXPECT_FALSE(r.frameDrop);
    EXPECT_GE(r.recordedAt.sinceReference, before.sinceReference);
    // makeResult only builds the value; a caller has to append it before it joins the list.
    EXPECT_TRUE(context.trials().empty());
}

TEST(AssessmentContext, AppendAndFinishAppendsBeforeTheHookRunsAndHandsItTheSameValues)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, kDevice, nullptr, clock);
    context.append(result("A1", 0));
    context.appendAndFinish(outcomeFor("B1"), {result("B1", 0)});  // no hook: nothing more
    std::vector<std::string> trialsSeenByHook;
    std::string outcomeSeen;
    size_t resultsSeen = 0;
    context.setOnSubjectFinish([&](const SubjectOutcome& o, const std::vector<TaskResult>& results) {
        // Reading the context from inside the hook shows C10 and C11 already stored, while the
        // results argument carries just those two and not all four rows.
        trialsSeenByHook = ids(context.trials());
        outcomeSeen = o.subjectId;
        resultsSeen = results.size();
    });
    context.appendAndFinish(outcomeFor("C1"), {result("C1", 0), result("C1", 1)});
    EXPECT_EQ(trialsSeenByHook, (std::vector<std::string>{"A10", "B10", "C10", "C11"}));
    EXPECT_EQ(outcomeSeen, "C1");
    EXPECT_EQ(resultsSeen, 2u);
}

TEST(AssessmentContext, HooksBoundWeaklyDoNothingOnceTheirTargetIsGone)
{
    SystemClock clock;
    AssessmentContext context(kCandidate, kDevice, nullptr, clock);
    auto session = std::make_unique<Target>();
    auto capture = std::make_shared<Target>();
    // A QPointer empties itself when its QObject is destroyed, so the unique_ptr can stay the sole
    // owner. The sink below gets the same effect from a weak_ptr to a shared target.
    context.setOnSubjectFinish(weakly(QPointer<Target>(session.get()),
                                      [](Target& t, const SubjectOutcome& o, const std::vector<TaskResult>&) {
                                          t.seen.push_back(o.subjectId);
                                      }));
    context.setCaptureSink(weakly(std::weak_ptr<Target>(capture),
                                  [](Target& t, const std::string& id, const CaptureComponents& c) {
                                      t.seen.push_back(id + ":" + std::to_string(c.totalTrials));
                                  }));

    CaptureComponents components;
    components.totalTrials = 4;
    context.captureSink()("D1", components);
    // An empty result list still runs the hook: the outcome is passed on by itself.
    context.appendAndFinish(outcomeFor("D1"), {});
    EXPECT_EQ(capture->seen, (std::vector<std::string>{"D1:4"}));
    EXPECT_EQ(session->seen, (std::vector<std::string>{"D1"}));

    // Neither hook keeps its target alive; calling them afterwards is harmless.
    std::weak_ptr<Target> captureGone = capture;
    capture.reset();
    session.reset();
    // Had the sink kept a shared_ptr, the reset would have left the target alive and this would
    // fail.
    EXPECT_TRUE(captureGone.expired());
    context.captureSink()("D2", components);
    context.appendAndFinish(outcomeFor("D2"), {});
}

} // namespace assessmentcontext_test
