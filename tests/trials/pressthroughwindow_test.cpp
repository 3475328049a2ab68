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

// Every frame of the window as the render loop saw it: when it was synchronised (everything the
// main thread set before is in it) and when its buffers were swapped.
class FrameLog : public QObject {
public:
    struct Frame { double syncedAt; double swappedAt; };

    FrameLog(QQuickWindow& window, const Clock& clock) : m_clock(clock)
    {
        connect(&window, &QQuickWindow::beforeSynchronizing, this, [this] {
            std::lock_guard<std::mutex> guard(m_lock);
            m_synced = m_clock.now();
        }, Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, this, [this] {
            const double at = m_clock.now();
            std::lock_guard<std::mutex> guard(m_lock);
            m_frames.push_back({m_synced, at});
        }, Qt::DirectConnection);
    }

    // The swap of the first frame synchronised at or after t: the frame that showed what was set at t.
    std::optional<double> shownAfter(double t) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Frame& f : m_frames)
            if (f.syncedAt >= t)
                return f.swappedAt;
        return std::nullopt;
    }
    // Whether t is the swap of a frame as the frame clock read it: this log reads the clock just
    // after it, on the same thread.
    bool swappedAt(double t) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Frame& f : m_frames)
            if (f.swappedAt >= t && f.swappedAt - t < 0.005)
                return true;
        return false;
    }

private:
    const Clock& m_clock;
    mutable std::mutex m_lock;
    double m_synced = 0;
    std::vector<Frame> m_frames;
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
        FrameLog frames(window, real.clock);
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
            // A target timed from its frame has that frame's swap as its onset; one answered before
            // its frame was reported still has the moment it was set.
            const std::optional<double> shown =
                s.onsetBasis == "frameAligned" ? std::optional<double>(s.onsetUptime) : frames.shownAfter(s.onsetUptime);
            if (s.onsetBasis == "frameAligned") {
                EXPECT_TRUE(frames.swappedAt(s.onsetUptime)) << s.onsetUptime;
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
