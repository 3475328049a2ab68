// The audio subject on the real sound engine, for the tests and the benchmark that run it on a
// server of their own: the subject, a frame clock it never needs, and the wait for the connection.
#pragma once

#include "assessmentcontext.h"
#include "audiopanmodel.h"
#include "clock.h"
#include "feedback.h"
#include "frameonsetclock.h"
#include "qtscheduler.h"
#include "soundcueplayer.h"
#include "soundengine.h"
#include "subject.h"
#include "testfiles.h"
#include "trialscreens.h"

#include <QElapsedTimer>

#include <memory>

namespace m1onengine {

// The audio-pan screen times its cue at the sound output: it never asks for a frame.
class NoFrames final : public FrameOnsetClock {
public:
    ScheduledWork schedule(OnPresent) override { return {}; }
    bool windowPresented() const override { return true; }
};

// The catalogue's M1, or null.
inline PluginPtr m1()
{
    for (const PluginPtr& p : SubjectCatalog::plugins())
        if (p->id() == "M1")
            return p;
    return nullptr;
}

// Runs the event loop until the engine has found its server, for up to ten seconds; whether it has.
inline bool connected(const SoundEngine& engine)
{
    QElapsedTimer connecting;
    connecting.start();
    while (engine.server() == SoundEngine::Server::none && connecting.elapsed() < 10000)
        spin(10);
    return engine.server() != SoundEngine::Server::none;
}

// One run of M1 on the given player, on the system's clock and timers, its sides from the given
// randomness, its answers' feedback through the given port. `start()` and `begin()` are the
// caller's, so that it can start what it records first.
class M1Run {
public:
    M1Run(SoundCuePlayer& player, Random& random, TrialFeedbackPort& port)
        : m_context(CandidateRef{"C-261215-4321", Date{788000000.0}}, DeviceProfile{}, &player, m_clock)
    {
        const PluginPtr plugin = m1();
        if (!plugin)
            return;
        GenericTrialView view = plugin->makeView(
            m_context, [this](const SubjectOutcome&, const std::vector<TaskResult>&) { m_finished = true; });
        const TrialPorts ports{
            .clock = m_clock,
            .scheduler = m_scheduler,
            .random = random,
            .frames = m_frames,
            .sound = player,
            .feedback = port,
            .wallClock = [] { return Date{788000000.0}; },
        };
        m_screen.reset(makeTrialScreen(std::move(view), ports));
        m_model = qobject_cast<AudioPanModel*>(m_screen.get());
    }

    // The screen, or null when the catalogue has no M1.
    AudioPanModel* model() const { return m_model; }
    AudioPanController& controller() const { return m_model->controller(); }
    bool finished() const { return m_finished; }
    const SystemClock& clock() const { return m_clock; }

private:
    SystemClock m_clock;
    QtScheduler m_scheduler;
    NoFrames m_frames;
    AssessmentContext m_context;
    bool m_finished = false;
    std::unique_ptr<TrialScreenModel> m_screen;
    AudioPanModel* m_model = nullptr;
};

} // namespace m1onengine
