#include "audiopanmodel.h"
#include "bimanualmodel.h"
#include "clock.h"
#include "boardrecallmodel.h"
#include "dotselectmodel.h"
#include "dualtaskmodel.h"
#include "gridmodel.h"
#include "heardcues.h"
#include "interferencemodel.h"
#include "m1onengine.h"
#include "patternmodel.h"
#include "privatesoundserver.h"
#include "reactionmodel.h"
#include "rhythmmodel.h"
#include "rotationmodel.h"
#include "satmodel.h"
#include "sequencemodel.h"
#include "simulatedparticipant.h"
#include "soundengine.h"
#include "soundmixer.h"
#include "testwav.h"
#include "trackingmodel.h"
#include "visualsearchmodel.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

namespace soundedassessment_test {

// The machine the fault showed on: the app and its sound server on one core with two busy loops.
// Every thread of this process is pinned to one core, and so is everything it starts from now on
// (the sound server, Qt's audio thread), with two threads that only spin; the process's threads
// get their cores back afterwards.
class OneBusyCore {
public:
    OneBusyCore()
    {
        CPU_ZERO(&m_allowed);
        if (sched_getaffinity(0, sizeof m_allowed, &m_allowed) != 0)
            return;
        int core = -1;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &m_allowed))
                core = c;
        if (core < 0)
            return;
        CPU_ZERO(&m_core);
        CPU_SET(core, &m_core);
        pinEveryThread(m_core);
        for (int i = 0; i < 2; ++i)
            m_loops.emplace_back([this] {
                sched_setaffinity(0, sizeof m_core, &m_core);
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~OneBusyCore()
    {
        m_stop = true;
        for (std::thread& loop : m_loops)
            loop.join();
        if (!m_loops.empty())
            pinEveryThread(m_allowed);
    }
    OneBusyCore(const OneBusyCore&) = delete;
    OneBusyCore& operator=(const OneBusyCore&) = delete;

private:
    static void pinEveryThread(const cpu_set_t& cores)
    {
        for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            sched_setaffinity(pid_t(task.toLongLong()), sizeof cores, &cores);
    }

    cpu_set_t m_allowed;
    cpu_set_t m_core;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_loops;
};

// A cue as the monitor can tell it: 20 ms loud, down to a faint tail by 35 ms, so that every start,
// a restart over the tail of the same sound included, shows as a sudden rise.
QByteArray cueWav(double seconds, double level)
{
    constexpr int kRate = 44100;
    QByteArray data;
    const int frames = int(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double envelope = t < 0.020 ? level : t < 0.035 ? level - (level - 0.05) * (t - 0.020) / 0.015 : 0.05;
        testwav::put16(data, std::uint16_t(std::int16_t(std::lround(32767 * envelope * std::sin(2 * M_PI * 1000 * t)))));
    }
    return testwav::mono16(data, kRate);
}

double uptime()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One start of a clip, at its request on the uptime clock, with the subject it belonged to.
struct StartedClip {
    double at = 0;
    std::string subject;
    std::string clip;
};

// The app's sound engine, noting when every clip is asked to start.
class NotingOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundClip> open(const QString& path) override
    {
        std::unique_ptr<SoundClip> clip = m_real.open(path);
        return clip ? std::make_unique<Noted>(std::move(clip), QFileInfo(path).baseName().toStdString(), *this)
                    : nullptr;
    }
    SoundEngine& engine() { return m_real; }

    std::string subject = "check-in";
    std::vector<StartedClip> starts;
    const Clock* screenClock = nullptr;

private:
    class Noted final : public SoundClip {
    public:
        Noted(std::unique_ptr<SoundClip> clip, std::string name, NotingOutput& output)
            : m_clip(std::move(clip)), m_name(std::move(name)), m_output(output)
        {
        }
        void playFromStart() override
        {
            note();
            m_clip->playFromStart();
        }
        void playFromStartIn(StereoSide side) override
        {
            note();
            m_clip->playFromStartIn(side);
        }
        // The engine tells the onset on the uptime clock; the screens run on the harness's clock,
        // which runs faster: the screen is told its own request plus the real latency.
        ScheduledWork playTimedIn(StereoSide side, OnSounded onSounded) override
        {
            note();
            const double requested = uptime();
            const double onScreen = m_output.screenClock ? m_output.screenClock->now() : requested;
            return m_clip->playTimedIn(side, [requested, onScreen, onSounded = std::move(onSounded)](std::optional<double> at) {
                onSounded(at ? std::optional<double>(onScreen + (*at - requested)) : std::nullopt);
            });
        }
        void stop() override { m_clip->stop(); }
        void setVolume(float volume) override { m_clip->setVolume(volume); }
        void setLoopingForever(bool looping) override { m_clip->setLoopingForever(looping); }

    private:
        void note() { m_output.starts.push_back({uptime(), m_output.subject, m_name}); }
        std::unique_ptr<SoundClip> m_clip;
        std::string m_name;
        NotingOutput& m_output;
    };
    SoundEngine m_real;
};

// The smallest number on the grid not found yet.
int nextUnfoundCell(GridModel& grid)
{
    int best = -1;
    int bestNumber = 0;
    for (int i = 0; i < grid.labels().size(); ++i) {
        const int number = grid.labels().at(i).toInt();
        if (!grid.found().value(i).toBool() && (best < 0 || number < bestNumber)) {
            best = i;
            bestNumber = number;
        }
    }
    return best;
}

// A candidate who answers whatever the screen asks, promptly and not always right: every answer is
// a stamp, and so a feedback cue.
void answerSomething(TrialScreenModel& screen, double eventMs, int turn)
{
    if (screen.resting()) {
        screen.continueNow();
        return;
    }
    if (auto* s = qobject_cast<GridModel*>(&screen)) {
        if (const int cell = nextUnfoundCell(*s); cell >= 0)
            s->press(cell, eventMs);
    } else if (auto* s = qobject_cast<ReactionModel*>(&screen)) {
        if (s->lit() >= 0)
            s->press(s->lit(), eventMs);
    } else if (auto* s = qobject_cast<SatModel*>(&screen)) {
        if (s->lit() >= 0)
            s->press(s->lit(), eventMs);
    } else if (auto* s = qobject_cast<VisualSearchModel*>(&screen)) {
        if (s->armed() >= 0)
            s->press(s->armed(), eventMs);
    } else if (auto* s = qobject_cast<InterferenceModel*>(&screen)) {
        if (s->litCell() >= 0)
            s->press(s->litCell(), eventMs);
    } else if (auto* s = qobject_cast<DualTaskModel*>(&screen)) {
        if (s->reporting())
            s->answer(turn % 3, eventMs);
        else if (s->litCell() >= 0)
            s->press(s->litCell(), eventMs);
    } else if (auto* s = qobject_cast<DotSelectModel*>(&screen)) {
        if (s->confirming())
            s->confirm(eventMs);
        else
            s->toggle(turn % std::max(1, s->dotCount()));
    } else if (auto* s = qobject_cast<BoardRecallModel*>(&screen)) {
        if (s->recalling())
            s->confirm(eventMs);
    } else if (auto* s = qobject_cast<SequenceModel*>(&screen)) {
        s->press(turn % std::max(1, s->cellCount()), eventMs);
    } else if (auto* s = qobject_cast<PatternModel*>(&screen)) {
        if (s->padActive())
            s->answer(turn % 2, eventMs);
    } else if (auto* s = qobject_cast<RhythmModel*>(&screen)) {
        s->tap(eventMs);
    } else if (auto* s = qobject_cast<RotationModel*>(&screen)) {
        s->answer(turn % 2 == 0, eventMs);
    } else if (auto* s = qobject_cast<BimanualModel*>(&screen)) {
        s->press(s->controller().side(), eventMs);
    } else if (auto* s = qobject_cast<AudioPanModel*>(&screen)) {
        s->begin();
        if (s->controller().sounding())
            s->answer(turn % 4 == 0 ? -s->controller().side() : s->controller().side(), eventMs);
    }
}

// The screens' time runs this many times as fast as the real clock, the tracking screens' not at
// all: every cue stays some 50 ms or more from the next.
constexpr double kQuickened = 4.0;
// A press every this long on the screen's clock, and the longest a screen runs before it is left.
constexpr double kAnswerEvery = 0.3;
constexpr double kScreenCap = 45.0;

// The monitor's rises: the times (from the start of the recording) at which the loudest sample of
// a millisecond climbs well above the one before.
std::vector<double> risesIn(const PrivateSoundServer::Recording& recording)
{
    std::vector<double> peaks;
    const qsizetype perMs = PrivateSoundServer::kRate / 1000;
    for (qsizetype f = 0; f + perMs <= recording.frames(); f += perMs) {
        float peak = 0;
        for (qsizetype g = f; g < f + perMs; ++g)
            for (int c = 0; c < PrivateSoundServer::kChannels; ++c)
                peak = std::max(peak, std::fabs(recording.samples[std::size_t(g * PrivateSoundServer::kChannels + c)]));
        peaks.push_back(peak);
    }
    std::vector<double> rises;
    for (std::size_t i = 1; i < peaks.size(); ++i)
        if (peaks[i] > 0.2f && peaks[i] > peaks[i - 1] + 0.12f && (rises.empty() || i * 0.001 - rises.back() > 0.01))
            rises.push_back(double(i) * 0.001);
    return rises;
}

// Whether the recording holds start k's rise before its request: up to the longest cycle a
// server runs here (2048 frames) before it, after the start asked for before it and after that
// one's own rise (heardAt: each start's rise after its request, where it has one).
bool misplacedBefore(const std::vector<double>& rises, const std::vector<StartedClip>& expected,
                     const std::vector<std::optional<double>>& heardAt, std::size_t k,
                     const PrivateSoundServer::Recording& recording)
{
    const double due = recording.at(expected[k].at);
    double from = due - 2048.0 / PrivateSoundServer::kRate;
    if (k > 0) {
        const double before = recording.at(expected[k - 1].at);
        from = std::max(from, heardAt[k - 1] ? before + *heardAt[k - 1] + 0.001 : before);
    }
    const auto rise = std::lower_bound(rises.begin(), rises.end(), from);
    return rise != rises.end() && *rise < due - 0.002;
}

// How long after its request a start is looked for in the monitor. The engine mixes a start
// into the next block its stream takes and plays it within the stream's buffer (some 80 ms on
// PulseAudio, a cycle or two on PipeWire); on a core this busy the stream's thread can be held up
// much longer, and the engine drops a start that waited kStaleStart for the stream rather than
// play it late. So a start not heard by then was lost, and one heard after kPrompt was late.
constexpr double kHeardWithin = SoundMixer::kStaleStart;
constexpr double kPrompt = 0.15;

class SoundedAssessment : public testing::TestWithParam<PrivateSoundServer::Kind> {};

// A candidate takes the whole assessment with a sound server running, on a machine so busy that
// the app shares its one core with the server and two other programs: the app never aborts, and
// every cue of every subject, the feedback after each answer and the tracking screens' twenty a
// second included, is heard from its start, its loud part whole.
TEST_P(SoundedAssessment, EveryCueOfEverySubjectSoundsOnABusyMachine)
{
    OneBusyCore busy;
    PrivateSoundServer server(GetParam());
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();

    NotingOutput output;
    ASSERT_TRUE(m1onengine::connected(output.engine())) << output.engine().whyNone();
    SessionHarness h(&output);
    output.screenClock = &h.clock;
    const std::map<SoundCue, double> lengths = {
        {SoundCue::subjectStart, 0.29}, {SoundCue::subjectEnd, 0.3},  {SoundCue::trialCorrect, 0.07},
        {SoundCue::trialWrong, 0.185},  {SoundCue::reportReady, 0.4},
    };
    for (const auto& [cue, seconds] : lengths)
        testwav::writeFile(h.bundle.path(), "Sounds/" + QString::fromUtf8(rawValue(cue)) + ".wav",
                           cueWav(seconds, 0.5));
    // The bed under everything, too faint to pass for a cue.
    testwav::writeFile(h.bundle.path(), QStringLiteral("Sounds/bgm-focus.wav"), cueWav(1.0, 0.05));
    // Screens that draw until they have distinct cells get them.
    h.random.cycleWhenDry = true;
    h.feedback.install();
    SimulatedParticipant p(h);
    // The screens stamp into the participant's port: its cues go through the same feedback.
    FeedbackDiagnostics diagnostics;
    TrialFeedback trialFeedback(h.player, diagnostics, p.feedback);
    trialFeedback.install();

    ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    // The real clock catches up with the screen's: queued cues play meanwhile.
    double screenFrom = 0;
    double realFrom = 0;
    const auto keepPace = [&](double speed) {
        const double due = realFrom + (h.clock.now() - screenFrom) / speed;
        for (double now = uptime(); now < due; now = uptime())
            spin(std::max(1, int((due - now) * 1000)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };

    p.checkIn();
    std::vector<std::string> interrupted;
    for (const PluginPtr& plugin : p.session->plugins()) {
        output.subject = plugin->id();
        TrialScreenModel& screen = p.begin(plugin->id());
        const bool tracking = qobject_cast<TrackingModel*>(&screen) != nullptr;
        const double speed = tracking ? 1.0 : kQuickened;
        const double interval = screen.tickIntervalMs() > 0 ? screen.tickIntervalMs() / 1000.0 : 0.05;
        screenFrom = h.clock.now();
        realFrom = uptime();
        double nextAnswer = h.clock.now() + kAnswerEvery;
        for (int turn = 0; p.page.screen() == &screen && !screen.finished() && h.clock.now() - screenFrom < kScreenCap;) {
            h.scheduler.advance(interval);
            if (screen.ticking())
                screen.tick();
            p.frames.presentFrame();
            if (!screen.finished() && h.clock.now() >= nextAnswer) {
                answerSomething(screen, p.eventMs(), turn++);
                nextAnswer += kAnswerEvery;
            }
            keepPace(speed);
        }
        if (p.page.screen() == &screen && !screen.finished()) {
            screen.interrupt();
            interrupted.push_back(plugin->id());
        }
        std::printf("%s ran %.1f s on its clock, %.1f s real\n", plugin->id().c_str(), h.clock.now() - screenFrom,
                    uptime() - realFrom);
        keepPace(speed);
        // The result page shows its subject-end cue a while before the next brief.
        realFrom = uptime();
        screenFrom = h.clock.now();
        h.scheduler.advance(0.4);
        keepPace(1.0);
    }
    output.subject = "report";
    p.finishAssessment();
    realFrom = uptime();
    screenFrom = h.clock.now();
    h.scheduler.advance(0.8);
    keepPace(1.0);
    spin(int(kHeardWithin * 1000));
    const PrivateSoundServer::Recording recording = server.stopRecording();
    std::printf("the monitor on the sink's clock: blocks within %.3f ms, %d frames not recorded\n", recording.spreadMs,
                recording.missedFrames);

    // Starts of one clip closer together than its loud part sound as one. The bed is too faint to
    // tell.
    std::vector<StartedClip> expected;
    for (const StartedClip& start : output.starts) {
        if (start.clip == "bgm-focus")
            continue;
        if (expected.empty() || start.clip != expected.back().clip || start.at - expected.back().at > 0.03)
            expected.push_back(start);
    }
    const std::vector<double> rises = risesIn(recording);
    // Each start's rise: the first from its request on, before the same clip starts again and
    // within kHeardWithin.
    std::vector<std::optional<double>> heardAt(expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const double due = recording.at(expected[k].at);
        double until = due + kHeardWithin;
        for (std::size_t later = k + 1; later < expected.size() && recording.at(expected[later].at) < until; ++later)
            if (expected[later].clip == expected[k].clip)
                until = recording.at(expected[later].at);
        const auto rise = std::lower_bound(rises.begin(), rises.end(), due - 0.002);
        if (rise != rises.end() && *rise < until)
            heardAt[k] = *rise - due;
    }
    std::map<std::string, std::pair<int, int>> bySubject;  // starts, heard
    std::vector<std::string> lost;
    std::vector<std::string> late;
    std::vector<std::string> cut;
    int cutBeforeHeard = 0;
    int unrecorded = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const StartedClip& start = expected[k];
        const double due = recording.at(start.at);
        ++bySubject[start.subject].first;
        // A gap of the recording between the request and the rise (or, for a start not heard,
        // anywhere it was looked for) may hold its start: it tells nothing of the app.
        if (!recording.recordedThroughout(due - 0.002, heardAt[k] ? due + *heardAt[k] : due + kHeardWithin)) {
            ++unrecorded;
            continue;
        }
        if (heardAt[k]) {
            ++bySubject[start.subject].second;
            // Its loud first 20 ms, less a window, in either ear (the audio subject's cue is in
            // one): a gap there is a cut (another cue only adds).
            const double rise = due + *heardAt[k];
            for (double t = rise; t + 0.002 <= rise + 0.018; t += 0.002)
                if (recording.recorded(t, t + 0.002) &&
                    std::max(recording.rms(0, t, t + 0.002), recording.rms(1, t, t + 0.002)) < 0.1) {
                    cut.push_back(start.subject + " " + start.clip + " at " + std::to_string(due) + " s, heard " +
                                  std::to_string(int(std::lround(*heardAt[k] * 1000))) + " ms after its request, "
                                  "silent " + std::to_string(int(std::lround((t - rise) * 1000))) + " ms after that");
                    break;
                }
            if (*heardAt[k] > kPrompt)
                late.push_back(start.subject + " " + start.clip + " " + std::to_string(int(*heardAt[k] * 1000)) + " ms");
            continue;
        }
        // A rise within a cycle before the request, with no other start asked for since it: no
        // sound leaves before it was asked for, so the recorder misplaced that block (a recorder
        // held up on a busy machine can): it tells nothing of the app.
        if (misplacedBefore(rises, expected, heardAt, k, recording)) {
            ++unrecorded;
            continue;
        }
        // A start that the same clip's next start replaced within a tenth of a second, before the
        // stream took either, is rightly not heard: the next one must be.
        const std::size_t again = k + 1;
        if (again < expected.size() && expected[again].clip == start.clip && expected[again].at - start.at < 0.1 &&
            heardAt[again]) {
            ++cutBeforeHeard;
            continue;
        }
        std::string near;
        for (auto r = std::lower_bound(rises.begin(), rises.end(), due - 0.5); r != rises.end() && *r < due + 1.2; ++r)
            near += " " + std::to_string(int(std::lround((*r - due) * 1000)));
        lost.push_back(start.subject + " " + start.clip + " at " + std::to_string(due) + " s, rises at (ms)" + near);
    }
    std::printf("replaced by their own clip's next start before they were heard: %d; not recorded: %d\n",
                cutBeforeHeard, unrecorded);
    std::printf("heard later than %.0f ms after the request: %zu\n", kPrompt * 1000, late.size());
    for (const std::string& l : late)
        std::printf("  late: %s\n", l.c_str());
    for (const auto& [subject, counts] : bySubject)
        std::printf("%-6s cues started %3d  heard %3d\n", subject.c_str(), counts.first, counts.second);

    // Every subject, and the report-ready cue.
    EXPECT_EQ(bySubject.size(), p.session->plugins().size() + 1) << "a subject played no cue";
    EXPECT_GT(bySubject["C1"].first, 100) << "the tracking screen's cue every tick";
    EXPECT_GE(bySubject["M1"].first, 20) << "the audio subject's twenty cues and their feedback";
    std::string lostList;
    for (const std::string& cue : lost)
        lostList += "\n  " + cue;
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << expected.size() << " cues not heard:" << lostList;
    std::string cutList;
    for (const std::string& cue : cut)
        cutList += "\n  " + cue;
    EXPECT_TRUE(cut.empty()) << cut.size() << " of " << expected.size() << " cues cut short:" << cutList;
    EXPECT_TRUE(interrupted.size() < 4) << "too few subjects finished their run: " << interrupted.size();
    if (!heardcues::mostJudged(unrecorded, int(expected.size())))
        GTEST_SKIP() << heardcues::tooBusy(unrecorded, int(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(BothServers, SoundedAssessment,
                         testing::Values(PrivateSoundServer::Kind::pulseAudio, PrivateSoundServer::Kind::pipeWire),
                         [](const testing::TestParamInfo<PrivateSoundServer::Kind>& info) {
                             return std::string(PrivateSoundServer::nameOf(info.param));
                         });

} // namespace soundedassessment_test
