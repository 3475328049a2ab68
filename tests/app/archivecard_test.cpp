#include "cards/archivecard.h"

#include "documentswriter.h"
#include "report/reportpage.h"
#include "reportarchive.h"
#include "sessionharness.h"
#include "smalldisk.h"
#include "subject.h"
#include "testfiles.h"
#include "viewharness.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace archivecard_test {

struct Folders {
    QTemporaryDir root;
    QString reports = root.filePath(QStringLiteral("Pinewick/reports"));
    DocumentsWriter documents{root.filePath(QStringLiteral("Documents"))};
    TaskRegistry registry;
    DomainEventBus bus;
    // Writes at once: no main loop to defer to.
    ReportArchive archive{reports, registry, {}, bus, [](std::function<void()> work) { work(); }};

    Folders() { QDir().mkpath(reports); }

    Scorecard card(const std::string& candidate, double generatedAt) const
    {
        return Scorecard{.candidate = CandidateRef{candidate, Date{generatedAt}}, .rows = {}, .lines = {},
                         .generatedAt = Date{generatedAt}};
    }
    // An archived report from an earlier process, modified at the given time.
    QString earlier(const QString& name, const QDateTime& modified) const
    {
        const QString path = reports + QLatin1Char('/') + name;
        put(path, "<html>" + name.toUtf8() + "</html>");
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(modified, QFileDevice::FileModificationTime);
        return path;
    }
    QString copied(const QString& name) const { return documents.folder() + QLatin1Char('/') + name; }
};

// Every subject finished at once with a usable outcome, up to the report; then the report
// archive's write, deferred to the event loop, has its turn.
void completeWithArchivedReport(SessionHarness& h, AssessmentSession& session)
{
    ClockBound bound = h.untilTheReport();
    while (session.phase() != AssessmentSession::Phase::report && bound.within()) {
        const TaskPlugin& plugin = *session.currentPlugin();
        session.startSubject();
        session.handleSubjectFinish(SessionHarness::usableOutcome(plugin, plugin.reference()), h.results(plugin, 4));
        h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    }
    QCoreApplication::processEvents();
}

// Another candidate's report, archived by an earlier process; its name sorts before this
// candidate's.
void archiveAnEarlierCandidate(SessionHarness& h)
{
    DomainEventBus earlierBus;
    ReportArchive earlier(h.reports.reportsFolder(), h.registry, {}, earlierBus);
    ASSERT_TRUE(earlier.write(Scorecard{.candidate = CandidateRef{"C-261216-9999", Date{787900000.0}}, .rows = {},
                                        .lines = {}, .generatedAt = Date{787900000.0}}));
}

// A whole app on an app folder that is a small disk of its own, its archive subscribed and
// holding an earlier candidate's report.
struct SmallArchiveDisk {
    SessionHarness h;
    SmallDisk disk{h.store.baseFolder(), 1024};

    SmallArchiveDisk()
    {
        if (!disk.mounted())
            return;
        h.reports.subscribe();
        archiveAnEarlierCandidate(h);
    }
};

const QDateTime kMorning = QDateTime::fromString(QStringLiteral("2026-01-10T09:00:00Z"), Qt::ISODate);
const QDateTime kEvening = QDateTime::fromString(QStringLiteral("2026-01-10T18:00:00Z"), Qt::ISODate);

TEST(ArchiveCard, FreshInstallShowsTheEmptyNote)
{
    Folders f;
    const ArchiveCard::State state = ArchiveCard::current(f.archive);
    EXPECT_FALSE(state.shown);
    EXPECT_EQ(state.historyCount, 0);
}

TEST(ArchiveCard, NamesTheReportWrittenInThisProcessAndCountsTheArchive)
{
    Folders f;
    const std::optional<QString> first = f.archive.write(f.card("C-260110-1111", 789000000));
    ASSERT_TRUE(first);
    ArchiveCard::State state = ArchiveCard::current(f.archive);
    EXPECT_EQ(state.shown, first);
    EXPECT_EQ(ArchiveCard::archivedLine(*state.shown), "本报告已存档：" + QFileInfo(*first).fileName().toStdString());
    EXPECT_EQ(ArchiveCard::historyLine(state.historyCount), "档案按候选编号与生成时间命名，复测不会覆盖既有报告。");

    // Two retests later, and an earlier candidate's file whose name sorts first.
    f.archive.write(f.card("C-260110-1111", 789000600));
    f.earlier(QStringLiteral("测评报告-C-260110-9999-20260110-080000.html"), kMorning);
    const std::optional<QString> third = f.archive.write(f.card("C-260110-1111", 789001200));
    state = ArchiveCard::current(f.archive);
    EXPECT_EQ(state.shown, third);
    EXPECT_EQ(state.historyCount, 4);
    EXPECT_EQ(ArchiveCard::historyLine(3), "本机共存 3 份历史报告，按候选编号与生成时间区分。");
}

