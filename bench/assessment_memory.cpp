// Resident memory over whole assessments back to back, through the app's own window: the root
// view over the page table, every page shown, every subject's screen loaded, run on a moved clock
// and left, with the bundle's real sounds and pictures. Nobody presses: a screen ends by its own
// time-outs, or is interrupted when it still waits after a minute. Each assessment goes from
// check-in through the eighteen subjects to the report, past the guardian, retest and privacy
// pages, and ends with the erasure, which leaves the app as it started. Prints the resident set
// after each; from the second on it should stay level.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" assessment_memory [assessments] | grep resident
//   (or QT_QPA_PLATFORM=offscreen, which draws in software: smaller figures)
//
// Large blocks come as the app's entry sets them; PINEWICK_LARGE_BLOCKS=heaps or =mapped runs it
// the other way.
#include "a11yprefs.h"
#include "assessmentsession.h"
#include "assetlocator.h"
#include "bundleimages.h"
#include "cards/reteststatusmodel.h"
#include "designsystem.h"
#include "documentswriter.h"
#include "eventbus.h"
#include "fakeclock.h"
#include "fakeframes.h"
#include "feedback.h"
#include "largeblocksswitch.h"
#include "manualscheduler.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "retestpairing.h"
#include "root/pagerouter.h"
#include "root/sidebarmodel.h"
#include "settings/settingsmodel.h"
#include "shell/sideeffects.h"
#include "soundcueplayer.h"
#include "soundengine.h"
#include "subject.h"
#include "trialscreenmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <malloc.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Pinewick_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

using Phase = AssessmentSession::Phase;

// How long a candidate stays on a brief, and the longest a screen runs before it is interrupted
// (a screen that waits for presses no one makes).
constexpr double kBriefSeconds = 2.0;
constexpr double kScreenCapSeconds = 60.0;
// The window draws a frame every this many ticks.
constexpr int kTicksPerDrawnFrame = 4;

// The app's services as the app entry makes them, but on a clock the benchmark moves.
struct Services {
    QTemporaryDir home;
    FakeClock clock{1000.0};
    ManualScheduler scheduler{clock};
    SystemRandom random;
    DomainEventBus bus;
    TaskRegistry registry;
    AssetLocator bundle{QStringLiteral(PINEWICK_BUNDLE_DIR)};
    PrivacyStore privacy{home.filePath(QStringLiteral("Pinewick"))};
    DocumentsWriter documents{home.filePath(QStringLiteral("Documents"))};
    SoundEngine soundOutput;
    SoundCuePlayer player{bundle, soundOutput};
    TrialFeedbackPort trialFeedback;
    ErasureSideEffect erasure{bus};
    ReportArchive reports{privacy.pathOf(QStringLiteral("reports")), registry,
                          [this](const QString& name, const QString& ext) { return bundle.url(name, ext); }, bus};
    RawCapture capture{privacy, random, bus, [this] { return wallClock(); }};
    RetestPairing pairing{capture.writer().root(), bus};
    FeedbackSideEffect feedback{player, bus, trialFeedback};
    SideEffects sideEffects{{erasure, reports, capture, pairing, feedback}};
    A11yPrefs prefs;
    BundleImages images{[this](const QString& name) { return bundle.url(name, QStringLiteral("png")); }};
    FakeFrames frames{clock};

    Date wallClock() const { return Date{788000000.0 + clock.now()}; }

    SessionPorts sessionPorts()
    {
        return SessionPorts{
            .clock = clock,
            .scheduler = scheduler,
            .random = random,
            .sound = &player,
            .privacy = privacy,
            .capture = capture,
            .documents = documents,
            .bus = bus,
            .registry = registry,
            .now = [this] { return wallClock(); },
        };
    }
    TrialPorts trialPorts()
    {
        return TrialPorts{
            .clock = clock,
            .scheduler = scheduler,
            .random = random,
            .frames = frames,
            .sound = player,
            .feedback = trialFeedback,
            .wallClock = [this] { return wallClock(); },
        };
    }
};

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int itemCount(const QQuickItem* item)
{
    int n = 1;
    for (const QQuickItem* child : item->childItems())
        n += itemCount(child);
    return n;
}

class Walk {
public:
    Walk(Services& s, AssessmentSession& session, PageRouter& pages, QQuickWindow& window)
        : m_s(s), m_session(session), m_pages(pages), m_window(window)
    {
    }

