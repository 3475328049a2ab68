// The app folder's readers and writers on entries that are no regular files of their own: each
// finishes at once and takes the entry for an unreadable file. Hanging here is caught by the
// tests' time-out.
#include "capturefixture.h"
#include "cutoffwrite.h"
#include "documentswriter.h"
#include "eventbus.h"
#include "hostilefiles.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "recordrepair.h"
#include "regularfile.h"
#include "reportarchive.h"
#include "retestpairing.h"
#include "subject.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hostilefolder_test {

using Snapshot = RetestPairing::Snapshot;
using State = RetestPairing::State;

// A summary row raw capture would write, usable, for candidate C-9 in run R-9.
QByteArray usableSummary()
{
    CaptureComponents components;
    const SubjectSummaryRow row{.runId = "R-9", .candidateId = "C-9", .subjectId = "B2", .domain = "VIS",
                                .metric = 21.4, .metricUnit = "s", .trialCount = 1, .validityUsable = true,
                                .recordedAt = Date{757000050.0}, .components = components};
    return QByteArray::fromStdString(*captureText(row) + "\n");
}

// A folder as writes cut off at their rename leave it, for the sweep at start: what each left
// aside, which goes, beside the earlier file, which stays; and entries named like the aside files
// that the app did not write aside (each file holds its own name), with a folder, a link to a
// target and a pipe under names of the aside files' form, which stay too.
struct CutOffFolder {
    const char* kind;
    QString root;
    std::vector<QString> targets = {};
    std::vector<QString> asides = {};
    std::vector<QString> keptFiles = {};
    std::vector<QString> keptOthers = {};

    QString at(const QString& name) const { return root + QLatin1Char('/') + name; }

    // The target holds earlier bytes of its own; the write of new ones is cut off.
    void cutOff(const QString& target)
    {
        hostile::file(at(target), "earlier " + target.toUtf8());
        targets.push_back(target);
        asides.push_back(cutOffWrite(kind, root, target).aside);
    }
    void keep(const QString& name)
    {
        hostile::file(at(name), name.toUtf8());
        keptFiles.push_back(name);
    }
    // A folder, a link to the first target and a pipe.
    void keepOthers(const QString& folder, const QString& link, const QString& pipe)
    {
        hostile::folder(at(folder));
        ASSERT_TRUE(QFile::link(at(targets.front()), at(link)));
        hostile::pipe(at(pipe));
        keptOthers = {folder, link, pipe};
    }

    void expectSwept() const
    {
        for (const QString& aside : asides) {
            EXPECT_FALSE(aside.isEmpty());
            EXPECT_FALSE(hostile::exists(aside)) << aside.toStdString();
        }
        for (const QString& target : targets)
            EXPECT_EQ(contentOf(at(target)), "earlier " + target.toUtf8()) << target.toStdString();
        for (const QString& name : keptFiles)
            EXPECT_EQ(contentOf(at(name)), name.toUtf8()) << name.toStdString();
        for (const QString& name : keptOthers)
            EXPECT_TRUE(hostile::exists(at(name))) << name.toStdString();
    }
};

// The count and process id that end the name of what a cut-off write left, after its target's
// name: what makes further names of the same form.
QString numbersOf(const QString& aside)
{
    return aside.mid(aside.lastIndexOf(QLatin1Char('-'), aside.lastIndexOf(QLatin1Char('-')) - 1));
}

// A user left a pipe, a link to /dev/zero, huge files and a folder among the captures.
TEST(HostileFolder, RetestScanSkipsWhatItCannotRead)
{
    QTemporaryDir dir;
    const CaptureFixture captures(dir.filePath(QStringLiteral("captures")));
    captures.run("R-1", "C-1", {"A1"});
    captures.run("R-2", "C-1", {"A1"});
    const auto at = [&](const char* name) { return captures.root() + QLatin1Char('/') + QString::fromUtf8(name); };
    hostile::pipe(at("run-R-pipe.json"));
    hostile::pipe(at("trials-R-pipe.jsonl"));
    hostile::deviceLink(at("run-R-zero.json"));
    hostile::deviceLink(at("trials-R-zero.jsonl"));
    hostile::folder(at("run-R-folder.json"));
    // Both begin with what would count; past their bounds they are not read at all.
    hostile::sparse(at("trials-R-big.jsonl"), regularfile::kMaxTrialsFileBytes + 1, usableSummary());
    hostile::sparse(at("run-R-big.json"), regularfile::kMaxRunFileBytes + 1,
                    "{\"runId\":\"R-1\",\"appVersion\":\"0.0.1\",\"cutVersion\":\"x\"}\n");
    hostile::file(at("trials-R-1.jsonl.AbCdEf"), usableSummary());

    const Snapshot s = RetestPairing::scan(captures.root());
    // Run files count by name, read or not.
    EXPECT_EQ(s, (Snapshot{.state = State::insufficientSample, .captureDirExists = true, .runMetaCount = 6,
                           .summaryRowCount = 2, .candidateCount = 1, .pairedSubjectCount = 1}));
}

