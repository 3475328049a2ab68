// The rounds of a round-based screen and the rests between them, on a screen that does nothing
// but count when its rounds start.
#include "roundcycle.h"

#include "trialcontroller.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace roundcycle_test {

class RoundsScreen final : public TrialController {
public:
    RoundsScreen(TrialPorts ports, GenericTrialView view, int count, std::function<std::string()> title)
        : TrialController(std::move(ports), std::move(view), 0.05, count),
          rounds(*this, count, [this](double now) { starts.push_back(now); }, std::move(title))
    {
    }
    void start() override {}

    RoundCycle rounds;
    // The uptime of every start of a round after a rest.
    std::vector<double> starts;
    // Ticks that reached the screen's own timing, outside the rests.
    int roundTicks = 0;

private:
    void onTick(double now) override
    {
        if (!rounds.tick(now))
            ++roundTicks;
    }
};

SubjectMeta gridMeta()
{
    SubjectMeta meta;
    meta.id = "A1";
    meta.domain = Domain::VIS;
    return meta;
}

struct Rig {
    explicit Rig(int count = 3, std::function<std::string()> title = {})
        : screen(h.ports(),
                 GenericTrialView{gridMeta(),
                                  TrialSpec{kind::Grid{}, "", [](const TrialData&) { return ComputedScore{}; }},
                                  &h.context, [this](const SubjectOutcome&, const std::vector<TaskResult>&) { ++finishes; }},
                 count, std::move(title))
    {
    }
    // A tick of the screen at uptime t.
    void tickAt(double t)
    {
        h.clock.set(t);
        screen.tick();
    }

    TrialHarness h{"A1", std::nullopt, 200.0};
    int finishes = 0;
    RoundsScreen screen;
};

// The candidate waits out the rest: the next round starts at the first tick three seconds on, once.
TEST(RoundCycle, ARestEndsAtTheFirstTickThreeSecondsAfterItBegan)
{
    Rig r;
    ASSERT_TRUE(r.screen.rounds.endRound(210.0));
    EXPECT_TRUE(r.screen.rounds.resting());
    EXPECT_EQ(r.screen.rounds.round(), 2);  // the banner announces round 2
    EXPECT_EQ(r.screen.rounds.restSince(), 210.0);

    r.tickAt(212.99);
    EXPECT_TRUE(r.screen.rounds.resting());
    EXPECT_TRUE(r.screen.starts.empty());
    r.tickAt(213.0);
    EXPECT_FALSE(r.screen.rounds.resting());
    EXPECT_EQ(r.screen.starts, std::vector<double>{213.0});
    EXPECT_EQ(r.screen.roundTicks, 0);  // the tick that ended the rest was the rest's
    r.tickAt(213.05);
    EXPECT_EQ(r.screen.starts.size(), 1u);
    EXPECT_EQ(r.screen.roundTicks, 1);
}

TEST(RoundCycle, ARestThatBeganAtZeroNeverEndsByItself)
{
    Rig r;
    ASSERT_TRUE(r.screen.rounds.endRound(0.0));
    r.tickAt(1000.0);
    EXPECT_TRUE(r.screen.rounds.resting());
    EXPECT_TRUE(r.screen.starts.empty());
}

// The candidate presses the banner's button, then again, then waits: round 2 starts once, at the
// press.
TEST(RoundCycle, TheButtonStartsTheAnnouncedRoundOnceAndOnlyDuringARest)
{
    Rig r;
    r.h.clock.set(205.0);
    r.screen.rounds.continueNow();  // no rest yet
    EXPECT_TRUE(r.screen.starts.empty());

    ASSERT_TRUE(r.screen.rounds.endRound(205.0));
    r.h.clock.set(206.5);
    r.screen.rounds.continueNow();
    EXPECT_EQ(r.screen.starts, std::vector<double>{206.5});
    EXPECT_EQ(r.screen.rounds.round(), 2);
    r.screen.rounds.continueNow();  // pressed again in round 2
    r.tickAt(208.0);                // and the rest's three seconds pass
    EXPECT_EQ(r.screen.starts.size(), 1u);
    EXPECT_EQ(r.screen.rounds.round(), 2);
}

// The stage's interrupt during a rest ends the subject; the banner's button does nothing after.
TEST(RoundCycle, NoRoundStartsOnceTheScreenHasFinished)
{
    Rig r;
    ASSERT_TRUE(r.screen.rounds.endRound(205.0));
    r.screen.interrupt();
    ASSERT_EQ(r.finishes, 1);
    r.screen.rounds.continueNow();
    r.tickAt(209.0);
    EXPECT_TRUE(r.screen.starts.empty());
}

TEST(RoundCycle, TheLastRoundEndsWithoutARest)
{
    Rig two(2);
    ASSERT_TRUE(two.screen.rounds.endRound(205.0));
    two.screen.rounds.continueNow();
    EXPECT_FALSE(two.screen.rounds.endRound(220.0));
    EXPECT_FALSE(two.screen.rounds.resting());
    EXPECT_EQ(two.screen.rounds.round(), 2);
    EXPECT_EQ(two.screen.rounds.restSince(), 205.0);

    // No rounds planned at all: the first round is already the last.
    Rig none(0);
    EXPECT_FALSE(none.screen.rounds.endRound(205.0));
    EXPECT_FALSE(none.screen.rounds.resting());
}

TEST(RoundCycle, TheBannerSaysWhichRoundIsDoneUnlessTheScreenHasItsOwnTitle)
{
    Rig plain;
    ASSERT_TRUE(plain.screen.rounds.endRound(205.0));
    EXPECT_EQ(plain.screen.rounds.restTitle(), "第 1 轮完成");
    EXPECT_EQ(RoundRest::goTitle(plain.screen.rounds.round()), "进入第 2 轮 →");
    EXPECT_EQ(RoundRest::notice(), "3 秒后自动进入下一轮");

    Rig own(3, [] { return std::string("这一组记下了"); });
    ASSERT_TRUE(own.screen.rounds.endRound(205.0));
    EXPECT_EQ(own.screen.rounds.restTitle(), "这一组记下了");
    EXPECT_EQ(own.screen.rounds.doneTitle(), "第 1 轮完成");
}

TEST(RoundCycle, RoundsOfAFixedNumberOfTrials)
{
    struct Case { int trials; int perRound; int rounds; };
    const Case kCases[] = {{16, 8, 2}, {17, 8, 3}, {12, 4, 3}, {3, 8, 1}, {0, 8, 1}, {5, 0, 5}};
    for (const Case& c : kCases)
        EXPECT_EQ(RoundCycle::roundsOf(c.trials, c.perRound), c.rounds) << c.trials << " / " << c.perRound;

    // 17 trials in rounds of 8: the 8th and 16th end a round, and the 17th ends the short last one.
    std::vector<int> ends;
    for (int done = 1; done <= 17; ++done)
        if (RoundCycle::endsRound(done, 17, 8))
            ends.push_back(done);
    EXPECT_EQ(ends, (std::vector<int>{8, 16, 17}));
    EXPECT_TRUE(RoundCycle::endsRound(3, 5, 0));  // perRound below 1 is 1
}

} // namespace roundcycle_test