// Started at the report stage over an earlier process's archive: the card names the file that
// comes first by name, whatever the files' ages.
TEST(ArchiveCard, AStartedProcessShowsTheLargestFileNameNotTheNewestFile)
{
    Folders f;
    const QString largest = f.earlier(QStringLiteral("测评报告-C-260110-9999-20260110-090000.html"), kMorning);
    f.earlier(QStringLiteral("测评报告-C-260110-1111-20260110-180000.html"), kEvening);
    const ArchiveCard::State state = ArchiveCard::current(f.archive);
    EXPECT_EQ(state.shown, largest);
    EXPECT_EQ(state.historyCount, 2);
}

TEST(ArchiveCard, TheHistoryFallbackSkipsFilesThatCannotBeRead)
{
    Folders f;
    const QString gone = f.reports + QStringLiteral("/测评报告-C-260110-9999-20260110-090000.html");
    const QString folder = f.reports + QStringLiteral("/测评报告-C-260110-5555-20260110-090000.html");
    QDir().mkpath(folder);
    const QString readable = f.earlier(QStringLiteral("测评报告-C-260110-1111-20260110-090000.html"), kMorning);
    const QString older = f.earlier(QStringLiteral("测评报告-C-260110-0000-20260110-090000.html"), kEvening);

    const ArchiveCard::State state = ArchiveCard::resolve(std::nullopt, {gone, folder, readable, older});
    EXPECT_EQ(state.shown, readable);
    EXPECT_EQ(state.historyCount, 4);
    EXPECT_FALSE(ArchiveCard::resolve(std::nullopt, {gone, folder}).shown);
}

// The data was erased, then a new assessment's report could not be written: the card must not
// claim the erased report is archived, nor offer to copy it.
TEST(ArchiveCard, ARememberedReportWhoseFileIsGoneIsNotShown)
{
    Folders f;
    const std::optional<QString> written = f.archive.write(f.card("C-260110-1111", 789000000));
    ASSERT_TRUE(written);
    QDir(f.reports).removeRecursively();
    ASSERT_EQ(f.archive.latest(), written);

    ArchiveCard::State state = ArchiveCard::current(f.archive);
    EXPECT_FALSE(state.shown);
    EXPECT_EQ(state.historyCount, 0);

    // A file archived by an earlier process is still there: that one is named instead.
    QDir().mkpath(f.reports);
    const QString other = f.earlier(QStringLiteral("测评报告-C-260109-2222-20260109-100000.html"), kMorning);
    state = ArchiveCard::current(f.archive);
    EXPECT_EQ(state.shown, other);
    EXPECT_EQ(state.historyCount, 1);
}

TEST(ArchiveCard, CopyGoesToDocumentsUnderItsOwnNameAndReplacesAnEarlierCopy)
{
    Folders f;
    const std::optional<QString> written = f.archive.write(f.card("C-260110-1111", 789000000));
    ASSERT_TRUE(written);
    const QString name = QFileInfo(*written).fileName();
    EXPECT_EQ(ArchiveCard::copyToDocuments(*written, f.documents), ArchiveCard::Copy::copied);
    EXPECT_EQ(contentOf(f.copied(name)), contentOf(*written));

    put(*written, "<html>second</html>");
    EXPECT_EQ(ArchiveCard::copyToDocuments(*written, f.documents), ArchiveCard::Copy::copied);
    EXPECT_EQ(contentOf(f.copied(name)), "<html>second</html>");
    EXPECT_EQ(QDir(f.documents.folder()).entryList(QDir::Files).size(), 1);
}

TEST(ArchiveCard, AnUnreadableReportIsNotCopiedAndTheEarlierCopyStays)
{
    Folders f;
    const QString name = QStringLiteral("测评报告-C-260110-1111-20260110-090000.html");
    const QString report = f.earlier(name, kMorning);
    ASSERT_EQ(ArchiveCard::copyToDocuments(report, f.documents), ArchiveCard::Copy::copied);

    put(report, QByteArray("<html>\xff\xfe</html>"));
    EXPECT_EQ(ArchiveCard::copyToDocuments(report, f.documents), ArchiveCard::Copy::unreadable);
    QFile::remove(report);
    EXPECT_EQ(ArchiveCard::copyToDocuments(report, f.documents), ArchiveCard::Copy::unreadable);
    EXPECT_EQ(contentOf(f.copied(name)), "<html>" + name.toUtf8() + "</html>");
}

