#include "archivecard.h"

#include "documentswriter.h"
#include "reportarchive.h"
#include "subject.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

const QDateTime kMorning = QDateTime::fromString(QStringLiteral("2026-01-10T09:00:00Z"), Qt::ISODate);
const QDateTime kEvening = QDateTime::fromString(QStringLiteral("2026-01-10T18:00:00Z"), Qt::ISODate);

} // namespace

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
    EXPECT_TRUE(ArchiveCard::copyToDocuments(*written, f.documents));
    EXPECT_EQ(contentOf(f.copied(name)), contentOf(*written));

    put(*written, "<html>second</html>");
    EXPECT_TRUE(ArchiveCard::copyToDocuments(*written, f.documents));
    EXPECT_EQ(contentOf(f.copied(name)), "<html>second</html>");
    EXPECT_EQ(QDir(f.documents.folder()).entryList(QDir::Files).size(), 1);
}

TEST(ArchiveCard, AnUnreadableReportIsNotCopiedAndTheEarlierCopyStays)
{
    Folders f;
    const QString name = QStringLiteral("测评报告-C-260110-1111-20260110-090000.html");
    const QString report = f.earlier(name, kMorning);
    ASSERT_TRUE(ArchiveCard::copyToDocuments(report, f.documents));

    put(report, QByteArray("<html>\xff\xfe</html>"));
    EXPECT_FALSE(ArchiveCard::copyToDocuments(report, f.documents));
    QFile::remove(report);
    EXPECT_FALSE(ArchiveCard::copyToDocuments(report, f.documents));
    EXPECT_EQ(contentOf(f.copied(name)), "<html>" + name.toUtf8() + "</html>");
}
