// What a trial screen works from and records: trial kinds, `TrialSpec` with its scoring rule,
// the per-subject recording with its three recording operations, and the rules' statistics.
#pragma once

#include "records.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TrialFeedbackPort;

// The fifteen kinds of trial screen; each carries the parameters that configure its screen.
namespace kind {
struct Grid { int count = 0; bool ordered = true; int rounds = 1; friend bool operator==(const Grid&, const Grid&) = default; };
struct Reaction { int options = 1; int rounds = 1; int trials = 1; bool inhibit = false; friend bool operator==(const Reaction&, const Reaction&) = default; };
struct Tracking { double seconds = 0; friend bool operator==(const Tracking&, const Tracking&) = default; };
struct DotSelect { int count = 0; int targets = 0; double seconds = 0; friend bool operator==(const DotSelect&, const DotSelect&) = default; };
struct AudioPan { int trials = 0; friend bool operator==(const AudioPan&, const AudioPan&) = default; };
struct Sequence { int length = 0; int rounds = 1; friend bool operator==(const Sequence&, const Sequence&) = default; };
struct Board { int cells = 0; int marks = 0; int rounds = 1; friend bool operator==(const Board&, const Board&) = default; };
struct Pattern { int rounds = 1; int trials = 0; friend bool operator==(const Pattern&, const Pattern&) = default; };
struct Rotation { int trials = 0; friend bool operator==(const Rotation&, const Rotation&) = default; };
struct Rhythm { int beats = 0; double interval = 0; friend bool operator==(const Rhythm&, const Rhythm&) = default; };
struct Bimanual { int trials = 0; friend bool operator==(const Bimanual&, const Bimanual&) = default; };
struct DualTask { int trials = 0; friend bool operator==(const DualTask&, const DualTask&) = default; };
struct Interference { int trials = 0; friend bool operator==(const Interference&, const Interference&) = default; };
struct Sat { int trials = 0; double windowMs = 0; friend bool operator==(const Sat&, const Sat&) = default; };
// Records nothing itself: derives its result from subject B1's recorded results.
struct Derived { friend bool operator==(const Derived&, const Derived&) = default; };
} // namespace kind

using TrialKind = std::variant<kind::Grid, kind::Reaction, kind::Tracking, kind::DotSelect, kind::AudioPan,
                               kind::Sequence, kind::Board, kind::Pattern, kind::Rotation, kind::Rhythm,
                               kind::Bimanual, kind::DualTask, kind::Interference, kind::Sat, kind::Derived>;

// The case name ("grid", "reaction", … "derived").
std::string_view trialKindName(const TrialKind&);

// The timing of one response.
struct TrialStamp {
    double onsetUptime = 0;     // seconds; shifted by the render latency where onsets are frame-aligned
    double responseUptime = 0;  // seconds, of the response or the time-out
    std::optional<bool> correct;
    int round = 1;
    bool frameDrop = false;     // a late tick was seen since the previous stamp
    std::optional<std::string> onsetBasis;  // "frameAligned" or "submit"
    std::optional<double> renderLatencyMs;  // only with "frameAligned"
    // The trial's response time as its screen measures it, ms (rhythm: the timing deviation);
    // absent where the trial has none (a time-out). Its task result takes it from here.
    std::optional<double> rtMs;

    friend bool operator==(const TrialStamp&, const TrialStamp&) = default;
};

// What a scoring rule returns.
struct ComputedScore {
    std::optional<double> raw{};
    std::map<std::string, double> derived{};
    std::string detail{};
    ValidityVerdict validity{};
    std::string note{};
};

struct TrialData;

// A subject's trial screen, hint and scoring rule.
struct TrialSpec {
    TrialKind kind;
    std::string hint;
    std::function<ComputedScore(const TrialData&)> compute;
};

// The recording of one subject's run, filled by its screen and handed by value to the finish routine.
struct TrialData {
    std::vector<std::vector<double>> roundRTs{};  // per finished round, ms (rhythm: timing deviations)
    std::vector<double> roundTimes{};             // per finished round, seconds
    std::vector<std::vector<double>> steps{};     // per round; carried into the capture unchanged
    std::vector<double> deviations{};             // per tracking sample, screen points
    int correct = 0;
    int wrong = 0;
    int anticipations = 0;
    int hits = 0;
    int falseAlarms = 0;
    int totalTrials = 0;
    // Per recorded trial, ms; absent without a response time. A screen that stamps fills it only
    // through stamp(), one entry per stamp.
    std::vector<std::optional<double>> trialRTs{};
    int missed = 0;
    std::vector<TrialStamp> stamps{};
    std::vector<std::vector<int>> sequenceSnapshots{};  // per round, the cell indices shown

    // Written only by the recording operations below.
    double lastTickUptime = 0;  // 0: no tick yet
    bool frameDropObserved = false;
    std::optional<double> pendingRenderLatencyMs{};
    // Told the correctness of every stamp; none: stamps are recorded all the same.
    const TrialFeedbackPort* feedback = nullptr;

    // Frame-drop watch: a gap of more than 2.5 intervals since the previous tick sets the flag.
    void tick(double now, double interval);
    // Render latency of the current stimulus, consumed by the next stamp.
    void setRenderLatency(double ms);
    // Appends one stamp carrying the trial's response time, and that time to trialRTs, so that the
    // two lists cannot come apart; consumes the frame-drop flag and pending latency, then calls
    // the feedback port.
    void stamp(double onset, double response, std::optional<bool> correct, int round, std::optional<double> rtMs);
};

// The statistics of the scoring rules.
namespace TaskStat {
// NaN for an empty list; the middle element, or the mean of the middle two.
double median(const std::vector<double>& values);
// Sample standard deviation; none below two values, where there is no spread to measure. A raw
// value takes this one: the 0 of sd would read as a perfect score.
std::optional<double> sdNoneBelowTwo(const std::vector<double>& values);
// sdNoneBelowTwo, with 0 below two values.
double sd(const std::vector<double>& values);
// sd / mean × 100, signed like the mean; 0 for an empty list or a zero mean, and through sd 0 for
// a single value.
double cv(const std::vector<double>& values);
} // namespace TaskStat