TEST(HostileFolder, ScorecardDigestTakesOnlyARegularFileOfScorecardSize)
{
    struct Case { const char* name; void (*plant)(const QString&); };
    const Case cases[] = {
        {"pipe", [](const QString& p) { hostile::pipe(p); }},
        {"link to a device", [](const QString& p) { hostile::deviceLink(p); }},
        {"folder", [](const QString& p) { hostile::folder(p); }},
        {"past the bound", [](const QString& p) { hostile::sparse(p, regularfile::kMaxScorecardBytes + 1, "{}"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PrivacyStore store(dir.filePath(QStringLiteral("Pinewick")));
        c.plant(store.pathOf(QStringLiteral("scorecard.json")));
        EXPECT_FALSE(store.storedScorecard());
    }
}

// The privacy page counts what the app could hold there: files and folders, or links to them.
TEST(HostileFolder, PrivacyCountTakesFilesAndFoldersOnly)
{
    QTemporaryDir dir;
    PrivacyStore store(dir.filePath(QStringLiteral("Pinewick")));
    hostile::file(store.pathOf(QStringLiteral("consent.json")), "{}");
    hostile::folder(store.pathOf(QStringLiteral("captures")));
    hostile::sparse(store.pathOf(QStringLiteral("scorecard.json")), regularfile::kMaxScorecardBytes + 1);
    ASSERT_TRUE(QFile::link(store.pathOf(QStringLiteral("consent.json")), store.pathOf(QStringLiteral("link.json"))));
    hostile::pipe(store.pathOf(QStringLiteral("pipe")));
    hostile::deviceLink(store.pathOf(QStringLiteral("zero")));
    ASSERT_TRUE(QFile::link(store.pathOf(QStringLiteral("nowhere")), store.pathOf(QStringLiteral("dangling"))));
    EXPECT_EQ(store.fileCount(), 4);
}

TEST(HostileFolder, ReportHistoryListsRegularFilesOnly)
{
    QTemporaryDir dir;
    const QString reports = dir.filePath(QStringLiteral("reports"));
    hostile::folder(reports);
    const auto at = [&](const char* name) { return reports + QLatin1Char('/') + QString::fromUtf8(name); };
    hostile::file(at("测评报告-C-1-20250101-090000.html"), "<html>");
    hostile::sparse(at("测评报告-C-1-20250102-090000.html"), regularfile::kMaxTrialsFileBytes + 1);
    hostile::pipe(at("测评报告-C-2-20250101-090000.html"));
    hostile::deviceLink(at("测评报告-C-3-20250101-090000.html"));
    hostile::folder(at("测评报告-C-4-20250101-090000.html"));
    TaskRegistry registry;
    DomainEventBus bus;
    ReportArchive archive(reports, registry, {}, bus);
    EXPECT_EQ(archive.history(), (std::vector<QString>{at("测评报告-C-1-20250102-090000.html"),
                                                       at("测评报告-C-1-20250101-090000.html")}));
}

// The app's files are replaced by a rename, so nothing is written into a pipe standing under a
// file's name, nor beside the end of a link that leads to anything but a regular file.
TEST(HostileFolder, WritesNeverOpenAPipeNorFollowALinkToOne)
{
    QTemporaryDir dir;
    PrivacyStore store(dir.filePath(QStringLiteral("Pinewick")));
    const ConsentRecord consent{.candidateId = "C-261215-1234", .guardianVerified = true, .scope = "behaviour",
                                .grantedAt = Date{788000000.5}, .revokedAt = std::nullopt};
    hostile::pipe(store.pathOf(QStringLiteral("consent.json")));
    store.saveConsent(consent);
    EXPECT_TRUE(QFileInfo(store.pathOf(QStringLiteral("consent.json"))).isFile());

    // A link to a pipe stands in for a link to a device, which a write beside would replace.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    hostile::folder(elsewhere);
    hostile::pipe(elsewhere + QStringLiteral("/pipe"));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/pipe"), store.pathOf(QStringLiteral("scorecard.json"))));
    Scorecard card;
    card.candidate = CandidateRef{"C-261215-1234", Date{788000000}};
    store.saveScorecard(card);
    EXPECT_TRUE(QFileInfo(store.pathOf(QStringLiteral("scorecard.json"))).isSymLink());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pipe")});
    EXPECT_FALSE(QFileInfo(elsewhere + QStringLiteral("/pipe")).isFile());

    const CaptureWriter writer(store.pathOf(QStringLiteral("captures")));
    writer.ensureRoot();
    hostile::pipe(writer.trialsPath("R-pipe"));
    writer.appendLines({"{\"kind\":\"runStart\"}"}, "R-pipe");
    EXPECT_EQ(regularfile::read(writer.trialsPath("R-pipe"), 64), QByteArray("{\"kind\":\"runStart\"}\n"));

    // Past its bound a trials file is not read, so not rewritten either: the rows go in place.
    hostile::sparse(writer.trialsPath("R-big"), regularfile::kMaxTrialsFileBytes + 1);
    writer.appendLines({"{\"kind\":\"runEnd\"}"}, "R-big");
    EXPECT_EQ(QFileInfo(writer.trialsPath("R-big")).size(), regularfile::kMaxTrialsFileBytes + 1 + 18);
}

// A start after a kill in the middle of an atomic replace finds the written-aside files gone, and
// the files a user named like them kept.
TEST(HostileFolder, InterruptedWritesAreRemovedAndNothingElse)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    QTemporaryDir dir;
    PrivacyStore store(dir.filePath(QStringLiteral("Pinewick")));
    hostile::folder(store.pathOf(QStringLiteral("captures")));
    hostile::folder(store.pathOf(QStringLiteral("reports")));
    CutOffFolder app{.kind = "app", .root = store.baseFolder()};
    for (const char* target : {"consent.json", "scorecard.json", "captures/run-R-260101-090000-1234.json",
                               "captures/trials-R-260101-090000-1234.jsonl",
                               "reports/测评报告-C-260101-1234-20260101-090000.html"})
        ASSERT_NO_FATAL_FAILURE(app.cutOff(QString::fromUtf8(target)));
    ASSERT_FALSE(app.asides.front().isEmpty());
    const QString aside = QFileInfo(app.asides.front()).fileName();
    const QString mark = aside.left(aside.size() - numbersOf(aside).size()).mid(QStringLiteral(".consent.json").size());
    const QString numbers = numbersOf(aside);
    for (const QString& name : {
             QStringLiteral("consent.json.AbCdEf"),  // a temporary file's name of another program
             QStringLiteral("scorecard.json.backup"),
             QStringLiteral("captures/run-R-260101-090000-1234.json.QwErTy"),
             aside.mid(1),                           // not hidden
             aside + QStringLiteral("x"),            // not a count
             QStringLiteral(".notes.txt") + mark + numbers,  // not a file the app writes
             QStringLiteral(".consent.json") + mark,         // no numbers
             QStringLiteral("captures/") + aside,            // consent.json lives elsewhere
             QStringLiteral("captures/.run-.json") + mark + numbers,
             QStringLiteral("reports/.other.html") + mark + numbers,
         })
        ASSERT_NO_FATAL_FAILURE(app.keep(name));
    ASSERT_NO_FATAL_FAILURE(app.keepOthers(QStringLiteral(".scorecard.json") + mark + QStringLiteral("-1-1"),
                                           QStringLiteral(".consent.json") + mark + QStringLiteral("-1-2"),
                                           QStringLiteral("captures/.trials-R-1.jsonl") + mark + QStringLiteral("-1-3")));

    store.removeInterruptedWrites();

    app.expectSwept();
}

// The Documents folder is the user's: only what an interrupted export left aside of one of the
// app's own export names goes.
TEST(HostileFolder, InterruptedExportsAreRemovedFromDocumentsAndNothingElse)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    QTemporaryDir dir;
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    hostile::folder(documents + QStringLiteral("/archive"));
    CutOffFolder exports{.kind = "documents", .root = documents};
    for (const char* target : {"测评原始记录-C-261215-1234.json", "选拔成绩单-C-261215-1234.csv",
                               "测评报告-C-261215-1234-20261215-193057.html"})
        ASSERT_NO_FATAL_FAILURE(exports.cutOff(QString::fromUtf8(target)));
    ASSERT_FALSE(exports.asides.front().isEmpty());
    const QString aside = QFileInfo(exports.asides.front()).fileName();
    const QString numbers = numbersOf(aside);
    const QString mark =
        aside.left(aside.size() - numbers.size()).mid(QStringLiteral(".测评原始记录-C-261215-1234.json").size());
    for (const QString& name : {
             QStringLiteral("测评原始记录-C-261215-1234.json.AbCdEf"),
             QStringLiteral("测评原始记录-C-261215-1234.json.AbCdE1"),
             QStringLiteral("测评原始记录-C-261215-1234.jsonAbCdEf"),
             aside.mid(1),
             QStringLiteral(".测评原始记录-C-261215-1234.json\n") + mark + numbers,  // not the export's name
             QStringLiteral(".测评原始记录-mine.json") + mark + numbers,             // no candidate number
             QStringLiteral(".测评原始记录-C-261215-1234.csv") + mark + numbers,
             QStringLiteral(".选拔成绩单-C-261215-12345.csv") + mark + numbers,
             QStringLiteral(".测评报告-C-261215-1234.html") + mark + numbers,  // a report's name has its time
             QStringLiteral(".consent.json") + mark + numbers,                 // the app folder's, not an export
             QStringLiteral("archive/") + aside,                               // only the folder itself is swept
         })
        ASSERT_NO_FATAL_FAILURE(exports.keep(name));
    ASSERT_NO_FATAL_FAILURE(exports.keepOthers(
        QStringLiteral(".选拔成绩单-C-261215-1234.csv") + mark + QStringLiteral("-1-1"),
        QStringLiteral(".测评原始记录-C-261215-1234.json") + mark + QStringLiteral("-1-2"),
        QStringLiteral(".测评报告-C-261215-1234-20261215-193057.html") + mark + QStringLiteral("-1-3")));

    DocumentsWriter(documents).removeInterruptedWrites();

    exports.expectSwept();

    // No folder at all, or none named: nothing to do.
    DocumentsWriter(dir.filePath(QStringLiteral("missing"))).removeInterruptedWrites();
    DocumentsWriter{QString()}.removeInterruptedWrites();
}

// Pipes, links and a huge file where the start-up repair reads and writes, each beside a run file
// behind its rows: it waits for no writer, writes through no link, reads nothing past its bound,
// and still mends the plain run among them.
TEST(HostileFolder, StartUpRepairSkipsWhatItCannotReadAndWritesThroughNoLink)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    PrivacyStore store(dir.filePath(QStringLiteral("Pinewick")));
    const CaptureWriter writer(store.pathOf(QStringLiteral("captures")));
    DomainEventBus bus;
    TaskRegistry registry;
    ReportArchive reports(store.pathOf(QStringLiteral("reports")), registry, {}, bus, nullptr);
    const std::vector<std::string> runs = {"R-plain", "R-pipe", "R-zero", "R-big", "R-runlink", "R-trialslink"};
    for (const std::string& runId : runs) {
        const RunMeta meta{.runId = runId, .candidateId = "C-9", .startedAt = Date{757000000.0}};
        writer.writeMeta(meta);
        writer.appendRow(RunBoundaryRow::start(meta, Date{757000000.0}), runId);
        writer.appendRow(SubjectSummaryRow{.runId = runId, .candidateId = "C-9", .subjectId = "B2", .domain = "VIS",
                                           .metric = 21.4, .metricUnit = "s", .trialCount = 1,
                                           .validityUsable = true, .recordedAt = Date{757000050.0},
                                           .components = {}},
                         runId);
    }
    const auto moveAway = [&](const QString& path, const char* name) {
        const QString target = elsewhere.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QFile::rename(path, target));
        ASSERT_TRUE(QFile::link(target, path));
    };
    const QByteArray bigRows = contentOf(writer.trialsPath("R-big"));
    for (const char* runId : {"R-pipe", "R-zero", "R-big"})
        ASSERT_TRUE(QFile::remove(writer.trialsPath(runId)));
    hostile::pipe(writer.trialsPath("R-pipe"));
    hostile::deviceLink(writer.trialsPath("R-zero"));
    hostile::sparse(writer.trialsPath("R-big"), regularfile::kMaxTrialsFileBytes + 1, bigRows);
    moveAway(writer.runPath("R-runlink"), "run.json");
    moveAway(writer.trialsPath("R-trialslink"), "trials.jsonl");
    hostile::pipe(store.pathOf(QStringLiteral("scorecard.json")));
    std::map<std::string, QByteArray> before;
    for (const std::string& runId : runs)
        before[runId] = contentOf(writer.runPath(runId));

    RecordRepair::atStart(writer, store, reports);

    const auto plain = fromJson<RunMeta>(Json::parse(contentOf(writer.runPath("R-plain")).toStdString()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->subjectCount, 1);
    for (const std::string& runId : runs) {
        if (runId == "R-plain")
            continue;
        EXPECT_EQ(contentOf(writer.runPath(runId)), before[runId]) << runId;
    }
    EXPECT_TRUE(QFileInfo(writer.runPath("R-runlink")).isSymLink());
    EXPECT_TRUE(QFileInfo(writer.trialsPath("R-trialslink")).isSymLink());
    EXPECT_TRUE(QDir(store.pathOf(QStringLiteral("reports"))).isEmpty());
}

} // namespace hostilefolder_test
