// Every file the app writes, on a real file system that is full or nearly full: a write that
// fails keeps the earlier file byte for byte, or leaves none, says so where its caller asks, and
// the app goes on. The file system is a small tmpfs in a mount namespace of the test's own; where
// mounting is not allowed the tests are skipped.
#include "documentswriter.h"
#include "eventbus.h"
#include "jsonio.h"
#include "manualscheduler.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "reportarchive.h"
#include "smalldisk.h"
#include "storedfile.h"
#include "subject.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fulldisk_test {

// An app folder with its run capture, made afresh for each fullness.
struct CapturedApp {
    explicit CapturedApp(const QString& folder) : store(folder) {}

    PrivacyStore store;
    ScriptedRandom random;
    DomainEventBus bus;
    RawCapture capture{store, random, bus, [] { return Date{788000000.5}; }};
};

// The text repeated up to size bytes: two versions of one file tell apart at every byte.
QByteArray textOf(const char* word, qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += word;
    bytes.truncate(size);
    return bytes;
}

// The names of the entries a folder holds, hidden ones too, in order and joined by "|": a failed
// write leaves nothing beside its target.
std::string entriesOf(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char('|'))
        .toStdString();
}

// The rows of a trials file by kind, one letter each: s runStart, t trial, u subjectSummary, e
// runEnd; ? for a line that is no row.
std::string kindLetters(const QByteArray& trials)
{
    std::string letters;
    for (const QByteArray& line : trials.split('\n')) {
        if (line.isEmpty())
            continue;
        const Json row = Json::parse(line.toStdString(), nullptr, false);
        const std::string kind = row.is_object() && row.contains("kind") && row["kind"].is_string() ? row["kind"] : "";
        letters += kind == "runStart" ? 's' : kind == "trial" ? 't' : kind == "subjectSummary" ? 'u' : kind == "runEnd" ? 'e' : '?';
    }
    return letters;
}

// Whether the run file counts the subjects and trial rows its trials file holds, as a reader of
// the two finds them; the names say what disagrees. A run with no run file counts nothing.
::testing::AssertionResult countsAgree(const QString& runFile, const QByteArray& trials)
{
    const std::string letters = kindLetters(trials);
    const auto subjects = std::count(letters.begin(), letters.end(), 'u');
    const auto trialRows = std::count(letters.begin(), letters.end(), 't');
    if (!QFileInfo::exists(runFile)) {
        if (subjects == 0 && trialRows == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "rows without a run file: " << letters;
    }
    const Json run = Json::parse(contentOf(runFile).toStdString(), nullptr, false);
    if (!run.is_object() || !run.contains("subjectCount") || !run.contains("trialCount"))
        return ::testing::AssertionFailure() << "no counts in the run file";
    if (run["subjectCount"] == subjects && run["trialCount"] == trialRows)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the run file counts " << run["subjectCount"].dump() << " subjects and "
                                         << run["trialCount"].dump() << " trial rows, its trials file holds "
                                         << subjects << " and " << trialRows;
}

const CandidateRef kCandidate{"C-261215-1234", Date{788000000}};

ConsentRecord consent(bool verified)
{
    return ConsentRecord{.candidateId = kCandidate.id, .guardianVerified = verified, .scope = "behaviour",
                         .grantedAt = Date{788000000.5}, .revokedAt = std::nullopt};
}

// A card of every subject of the catalogue, its JSON more than a page long.
Scorecard scorecard(double raw, double generatedAt)
{
    Scorecard card;
    card.candidate = kCandidate;
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        card.rows.push_back(RawScoreRow{.subjectId = plugin->id(), .domain = plugin->domain(), .name = plugin->name(),
                                        .raw = raw, .unit = plugin->unit(), .rounds = {raw - 1, raw, raw + 1},
                                        .variance = 0.8, .validity = ValidityVerdict{true, {}, 3, 3}, .note = ""});
        card.lines.push_back(ReferenceLine{plugin->id(), plugin->reference(), plugin->unit(), LineSource::L1, true});
    }
    card.generatedAt = Date{generatedAt};
    return card;
}