// An assessment ends on a full or a read-only app folder that holds an earlier candidate's report,
// and again after a retest was archived. Each time the report page must name no report as this
// one's, nor copy one, but say that it could not be stored; and nothing in the app folder changes.
TEST(ArchiveCard, AReportThatCouldNotBeArchivedIsShownAsNotArchived)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only app folder" : "full app folder");
        SmallArchiveDisk app;
        if (!app.disk.mounted())
            GTEST_SKIP() << app.disk.reason();
        SessionHarness& h = app.h;
        SmallDisk& disk = app.disk;
        auto session = h.makeSession();
        session->beginConsent();
        session->setConsent(true);
        session->startBrief();

        // The assessment ends with nothing written; then there is room again.
        auto endUnwritable = [&] {
            const std::map<QString, QByteArray> before = filesUnder(h.store.baseFolder());
            if (readOnly)
                ASSERT_TRUE(disk.setReadOnly(true));
            else
                disk.fill();
            completeWithArchivedReport(h, *session);
            ASSERT_EQ(session->phase(), AssessmentSession::Phase::report);

            ReportPage page(*session, h.reports);
            ArchiveCardModel& card = *page.archive();
            EXPECT_FALSE(card.hasReport());
            EXPECT_EQ(card.archivedText().toStdString(), "");
            card.copyReport();
            EXPECT_EQ(QDir(h.documents.folder()).entryList(QDir::Files).join('|').toStdString(), "");
            {
                ViewHarness view;
                ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"),
                                      {{QStringLiteral("model"), QVariant::fromValue(&page)}}, QSize(960, 6000)));
                EXPECT_TRUE(view.item("archiveEmpty")->isVisible());
                EXPECT_EQ(view.text("archiveEmpty").toStdString(), ArchiveCard::kNotStored);
                EXPECT_FALSE(view.item("archived")->isVisible());
                EXPECT_FALSE(view.item("copyReport")->isVisible());
                EXPECT_EQ(view.warnings(), std::vector<std::string>{});
            }
            if (readOnly)
                ASSERT_TRUE(disk.setReadOnly(false));
            else
                disk.release();
            EXPECT_EQ(changedFiles(before, filesUnder(h.store.baseFolder())), std::vector<std::string>{});
        };

        {
            SCOPED_TRACE("the first assessment");
            endUnwritable();
        }
        session->startRetest();
        completeWithArchivedReport(h, *session);
        {
            ReportPage archived(*session, h.reports);
            EXPECT_TRUE(archived.archive()->hasReport());
            EXPECT_EQ(archived.archive()->archivedText().toStdString(),
                      "本报告已存档：" + ReportArchive::fileName(*session->scorecard()).toStdString());
            EXPECT_EQ(archived.archive()->historyText().toStdString(),
                      "本机共存 2 份历史报告，按候选编号与生成时间区分。");
        }
        session->startRetest();
        {
            SCOPED_TRACE("a second retest");
            endUnwritable();
        }
    }
}

// The disk is full as the first subject finishes and has room again for the rest: its rows are not
// in the trials file, so the run file does not count it, and the report page, its report
// archived, says that the trial rows were not all stored. A retest with room throughout says
// nothing of the kind.
TEST(ArchiveCard, AnAssessmentWhoseRowsCouldNotAllBeStoredSaysSo)
{
    SmallArchiveDisk app;
    if (!app.disk.mounted())
        GTEST_SKIP() << app.disk.reason();
    SessionHarness& h = app.h;
    auto session = h.makeSession();
    session->beginConsent();
    session->setConsent(true);
    session->startBrief();
    int finished = 0;
    ClockBound bound = h.untilTheReport();
    while (session->phase() != AssessmentSession::Phase::report && bound.within()) {
        const TaskPlugin& plugin = *session->currentPlugin();
        session->startSubject();
        if (finished == 0)
            app.disk.fill();
        session->handleSubjectFinish(SessionHarness::usableOutcome(plugin, plugin.reference()), h.results(plugin, 4));
        app.disk.release();
        ++finished;
        h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    }
    QCoreApplication::processEvents();
    ASSERT_GT(finished, 1);

    const std::string runId = h.capture.currentRunId().value_or("");
    const QByteArray runFile = contentOf(h.capture.writer().runPath(runId));
    const QByteArray trials = contentOf(h.capture.writer().trialsPath(runId));
    const int summaries = static_cast<int>(trials.count("\"kind\":\"subjectSummary\""));
    EXPECT_EQ(summaries, finished - 1);
    EXPECT_TRUE(runFile.contains("\"subjectCount\":" + QByteArray::number(summaries))) << runFile.toStdString();

    {
        ReportPage page(*session, h.reports);
        EXPECT_TRUE(page.archive()->hasReport());
        EXPECT_TRUE(page.archive()->rowsNotStored());
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"),
                              {{QStringLiteral("model"), QVariant::fromValue(&page)}}, QSize(960, 6000)));
        EXPECT_TRUE(view.item("archiveRowsNotStored")->isVisible());
        EXPECT_EQ(view.text("archiveRowsNotStored").toStdString(), ArchiveCard::kRowsNotStored);
        EXPECT_TRUE(view.item("archived")->isVisible());
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
    }

    session->startRetest();
    completeWithArchivedReport(h, *session);
    ReportPage page(*session, h.reports);
    EXPECT_TRUE(page.archive()->hasReport());
    EXPECT_FALSE(page.archive()->rowsNotStored());
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"),
                          {{QStringLiteral("model"), QVariant::fromValue(&page)}}, QSize(960, 6000)));
    EXPECT_FALSE(view.item("archiveRowsNotStored")->isVisible());
}

