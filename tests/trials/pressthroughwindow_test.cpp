// Screens with a frame-aligned target in a real window, on the ports the app runs them on: the
// real clock, timer and random source, and the real frame clock on the window they are drawn in.
#include "bimanualmodel.h"
#include "dualtaskmodel.h"
#include "interferencemodel.h"
#include "reactionmodel.h"
#include "realtrialports.h"
#include "satmodel.h"
#include "subject.h"
#include "trialscreens.h"
#include "viewharness.h"

#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pressthroughwindow_test {

// Every frame of the window: when the render loop synchronised it (everything the main thread set
// before is in it), and the presentation the frame clock reported for it, the very time an onset is
// moved to. The sync is read while the main thread waits for it, so it comes after every stimulus
// set before that frame and before every one set after. Made once the frame clock watches the
// window and before the window shows a frame: the clock's reports and this log's swaps are then
// the same frames, in the same order.
class FrameLog : public QObject {
public:
    struct Frame { double syncedAt; double presentedAt; };

    FrameLog(QQuickWindow& window, QuickFrameClock& frameClock, const Clock& clock) : m_clock(clock)
    {
        connect(&window, &QQuickWindow::beforeSynchronizing, this, [this] {
            std::lock_guard<std::mutex> guard(m_lock);
            m_synced = m_clock.now();
        }, Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, this, [this] {
            std::lock_guard<std::mutex> guard(m_lock);
            m_syncOfSwap.push_back(m_synced);
        }, Qt::DirectConnection);
        m_reports = frameClock.observe([this](double presentedAt) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_presented.push_back(presentedAt);
        });
    }

    // The presentation of the first frame synchronised at or after t: the frame that showed what
    // was set at t.
    std::optional<double> shownAfter(double t) const
    {
        for (const Frame& f : frames())
            if (f.syncedAt >= t)
                return f.presentedAt;
        return std::nullopt;
    }
    // Whether t is, to the last bit, a presentation the frame clock reported.
    bool reported(double t) const
    {
        for (const Frame& f : frames())
            if (f.presentedAt == t)
                return true;
        return false;
    }

private:
    std::vector<Frame> frames() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Frame> all;
        for (size_t i = 0; i < m_syncOfSwap.size() && i < m_presented.size(); ++i)
            all.push_back({m_syncOfSwap[i], m_presented[i]});
        return all;
    }

    const Clock& m_clock;
    mutable std::mutex m_lock;
    double m_synced = 0;
    std::vector<double> m_syncOfSwap;  // per swap, in order
    std::vector<double> m_presented;   // per report of the frame clock, in order
    ScheduledWork m_reports;
};

// Stamps every mouse event with the monotonic millisecond it reaches the window, as the platform
// stamps an input event with the moment it happened.
class PressStamps : public QObject {
public:
    PressStamps(QWindow& window, const Clock& clock) : m_clock(clock) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->isPointerEvent())
            static_cast<QPointerEvent*>(event)->setTimestamp(static_cast<quint64>(std::floor(m_clock.now() * 1000.0)));
        return false;
    }

private:
    const Clock& m_clock;
};

struct WindowScreen {
    const char* subject;
    TrialKind kind;
    // The object name of the item that is the lit target now; empty while none is lit.
    std::function<QString(TrialScreenModel&)> litItem;
    // Whatever else the screen asks for before it goes on (the count question).
    std::function<void(TrialScreenModel&)> answerOther;
};

template <class Model>
Model& modelAs(TrialScreenModel& screen)
{
    return static_cast<Model&>(screen);
}

QString indexed(const char* name, int index)
{
    return index < 0 ? QString() : QString::fromLatin1(name) + QString::number(index);
}