std::vector<TaskResult> results(const std::string& subjectId, int count)
{
    std::vector<TaskResult> list;
    for (int i = 0; i < count; ++i) {
        TaskResult r = TaskResult::make(kCandidate.id, subjectId, "RT", 1 + i / 10, i, 100.0 + i, 100.3 + i, 300.0,
                                        true, 310.0, std::string("ms"), "", false, std::string("submit"), std::nullopt);
        r.recordedAt = Date{788000000};
        list.push_back(r);
    }
    return list;
}

SubjectOutcome outcome(const std::string& subjectId)
{
    return SubjectOutcome{.subjectId = subjectId, .raw = 310.0, .unit = "ms", .display = "310 ms", .detail = "",
                          .validity = ValidityVerdict{true, {}, 3, 3}, .note = "", .derived = {}};
}

// The disk full to the last page, or with one page left, which a larger write fills halfway.
struct Fullness {
    const char* name;
    long spare;
};
const Fullness kFullnesses[] = {{"full", 0}, {"one page left", 4096}};

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_mountPoint.isValid());
        ASSERT_EQ(SmallDisk::pageSize(), 4096);
        m_disk = std::make_unique<SmallDisk>(m_mountPoint.path(), 1024);
        if (!m_disk->mounted())
            GTEST_SKIP() << m_disk->reason();
    }
    void TearDown() override { m_disk.reset(); }

    QString app() const { return m_mountPoint.path() + QStringLiteral("/Pinewick"); }
    QString documents() const { return m_mountPoint.path() + QStringLiteral("/Documents"); }

    QTemporaryDir m_mountPoint;
    std::unique_ptr<SmallDisk> m_disk;
};

TEST_F(FullDisk, AReplaceThatDoesNotFitKeepsTheEarlierFileAndSaysSo)
{
    const QString path = m_mountPoint.path() + QStringLiteral("/file.json");
    // Under a page, past a page and past the file's write buffer.
    for (const qsizetype size : {qsizetype{21}, qsizetype{5000}, qsizetype{40000}}) {
        for (const Fullness& f : kFullnesses) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + f.name);
            const QByteArray earlier = textOf("earlier ", 30);
            ASSERT_TRUE(storedfile::replace(path, earlier));
            m_disk->fill(f.spare);
            const bool fits = size <= f.spare;
            EXPECT_EQ(storedfile::replace(path, textOf("new ", size)), fits);
            EXPECT_EQ(contentOf(path), fits ? textOf("new ", size) : earlier);
            EXPECT_FALSE(storedfile::replace(m_mountPoint.path() + QStringLiteral("/none.json"), textOf("new ", 40000)));
            EXPECT_EQ(entriesOf(m_mountPoint.path()), "file.json|filler");
            m_disk->release();
        }
    }
    EXPECT_TRUE(storedfile::replace(path, textOf("new ", 40000)));
    EXPECT_EQ(contentOf(path), textOf("new ", 40000));
}

// A guardian grants consent again and the assessment ends while the device's storage is full.
TEST_F(FullDisk, ConsentAndScorecardKeepTheirEarlierFiles)
{
    PrivacyStore store(app());
    for (const Fullness& f : kFullnesses) {
        SCOPED_TRACE(f.name);
        store.saveConsent(consent(true));
        store.saveScorecard(scorecard(21.4, 788000100));
        const QByteArray consentBefore = contentOf(store.pathOf(QStringLiteral("consent.json")));
        const QByteArray cardBefore = contentOf(store.pathOf(QStringLiteral("scorecard.json")));
        ASSERT_GT(cardBefore.size(), 4096);

        m_disk->fill(f.spare);
        store.saveConsent(consent(false));
        store.saveScorecard(scorecard(33.5, 788000900));
        // The consent fits in one page, the card does not.
        const QByteArray consentAfter = contentOf(store.pathOf(QStringLiteral("consent.json")));
        if (f.spare == 0) {
            EXPECT_EQ(consentAfter, consentBefore);
        } else {
            EXPECT_TRUE(consentAfter.contains("\"guardianVerified\":false")) << consentAfter.toStdString();
        }
        EXPECT_EQ(contentOf(store.pathOf(QStringLiteral("scorecard.json"))), cardBefore);
        EXPECT_EQ(entriesOf(app()), "consent.json|scorecard.json");
        m_disk->release();
    }
}

