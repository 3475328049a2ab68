/*
 * Checks how the report archive names, writes, lists and defers reports, using a real temporary
 * folder. The tests hand scorecards to the archive directly or publish a completion on the event
 * bus, then compare the file names in the folder and the latest path. File names carry local time,
 * so the fixture pins the zone to UTC and a test that needs another zone sets it itself. The
 * fixture's archive defers into a list of held jobs, so a completion writes nothing until a test
 * runs that list; the last test uses a real application event queue instead.
 */
#include "reportarchive.h"

#include "privacystore.h"
#include "subject.h"
#include "timezoneguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace reportarchive_test {

// Candidate and time are the only parts that vary, because the file name is made from these two.
// 1781546400 is 2026-06-15 18:00:00 UTC and gives the name part 20260615-180000.
Scorecard cardFor(const std::string& candidate, double unixSeconds)
{
    Scorecard card;
    card.candidate = CandidateRef{candidate, Date::fromUnixSeconds(unixSeconds)};
    RawScoreRow row;
    row.subjectId = "A1";
    row.name = "舒尔特方格 1-25";
    row.raw = 21.4;
    row.unit = std::string("s");
    card.rows = {row};
    card.generatedAt = Date::fromUnixSeconds(unixSeconds);
    return card;
}

// Deferred work held until the test lets the main loop run it.
struct HeldWork {
    std::vector<std::function<void()>> jobs;
    // The returned function keeps a pointer to this object, so the object must stay in place and
    // outlive every archive that defers into it.
    ReportArchive::Defer defer()
    {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void runAll()
    {
        // The list is moved out before the first job runs, so a job that defers more work appends
        // to a fresh list and not to the one being walked; that new work waits for the next call.
        // The clear is needed because a moved-from vector has no specified content.
        auto due = std::move(jobs);
        jobs.clear();
        for (auto& job : due)
            job();
    }
};

// Members are built in the order they are declared. The archive stands last because its
// initialiser uses the store, the registry, the bus and the held work, and so it is also destroyed
// before them.
class ReportArchiveTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the registry is filled only once the archive has been
    // constructed with it.
    void SetUp() override { SubjectCatalog::registerAll(m_registry); }
    QString reports() const { return m_dir.filePath(QStringLiteral("reports")); }
    void touch(const QString& name) const
    {
        // The archive may not have written yet, so the folder is made here. Opening for writing is
        // enough to create an empty file.
        QDir().mkpath(reports());
        QFile file(reports() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Reduces full paths to file names, since the temporary folder differs on each run; the order
    // is kept, so a comparison also checks the sorting.
    QStringList names(const std::vector<QString>& paths) const
    {
        QStringList out;
        for (const QString& p : paths)
            out << QFileInfo(p).fileName();
        return out;
    }

    TimeZoneGuard m_zone{"UTC0"};
    QTemporaryDir m_dir;
    HeldWork m_held;
    DomainEventBus m_bus;
    TaskRegistry m_registry;
    PrivacyStore m_store{m_dir.path()};
    ReportArchive m_archive{m_store.pathOf(QStringLiteral("reports")), m_registry, {}, m_bus, m_held.defer()};
};

TEST_F(ReportArchiveTest, WritesTheReportUnderCandidateAndLocalTime)
{
    ReportArchive& archive = m_archive;
    EXPECT_EQ(archive.reportsFolder(), reports());
    int published = 0;
    QObject::connect(&archive, &ReportArchive::latestChanged, [&] { ++published; });

    const auto path = archive.write(cardFor("C-260615-4821", 1781546400));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("测评报告-C-260615-4821-20260615-180000.html"));
    EXPECT_EQ(archive.latest(), path);
    EXPECT_EQ(published, 1);
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<!doctype html>\n<html lang=\"zh-CN\">"));

    // The name follows the zone in force when it is asked for. In POSIX notation CST-8 lies eight
    // hours ahead of UTC, so 18:00 becomes 02:00 on the next day.
    m_zone.set("CST-8");
    EXPECT_EQ(ReportArchive::fileName(cardFor("C-260615-4821", 1781546400)),
              QStringLiteral("测评报告-C-260615-4821-20260616-020000.html"));
}

