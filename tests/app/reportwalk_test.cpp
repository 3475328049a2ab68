// A whole assessment on the real session, from the last subject's result to the report: both
// exports and the report's copy land in the Documents folder, the transcript reads back as a
// strict CSV, and erasing the device's data leaves the exports alone.
#include "archivecard.h"
#include "bimanualmodel.h"
#include "fakeframes.h"
#include "pagerouter.h"
#include "privacypage.h"
#include "reportpage.h"
#include "scorecardbuilder.h"
#include "sessiontrialports.h"
#include "simulatedparticipant.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The transcript read by Python's csv module in strict mode, as spreadsheet imports read it.
std::string strictCsvCheck(const QString& path)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(PINEWICK_PYTHON3), {QStringLiteral(PINEWICK_TRANSCRIPT_CHECK), path});
    if (!check.waitForFinished(30000))
        return "no answer from the check";
    const std::string output = check.readAll().toStdString();
    return check.exitCode() == 0 ? std::string() : output;
}

} // namespace

TEST(ReportWalk, FromTheLastResultToTheReportItsExportsAndTheErasure)
{
    SessionHarness h;
    // The archive's own handler works on the shared archive; the harness's writes at once when
    // the assessment completes, there being no main loop to defer to.
    h.bus.subscribe([&](const DomainEvent& e) {
        if (const auto* done = std::get_if<event::AssessmentCompleted>(&e))
            h.reports.write(done->scorecard);
    });

    SimulatedParticipant p(h);
    p.checkIn();
    AssessmentSession& session = *p.session;
    const std::vector<PluginPtr>& plugins = session.plugins();
    ASSERT_EQ(plugins.back()->id(), "N1");
    for (size_t i = 0; i + 1 < plugins.size(); ++i) {
        const TaskPlugin& plugin = *plugins[i];
        session.jumpTo(plugin.id());
        session.startSubject();
        // One subject skipped on its brief, the rest measured with synthetic values.
        if (plugin.id() == "G1") {
            session.setPhase(AssessmentSession::Phase::brief);
            session.skip();
        } else {
            session.handleSubjectFinish(SessionHarness::usableOutcome(plugin, plugin.reference()),
                                        h.results(plugin, 4));
        }
        ASSERT_EQ(session.phase(), AssessmentSession::Phase::result) << plugin.id();
    }

    // The last subject on its own screen: the participant presses whichever pad lights, a third
    // of a second later, through both rounds and the rest between them.
    session.jumpTo("N1");
    p.begin("N1");
    for (int step = 0; step < 4000 && session.phase() == AssessmentSession::Phase::running; ++step) {
        p.run(0.05);
        if (session.phase() != AssessmentSession::Phase::running)
            break;
        auto& pads = p.screen<BimanualModel>();
        if (pads.leftLit() || pads.rightLit()) {
            p.run(0.3);
            if (session.phase() == AssessmentSession::Phase::running && (pads.leftLit() || pads.rightLit()))
                pads.press(pads.leftLit() ? 0 : 1, p.eventMs());
        }
    }
    ASSERT_EQ(session.phase(), AssessmentSession::Phase::result);
    ASSERT_TRUE(session.lastOutcome());
    EXPECT_EQ(session.lastOutcome()->subjectId, "N1");
    EXPECT_TRUE(session.lastOutcome()->validity.usable);

    // The last result advances by itself to the report.
    h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    ASSERT_EQ(session.phase(), AssessmentSession::Phase::report);
    ASSERT_TRUE(session.scorecard());
    const Scorecard card = *session.scorecard();

    // From here on the pages come from the page table, as the root view shows them.
    FakeFrames frames{h.clock};
    TrialFeedbackPort feedback;
    PageRouter pages(PagePorts{session, trialPortsOn(h, frames, feedback), h.reports});
    auto* report = qobject_cast<ReportPage*>(pages.page());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->hasScorecard());
    report->exportRawRecord();
    report->exportTranscript();
    ASSERT_TRUE(report->archive()->hasReport());
    report->archive()->copyReport();
    const std::optional<QString> archived = h.reports.latest();
    ASSERT_TRUE(archived);
    EXPECT_EQ(report->archive()->archivedText(), "本报告已存档：" + QFileInfo(*archived).fileName());

    const QDir documents(h.documents.folder());
    const QString json = documents.filePath(QString::fromStdString("测评原始记录-" + card.candidate.id + ".json"));
    const QString csv = documents.filePath(QString::fromStdString("选拔成绩单-" + card.candidate.id + ".csv"));
    const QString html = documents.filePath(QFileInfo(*archived).fileName());
    EXPECT_EQ(contentOf(json).toStdString(), session.exportJSON());
    EXPECT_EQ(contentOf(csv).toStdString(), ScorecardBuilder::csv(card, h.registry));
    EXPECT_EQ(contentOf(html), contentOf(*archived));
    EXPECT_EQ(strictCsvCheck(csv), "");
    const Json exported = Json::parse(contentOf(json).toStdString());
    EXPECT_EQ(exported["subjects"].size(), plugins.size());
    for (const Json& subject : exported["subjects"])
        EXPECT_EQ(subject["raw"].is_null(), subject["id"] == "G1") << subject["id"];
    // The run's file holds the pressed trials of the last subject and is closed.
    const std::vector<Json> rows = p.trialRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()["kind"], "runEnd");
    const auto pressed = std::count_if(rows.begin(), rows.end(), [](const Json& row) {
        return row["kind"] == "trial" && row["subjectId"] == "N1" && row["correct"] == true;
    });
    EXPECT_EQ(pressed, 20);

    // Erasing on the privacy page, after its confirmation, empties the application folder and
    // returns to check-in; the exports stay.
    report->openPrivacy();
    auto* privacy = qobject_cast<PrivacyPage*>(pages.page());
    ASSERT_NE(privacy, nullptr);
    EXPECT_NE(privacy->fileCountText(), "0");
    privacy->erase();
    EXPECT_EQ(session.phase(), AssessmentSession::Phase::privacy);
    privacy->setConfirmErase(true);
    privacy->erase();
    EXPECT_EQ(session.phase(), AssessmentSession::Phase::checkIn);
    EXPECT_EQ(h.store.fileCount(), 0);
    EXPECT_EQ(documents.entryList(QDir::Files).size(), 3);
    // The archive still remembers the erased report; the card no longer names it.
    EXPECT_TRUE(h.reports.latest());
    EXPECT_FALSE(ArchiveCard::current(h.reports).shown);
}
