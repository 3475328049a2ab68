// A candidate who takes subjects on the real session: the running page builds each screen from
// the screen table, the participant answers it through the screen's model, and raw capture
// writes what happened to the run's files in a temporary app folder.
#pragma once

#include "audiopanmodel.h"
#include "clockbound.h"
#include "gridmodel.h"
#include "jsonio.h"
#include "runningpage.h"
#include "screendriver.h"
#include "sessionharness.h"
#include "sessiontrialports.h"
#include "trialscreenmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The cell showing the number, on the grid now shown.
inline int cellShowing(GridModel& grid, int number)
{
    return static_cast<int>(grid.labels().indexOf(QString::fromStdString(std::to_string(number))));
}

class SimulatedParticipant {
public:
    explicit SimulatedParticipant(SessionHarness& harness)
        : h(harness), session(harness.makeSession()), page(*session, ports())
    {
    }

    TrialPorts ports() { return trialPortsOn(h, frames, feedback); }

    // Check-in, consent and calibration: the first brief is shown and raw capture opens a run.
    void checkIn()
    {
        session->beginConsent();
        session->setConsent(true);
        session->startBrief();
    }

    // From a brief to the subject's screen, shown and started.
    TrialScreenModel& begin(const std::string& subjectId)
    {
        session->jumpTo(subjectId);
        session->startSubject();
        TrialScreenModel* screen = page.screen();
        EXPECT_NE(screen, nullptr) << "no screen for " << subjectId;
        driver.start(*screen);
        return *screen;
    }

    template <class Model>
    Model& screen()
    {
        auto* typed = qobject_cast<Model*>(page.screen());
        EXPECT_NE(typed, nullptr);
        return *typed;
    }

    // Time passes on the current screen, tick by tick, until it is gone.
    void run(double seconds)
    {
        if (TrialScreenModel* screen = page.screen())
            driver.run(*screen, seconds);
        // The finished screen leaves with a deferred delete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    double eventMs() const { return driver.eventMs(); }

    // The grid shown, measured: 1 → 25 found three times, a press every 0.3 s, and each rest ended
    // with its button at once.
    void findEveryNumberThreeTimes()
    {
        for (int round = 1; round <= 3; ++round) {
            for (int n = 1; n <= 25; ++n) {
                run(0.3);
                auto& grid = screen<GridModel>();
                grid.press(cellShowing(grid, n), eventMs());
            }
            if (round < 3)
                screen<GridModel>().continueNow();
        }
    }

    // M1 taken on its screen, answering on the sounding side 0.27 s after each cue but letting the
    // cues of the given indices (0 to 19) pass unanswered.
    void takeM1LettingPass(const std::vector<int>& unanswered)
    {
        begin("M1");
        screen<AudioPanModel>().begin();
        for (int trial = 0; trial < 20; ++trial) {
            ClockBound bound(h.clock, kStageSeconds, "a cue sounding");
            while (!screen<AudioPanModel>().controller().sounding() && bound.within())
                run(0.05);
            if (std::find(unanswered.begin(), unanswered.end(), trial) != unanswered.end()) {
                run(AudioPanController::kResponseLimit + 0.1);
                continue;
            }
            run(0.27);
            auto& audio = screen<AudioPanModel>();
            audio.answer(audio.controller().side(), eventMs());
        }
        run(0.5);
    }

    // The assessment ends: the scorecard is saved and the run closed with its digest.
    void finishAssessment() { session->finish(); }

    // Every row of the run's trials file, in order.
    std::vector<Json> trialRows() const
    {
        std::vector<Json> rows;
        const QStringList files = QDir(h.capturesPath()).entryList({QStringLiteral("trials-*.jsonl")}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << "one run";
        if (files.size() != 1)
            return rows;
        QFile file(QDir(h.capturesPath()).filePath(files.first()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                rows.push_back(Json::parse(line.toStdString()));
        return rows;
    }

    SessionHarness& h;
    FakeFrames frames{h.clock};
    TrialFeedbackPort feedback;
    std::unique_ptr<AssessmentSession> session;
    RunningPage page;
    ScreenDriver driver{h.clock, h.scheduler, frames};
};
