// The models of the report's lists, the archive card, the sidebar, the settings and legal sheets
// and the hero panel, driven headless over a real session.
#include "a11yprefs.h"
#include "cards/archivecardmodel.h"
#include "checkin/heropanelmodel.h"
#include "layoutstaging.h"
#include "report/reportlists.h"
#include "reportarchive.h"
#include "root/sidebarmodel.h"
#include "sessionharness.h"
#include "settings/operatorcontact.h"
#include "settings/settingsmodel.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace flowmodels_test {

using Phase = AssessmentSession::Phase;

// The role is found by searching roleNames() for its name. QHash::key() returns 0 for a name it
// does not hold, and 0 is Qt::DisplayRole, so a misspelt role does not fail here: it reads the
// display role instead.
QVariant at(const QAbstractItemModel& model, int row, const char* role)
{
    return model.data(model.index(row, 0), model.roleNames().key(role));
}

TEST(ReportLists, FollowTheScorecardUnderTheModelTester)
{
    // The models and their testers are built before the scorecard exists, so the filling by
    // finish() and the emptying by startRetest() both happen under observation. Fatal mode aborts
    // the run at the first breach of the model contract. The harness is declared first because the
    // session works on its ports, and the lists hold on to the session.
    SessionHarness h;
    auto session = h.makeSession(Phase::report);
    ReportSubjectListModel subjects(*session);
    ReportDomainListModel domains(*session);
    ReportFootnoteListModel footnotes(*session);
    GradeLegendListModel legend;
    QAbstractItemModelTester t1(&subjects, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t2(&domains, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t3(&footnotes, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t4(&legend, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // No scorecard yet: no rows; the footnotes and the legend do not depend on it.
    EXPECT_EQ(subjects.rowCount(), 0);
    EXPECT_EQ(domains.rowCount(), 0);
    EXPECT_EQ(footnotes.rowCount(), 18);
    EXPECT_EQ(legend.rowCount(), 5);

    session->finish();
    // finish() is called with no subject run, and the scorecard still lists all 18. This is an
    // ASSERT because the reads of row 0 below need rows to exist.
    ASSERT_EQ(subjects.rowCount(), 18);
    // The report lists 14 domains while the sidebar test below counts 12 group headers. The two
    // counts are separate and need not change together.
    EXPECT_EQ(domains.rowCount(), 14);
    EXPECT_EQ(at(subjects, 0, "subjectId"), "A1");
    EXPECT_EQ(at(subjects, 0, "measured"), "实测 —");
    EXPECT_EQ(at(subjects, 0, "judgement"), "未测");
    EXPECT_FALSE(at(subjects, 0, "hasBar").toBool());
    // An unmeasured subject gives an invalid QVariant rather than 0, so a missing result cannot be
    // taken for a measured zero. hasBar is false for the same row, and the text shows a dash.
    EXPECT_FALSE(at(subjects, 0, "raw").isValid());
    EXPECT_EQ(at(domains, 0, "code"), "VIS");
    EXPECT_EQ(at(domains, 0, "ratioText"), "未测");
    EXPECT_EQ(at(legend, 0, "labelColor"), "");
    EXPECT_EQ(at(legend, 4, "badge"), "badge-grade-s");

    // A retest clears the scorecard, and the lists empty with it.
    session->startRetest();
    EXPECT_EQ(subjects.rowCount(), 0);
    EXPECT_EQ(domains.rowCount(), 0);
}

TEST(ReportLists, TheStagedReportFillsEveryBand)
{
    SessionHarness h;
    // The staged session already carries its scorecard, so no finish() is needed before the list
    // has rows.
    auto session = LayoutStaging::makeSession(Phase::report, std::nullopt, h.ports());
    ReportSubjectListModel subjects(*session);
    QStringList colours;
    // The row number streamed into the expectation names the row that has no bar. The loop has no
    // count check of its own: with an empty list it would pass silently, and the colour count
    // after it would then fail with 0 instead of 5.
    for (int i = 0; i < subjects.rowCount(); ++i) {
        EXPECT_TRUE(at(subjects, i, "hasBar").toBool()) << i;
        colours << at(subjects, i, "barColor").toString();
    }
    // Rows in the same band repeat a colour, so duplicates are dropped first. What remains is the
    // number of distinct bands reached, which equals the five rows of the grade legend.
    colours.removeDuplicates();
    EXPECT_EQ(colours.size(), 5);
}

TEST(ArchiveCardModel, FollowsTheArchiveAndCopiesWhatItHoldsAtTheTap)
{
    SessionHarness h;
    const QString reports = h.appPath(QStringLiteral("reports"));
    // The last argument runs the archive's work at once on the calling thread. That is why the
    // result of write() can be checked on the next lines without waiting; a real background runner
    // here would make these checks race.
    ReportArchive archive(reports, h.registry, {}, h.bus, [](std::function<void()> work) { work(); });
    ArchiveCardModel card(archive, h.documents);
    // Connected before the write, so the single change signal it causes is counted from zero.
    QSignalSpy changed(&card, &ArchiveCardModel::changed);
    EXPECT_FALSE(card.hasReport());
    EXPECT_EQ(card.emptyText(), "尚未生成存档报告。完成全部科目后，系统自动出具并存档。");
    EXPECT_EQ(card.kicker(), "报告存档");
    EXPECT_EQ(card.copyTitle(), "导出报告副本");

    // A scorecard with no rows is enough to be archived. The time is fixed, so the file name,
    // which is built from the candidate id and the generation time, does not depend on when the
    // test runs.
    const Scorecard scorecard{.candidate = SessionHarness::kCandidate, .rows = {}, .lines = {},
                              .generatedAt = Date{788000000.0}};
    const std::optional<QString> written = archive.write(scorecard);
    // Must hold before going on, since the path is dereferenced for the name and the content
    // below.
    ASSERT_TRUE(written);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(card.hasReport());
    const QString name = QFileInfo(*written).fileName();
    EXPECT_EQ(card.archivedText(), "本报告已存档：" + name);
    EXPECT_EQ(card.historyText(), "档案按候选编号与生成时间命名，复测不会覆盖既有报告。");

    card.copyReport();
    // The copy keeps the archive's file name, and the comparison is of whole contents, so a
    // truncated or empty copy would fail.
    EXPECT_EQ(contentOf(QDir(h.documents.folder()).filePath(name)), contentOf(*written));

    // The folder is erased behind the card's back: the tap copies nothing and the card says so.
    QDir(reports).removeRecursively();
    card.copyReport();
    EXPECT_FALSE(card.hasReport());
    // The one file is the copy from the first tap: the failed second tap neither adds a file nor
    // removes the earlier export.
    EXPECT_EQ(QDir(h.documents.folder()).entryList(QDir::Files).size(), 1);
}

TEST(DomainSidebarModel, EntriesFollowTheSessionUnderTheModelTester)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::checkIn);
    DomainSidebarModel sidebar(*session);
    SidebarListModel& entries = *sidebar.entries();
    QAbstractItemModelTester tester(&entries, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Twelve domain headers and eighteen subjects.
    ASSERT_EQ(entries.rowCount(), 30);
    EXPECT_TRUE(at(entries, 0, "isGroup").toBool());
    // fromUtf8() on a bare data() pointer reads up to a terminating zero, so the domain titles
    // have to be zero-terminated, as string literals are.
    EXPECT_EQ(at(entries, 0, "domainTitle"), QString::fromUtf8(domainTitle(Domain::VIS).data()));
    EXPECT_EQ(at(entries, 1, "subjectId"), "A1");
    EXPECT_EQ(at(entries, 1, "status"), "待测");
    EXPECT_EQ(sidebar.headerCount(), "0/18");
    EXPECT_EQ(sidebar.title(), "科目清单");
    EXPECT_EQ(sidebar.hint(), "点选任一科目");
    // At check-in nothing is current, but the first subject's row is kept in the middle.
    EXPECT_FALSE(at(entries, 1, "current").toBool());
    // Row 0 is the group header, so the first subject A1 sits at row 1. The centred row is an
    // index into the mixed list of headers and subjects, not a subject number.
    EXPECT_EQ(sidebar.centredRow(), 1);

    // A tap at check-in moves to consent and selects the subject.
    QSignalSpy data(&entries, &QAbstractItemModel::dataChanged);
    // Both spies start after the initial state was read, so they count the tap alone. The row
    // updates may arrive in one signal or several, hence the lower bound, but the centred row must
    // be announced exactly once although the phase and the subject both change.
    QSignalSpy centred(&sidebar, &DomainSidebarModel::centredRowChanged);
    sidebar.select(QStringLiteral("B1"));
    EXPECT_EQ(session->phase(), Phase::consent);
    EXPECT_EQ(session->currentPlugin()->id(), "B1");
    EXPECT_GE(data.count(), 1);
    EXPECT_EQ(centred.count(), 1);
    EXPECT_EQ(sidebar.centredRow(), entries.rowOf(QStringLiteral("B1")));

    // In the brief the selected subject's row is current.
    session->startBrief();
    // rowOf() counts the headers above the subject too, so the row is looked up by id and not
    // worked out from the subject's position.
    const int b1 = entries.rowOf(QStringLiteral("B1"));
    EXPECT_TRUE(at(entries, b1, "current").toBool());
    EXPECT_EQ(at(entries, b1, "status"), "进行中");
    EXPECT_EQ(at(entries, b1, "backgroundColor"), "brandSoft");
    EXPECT_EQ(at(entries, b1, "accessibleName").toString().toStdString(),
              "选择科目 B1 " + session->currentPlugin()->name());

    // A finished subject shows its value and counts.
    session->startSubject();
    // The display text is set by hand so that the sidebar's value column can be compared exactly.
    // The session has to be running, hence startSubject() first, before a finish is handed to it.
    SubjectOutcome outcome = SessionHarness::usableOutcome(*session->currentPlugin(), 420);
    outcome.display = "420.0 ms";
    session->handleSubjectFinish(outcome, {});
    EXPECT_EQ(sidebar.headerCount(), "1/18");
    EXPECT_EQ(at(entries, b1, "status"), "已完成");
    EXPECT_EQ(at(entries, b1, "value"), "420.0 ms");
    // The highlight ends with the finish itself. The scheduler has not been advanced, so the
    // session has not yet moved on to the next subject.
    EXPECT_FALSE(at(entries, b1, "current").toBool());
}

TEST(DomainSidebarModel, NoJumpWhileASubjectIsRunning)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::brief);
    DomainSidebarModel sidebar(*session);
    session->startSubject();
    ASSERT_EQ(session->phase(), Phase::running);
    // The tap is dropped as a whole: neither the phase nor the current subject changes, so a
    // running measurement keeps its subject.
    sidebar.select(QStringLiteral("C1"));
    EXPECT_EQ(session->phase(), Phase::running);
    EXPECT_EQ(session->currentPlugin()->id(), "A1");
    // An id no subject has changes nothing either.
    session->setPhase(Phase::report);
    sidebar.select(QStringLiteral("Z9"));
    EXPECT_EQ(session->currentPlugin()->id(), "A1");
    // Elsewhere a tap only selects.
    sidebar.select(QStringLiteral("C1"));
    // The phase stays at report, unlike the tap at check-in, which also moved the session to
    // consent.
    EXPECT_EQ(session->phase(), Phase::report);
    EXPECT_EQ(session->currentPlugin()->id(), "C1");
}

// Holds what the settings tests share: the display preferences and an opener that records each
// address instead of starting a browser, and reports success. The opener captures the fixture, so
// it must not be used beyond the test. GoogleTest builds a new fixture for each test, so the
// recorded list starts empty.
class SettingsSheetTest : public ::testing::Test {
protected:
    A11yPrefs prefs;
    std::vector<QUrl> opened;
    OutsideLinks::Opener opener = [this](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
};

TEST_F(SettingsSheetTest, SwitchesChangeTheOneSetOfDisplayPreferences)
{
    SettingsSheetModel settings(prefs, opener);
    EXPECT_FALSE(settings.largeText());
    // Motion is the inverse of the stored reduceMotion: the default false shows as true, and
    // setMotion(false) below stores true.
    EXPECT_TRUE(settings.motion());
    EXPECT_FALSE(settings.lightAppearance());

    QSignalSpy light(&settings, &SettingsSheetModel::lightAppearanceChanged);
    settings.setLightAppearance(true);
    EXPECT_TRUE(prefs.lightAppearance());
    EXPECT_EQ(light.count(), 1);
    settings.setMotion(false);
    EXPECT_TRUE(prefs.reduceMotion());
    settings.setLargeText(true);
    EXPECT_TRUE(prefs.largeText());

    // The launch preset "reduce" shows as motion off; a change elsewhere shows in the sheet.
    prefs.setReduceMotion(false);
    // Reduced motion was left on by the switch above, so it is first turned off and the spy
    // attached after that. The next call is then a real change and must signal once.
    QSignalSpy motion(&settings, &SettingsSheetModel::motionChanged);
    prefs.setReduceMotion(true);
    EXPECT_FALSE(settings.motion());
    EXPECT_EQ(motion.count(), 1);
}

TEST_F(SettingsSheetTest, LegalSheetsOpenAndCloseAndTheContactPageOpensOutside)
{
    SettingsSheetModel settings(prefs, opener);
    EXPECT_EQ(settings.legal(), "");
    settings.showLegal(QStringLiteral("privacy"));
    EXPECT_EQ(settings.legal(), "privacy");
    // The same sheet object serves both documents, so this reference stays good after closing and
    // reopening, and its title and paragraphs change in place.
    LegalSheetModel& sheet = *settings.legalSheet();
    EXPECT_EQ(sheet.title(), "隐私政策");
    EXPECT_EQ(sheet.paragraphs().size(), 7);
    EXPECT_FALSE(sheet.hasLicenceLink());
    // With no licence link the call returns false without reaching the opener. The full list
    // compared at the end would show an extra address otherwise.
    EXPECT_FALSE(sheet.openLicence());

    settings.closeLegal();
    EXPECT_EQ(settings.legal(), "");
    settings.showLegal(QStringLiteral("terms"));
    EXPECT_EQ(sheet.title(), "使用条款");
    EXPECT_EQ(sheet.company(), "澄岚科技有限公司");
    EXPECT_EQ(sheet.paragraphs().size(), 3);
    ASSERT_TRUE(sheet.hasLicenceLink());
    EXPECT_EQ(sheet.licenceLinkTitle(), "Apple 标准最终用户许可协议");
    EXPECT_TRUE(sheet.openLicence());

    EXPECT_TRUE(settings.openContact());
    // Compares the whole list in order: the licence page from the terms sheet, then the contact
    // page, and nothing from the earlier attempt on the privacy sheet.
    EXPECT_EQ(opened, (std::vector<QUrl>{OutsideLinks::webAddress(OperatorContact::kLicencePageUrl),
                                         OutsideLinks::webAddress(OperatorContact::kContactPageUrl)}));
    // The terms sheet is still open at this point, so reset() has something to close.
    settings.reset();
    EXPECT_EQ(settings.legal(), "");

    EXPECT_EQ(settings.texts().value("motion"), "动效");
    EXPECT_EQ(settings.texts().value("note"),
              "显示偏好只在本次打开期间有效，退出后恢复默认。测量过程中界面自动锁定，不显示本面板。");
    EXPECT_EQ(settings.serviceLine(),
              QString::fromUtf8("客服电话 ") + OperatorContact::kServicePhone + QString::fromUtf8("。运营者：澄岚科技有限公司。"));
}

TEST_F(SettingsSheetTest, NoBrowserAndNoLicenceAddressBreakNothing)
{
    // This opener always fails, and openContact() hands that failure back to its caller.
    SettingsSheetModel settings(prefs, [](const QUrl&) { return false; });
    EXPECT_FALSE(settings.openContact());
    // Uses the recording opener on purpose: the empty list at the end shows that the unusable
    // address was refused before the opener was called. The terms keep their three paragraphs
    // without the link.
    LegalSheetModel broken(opener, QUrl(QStringLiteral("not a web address")));
    broken.setDoc(LegalDoc::terms);
    EXPECT_FALSE(broken.hasLicenceLink());
    EXPECT_FALSE(broken.openLicence());
    EXPECT_EQ(broken.paragraphs().size(), 3);
    EXPECT_TRUE(opened.empty());
}

TEST(HeroPanelModel, StartsTheAssessmentLikeTheCheckInPage)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::checkIn);
    // Leaves a page state other than normal, so that the return to normal on starting can be seen.
    session->setPageState(ds::PageState::feedback);
    HeroPanelModel hero(*session);
    EXPECT_EQ(hero.subjectCount(), 18);
    EXPECT_EQ(hero.countSentence(), "本场 18 项实测，逐项计时、当场出成绩。");
    EXPECT_EQ(hero.plateCount(), "18 项实测");
    EXPECT_EQ(hero.candidateId(), QString::fromStdString(SessionHarness::kCandidate.id));
    hero.startAssessment();
    EXPECT_EQ(session->phase(), Phase::consent);
    EXPECT_EQ(session->pageState(), ds::PageState::normal);
}

} // namespace flowmodels_test
