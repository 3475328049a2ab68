// A whole assessment without screens: its own bus and registry, real stores on temporary folders,
// raw capture subscribed to the bus, a fake sound output (or the one the test gives) over a bundle
// of test WAVs, and a clock and scheduler the test moves; and the other subscribers the root view
// installs, not yet installed.
#pragma once

#include "assessmentsession.h"
#include "assetlocator.h"
#include "clockbound.h"
#include "documentswriter.h"
#include "eventbus.h"
#include "fakeclock.h"
#include "fakesoundoutput.h"
#include "feedback.h"
#include "manualscheduler.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "retestpairing.h"
#include "soundcueplayer.h"
#include "subject.h"
#include "testwav.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class SessionHarness {
public:
    explicit SessionHarness(SoundOutput* sound = nullptr) : soundOutput(sound ? *sound : output)
    {
        for (SoundCue cue : kAllSoundCues)
            testwav::writeWav(bundle.path(), "Sounds/" + QString::fromUtf8(rawValue(cue)) + ".wav");
        capture.subscribe();
    }

    SessionPorts ports()
    {
        return SessionPorts{
            .clock = clock,
            .scheduler = scheduler,
            .random = random,
            .sound = &player,
            .privacy = store,
            .capture = capture,
            .documents = documents,
            .bus = bus,
            .registry = registry,
            .now = [this] { return Date{kStartDate.sinceReference + clock.now()}; },
        };
    }

    std::unique_ptr<AssessmentSession> makeSession(AssessmentSession::Phase phase = AssessmentSession::Phase::checkIn)
    {
        return std::make_unique<AssessmentSession>(kCandidate, kDevice, phase, ports());
    }

    // A bound for finishing every subject of the catalogue at once, one advance after each: a
    // session that never gets to the report fails there.
    ClockBound untilTheReport() const
    {
        return ClockBound(clock, static_cast<double>(SubjectCatalog::plugins().size()) *
                                     AssessmentSession::kAdvanceDelaySeconds,
                          "at the report");
    }

    QString appPath(const QString& name) const { return store.pathOf(name); }
    QString capturesPath() const { return store.pathOf(QStringLiteral("captures")); }
    // The run files and trials files in the captures folder, by name.
    QStringList captureFiles() const
    {
        return QDir(capturesPath()).entryList(QDir::Files, QDir::Name);
    }

    // The cue names played, in order.
    std::vector<std::string> plays() const
    {
        std::vector<std::string> names;
        for (const auto& play : output.plays())
            names.push_back(play.name.toStdString());
        return names;
    }

    // A usable outcome of the subject with its raw value.
    static SubjectOutcome usableOutcome(const TaskPlugin& plugin, double raw)
    {
        return SubjectOutcome{
            .subjectId = plugin.id(),
            .raw = raw,
            .unit = plugin.unit(),
            .display = "",
            .detail = "",
            .validity = ValidityVerdict{.usable = true, .reasons = {}, .validRounds = 3, .totalRounds = 3},
            .note = "",
            .derived = {},
        };
    }

    // Task results as the finish routine makes them: one per trial, each with its response time.
    std::vector<TaskResult> results(const TaskPlugin& plugin, int count, double rtMs = 400)
    {
        std::vector<TaskResult> out;
        for (int i = 0; i < count; ++i)
            out.push_back(TaskResult::make(kCandidate.id, plugin.id(), std::string(domainCode(plugin.domain())),
                                           1 + i / 4, i, 10.0 + i, 10.4 + i, rtMs, true, std::nullopt,
                                           plugin.unit(), "", false, "submit", std::nullopt));
        return out;
    }

    static inline const CandidateRef kCandidate{"C-261215-1234", Date{788000000.0}};
    static inline const DeviceProfile kDevice{60, 2.0, "mouse", "Debian 12"};
    static inline const Date kStartDate{788000000.0};

    QTemporaryDir root;
    QTemporaryDir bundle;
    FakeClock clock;
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    DomainEventBus bus;
    TaskRegistry registry;
    PrivacyStore store{root.filePath(QStringLiteral("Pinewick"))};
    DocumentsWriter documents{root.filePath(QStringLiteral("Documents"))};
    SystemRandom captureRandom{7};
    RawCapture capture{store, captureRandom, bus, [this] { return Date{kStartDate.sinceReference + clock.now()}; }};
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundOutput& soundOutput;
    SoundCuePlayer player{assets, soundOutput};
    TrialFeedbackPort trialFeedback;
    ErasureSideEffect erasure{bus};
    ReportArchive reports{store.pathOf(QStringLiteral("reports")), registry, {}, bus};
    RetestPairing pairing{capture.writer().root(), bus};
    FeedbackSideEffect feedback{player, bus, trialFeedback};
};