TEST_F(ReportArchiveTest, SameSecondReplacesTheEarlierReport)
{
    ReportArchive& archive = m_archive;
    archive.write(cardFor("C-260615-4821", 1781546400));
    // The fraction is dropped, not rounded: 18:00:00.6 still gives 180000, so both writes share
    // one file name and one file is left.
    archive.write(cardFor("C-260615-4821", 1781546400.6));
    EXPECT_EQ(names(archive.history()), QStringList{QStringLiteral("测评报告-C-260615-4821-20260615-180000.html")});
}

TEST_F(ReportArchiveTest, HistoryListsHtmlFilesByNameDescending)
{
    ReportArchive& archive = m_archive;
    EXPECT_TRUE(archive.history().empty());  // no folder yet

    // Order comes from the whole name, not from the time alone: candidate 2000 at 18:00 stands
    // before candidate 1000 at 19:00, and within one candidate the later time comes first.
    archive.write(cardFor("C-260615-1000", 1781546400));
    archive.write(cardFor("C-260615-1000", 1781550000));
    archive.write(cardFor("C-260615-2000", 1781546400));
    // None of these may be listed: the ending must be exactly .html, in lower case, at the end of
    // the name.
    for (const char* other : {"x.HTML", "y.html.bak", "z.htm", "notes.txt", "html"})
        touch(QString::fromUtf8(other));
    QDir(reports()).mkdir(QStringLiteral("folder.Html"));

    EXPECT_EQ(names(archive.history()), (QStringList{
                                            QStringLiteral("测评报告-C-260615-2000-20260615-180000.html"),
                                            QStringLiteral("测评报告-C-260615-1000-20260615-190000.html"),
                                            QStringLiteral("测评报告-C-260615-1000-20260615-180000.html"),
                                        }));
}

// A start after a report cut off writes it; a report the archive wrote, even under the name of
// another time zone the device was set to, is never written twice.
TEST_F(ReportArchiveTest, AMissingReportIsWrittenOnceWhateverTheZone)
{
    ReportArchive& archive = m_archive;
    int published = 0;
    QObject::connect(&archive, &ReportArchive::latestChanged, [&] { ++published; });
    const Scorecard first = cardFor("C-260615-4821", 1781546400);
    ASSERT_TRUE(archive.writeIfMissing(first));
    EXPECT_FALSE(archive.writeIfMissing(first));
    struct Zone { const char* zone; const char* name; };
    // POSIX offsets count westward, so <-12>12 is twelve hours behind UTC and turns 18:00 into
    // 06:00, while <+1245>-12:45 is ahead and gives 06:45 on the next day. Two zones have offsets
    // that are not whole hours, so comparing only minutes and seconds would not be enough.
    const Zone kZones[] = {{"CST-8", "20260616-020000"}, {"<-12>12", "20260615-060000"},
                           {"<+1245>-12:45", "20260616-064500"}, {"<-0330>3:30", "20260615-143000"}};
    for (const Zone& z : kZones) {
        SCOPED_TRACE(z.zone);
        m_zone.set(z.zone);
        EXPECT_EQ(ReportArchive::fileName(first),
                  QStringLiteral("测评报告-C-260615-4821-") + QString::fromUtf8(z.name) + QStringLiteral(".html"));
        EXPECT_FALSE(archive.writeIfMissing(first));
    }
    EXPECT_EQ(names(archive.history()), QStringList{QStringLiteral("测评报告-C-260615-4821-20260615-180000.html")});

    // The same candidate's retest 20 minutes and 7 seconds later is another assessment.
    const Scorecard retest = cardFor("C-260615-4821", 1781546400 + 1207);
    // 1207 seconds is no multiple of 900, so a move between zones on quarter-hour offsets cannot
    // explain the gap between the two names.
    EXPECT_TRUE(archive.writeIfMissing(retest));
    EXPECT_TRUE(archive.writeIfMissing(cardFor("C-260615-4822", 1781546400)));
    EXPECT_EQ(archive.history().size(), 3u);
    // Reports filled in this way neither become the latest one nor emit the signal, unlike those
    // made by write.
    EXPECT_FALSE(archive.latest());
    EXPECT_EQ(published, 0);
}