// The scorecard of this assessment could not be stored: the run's end must not name another file's
// digest as its own, and the run still ends.
TEST_F(FullDisk, ARunEndedAfterAFailedScorecardWriteCarriesNoDigest)
{
    for (const Fullness& f : kFullnesses) {
        SCOPED_TRACE(f.name);
        QDir(app()).removeRecursively();
        CapturedApp captured(app());
        PrivacyStore& store = captured.store;
        RawCapture& capture = captured.capture;
        store.saveScorecard(scorecard(21.4, 788000100));
        capture.runStart(kCandidate.id);

        m_disk->fill(f.spare);
        store.saveScorecard(scorecard(33.5, 788000900));
        m_disk->release();
        capture.runEnd(scorecard(33.5, 788000900));

        const QByteArray rows = contentOf(capture.writer().trialsPath(*capture.currentRunId()));
        const QByteArray last = rows.split('\n').at(rows.count('\n') - 1);
        EXPECT_TRUE(last.contains("\"kind\":\"runEnd\"")) << last.toStdString();
        EXPECT_FALSE(last.contains("scorecardSHA256")) << last.toStdString();
        ASSERT_TRUE(capture.meta());
        EXPECT_FALSE(capture.meta()->scorecardSHA256);
        EXPECT_TRUE(capture.meta()->endedAt);
        EXPECT_FALSE(contentOf(capture.writer().runPath(*capture.currentRunId())).contains("scorecardSHA256"));
    }
}

// An earlier assessment lies in the app folder, and the next one runs while the disk is full at some
// of its steps. Whatever gets through, the earlier files stay byte for byte (the scorecard until
// this assessment's own is stored), and the new trials file is absent or begins with its run's
// start, holds whole rows only, and carries no digest of a scorecard that was not stored.
TEST_F(FullDisk, AnAssessmentOnAFullDiskKeepsTheEarlierOneAndNoRowStandsWithoutItsStart)
{
    // Room on the disk at each step of the assessment, and the rows its trials file ends with on a
    // full disk and with one page left, where a small file fits but no subject's rows do.
    struct Steps {
        const char* name;
        bool start, first, second, card, end;
        std::string rows;
        std::string rowsWithAPageLeft;
    };
    const std::string subject = std::string(20, 't') + "u";
    const Steps cases[] = {
        {"full throughout", false, false, false, false, false, "", ""},
        {"full at the run's start only", false, true, true, true, true, "", ""},
        {"full from the first subject on", true, false, false, false, false, "s", "se"},
        {"room freed in the middle of the run", true, false, true, false, true, "s" + subject + "e",
         "s" + subject + "e"},
        {"full for the scorecard only", true, true, true, false, true, "s" + subject + subject + "e",
         "s" + subject + subject + "e"},
    };
    for (const Fullness& f : kFullnesses) {
        for (const Steps& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.name);
            QDir(app()).removeRecursively();
            {
                CapturedApp earlier(app());
                earlier.random.ints = {1111, 11};
                earlier.capture.runStart(kCandidate.id);
                earlier.capture.captureSubject(results("B1", 20), outcome("B1"));
                earlier.store.saveScorecard(scorecard(21.4, 788000100));
                earlier.capture.runEnd(scorecard(21.4, 788000100));
            }
            const std::map<QString, QByteArray> before = filesUnder(app());
            ASSERT_EQ(before.size(), 3u);

            CapturedApp next(app());
            next.random.ints = {2222, 22};
            auto room = [&](bool free) {
                if (free)
                    m_disk->release();
                else
                    m_disk->fill(f.spare);
            };
            room(c.start);
            next.capture.runStart(kCandidate.id);
            room(c.first);
            next.capture.captureSubject(results("B2", 20), outcome("B2"));
            room(c.second);
            next.capture.captureSubject(results("B3", 20), outcome("B3"));
            room(c.card);
            next.store.saveScorecard(scorecard(33.5, 788000900));
            room(c.end);
            next.capture.runEnd(scorecard(33.5, 788000900));
            m_disk->release();

            const std::map<QString, QByteArray> after = filesUnder(app());
            for (const auto& [name, bytes] : before) {
                const bool replaced = name == QStringLiteral("scorecard.json") && c.card;
                const auto now = after.find(name);
                EXPECT_TRUE(now != after.end() && (now->second == bytes) != replaced) << name.toStdString();
            }
            const QString trialsFile = next.capture.writer().trialsPath(*next.capture.currentRunId());
            const QByteArray trials = contentOf(trialsFile);
            const std::string& rows = f.spare == 0 ? c.rows : c.rowsWithAPageLeft;
            EXPECT_EQ(kindLetters(trials), rows);
            EXPECT_EQ(QFileInfo::exists(trialsFile), !rows.empty());
            EXPECT_TRUE(trials.isEmpty() || trials.endsWith('\n'));
            EXPECT_FALSE(trials.contains("scorecardSHA256")) << trials.toStdString();
            EXPECT_TRUE(countsAgree(next.capture.writer().runPath(*next.capture.currentRunId()), trials));
            EXPECT_EQ(next.capture.notStored(), !(c.start && c.first && c.second && c.end));
            ASSERT_TRUE(next.capture.meta());
            EXPECT_EQ(next.capture.meta()->scorecardSHA256.has_value(), c.card);
        }
    }
}

