// Every file the app writes, on a real file system that is full or nearly full: a write that
// fails keeps the earlier file byte for byte, or leaves none, says so where its caller asks, and
// the app goes on. The file system is a small tmpfs in a mount namespace of the test's own; where
// mounting is not allowed the tests are skipped.
#include "documentswriter.h"
#include "eventbus.h"
#include "manualscheduler.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "reportarchive.h"
#include "storedfile.h"
#include "subject.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A tmpfs of a few pages mounted on a folder, seen by this thread alone: the thread moves into a
// mount namespace of its own first, so the mount goes with the process should a test die before
// it is undone, and no other process ever sees it.
class SmallDisk {
public:
    SmallDisk(const QString& at, int kib) : m_at(at)
    {
        m_outer = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (::unshare(CLONE_NEWNS) != 0) {
            m_reason = std::string("no mount namespace of the test's own: ") + std::strerror(errno);
            return;
        }
        m_inside = true;
        // Without this a mount under a shared one would reach the namespace outside.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_reason = std::string("mounts cannot be made private: ") + std::strerror(errno);
            return;
        }
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            m_reason = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }

    ~SmallDisk()
    {
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
        // Back where the thread was; should that fail, it stays in a private copy of it.
        if (m_inside && m_outer >= 0)
            ::setns(m_outer, CLONE_NEWNS);
        if (m_outer >= 0)
            ::close(m_outer);
    }

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

    // Fills the disk with a filler file until not one more page fits, then gives pages back until
    // spare bytes are free.
    void fill(long spare = 0)
    {
        release();
        m_filler = ::open(QFile::encodeName(m_at + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(m_filler, 0) << std::strerror(errno);
        const std::string page(static_cast<size_t>(pageSize()), 'f');
        while (::write(m_filler, page.data(), page.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        struct stat filled {};
        ASSERT_EQ(::fstat(m_filler, &filled), 0);
        ASSERT_EQ(::ftruncate(m_filler, filled.st_size - spare), 0);
        ASSERT_EQ(freeBytes(), spare);
    }

    // Removes the filler: the disk has room again.
    void release()
    {
        if (m_filler < 0)
            return;
        ::close(m_filler);
        m_filler = -1;
        ::unlink(QFile::encodeName(m_at + QStringLiteral("/filler")).constData());
    }

    long freeBytes() const
    {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(m_at).constData(), &fs) != 0)
            return -1;
        return static_cast<long>(fs.f_bavail * fs.f_frsize);
    }

    static long pageSize() { return ::sysconf(_SC_PAGESIZE); }

private:
    QString m_at;
    int m_outer = -1;
    bool m_inside = false;
    bool m_mounted = false;
    int m_filler = -1;
    std::string m_reason;
};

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

} // namespace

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

// A subject finishes while the disk is full: the run and trials files stay as they were, and once
// there is room the next subject is captured into whole files.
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

        m_disk->fill(f.spare);
        capture.captureSubject(results("B2", 20), outcome("B2"));
        // The run file fits in one page, the trials file does not.
        if (f.spare == 0) {
            EXPECT_EQ(contentOf(runFile), runBefore);
        }
        EXPECT_EQ(contentOf(trialsFile), trialsBefore);
        EXPECT_EQ(entriesOf(capture.writer().root()),
                  "run-" + *capture.currentRunId() + ".json|trials-" + *capture.currentRunId() + ".jsonl");

        m_disk->release();
        capture.captureSubject(results("B3", 20), outcome("B3"));
        const QByteArray trials = contentOf(trialsFile);
        EXPECT_TRUE(trials.startsWith(trialsBefore));
        EXPECT_EQ(trials.count('\n'), trialsBefore.count('\n') + 21);
        EXPECT_TRUE(trials.endsWith("\n"));
        EXPECT_TRUE(contentOf(runFile).contains("\"subjectCount\":3"));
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