TEST_F(ReportArchiveTest, AfterErasureTheHistoryIsEmptyButLatestRemains)
{
    ReportArchive& archive = m_archive;
    const auto path = archive.write(cardFor("C-260615-4821", 1781546400));
    m_store.eraseAll();
    EXPECT_TRUE(archive.history().empty());
    // The latest path is remembered, not looked up in the folder, so a holder of it must expect
    // the file to be gone.
    EXPECT_EQ(archive.latest(), path);
    EXPECT_FALSE(QFile::exists(*path));
}

TEST_F(ReportArchiveTest, ACandidateIdThatLeavesTheFolderIsNotWritten)
{
    ReportArchive& archive = m_archive;
    // The id becomes part of the file name, and a slash in it would split that name into several
    // path parts. Such a write returns nothing and leaves latest unset.
    EXPECT_FALSE(archive.write(cardFor("../../escape", 1781546400)));
    EXPECT_FALSE(archive.write(cardFor("C/1", 1781546400)));
    EXPECT_FALSE(archive.latest());
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.html")}, QDir::Files).isEmpty());
}

TEST_F(ReportArchiveTest, AFolderThatCannotBeMadeLeavesNoReport)
{
    // A file where the reports folder should be.
    QFile blocker(reports());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportArchive& archive = m_archive;
    EXPECT_FALSE(archive.write(cardFor("C-260615-4821", 1781546400)));
    EXPECT_FALSE(archive.latest());
    EXPECT_TRUE(archive.history().empty());
}

// The assessment completes: the report appears only once the main loop has run the deferred write.
TEST_F(ReportArchiveTest, CompletionDefersOneWriteToTheMainLoop)
{
    ReportArchive& archive = m_archive;
    archive.subscribe();
    // A second subscribe adds no handler; otherwise one completion would queue two writes.
    archive.subscribe();
    EXPECT_EQ(m_bus.handlerCount(), 1u);

    m_bus.publish(event::AssessmentStarted{});
    m_bus.publish(event::DataErasureRequested{"C-1"});
    EXPECT_TRUE(m_held.jobs.empty());

    m_bus.publish(event::AssessmentCompleted{cardFor("C-260615-4821", 1781546400)});
    EXPECT_EQ(m_held.jobs.size(), 1u);
    EXPECT_TRUE(archive.history().empty());
    m_held.runAll();
    EXPECT_EQ(archive.history().size(), 1u);
    EXPECT_TRUE(archive.latest());
}

TEST_F(ReportArchiveTest, AWriteWhoseArchiveIsGoneDoesNothing)
{
    {
        // Shares the folder and the held jobs with the fixture's archive, which never subscribes
        // here, so any report that appeared would have to come from this one.
        ReportArchive gone(reports(), m_registry, {}, m_bus, m_held.defer());
        gone.subscribe();
        m_bus.publish(event::AssessmentCompleted{cardFor("C-260615-4821", 1781546400)});
        // The archive goes before the main loop gets to the write.
    }
    ASSERT_EQ(m_held.jobs.size(), 1u);
    // The job outlives its archive and must notice that without touching it. The publish that
    // follows checks that the archive's handler left the bus as well, since no new job is queued.
    m_held.runAll();
    EXPECT_TRUE(m_archive.history().empty());
    EXPECT_NO_FATAL_FAILURE(m_bus.publish(event::AssessmentCompleted{cardFor("C-260615-4821", 1781546400)}));
    EXPECT_TRUE(m_held.jobs.empty());
}

TEST_F(ReportArchiveTest, TheQueuedCallRunsAfterTheCurrentWork)
{
    int argc = 1;
    char name[] = "records_tests";
    char* argv[] = {name, nullptr};
    // The application object keeps references to argc and argv, so both are declared before it and
    // outlive it.
    QCoreApplication app(argc, argv);
    // The default deferral: a queued call on the application object.
    ReportArchive archive(reports(), m_registry, {}, m_bus);
    archive.subscribe();
    m_bus.publish(event::AssessmentCompleted{cardFor("C-260615-4821", 1781546400)});
    EXPECT_TRUE(archive.history().empty());
    // Delivers the queued call; until this point the folder holds no report, even though the event
    // has been published.
    QCoreApplication::processEvents();
    EXPECT_EQ(archive.history().size(), 1u);
}

} // namespace reportarchive_test
