// One trial screen of a catalogue subject, made from the screen table on fake ports, with what it
// handed back: a whole subject runs in milliseconds, without a window.
#pragma once

#include "assessmentcontext.h"
#include "assetlocator.h"
#include "fakesoundoutput.h"
#include "screendriver.h"
#include "soundcueplayer.h"
#include "subject.h"
#include "trialscreens.h"

#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TrialHarness {
public:
    // kind, when given, replaces the catalogue kind's parameters (a smaller grid, fewer trials).
    explicit TrialHarness(const std::string& subjectId, std::optional<TrialKind> kind = std::nullopt,
                          double startUptime = 100.0)
        : clock(startUptime)
    {
        context.setCaptureSink([this](const std::string&, const CaptureComponents& c) { captured.push_back(c); });
        feedback.setHandler([this](std::optional<bool> correct) { cues.push_back(correct); });
        plugin = pluginOf(subjectId);
        if (!plugin)
            return;
        GenericTrialView view = plugin->makeView(context, [this](const SubjectOutcome& o, const std::vector<TaskResult>& r) {
            ++finishes;
            outcome = o;
            rows = r;
        });
        if (kind)
            view.spec.kind = *kind;
        screen.reset(makeTrialScreen(std::move(view), ports()));
    }

    static PluginPtr pluginOf(const std::string& subjectId)
    {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            if (p->id() == subjectId)
                return p;
        return nullptr;
    }

    TrialPorts ports()
    {
        return TrialPorts{
            .clock = clock,
            .scheduler = scheduler,
            .random = random,
            .frames = frames,
            .sound = player,
            .feedback = feedback,
            .wallClock = [this] { return Date{kWallStart.sinceReference + clock.now()}; },
        };
    }

    // The screen's model as its own type; fails the test when it is another.
    template <class Model>
    Model& model()
    {
        auto* typed = qobject_cast<Model*>(screen.get());
        EXPECT_NE(typed, nullptr);
        return *typed;
    }
    const TrialData& data() const { return screen->controller().data(); }

    void start() { driver.start(*screen); }
    // The controller's tick alone, one interval of the screen's row later: no delayed block runs
    // and no frame is presented, so a test steps the tick-driven states one at a time.
    void tick()
    {
        clock.advance(tickSeconds());
        screen->controller().tick();
    }
    // Those ticks for the given time, stopping once the screen has finished.
    void ticks(double seconds)
    {
        for (long k = std::lround(seconds / tickSeconds()); k > 0 && !screen->controller().finished(); --k)
            tick();
    }
    double tickSeconds() const { return screen->tickIntervalMs() / 1000.0; }
    void run(double seconds) { driver.run(*screen, seconds); }
    // Time passes without a tick (a stalled timer); delayed blocks still run.
    void wait(double seconds) { scheduler.advance(seconds); }
    double eventMs() const { return driver.eventMs(); }

    static inline const Date kWallStart{788000000.0};

    FakeClock clock;
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    FakeFrames frames{clock};
    TrialFeedbackPort feedback;
    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
    AssessmentContext context{CandidateRef{"C-261215-4321", Date{788000000.0}}, DeviceProfile{}, &player, clock};
    ScreenDriver driver{clock, scheduler, frames};

    PluginPtr plugin;
    std::unique_ptr<TrialScreenModel> screen;
    int finishes = 0;
    std::optional<SubjectOutcome> outcome;
    std::vector<TaskResult> rows;
    std::vector<CaptureComponents> captured;
    // The correctness of every stamp, as the feedback heard it.
    std::vector<std::optional<bool>> cues;
};