// A candidate presses the lit target as fast as the mouse allows, far more often than the display
// shows frames, through the real window: the targets are answered, each from the frame that
// showed it, and none by a press made before that frame.
TEST(PressThroughWindow, NoPressMadeBeforeTheTargetsFrameAnswersIt)
{
    const WindowScreen kScreens[] = {
        {"E2", kind::Sat{6, 700}, [](TrialScreenModel& s) { return indexed("button", modelAs<SatModel>(s).lit()); }, {}},
        {"D2", kind::DualTask{6},
         [](TrialScreenModel& s) { return indexed("cell", modelAs<DualTaskModel>(s).litCell()); },
         [](TrialScreenModel& s) {
             if (modelAs<DualTaskModel>(s).reporting())
                 modelAs<DualTaskModel>(s).answer(1, -1);
         }},
        {"H2", kind::Interference{6},
         [](TrialScreenModel& s) { return indexed("cell", modelAs<InterferenceModel>(s).litCell()); }, {}},
        {"N1", kind::Bimanual{6},
         [](TrialScreenModel& s) {
             auto& m = modelAs<BimanualModel>(s);
             return m.leftLit() ? QStringLiteral("leftPad") : m.rightLit() ? QStringLiteral("rightPad") : QString();
         },
         {}},
        {"B1", kind::Reaction{4, 1, 6, false},
         [](TrialScreenModel& s) { return indexed("target", modelAs<ReactionModel>(s).lit()); }, {}},
    };
    // Over all screens, the presses that reached a target before its frame was reported.
    int earlyPresses = 0;
    // Each screen on its own: one that fails stops only itself.
    const auto check = [&earlyPresses](const WindowScreen& screen) {
        RealTrialPorts real;
        GenericTrialView view = real.view(screen.subject, [](const SubjectOutcome&, const std::vector<TaskResult>&) {});
        view.spec.kind = screen.kind;
        std::unique_ptr<TrialScreenModel> model(makeTrialScreen(std::move(view), real.ports()));
        ASSERT_TRUE(model);

        ViewHarness harness;
        QQuickWindow& window = harness.window();
        real.frames.setWindow(&window);
        FrameLog frames(window, real.frames, real.clock);
        PressStamps stamps(window, real.clock);
        ASSERT_TRUE(harness.load(QStringLiteral("Pinewick/Trials/GenericTrialView.qml"),
                                 {{QStringLiteral("screenModel"), QVariant::fromValue(model.get())},
                                  {QStringLiteral("width"), 800}},
                                 QSize(800, 700)));

        int presses = 0;
        // Presses sent while the lit target's frame was still to be reported: the ones the rule is for.
        int beforeTheReport = 0;
        QTimer presser;
        presser.setTimerType(Qt::PreciseTimer);
        presser.setInterval(3);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            if (model->finished())
                return;
            if (model->resting()) {
                model->continueNow();
                return;
            }
            if (screen.answerOther)
                screen.answerOther(*model);
            const QString name = screen.litItem(*model);
            if (name.isEmpty())
                return;
            QQuickItem* target = harness.item(name);
            if (!target)
                return;
            const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
            if (!model->controller().onsetPresented())
                ++beforeTheReport;
            QTest::mousePress(&window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
            ++presses;
        });
        presser.start();
        // Rounds of six, rests ended at once: some seconds a screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->finished(); }, 60000));
        presser.stop();
        QTest::qWait(100);  // the frames of the last trial's end
        const TrialData& d = model->controller().data();

        int answered = 0;
        int beforeTheirFrame = 0;
        ASSERT_EQ(d.trialRTs.size(), d.stamps.size());
        for (size_t i = 0; i < d.stamps.size(); ++i) {
            const TrialStamp& s = d.stamps[i];
            if (!d.trialRTs[i])
                continue;  // no press: the target ran out
            ++answered;
            // A target timed from its frame has that frame's reported presentation as its onset, to
            // the last bit; one answered before its frame was reported still has the moment it was set.
            const std::optional<double> shown =
                s.onsetBasis == "frameAligned" ? std::optional<double>(s.onsetUptime) : frames.shownAfter(s.onsetUptime);
            if (s.onsetBasis == "frameAligned") {
                EXPECT_TRUE(frames.reported(s.onsetUptime)) << s.onsetUptime;
            }
            if (!shown || s.responseUptime < *shown)
                ++beforeTheirFrame;
        }
        std::printf("%s: %d presses (%d before their target's frame was reported), %zu stamps, %d answered, "
                    "%d of them before their target's frame\n",
                    screen.subject, presses, beforeTheReport, d.stamps.size(), answered, beforeTheirFrame);
        EXPECT_EQ(beforeTheirFrame, 0);
        EXPECT_GT(answered, 0);
        earlyPresses += beforeTheReport;
    };
    for (const WindowScreen& screen : kScreens) {
        SCOPED_TRACE(screen.subject);
        check(screen);
    }
    // Pressing every few milliseconds, some presses always come while a frame is being drawn;
    // without them the test would have tried nothing.
    EXPECT_GT(earlyPresses, 0);
}

} // namespace pressthroughwindow_test