    // Lets the window catch up: queued calls, deferred deletes, a drawn frame.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Time passes on the moved clock, tick by tick on a running screen, with a frame presented
    // after each tick and one drawn every few.
    void pass(double seconds)
    {
        const auto screen = [this] {
            auto* running = m_pages.page() ? m_pages.page()->findChild<TrialScreenModel*>() : nullptr;
            return running && !running->finished() ? running : nullptr;
        };
        const TrialScreenModel* first = screen();
        const double step = first && first->tickIntervalMs() > 0 ? first->tickIntervalMs() / 1000.0 : 0.05;
        const long steps = std::lround(seconds / step);
        for (long k = 0; k < steps; ++k) {
            m_s.scheduler.advance(step);
            TrialScreenModel* now = screen();
            if (now && now->ticking())
                now->tick();
            m_s.frames.presentFrame();
            if (k % kTicksPerDrawnFrame == 0)
                settle();
        }
        settle();
    }

    // A button of the page shown: the operation its tap calls.
    void press(const char* operation)
    {
        QMetaObject::invokeMethod(m_pages.page(), operation);
        settle();
    }

    void subject()
    {
        pass(kBriefSeconds);
        press("start");
        for (double ran = 0; m_session.phase() == Phase::running && ran < kScreenCapSeconds; ran += 1.0)
            pass(1.0);
        if (m_session.phase() == Phase::running) {
            if (auto* screen = m_pages.page()->findChild<TrialScreenModel*>())
                screen->interrupt();
            settle();
            ++m_interrupted;
        }
        // The result: its own advance after a usable subject, else the button.
        pass(1.0);
        if (m_session.phase() == Phase::result && m_session.willAdvance())
            pass(AssessmentSession::kAdvanceDelaySeconds);
        if (m_session.phase() == Phase::result)
            press("advance");
    }

    void assessment()
    {
        m_interrupted = 0;
        press("start");              // check-in
        press("agree");              // consent
        press("finishCalibration");  // calibration
        while (m_session.phase() == Phase::brief)
            subject();
        pass(1.0);
        press("openGuardian");
        pass(1.0);
        press("backToReport");
        press("openRetest");
        pass(1.0);
        press("backToReport");
        press("openPrivacy");
        QMetaObject::invokeMethod(m_pages.page(), "setConfirmErase", Q_ARG(bool, true));
        press("erase");
        pass(1.0);
    }

    // Half a second of real time, for what runs on the real clock: the backdrop's fade, the
    // render thread's frames and its deferred deletes.
    void rest()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
    }

    void print(const char* when)
    {
        rest();
        // What the allocator has handed out and not had back, its heaps and its mapped blocks.
        const struct mallinfo2 heap = mallinfo2();
        const double inUse = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
        std::printf("%-22s resident %7.1f MB   heap in use %7.1f MB   items in the window %5d   page objects %4zu"
                    "   screens interrupted %2d\n",
                    when, residentKiB() / 1024.0, inUse, itemCount(m_window.contentItem()),
                    static_cast<size_t>(m_pages.findChildren<QObject*>().size()), m_interrupted);
        std::fflush(stdout);
    }

private:
    Services& m_s;
    AssessmentSession& m_session;
    PageRouter& m_pages;
    QQuickWindow& m_window;
    int m_interrupted = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (!setBenchLargeBlocks())
        return 2;
    QGuiApplication app(argc, argv);
    const int assessments = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    Services s;
    auto session = std::make_unique<AssessmentSession>(CandidateRef{"C-261215-1234", s.wallClock()},
                                                       DeviceProfile{60, 2.0, "mouse", "Debian 12"},
                                                       Phase::checkIn, s.sessionPorts());
    PageRouter pages(PagePorts{*session, s.trialPorts(), s.reports});
    SettingsSheetModel settings(s.prefs, [](const QUrl&) { return false; });
    DomainSidebarModel sidebar(*session);
    DesignSystem::registerSingletons(s.prefs, s.images);
    RetestStatusModel::registerSingleton(s.pairing);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({
        {QStringLiteral("session"), QVariant::fromValue(session.get())},
        {QStringLiteral("pages"), QVariant::fromValue(&pages)},
        {QStringLiteral("settings"), QVariant::fromValue(&settings)},
        {QStringLiteral("sidebar"), QVariant::fromValue(&sidebar)},
        {QStringLiteral("probeModel"), QVariant::fromValue<QObject*>(nullptr)},
        {QStringLiteral("sideEffects"), QVariant::fromValue(&s.sideEffects)},
    });
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/AppWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());

    Walk walk(s, *session, pages, *window);
    walk.pass(1.0);
    walk.print("at check-in");
    for (int i = 1; i <= assessments; ++i) {
        walk.assessment();
        const std::string when = "after assessment " + std::to_string(i);
        walk.print(when.c_str());
    }
    return 0;
}
