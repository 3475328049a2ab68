// The rounds of a round-based screen and the rest between two of them: the round under way, when
// the rest began, what ends it (the tick after three seconds, or the banner's button, once) and
// the banner's texts. A screen holds one and says only what is its own: how many rounds, what
// starts the next one, and a title of its own where "第 1 轮完成" is not enough.
#pragma once

#include <functional>
#include <string>

class TrialController;

// The rest between two rounds: it ends by itself after three seconds.
struct RoundRest {
    static constexpr double seconds = 3.0;
    // A rest that has not begun (gapSince 0) never ends by itself.
    static bool isOver(double gapSince, double now) { return gapSince > 0 && now >= gapSince + seconds; }
    // "3 秒后自动进入下一轮".
    static std::string notice();
    // The banner's button, "进入第 2 轮 →".
    static std::string goTitle(int nextRound);
};

class RoundCycle {
public:
    // The screen's rounds: a round that ends at or past the rounds-th is the last. startRound
    // begins the round after a rest, with the uptime the rest ended at (the tick's, or now for the
    // button). restTitle, when given, is the banner's title instead of "第 N 轮完成".
    RoundCycle(const TrialController& screen, int rounds, std::function<void(double now)> startRound,
               std::function<std::string()> restTitle = {});
    RoundCycle(const RoundCycle&) = delete;
    RoundCycle& operator=(const RoundCycle&) = delete;

    // The rounds of a screen whose round is perRound trials: ⌈trials / perRound⌉, at least 1, with
    // perRound below 1 taken as 1.
    static int roundsOf(int trials, int perRound);
    // Whether the trialsDone-th trial of such a screen ended a round: every perRound-th does, and
    // the last, which ends a shorter round when perRound does not divide trials.
    static bool endsRound(int trialsDone, int trials, int perRound);

    int rounds() const { return m_rounds; }
    // The round under way; during a rest, the one the banner announces.
    int round() const { return m_round; }
    bool resting() const { return m_resting; }
    // When the current (or the last) rest began; 0 before the first.
    double restSince() const { return m_restSince; }

    // The round under way ended at uptime t. The last round: false, and the screen finishes.
    // Any other: the next round is announced and the rest begins.
    [[nodiscard]] bool endRound(double t);
    // The screen's tick at uptime now, after the frame-drop watch: true while the screen rests,
    // and its own timing then waits. A rest that has lasted RoundRest::seconds ends here, and the
    // next round starts.
    bool tick(double now);
    // The banner's button: the next round at once. Only during a rest and while the screen is
    // running, so a late or repeated press never starts a round under way again.
    void continueNow();

    // "第 1 轮完成", of the round just finished.
    std::string doneTitle() const;
    // The banner's title: the screen's own, or doneTitle().
    std::string restTitle() const;

private:
    void endRest(double now);

    const TrialController& m_screen;
    int m_rounds;
    std::function<void(double)> m_startRound;
    std::function<std::string()> m_restTitle;
    int m_round = 1;
    bool m_resting = false;
    double m_restSince = 0;
};