// As the first subject finishes, the run file, which counts the run's rows, cannot be written (a
// folder stands in its place), while every row lands in the trials file. The report page does not
// say that rows were not stored. When the run file can be written again before the end, it counts
// every row by then and the card says nothing of the kind; when it cannot, the card says only that
// the counts were not written.
TEST(ArchiveCard, ARunFileThatCouldNotBeWrittenIsNotTakenForRowsNotStored)
{
    for (const bool writableAgain : {true, false}) {
        SCOPED_TRACE(writableAgain ? "the run file writable again" : "the run file never written again");
        SessionHarness h;
        h.reports.subscribe();
        auto session = h.makeSession();
        session->beginConsent();
        session->setConsent(true);
        session->startBrief();
        const std::string runId = h.capture.currentRunId().value_or("");
        ASSERT_FALSE(runId.empty());
        const QString runFile = h.capture.writer().runPath(runId);
        int finished = 0;
        ClockBound bound = h.untilTheReport();
        while (session->phase() != AssessmentSession::Phase::report && bound.within()) {
            const TaskPlugin& plugin = *session->currentPlugin();
            session->startSubject();
            if (finished == 0) {
                ASSERT_TRUE(QFile::remove(runFile));
                ASSERT_TRUE(QDir().mkdir(runFile));
            }
            session->handleSubjectFinish(SessionHarness::usableOutcome(plugin, plugin.reference()), h.results(plugin, 4));
            if (finished == 0 && writableAgain) {
                ASSERT_TRUE(QDir().rmdir(runFile));
            }
            ++finished;
            h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
        }
        QCoreApplication::processEvents();
        const QByteArray trials = contentOf(h.capture.writer().trialsPath(runId));
        EXPECT_EQ(trials.count("\"kind\":\"subjectSummary\""), finished);
        if (writableAgain) {
            EXPECT_TRUE(contentOf(runFile).contains("\"subjectCount\":" + QByteArray::number(finished)));
        }

        ReportPage page(*session, h.reports);
        EXPECT_TRUE(page.archive()->hasReport());
        EXPECT_FALSE(page.archive()->rowsNotStored());
        EXPECT_EQ(page.archive()->countsNotStored(), !writableAgain);
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"),
                              {{QStringLiteral("model"), QVariant::fromValue(&page)}}, QSize(960, 6000)));
        EXPECT_FALSE(view.item("archiveRowsNotStored")->isVisible());
        EXPECT_EQ(view.item("archiveCountsNotStored")->isVisible(), !writableAgain);
        EXPECT_EQ(view.text("archiveCountsNotStored").toStdString(), ArchiveCard::kCountsNotStored);
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
    }
}

// The report page is open on its end state, naming an earlier candidate's report as the archive
// holds it, when its button finishes the assessment on a read-only app folder: from then on the
// card names none.
TEST(ArchiveCard, ACardOpenBeforeTheAssessmentEndsFollowsItsCompletion)
{
    SmallArchiveDisk app;
    if (!app.disk.mounted())
        GTEST_SKIP() << app.disk.reason();
    SessionHarness& h = app.h;
    SmallDisk& disk = app.disk;
    ASSERT_TRUE(disk.setReadOnly(true));
    auto session = h.makeSession(AssessmentSession::Phase::report);
    ReportPage page(*session, h.reports);
    ASSERT_TRUE(page.archive()->hasReport());

    page.finish();
    EXPECT_FALSE(page.archive()->hasReport());
    EXPECT_EQ(page.archive()->emptyText().toStdString(), ArchiveCard::kEmpty) << "the write is still to come";
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.archive()->hasReport());
    EXPECT_EQ(page.archive()->archivedText().toStdString(), "");
    EXPECT_EQ(page.archive()->emptyText().toStdString(), ArchiveCard::kNotStored);
    ASSERT_TRUE(disk.setReadOnly(false));
}

} // namespace archivecard_test