// A subject finishes while the disk is full: the run and trials files stay as they were, the
// subject is not counted and the capture says it was not stored; once there is room the next
// subject is captured into whole files and counted.
TEST_F(FullDisk, CaptureFilesKeepTheirEarlierContent)
{
    for (const Fullness& f : kFullnesses) {
        SCOPED_TRACE(f.name);
        QDir(app()).removeRecursively();
        CapturedApp captured(app());
        RawCapture& capture = captured.capture;
        capture.runStart(kCandidate.id);
        capture.captureSubject(results("B1", 20), outcome("B1"));
        const QString runFile = capture.writer().runPath(*capture.currentRunId());
        const QString trialsFile = capture.writer().trialsPath(*capture.currentRunId());
        const QByteArray runBefore = contentOf(runFile);
        const QByteArray trialsBefore = contentOf(trialsFile);
        ASSERT_GT(trialsBefore.size(), 4096);

        ASSERT_FALSE(capture.notStored());

        m_disk->fill(f.spare);
        capture.captureSubject(results("B2", 20), outcome("B2"));
        // With a page left the run file would fit, the trials file does not.
        EXPECT_EQ(contentOf(runFile), runBefore);
        EXPECT_EQ(contentOf(trialsFile), trialsBefore);
        EXPECT_TRUE(capture.notStored());
        EXPECT_EQ(entriesOf(capture.writer().root()),
                  "run-" + *capture.currentRunId() + ".json|trials-" + *capture.currentRunId() + ".jsonl");

        m_disk->release();
        capture.captureSubject(results("B3", 20), outcome("B3"));
        const QByteArray trials = contentOf(trialsFile);
        EXPECT_TRUE(trials.startsWith(trialsBefore));
        EXPECT_EQ(trials.count('\n'), trialsBefore.count('\n') + 21);
        EXPECT_TRUE(trials.endsWith("\n"));
        EXPECT_TRUE(countsAgree(runFile, trials));
        EXPECT_TRUE(contentOf(runFile).contains("\"subjectCount\":2"));
    }
}

