// Every screen with a frame-aligned stimulus judges a press against the frame that showed it,
// whichever of the press and that frame's report the event loop takes first; and a stimulus kept
// off a window that presents no frame runs none of its deadlines.
#include "bimanualmodel.h"
#include "dualtaskmodel.h"
#include "gridmodel.h"
#include "interferencemodel.h"
#include "reactionmodel.h"
#include "satmodel.h"
#include "simulatedparticipant.h"
#include "trialharness.h"
#include "visualsearchmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace pressorder_test {

// One screen of the table: how its stimulus is brought on and how its target is pressed.
struct OrderScreen {
    const char* subject;
    TrialKind kind;
    // After the start: what must come before the stimulus (arming the search).
    std::function<void(TrialHarness&)> prepare;
    // Steps the screen once towards its stimulus: its tick, or time for its delayed steps.
    std::function<void(TrialHarness&)> step;
    std::function<bool(TrialHarness&)> lit;
    // The target the stimulus asks for.
    std::function<int(TrialHarness&)> target;
    std::function<void(TrialHarness&, int, double)> press;
};

void tickOnce(TrialHarness& h) { h.tick(); }
void waitFiveMs(TrialHarness& h) { h.wait(0.005); }

template <class Model>
void pressModel(TrialHarness& h, int target, double eventMs)
{
    h.model<Model>().press(target, eventMs);
}

template <class Model>
const auto& controllerOf(TrialHarness& h)
{
    return h.model<Model>().controller();
}

const std::vector<OrderScreen>& orderScreens()
{
    static const std::vector<OrderScreen> kScreens = {
        {"E2", kind::Sat{4, 700}, {}, tickOnce,
         [](TrialHarness& h) { return controllerOf<SatModel>(h).showing(); },
         [](TrialHarness& h) { return controllerOf<SatModel>(h).active(); }, pressModel<SatModel>},
        {"D2", kind::DualTask{4}, {}, tickOnce,
         [](TrialHarness& h) { return controllerOf<DualTaskModel>(h).showing(); },
         [](TrialHarness& h) { return controllerOf<DualTaskModel>(h).active(); }, pressModel<DualTaskModel>},
        {"H2", kind::Interference{4}, {}, tickOnce,
         [](TrialHarness& h) { return controllerOf<InterferenceModel>(h).showing(); },
         [](TrialHarness& h) { return controllerOf<InterferenceModel>(h).active(); },
         pressModel<InterferenceModel>},
        {"N1", kind::Bimanual{4}, {}, tickOnce,
         [](TrialHarness& h) { return controllerOf<BimanualModel>(h).showing(); },
         [](TrialHarness& h) { return controllerOf<BimanualModel>(h).side(); }, pressModel<BimanualModel>},
        {"B1", kind::Reaction{4, 1, 4, false}, {}, waitFiveMs,
         [](TrialHarness& h) { return controllerOf<ReactionModel>(h).showing(); },
         [](TrialHarness& h) { return controllerOf<ReactionModel>(h).active(); }, pressModel<ReactionModel>},
        {"A2", kind::Grid{16, false, 4},
         [](TrialHarness& h) {
             const auto& cells = controllerOf<VisualSearchModel>(h).cells();
             const auto solid = std::find(cells.begin(), cells.end(), VisualSearchController::solid);
             h.model<VisualSearchModel>().press(static_cast<int>(solid - cells.begin()), -1);
         },
         tickOnce,
         [](TrialHarness& h) {
             return controllerOf<VisualSearchModel>(h).phase() == VisualSearchController::Phase::searching;
         },
         [](TrialHarness& h) { return controllerOf<VisualSearchModel>(h).target(); },
         pressModel<VisualSearchModel>},
        // The layout is the grid's stimulus, shown by the start.
        {"A1", kind::Grid{4, true, 1}, {}, tickOnce, [](TrialHarness&) { return true; },
         [](TrialHarness& h) { return cellShowing(h.model<GridModel>(), 1); }, pressModel<GridModel>},
    };
    return kScreens;
}

// The screen started, stepped to its stimulus; false when none came.
bool lightUp(TrialHarness& h, const OrderScreen& s)
{
    h.screen->start();
    if (s.prepare)
        s.prepare(h);
    for (int k = 0; k < 1000 && !s.lit(h); ++k)
        s.step(h);
    return s.lit(h);
}

