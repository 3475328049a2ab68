// Subjects taken on the real session by a simulated participant, from presses to the run's
// JSON Lines file in a temporary app folder.
#include "gridmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace endtoend_test {

std::string sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// A candidate finds 1 → 25 three times, one wrong tap in round 2, waiting out the first rest and
// pressing the button after the second; the run's file holds every tap as its own row.
TEST(EndToEnd, A1FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.012;
    p.checkIn();
    p.begin("A1");
    for (int round = 1; round <= 3; ++round) {
        for (int n = 1; n <= 25; ++n) {
            p.run(0.3);
            auto& grid = p.screen<GridModel>();
            if (round == 2 && n == 5)
                grid.press(cellShowing(grid, 9), p.eventMs());
            grid.press(cellShowing(grid, n), p.eventMs());
        }
        if (round == 1)
            p.run(RoundRest::seconds);
        else if (round == 2)
            p.screen<GridModel>().continueNow();
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 76u + 1u + 1u);
    EXPECT_EQ(rows.front()["kind"], "runStart");
    EXPECT_EQ(rows[77]["kind"], "subjectSummary");
    EXPECT_EQ(rows[77]["trialCount"], 76);
    EXPECT_EQ(rows.back()["kind"], "runEnd");
    EXPECT_EQ(rows.back()["scorecardSHA256"], sha256Of(h.appPath(QStringLiteral("scorecard.json"))));

    const std::set<std::string> kTrialKeys = {
        "appVersion", "candidateId", "captureState", "correct", "cutVersion", "domain", "frameDrop",
        "invalidReason", "kind", "metricUnit", "onsetBasis", "recordedAt", "responseUptime", "round",
        "rtMs", "runId", "sequenceSeed", "stimulusOnsetUptime", "subjectId", "trialIndex",
    };
    int wrong = 0;
    double onset = 0;
    for (int i = 1; i <= 76; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        std::set<std::string> keys;
        for (const auto& [key, value] : row.items())
            keys.insert(key);
        EXPECT_EQ(keys, kTrialKeys);
        EXPECT_EQ(row["kind"], "trial");
        EXPECT_EQ(row["subjectId"], "A1");
        EXPECT_EQ(row["trialIndex"], i - 1);
        EXPECT_EQ(row["round"], i <= 25 ? 1 : i <= 51 ? 2 : 3);
        EXPECT_EQ(row["onsetBasis"], "submit");
        wrong += row["correct"] == false;
        // Each round's taps share its onset: the frame that showed the layout.
        if (row["trialIndex"] == 0 || row["trialIndex"] == 25 || row["trialIndex"] == 51)
            onset = row["stimulusOnsetUptime"];
        EXPECT_EQ(row["stimulusOnsetUptime"], onset);
        // The press went down within the millisecond its event names, 0.3 s of ticks after the last.
        const double rt = row["rtMs"];
        EXPECT_NEAR(rt, (row["responseUptime"].get<double>() - onset) * 1000.0, 1e-6);
    }
    EXPECT_EQ(wrong, 1);
    // The first tap of round 1 went down 0.3 s after the frame that showed the layout (which came
    // 12 ms after it was laid out), within the millisecond its event names.
    EXPECT_NEAR(rows[1]["rtMs"].get<double>(), 300.0, 1.0);
    EXPECT_NEAR(rows[1]["stimulusOnsetUptime"].get<double>(), 100.012, 1e-6);
}

} // namespace endtoend_test