// A trials file too large to be read back is added to in place; a full disk must not leave the
// start of a row at its end.
TEST_F(FullDisk, ATrialsFileAddedToInPlaceIsCutBackToItsRows)
{
    const CaptureWriter writer(app() + QStringLiteral("/captures"));
    writer.ensureRoot();
    const QString path = writer.trialsPath("R-big");
    // Sparse up to its last page, which is written: a longer line fills that page and then needs
    // another.
    const qint64 size = regularfile::kMaxTrialsFileBytes + 4000;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size - 1));
        ASSERT_TRUE(file.seek(size - 1));
        ASSERT_EQ(file.write("\n"), 1);
    }
    m_disk->fill();
    const std::string row = "{\"kind\":\"subjectSummary\",\"note\":\"" + std::string(5000, 'x') + "\"}";
    writer.appendLines({row}, "R-big");
    EXPECT_EQ(QFileInfo(path).size(), size);

    m_disk->release();
    writer.appendLines({row}, "R-big");
    EXPECT_EQ(QFileInfo(path).size(), size + static_cast<qint64>(row.size()) + 1);
}

// The report is archived again under the same name while the disk is full: the earlier file and
// the path the archive card shows stay.
TEST_F(FullDisk, AReportThatCannotBeArchivedLeavesTheEarlierOne)
{
    TaskRegistry registry;
    DomainEventBus bus;
    const QString reports = app() + QStringLiteral("/reports");
    ReportArchive archive(reports, registry, {}, bus);
    for (const Fullness& f : kFullnesses) {
        SCOPED_TRACE(f.name);
        const auto written = archive.write(scorecard(21.4, 788000100));
        ASSERT_TRUE(written);
        const QByteArray before = contentOf(*written);
        ASSERT_GT(before.size(), 4096);

        m_disk->fill(f.spare);
        EXPECT_FALSE(archive.write(scorecard(33.5, 788000100.5)));
        EXPECT_EQ(contentOf(*written), before);
        EXPECT_FALSE(archive.write(scorecard(33.5, 788009000)));
        EXPECT_EQ(archive.latest(), written);
        EXPECT_EQ(archive.history(), std::vector<QString>{*written});
        EXPECT_EQ(entriesOf(reports), QFileInfo(*written).fileName().toStdString());
        m_disk->release();
    }
}

// The report page's two exports and the archive card's copy, on a full Documents folder.
TEST_F(FullDisk, DocumentsExportsKeepTheirEarlierCopies)
{
    const DocumentsWriter writer(documents());
    struct Export {
        const char* name;
        qsizetype size;
    };
    const Export exports[] = {
        {"测评原始记录-C-261215-1234.json", 5200},
        {"选拔成绩单-C-261215-1234.csv", 2600},
        {"测评报告-C-261215-1234-20261215-193057.html", 60000},
    };
    for (const Fullness& f : kFullnesses) {
        for (const Export& e : exports) {
            SCOPED_TRACE(std::string(e.name) + ", " + f.name);
            const QString path = documents() + QLatin1Char('/') + QString::fromUtf8(e.name);
            ASSERT_TRUE(writer.write(textOf("earlier ", e.size).toStdString(), e.name));
            m_disk->fill(f.spare);
            const QByteArray text = textOf("new ", e.size + 100);
            const bool fits = text.size() <= f.spare;
            EXPECT_EQ(writer.write(text.toStdString(), e.name), fits);
            EXPECT_EQ(contentOf(path), fits ? text : textOf("earlier ", e.size));
            m_disk->release();
        }
        // A first export of a candidate leaves no file at all.
        m_disk->fill(f.spare);
        EXPECT_FALSE(writer.write(textOf("new ", 9000).toStdString(), "测评原始记录-C-261215-5678.json"));
        writer.removeInterruptedWrites();
        EXPECT_EQ(entriesOf(documents()),
                  "测评原始记录-C-261215-1234.json|测评报告-C-261215-1234-20261215-193057.html|选拔成绩单-C-261215-1234.csv");
        m_disk->release();
    }
    EXPECT_TRUE(writer.write("{}", "测评原始记录-C-261215-5678.json"));
    EXPECT_EQ(contentOf(documents() + QStringLiteral("/测评原始记录-C-261215-5678.json")), "{}");
}

} // namespace fulldisk_test