// What the screen recorded of the press, in words: its stamp (or none) and its anticipations.
std::string verdictOf(const TrialHarness& h)
{
    const TrialData& d = h.data();
    char text[160];
    if (d.stamps.empty()) {
        std::snprintf(text, sizeof text, "no stamp, %d anticipations, %zu cues", d.anticipations, h.cues.size());
        return text;
    }
    const TrialStamp& s = d.stamps.front();
    std::snprintf(text, sizeof text, "%zu stamps, first %s %.1f ms from %.3f (%s), %d anticipations, %zu cues",
                  d.stamps.size(), s.correct.value_or(false) ? "right" : "wrong",
                  (s.responseUptime - s.onsetUptime) * 1000.0, s.onsetUptime, s.onsetBasis.value_or("none").c_str(), d.anticipations,
                  h.cues.size());
    return text;
}

// The candidate presses the target just before it lights, while its frame is still being drawn, or
// just after it is shown; the press and the frame's report reach the loop in either order. Only the
// press after the frame answers, the same way in both orders, timed from the frame.
TEST(PressOrder, APressIsJudgedAgainstThePresentedFrameWhicheverComesFirst)
{
    // The stimulus is made visible at lit and its frame presented 20 ms later; the press arrives
    // 31 ms after lit, stamped at lit + pressedAfter.
    struct Case { const char* name; double pressedAfter; bool answers; };
    const Case kCases[] = {
        {"before the tick that lit it", -0.010, false},
        {"between the tick and its frame", 0.010, false},
        {"after its frame", 0.030, true},
    };
    for (const OrderScreen& screen : orderScreens()) {
        for (const Case& c : kCases) {
            std::string verdicts[2];
            for (bool pressFirst : {true, false}) {
                SCOPED_TRACE(std::string(screen.subject) + ", " + c.name + (pressFirst ? ", press first" : ", report first"));
                TrialHarness h(screen.subject, screen.kind);
                ASSERT_TRUE(lightUp(h, screen));
                const double lit = h.screen->controller().onset();
                const double frame = lit + 0.020;
                const double pressedAt = lit + c.pressedAfter;
                const int target = screen.target(h);
                h.clock.set(lit + 0.031);
                if (!pressFirst)
                    h.frames.presentFrame(frame);
                screen.press(h, target, std::round(pressedAt * 1000.0));
                if (pressFirst)
                    h.frames.presentFrame(frame);
                verdicts[pressFirst ? 0 : 1] = verdictOf(h);

                const TrialData& d = h.data();
                if (!c.answers) {
                    EXPECT_TRUE(d.stamps.empty()) << verdictOf(h);
                    continue;
                }
                ASSERT_EQ(d.stamps.size(), 1u) << verdictOf(h);
                EXPECT_NEAR(d.stamps[0].onsetUptime, frame, 1e-9);
                // The press's own time, in the middle of its event's millisecond.
                EXPECT_NEAR(d.stamps[0].responseUptime, std::round(pressedAt * 1000.0) / 1000.0 + 0.0005, 1e-9);
                EXPECT_EQ(h.cues.size(), 1u);
            }
            EXPECT_EQ(verdicts[0], verdicts[1]) << screen.subject << ", " << c.name;
            std::printf("%s, pressed %s: %s\n", screen.subject, c.name, verdicts[0].c_str());
        }
    }
}

