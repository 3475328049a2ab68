// A whole assessment on the real session, from the last subject's result to the report: both
// exports and the report's copy land in the Documents folder, the transcript reads back as a
// strict CSV, and erasing the device's data leaves the exports alone.
#include "archivecard.h"
#include "bimanualmodel.h"
#include "fakeframes.h"
#include "pagerouter.h"
#include "privacypage.h"
#include "reportpage.h"
#include "reporttexts.h"
#include "resultpage.h"
#include "rhythmmodel.h"
#include "scorecardbuilder.h"
#include "sessiontrialports.h"
#include "simulatedparticipant.h"
#include "testfiles.h"
#include "trackingmodel.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace reportwalk_test {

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

// C2 on a window that stalls past the run's six seconds: its one tick takes the only sample.
void takeC2WithOneSample(SimulatedParticipant& p)
{
    p.begin("C2");
    p.screen<TrackingModel>().setField(600, 300);
    p.h.scheduler.advance(6.0);
    p.run(0.05);
}

// J1 with a single tap, 50 ms after the first pulse; the rest and round 2 pass untapped.
void takeJ1WithOneTap(SimulatedParticipant& p)
{
    p.begin("J1");
    const double start = p.screen<RhythmModel>().controller().roundStart();
    p.run(start + 0.65 - p.h.clock.now());
    p.screen<RhythmModel>().tap(p.eventMs());
    for (int step = 0; step < 1000 && p.session->phase() == AssessmentSession::Phase::running; ++step)
        p.run(0.02);
}

// The result page of the subject just taken shows no value and no verdict, only its detail and
// the note of a subject that does not count.
void expectResultWithoutValue(AssessmentSession& session, const std::string& subjectId, const std::string& detail)
{
    SCOPED_TRACE(subjectId);
    ASSERT_EQ(session.phase(), AssessmentSession::Phase::result);
    ASSERT_EQ(session.lastOutcome()->subjectId, subjectId);
    EXPECT_EQ(session.lastOutcome()->display, "未记全");
    ResultPage result(session);
    EXPECT_EQ(result.rawValue().toStdString(), "—");
    EXPECT_EQ(result.verdictLabel().toStdString(), "");
    EXPECT_EQ(result.detail().toStdString(), detail);
    EXPECT_EQ(result.validity().toStdString(), "本项未记全，不计入综合评定。");
}

// A candidate taps the rhythm once in the whole run, and the trajectory's window stalls so that
// it samples once, in the run and in the retest: neither measured a spread, so no page, file or
// export shows a value, a band or a judgement for them, and they pair nothing.
TEST(ReportWalk, ASpreadOfOneValueIsNotMeasuredOnAnyPageOrFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    AssessmentSession& session = *p.session;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        takeC2WithOneSample(p);
        expectResultWithoutValue(session, "C2", "共 1 帧，轨迹抖动 — px。");
        takeJ1WithOneTap(p);
        expectResultWithoutValue(session, "J1", "共 1 试次，时间偏差 SD — ms。");
        p.finishAssessment();
        if (run == 1)
            session.startRetest();
    }
    ASSERT_TRUE(session.scorecard());
    const Scorecard& card = *session.scorecard();

    // The report page: no value, no band bar, no judgement, and the two domains undecided.
    for (const ReportTexts::SubjectRow& row : ReportTexts::subjectRows(card, h.registry)) {
        if (row.subjectId != "C2" && row.subjectId != "J1")
            continue;
        SCOPED_TRACE(row.subjectId);
        EXPECT_FALSE(row.raw);
        EXPECT_EQ(row.measured, "实测 —");
        EXPECT_EQ(row.judgement, "未测");
        EXPECT_FALSE(row.barBand);
    }
    for (const DomainProfileEntry& entry : ScorecardBuilder::domainProfile(card, h.registry)) {
        SCOPED_TRACE(std::string(domainCode(entry.domain)));
        EXPECT_FALSE(entry.ratio);
        EXPECT_FALSE(entry.reached);
    }

    // The HTML report: both rows bare, the bare "未测" badge, and a summary that names neither.
    const std::string html = contentOf(h.reports.write(card).value_or(QString())).toStdString();
    EXPECT_NE(html.find("<tr class=\"g-\"><td class=\"mono\">C2</td><td>6 秒轨迹偏差</td>\n    <td class=\"mono\">MOTOR"
                        "</td><td class=\"mono\">—</td>\n    <td class=\"mono\">18 px</td><td>未测</td><td>未测</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr class=\"g-\"><td class=\"mono\">J1</td><td>节奏同步</td>\n    <td class=\"mono\">RHY"
                        "</td><td class=\"mono\">—</td>\n    <td class=\"mono\">60 ms</td><td>未测</td><td>未测</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("本次共 18 项指标，其中 0 项达到参考线、0 项低于参考线。 以上为本次实测的能力域对照。"),
              std::string::npos);
    EXPECT_EQ(html.find("达到参考线："), std::string::npos);

    // The transcript and the raw-record export.
    const std::string csv = ScorecardBuilder::csv(card, h.registry);
    EXPECT_NE(csv.find("\nC2,\"6 秒轨迹偏差\",MOTOR,—,px,18,未测,\"公开训练参考（假设值）\"\n"), std::string::npos);
    EXPECT_NE(csv.find("\nJ1,\"节奏同步\",RHY,—,ms,60,未测,\"未设定参考线\"\n"), std::string::npos);
    const Json exported = Json::parse(session.exportJSON());
    for (const Json& subject : exported["subjects"])
        EXPECT_TRUE(subject["raw"].is_null()) << subject["id"];

    // Each run's summary rows carry no metric and are not usable, so retest pairing finds no pair.
    int summaries = 0;
    for (const QString& name : QDir(h.capturesPath()).entryList({QStringLiteral("trials-*.jsonl")}, QDir::Files)) {
        for (const QByteArray& line : contentOf(QDir(h.capturesPath()).filePath(name)).split('\n')) {
            if (line.isEmpty())
                continue;
            const Json row = Json::parse(line.toStdString());
            if (row["kind"] != "subjectSummary")
                continue;
            ++summaries;
            SCOPED_TRACE(row["subjectId"].get<std::string>());
            EXPECT_FALSE(row.contains("metric"));
            EXPECT_EQ(row["validityUsable"], false);
            EXPECT_EQ(row["trialCount"], 1);
        }
    }
    EXPECT_EQ(summaries, 4);
    const RetestPairing::Snapshot pairs = RetestPairing::scan(h.capturesPath());
    EXPECT_EQ(pairs.summaryRowCount, 4);
    EXPECT_EQ(pairs.pairedSubjectCount, 0);
    EXPECT_EQ(pairs.state, RetestPairing::State::noValidPair);
}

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

} // namespace reportwalk_test
