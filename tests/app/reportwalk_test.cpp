// A whole assessment on the real session, from the last subject's result to the report: both
// exports and the report's copy land in the Documents folder, the transcript reads back as a
// strict CSV, and erasing the device's data leaves the exports alone; and the app's window over
// such an assessment, read as a screen reader reads it.
#include "a11yprefs.h"
#include "bimanualmodel.h"
#include "cards/archivecard.h"
#include "fakeframes.h"
#include "format.h"
#include "gradeline.h"
#include "report/privacypage.h"
#include "report/reportpage.h"
#include "report/reporttexts.h"
#include "rhythmmodel.h"
#include "root/pagerouter.h"
#include "root/sidebarmodel.h"
#include "scorecardbuilder.h"
#include "sessiontrialports.h"
#include "settings/settingsmodel.h"
#include "shell/sideeffects.h"
#include "simulatedparticipant.h"
#include "smalldisk.h"
#include "subject/resultpage.h"
#include "testfiles.h"
#include "trackingmodel.h"
#include "viewharness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
        EXPECT_FALSE(row.gradedRaw);
        EXPECT_EQ(row.measured, "实测 —");
        EXPECT_EQ(row.judgement, "未测");
        EXPECT_FALSE(row.barBand);
        EXPECT_EQ(row.notCounted, "本项未记全，不计入综合评定。");
    }
    for (const DomainProfileEntry& entry : ScorecardBuilder::domainProfile(card, h.registry)) {
        SCOPED_TRACE(std::string(domainCode(entry.domain)));
        EXPECT_FALSE(entry.ratio);
        EXPECT_FALSE(entry.reached);
    }

    // The HTML report: both rows bare, the bare "未测" badge, the words of their result pages under
    // the judgement, and a summary that names neither.
    const std::string html = contentOf(h.reports.write(card).value_or(QString())).toStdString();
    EXPECT_NE(html.find("<tr class=\"g-\"><td class=\"mono\">C2</td><td>6 秒轨迹偏差</td>\n    <td class=\"mono\">MOTOR"
                        "</td><td class=\"mono\">—</td>\n    <td class=\"mono\">18 px</td><td>未测</td><td>未测"
                        "<br><small>本项未记全，不计入综合评定。</small></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr class=\"g-\"><td class=\"mono\">J1</td><td>节奏同步</td>\n    <td class=\"mono\">RHY"
                        "</td><td class=\"mono\">—</td>\n    <td class=\"mono\">60 ms</td><td>未测</td><td>未测"
                        "<br><small>本项未记全，不计入综合评定。</small></td></tr>"),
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

// The row of a report list whose role keyRole holds key, by role name; empty without one.
QVariantMap listRow(const QAbstractItemModel& list, const QByteArray& keyRole, const QString& key)
{
    const QHash<int, QByteArray> roles = list.roleNames();
    for (int i = 0; i < list.rowCount(); ++i) {
        QVariantMap row;
        for (auto role = roles.begin(); role != roles.end(); ++role)
            row.insert(QString::fromUtf8(role.value()), list.data(list.index(i, 0), role.key()));
        if (row.value(QString::fromUtf8(keyRole)).toString() == key)
            return row;
    }
    return {};
}

// The archive's own handler works on the shared archive; the harness's writes at once when the
// assessment completes, there being no main loop to defer to.
void writeReportOnCompletion(SessionHarness& h)
{
    h.bus.subscribe([&h](const DomainEvent& e) {
        if (const auto* done = std::get_if<event::AssessmentCompleted>(&e))
            h.reports.write(done->scorecard);
    });
}

// A candidate takes the whole assessment and misses three of M1's twenty cues, answering the rest
// well inside its line: M1's value stands on its result page, the report page, the HTML report,
// the transcript, the raw-record export and the scorecard file, but nowhere is it judged, banded
// or listed in the overall evaluation.
TEST(ReportWalk, AnM1WithTooFewAnswersKeepsItsValueButIsJudgedNowhere)
{
    SessionHarness h;
    writeReportOnCompletion(h);
    SimulatedParticipant p(h);
    p.checkIn();
    AssessmentSession& session = *p.session;
    FakeFrames frames{h.clock};
    TrialFeedbackPort feedback;
    const PagePorts ports{session, trialPortsOn(h, frames, feedback), h.reports};

    // Every other subject measured on its line, which reaches it.
    std::vector<std::string> reached;
    for (const PluginPtr& plugin : session.plugins()) {
        if (plugin->id() == "M1" || plugin->id() == "N1")
            continue;
        session.jumpTo(plugin->id());
        session.startSubject();
        session.handleSubjectFinish(SessionHarness::usableOutcome(*plugin, plugin->reference()),
                                    h.results(*plugin, 4));
        reached.push_back(plugin->id());
    }
    reached.push_back("N1");

    // 17 of 20 cues, too few to count.
    p.takeM1LettingPass({4, 9, 14});
    ASSERT_EQ(session.phase(), AssessmentSession::Phase::result);
    const SubjectOutcome m1 = *session.lastOutcome();
    ASSERT_EQ(m1.subjectId, "M1");
    EXPECT_EQ(m1.validity, (ValidityVerdict{.usable = false, .reasons = {}, .validRounds = 17, .totalRounds = 20}));
    ASSERT_TRUE(m1.raw);
    // Had it counted: under the 420 ms line and in the band 优秀.
    EXPECT_LT(*m1.raw, 420);
    EXPECT_EQ(GradeLineCatalog::line("M1")->band(m1.raw), GradeBand::strongTalent);
    const std::string value = formatReal("%.1f", *m1.raw);

    // M1's result page, from the page table as the root view shows it.
    {
        PageRouter pages(ports);
        auto* result = qobject_cast<ResultPage*>(pages.page());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->rawValue().toStdString(), value + " ms");
        EXPECT_EQ(result->referenceLine(), "对照参考线（假设值）：≤ 420 ms");
        EXPECT_EQ(result->verdictLabel(), "");
        EXPECT_EQ(result->validity(), "本项未记全，不计入综合评定。");
        EXPECT_TRUE(result->zeroPanelShown());
        result->advance();
        ASSERT_EQ(session.phase(), AssessmentSession::Phase::brief);
    }

    // N1, the last subject, on its line: its result page judges it as before.
    const PluginPtr n1 = session.plugins().back();
    ASSERT_EQ(n1->id(), "N1");
    session.startSubject();
    session.handleSubjectFinish(SessionHarness::usableOutcome(*n1, n1->reference()), h.results(*n1, 4));
    EXPECT_EQ(ResultPage(session).verdictLabel(), "达到参考线");
    h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    ASSERT_EQ(session.phase(), AssessmentSession::Phase::report);
    ASSERT_TRUE(session.scorecard());
    const Scorecard card = *session.scorecard();

    PageRouter pages(ports);
    auto* report = qobject_cast<ReportPage*>(pages.page());
    ASSERT_NE(report, nullptr);
    const std::string summary = "本次共 18 项指标，其中 17 项达到参考线、0 项低于参考线。 达到参考线：" +
                                joined(reached, "、") + "。 以上为本次实测的能力域对照。";

    // The report page: the value and the note with the words of the result page under it, but no
    // judgement, no bar, no band on the chip, an undecided AUD and a summary without M1.
    const QVariantMap row = listRow(*report->subjectRows(), "subjectId", QStringLiteral("M1"));
    EXPECT_EQ(row.value("measured").toString().toStdString(), "实测 " + value + " ms");
    EXPECT_EQ(row.value("reference").toString(), "参考线 420 ms");
    EXPECT_EQ(row.value("note").toString(), "AUD · " + QString::fromStdString(m1.note));
    EXPECT_EQ(row.value("notCounted").toString(), "本项未记全，不计入综合评定。");
    EXPECT_EQ(row.value("judgement").toString(), "未测");
    EXPECT_EQ(row.value("judgementColor").toString(), "ink3");
    EXPECT_EQ(row.value("hasBar").toBool(), false);
    EXPECT_FALSE(row.value("raw").isValid()) << "the grade chip places nothing";
    const QVariantMap aud = listRow(*report->domainRows(), "code", QStringLiteral("AUD"));
    EXPECT_EQ(aud.value("ratioText").toString(), "未测");
    EXPECT_EQ(aud.value("fillColor").toString(), "ink3");
    EXPECT_EQ(report->summary().toStdString(), summary);

    // The HTML report as archived, then copied to the Documents folder.
    ASSERT_TRUE(report->archive()->hasReport());
    report->archive()->copyReport();
    const std::optional<QString> archived = h.reports.latest();
    ASSERT_TRUE(archived);
    const std::string html = contentOf(*archived).toStdString();
    EXPECT_NE(html.find("<tr class=\"g-\"><td class=\"mono\">M1</td><td>左右声道二择一</td>\n    <td class=\"mono\">AUD"
                        "</td><td class=\"mono\">" + value + " ms</td>\n    <td class=\"mono\">420 ms</td><td>未测</td>"
                        "<td>未测<br><small>本项未记全，不计入综合评定。</small></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<th>有效记录</th><td>17 项</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>多通道 / 听觉</td><td class=\"mono\">AUD</td>\n    <td class=\"mono\">未测</td>"
                        "<td>未测</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find(summary), std::string::npos);
    const QDir documents(h.documents.folder());
    EXPECT_EQ(contentOf(documents.filePath(QFileInfo(*archived).fileName())).toStdString(), html);

    // The transcript and the raw-record export, through the page's buttons.
    report->exportTranscript();
    report->exportRawRecord();
    const QString csv = documents.filePath(QString::fromStdString("选拔成绩单-" + card.candidate.id + ".csv"));
    EXPECT_NE(contentOf(csv).toStdString().find("\nM1,\"左右声道二择一\",AUD," + value + ",ms,420,未测,\"未设定参考线\"\n"),
              std::string::npos);
    EXPECT_EQ(strictCsvCheck(csv), "");
    const Json exported = Json::parse(
        contentOf(documents.filePath(QString::fromStdString("测评原始记录-" + card.candidate.id + ".json"))).toStdString());
    for (const Json& subject : exported["subjects"]) {
        if (subject["id"] == "M1") {
            EXPECT_EQ(subject["raw"], *m1.raw);
        }
    }

    // The scorecard file keeps M1's value with its validity.
    const Json stored = Json::parse(contentOf(h.appPath(QStringLiteral("scorecard.json"))).toStdString());
    int m1Rows = 0;
    for (const Json& storedRow : stored["rows"])
        if (storedRow["subjectId"] == "M1") {
            ++m1Rows;
            EXPECT_EQ(storedRow["raw"], *m1.raw);
            EXPECT_EQ(storedRow["validity"]["usable"], false);
            EXPECT_EQ(storedRow["validity"]["validRounds"], 17);
        }
    EXPECT_EQ(m1Rows, 1);
}

TEST(ReportWalk, FromTheLastResultToTheReportItsExportsAndTheErasure)
{
    SessionHarness h;
    writeReportOnCompletion(h);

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

// The app's window over the session, as its entry makes it: the root view with the page table,
// the event-bus subscribers it installs, the settings sheet and the sidebar, 1280 × 800.
struct AppWindow {
    AppWindow(SessionHarness& h, AssessmentSession& session)
        : frames(h.clock),
          pages(PagePorts{session, trialPortsOn(h, frames, h.trialFeedback), h.reports}),
          sideEffects({h.erasure, h.reports, h.capture, h.pairing, h.feedback}),
          sidebar(session)
    {
        loaded = view.load(QStringLiteral("Pinewick/App/NativeRootView.qml"),
                           {{QStringLiteral("session"), QVariant::fromValue(&session)},
                            {QStringLiteral("pages"), QVariant::fromValue(&pages)},
                            {QStringLiteral("sideEffects"), QVariant::fromValue(&sideEffects)},
                            {QStringLiteral("settings"), QVariant::fromValue(&settings)},
                            {QStringLiteral("sidebar"), QVariant::fromValue(&sidebar)}},
                           QSize(1280, 800));
    }

    // A press as a screen reader makes it, then the work it queued.
    void press(const char* name)
    {
        QQuickItem* target = view.item(QString::fromUtf8(name));
        ASSERT_NE(target, nullptr) << name;
        ASSERT_TRUE(accessibility::press(target)) << name;
        view.settle();
    }
    // The accessible name of the named item.
    QString nameOf(const QString& objectName)
    {
        QQuickItem* item = view.item(objectName);
        for (const accessibility::Node& node : accessibility::nodes(view.window()))
            if (item && node.object == item)
                return node.name;
        return {};
    }

    FakeFrames frames;
    PageRouter pages;
    SideEffects sideEffects;
    A11yPrefs prefs;
    SettingsSheetModel settings{prefs, [](const QUrl&) { return false; }};
    DomainSidebarModel sidebar;
    ViewHarness view;
    bool loaded = false;
};

// A candidate skips every subject but M1 and lets seven of its twenty cues pass. A screen reader
// reads the window as it shows: on M1's result, on the skipped N1's result with its dash, and on
// the report, where every domain is "未测" and M1's row says, in its result page's words, that it
// was not recorded in full and is not counted; so does the archived HTML report.
TEST(ReportWalk, AnAssessmentOfOneUnusableM1IsReadAsItIsShown)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    AssessmentSession& session = *p.session;
    for (const PluginPtr& plugin : session.plugins()) {
        if (plugin->id() == "M1")
            break;
        session.jumpTo(plugin->id());
        session.skip();
        ASSERT_EQ(session.phase(), AssessmentSession::Phase::result) << plugin->id();
    }
    p.takeM1LettingPass({1, 4, 7, 10, 13, 16, 19});
    ASSERT_EQ(session.lastOutcome()->validity.validRounds, 13);
    ASSERT_FALSE(session.lastOutcome()->validity.usable);
    ASSERT_TRUE(session.lastOutcome()->raw);
    const double m1Raw = *session.lastOutcome()->raw;

    AppWindow window(h, session);
    ASSERT_TRUE(window.loaded);
    EXPECT_EQ(window.view.text("validity"), "本项未记全，不计入综合评定。");
    EXPECT_EQ(window.view.accessibilityProblems(), std::vector<std::string>{});

    window.press("advanceButton");
    ASSERT_EQ(session.currentPlugin()->id(), "N1");
    session.skip();
    window.view.settle();
    EXPECT_EQ(window.view.text("rawValue"), "—");
    EXPECT_EQ(window.view.accessibilityProblems(), std::vector<std::string>{});

    window.press("advanceButton");
    ASSERT_EQ(session.phase(), AssessmentSession::Phase::report);
    EXPECT_EQ(window.view.text("headerTitle"), "成绩单");
    EXPECT_EQ(window.view.accessibilityProblems(), std::vector<std::string>{});
    for (Domain domain : kAllDomains) {
        const QString code = QString::fromUtf8(domainCode(domain).data());
        EXPECT_EQ(window.nameOf("domain" + code).toStdString(), std::string(domainTitle(domain)) + " 相对参考线 未测");
    }
    QQuickItem* m1 = window.view.item(QStringLiteral("subjectM1"));
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(findItem(m1, QStringLiteral("note"))->property("text").toString(), "AUD · 刺激音为本机模型产物。");
    QQuickItem* notCounted = findItem(m1, QStringLiteral("notCounted"));
    EXPECT_TRUE(accessibility::shown(notCounted));
    EXPECT_EQ(notCounted->property("text").toString(), "本项未记全，不计入综合评定。");
    // A skipped row's own note says it already.
    QQuickItem* a1 = window.view.item(QStringLiteral("subjectA1"));
    EXPECT_EQ(findItem(a1, QStringLiteral("note"))->property("text").toString(), "VIS · 未测 / 未记全，不计入综合评定");
    EXPECT_FALSE(accessibility::shown(findItem(a1, QStringLiteral("notCounted"))));

    const std::optional<QString> archived = h.reports.latest();
    ASSERT_TRUE(archived);
    EXPECT_TRUE(accessibility::shown(window.view.item(QStringLiteral("archived"))));
    const std::string html = contentOf(*archived).toStdString();
    const std::string m1Row = "<td class=\"mono\">M1</td><td>左右声道二择一</td>\n    <td class=\"mono\">AUD</td>"
                              "<td class=\"mono\">" + formatReal("%.1f", m1Raw) + " ms</td>";
    EXPECT_NE(html.find(m1Row), std::string::npos);
    EXPECT_NE(html.find("<td>未测</td><td>未测<br><small>本项未记全，不计入综合评定。</small></td></tr>",
                        html.find(m1Row)),
              std::string::npos);
    EXPECT_EQ(window.view.warnings(), std::vector<std::string>{});
}

// Every subject finished at once with a usable outcome and four rows, up to the report; before the
// last one finishes, what is asked.
void finishEverySubject(SessionHarness& h, AssessmentSession& session, const std::function<void()>& beforeTheLast = {})
{
    ClockBound bound = h.untilTheReport();
    while (session.phase() != AssessmentSession::Phase::report && bound.within()) {
        const TaskPlugin& plugin = *session.currentPlugin();
        session.startSubject();
        if (beforeTheLast && &plugin == session.plugins().back().get())
            beforeTheLast();
        session.handleSubjectFinish(SessionHarness::usableOutcome(plugin, plugin.reference()), h.results(plugin, 4));
        h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    }
}

// The app folder's "reports" is a file of the user's, so the completed assessment's report cannot
// be stored: the card says so and what can still be done, offers no copy, and both exports land,
// saying nothing.
TEST(ReportWalk, AReportThatCannotBeStoredIsSaidSoAndTheExportsStillLand)
{
    SessionHarness h;
    QDir().mkpath(h.store.baseFolder());
    put(h.reports.reportsFolder(), "mine");
    h.reports.subscribe();
    auto session = h.makeSession();
    session->beginConsent();
    session->setConsent(true);
    session->startBrief();
    finishEverySubject(h, *session);
    QCoreApplication::processEvents();
    ASSERT_FALSE(h.reports.latest());

    AppWindow window(h, *session);
    ASSERT_TRUE(window.loaded);
    window.view.settle();
    EXPECT_TRUE(accessibility::shown(window.view.item(QStringLiteral("archiveEmpty"))));
    EXPECT_EQ(window.view.text("archiveEmpty").toStdString(),
              "本次报告未能存档：本机存储写入失败。请用下方「导出原始记录 JSON」「导出成绩单 CSV」保存到文档文件夹；"
              "保存不成时按钮旁会说明，腾出存储空间后可再导出。导出成功前请不要关闭测评。");
    EXPECT_FALSE(accessibility::shown(window.view.item(QStringLiteral("archived"))));
    EXPECT_FALSE(accessibility::shown(window.view.item(QStringLiteral("copyReport"))));
    EXPECT_EQ(window.view.accessibilityProblems(), std::vector<std::string>{});

    window.press("exportJSON");
    window.press("exportCSV");
    const std::string id = session->scorecard()->candidate.id;
    const QDir documents(h.documents.folder());
    EXPECT_EQ(contentOf(documents.filePath(QString::fromStdString("测评原始记录-" + id + ".json"))).toStdString(),
              session->exportJSON());
    EXPECT_EQ(contentOf(documents.filePath(QString::fromStdString("选拔成绩单-" + id + ".csv"))).toStdString(),
              ScorecardBuilder::csv(*session->scorecard(), h.registry));
    EXPECT_FALSE(accessibility::shown(window.view.item(QStringLiteral("exportJSONFailed"))));
    EXPECT_FALSE(accessibility::shown(window.view.item(QStringLiteral("exportCSVFailed"))));
    EXPECT_EQ(contentOf(h.reports.reportsFolder()), "mine");
    EXPECT_EQ(window.view.warnings(), std::vector<std::string>{});
}

// The app folder and the Documents folder are on one disk, as on most devices, and it fills up
// during the last subject: the report cannot be archived, and the card promises no more than that
// the exports can be tried. Each export pressed says beside its button that its file was not
// saved; once there is room again, one that lands leaves no note, while the other's stays until it
// lands too. Later a retest's report is archived, and its copy on the full disk says so the same way.
TEST(ReportWalk, ExportsOnAFullDiskSaySoBesideTheirButtonsUntilTheyLand)
{
    SessionHarness h;
    SmallDisk disk(h.root.path(), 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    h.reports.subscribe();
    auto session = h.makeSession();
    session->beginConsent();
    session->setConsent(true);
    session->startBrief();
    finishEverySubject(h, *session, [&] { disk.fill(); });
    QCoreApplication::processEvents();
    ASSERT_EQ(session->phase(), AssessmentSession::Phase::report);
    ASSERT_FALSE(h.reports.latest());

    auto window = std::make_unique<AppWindow>(h, *session);
    ASSERT_TRUE(window->loaded);
    window->view.settle();
    const auto shown = [&](const char* name) { return accessibility::shown(window->view.item(QString::fromUtf8(name))); };
    EXPECT_TRUE(shown("archiveEmpty"));
    EXPECT_EQ(window->view.text("archiveEmpty").toStdString(), ArchiveCard::kNotStored);
    EXPECT_TRUE(shown("archiveRowsNotStored"));
    EXPECT_EQ(window->view.text("archiveRowsNotStored").toStdString(), ArchiveCard::kRowsNotStored);
    EXPECT_FALSE(shown("archiveCountsNotStored")) << "the rows were not all stored";
    EXPECT_FALSE(shown("exportJSONFailed"));
    EXPECT_FALSE(shown("exportCSVFailed"));

    window->press("exportJSON");
    EXPECT_TRUE(shown("exportJSONFailed"));
    EXPECT_EQ(window->view.text("exportJSONFailed").toStdString(), ArchiveCard::kExportFailed);
    EXPECT_FALSE(shown("exportCSVFailed"));
    window->press("exportCSV");
    EXPECT_TRUE(shown("exportJSONFailed"));
    EXPECT_TRUE(shown("exportCSVFailed"));
    EXPECT_EQ(window->view.text("exportCSVFailed").toStdString(), ArchiveCard::kExportFailed);
    window->press("exportJSON");
    EXPECT_TRUE(shown("exportJSONFailed")) << "a second press that fails too";
    const QDir documents(h.documents.folder());
    EXPECT_EQ(documents.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(window->view.accessibilityProblems(), std::vector<std::string>{});

    disk.release();
    const std::string id = session->scorecard()->candidate.id;
    window->press("exportJSON");
    EXPECT_FALSE(shown("exportJSONFailed"));
    EXPECT_TRUE(shown("exportCSVFailed"));
    EXPECT_EQ(contentOf(documents.filePath(QString::fromStdString("测评原始记录-" + id + ".json"))).toStdString(),
              session->exportJSON());
    window->press("exportCSV");
    EXPECT_FALSE(shown("exportCSVFailed"));
    EXPECT_EQ(contentOf(documents.filePath(QString::fromStdString("选拔成绩单-" + id + ".csv"))).toStdString(),
              ScorecardBuilder::csv(*session->scorecard(), h.registry));
    EXPECT_EQ(window->view.text("archiveEmpty").toStdString(), ArchiveCard::kNotStored) << "the card stays as it was";

    // The retest's subjects are taken without the window, which would run each screen.
    window.reset();
    session->startRetest();
    finishEverySubject(h, *session);
    QCoreApplication::processEvents();
    ASSERT_TRUE(h.reports.latest());
    window = std::make_unique<AppWindow>(h, *session);
    ASSERT_TRUE(window->loaded);
    window->view.settle();
    ASSERT_TRUE(shown("copyReport"));
    EXPECT_FALSE(shown("copyReportFailed"));
    disk.fill();
    window->press("copyReport");
    EXPECT_TRUE(shown("copyReportFailed"));
    EXPECT_EQ(window->view.text("copyReportFailed").toStdString(), ArchiveCard::kExportFailed);
    EXPECT_FALSE(QFileInfo::exists(documents.filePath(QFileInfo(*h.reports.latest()).fileName())));
    disk.release();
    window->press("copyReport");
    EXPECT_FALSE(shown("copyReportFailed"));
    EXPECT_EQ(contentOf(documents.filePath(QFileInfo(*h.reports.latest()).fileName())), contentOf(*h.reports.latest()));
    EXPECT_EQ(window->view.accessibilityProblems(), std::vector<std::string>{});
    EXPECT_EQ(window->view.warnings(), std::vector<std::string>{});
}

} // namespace reportwalk_test