// Three quick presses on the target, the first before its frame, all reach the screen before the
// frame's report: the record is the one the screen makes when the report comes first, with the
// second press answering (or, on B1 and A2, too fast) and what the screen draws following.
TEST(PressOrder, SeveralPressesWaitingForOneFrameAreJudgedInTheirOrder)
{
    for (const OrderScreen& screen : orderScreens()) {
        std::string verdicts[2];
        for (bool pressFirst : {true, false}) {
            SCOPED_TRACE(std::string(screen.subject) + (pressFirst ? ", presses first" : ", report first"));
            TrialHarness h(screen.subject, screen.kind);
            ASSERT_TRUE(lightUp(h, screen));
            const double lit = h.screen->controller().onset();
            const int target = screen.target(h);
            h.clock.set(lit + 0.045);
            if (!pressFirst)
                h.frames.presentFrame(lit + 0.020);
            for (double after : {0.010, 0.030, 0.040})
                screen.press(h, target, std::round((lit + after) * 1000.0));
            if (pressFirst)
                h.frames.presentFrame(lit + 0.020);
            verdicts[pressFirst ? 0 : 1] = verdictOf(h);
            ASSERT_FALSE(h.data().stamps.empty()) << verdictOf(h);
            const TrialStamp& s = h.data().stamps.front();
            EXPECT_NEAR((s.responseUptime - s.onsetUptime) * 1000.0, 10.5, 1e-6);
            if (std::string(screen.subject) == "E2") {
                EXPECT_EQ(h.model<SatModel>().lit(), -1);  // the arrow is out as the report judges
            }
        }
        EXPECT_EQ(verdicts[0], verdicts[1]) << screen.subject;
        std::printf("%s, three presses before the report: %s\n", screen.subject, verdicts[0].c_str());
    }
}

// Time passes tick by tick with delayed steps between, and no frame presented.
void runWithoutFrames(TrialHarness& h, double seconds)
{
    const double interval = h.tickSeconds();
    for (long k = std::lround(seconds / interval); k > 0 && !h.screen->controller().finished(); --k) {
        h.wait(interval);
        h.screen->controller().tick();
    }
}

// The window presents nothing for longer than the wait and the response window together (a slow
// first frame, a window shown again): the target is kept off the screen meanwhile and no miss is
// recorded for it. Once it is on screen its window runs from its frame, and only then can it be
// missed.
TEST(PressOrder, AStimulusHeldOffTheScreenRunsNoDeadlineUntilItIsShown)
{
    // Each screen's own response window, in seconds, read from the screen.
    struct Case { const char* subject; std::function<double(TrialHarness&)> window; };
    const Case kCases[] = {
        {"E2", [](TrialHarness& h) { return controllerOf<SatModel>(h).params().windowMs / 1000.0; }},
        {"D2", [](TrialHarness&) { return DirectionTaskController::kMissAfter; }},
        {"H2", [](TrialHarness&) { return DirectionTaskController::kMissAfter; }},
        {"N1", [](TrialHarness&) { return BimanualController::kResponseLimit; }},
        {"B1", [](TrialHarness&) { return ReactionController::kDeadline; }},
        {"A2", [](TrialHarness& h) { return controllerOf<VisualSearchModel>(h).params().timeout; }},
    };
    // Each screen on its own: one that fails stops only itself.
    const auto check = [](const Case& c) {
        const auto screen = std::find_if(orderScreens().begin(), orderScreens().end(),
                                         [&](const OrderScreen& s) { return std::string(s.subject) == c.subject; });
        ASSERT_NE(screen, orderScreens().end());
        TrialHarness h(screen->subject, screen->kind);
        h.screen->start();
        if (screen->prepare)
            screen->prepare(h);
        h.frames.openWindow();
        runWithoutFrames(h, 6.0);
        const TrialController& controller = h.screen->controller();
        EXPECT_TRUE(h.data().stamps.empty());
        EXPECT_EQ(h.data().missed, 0);
        ASSERT_TRUE(screen->lit(h));
        ASSERT_TRUE(controller.stimulusHeld());

        h.frames.presentFrame();  // the window's first: the target goes on screen now
        EXPECT_FALSE(controller.stimulusHeld());
        const double shown = h.clock.now();
        h.clock.advance(0.02);
        h.frames.presentFrame();
        const double frame = h.clock.now();
        EXPECT_NEAR(controller.onset(), frame, 1e-9);
        const double window = c.window(h);
        runWithoutFrames(h, window - 0.1);
        EXPECT_TRUE(h.data().stamps.empty());
        runWithoutFrames(h, 0.2);
        ASSERT_EQ(h.data().stamps.size(), 1u);
        const TrialStamp& s = h.data().stamps[0];
        EXPECT_EQ(s.correct, false);
        EXPECT_EQ(h.data().missed, 1);
        EXPECT_NEAR(s.onsetUptime, frame, 1e-9);
        EXPECT_GE(s.responseUptime, shown + window - 1e-9);
        EXPECT_LE(s.responseUptime, frame + window + h.tickSeconds() + 1e-9);
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.subject);
        check(c);
    }
}

} // namespace pressorder_test
