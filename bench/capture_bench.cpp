// What the app's writes cost, through its writer as it was before writes said done only once on
// the disk (the aside file synced and renamed over the target; no folder synced, no append synced)
// and as it is (each folder synced after its rename and into its parent when made, each append
// synced): one subject's capture, replaced whole and added to in place, and a whole assessment's
// files. A fsync costs what the disk under the temporary folder makes it cost: run it on the disk
// the app writes to (TMPDIR), whose file system the label names; on a tmpfs a sync costs nothing.
//
// In the app none of these writes falls inside a timed trial's frames: a subject's rows and its
// run file are written once its last trial is recorded, in AssessmentSession::handleSubjectFinish,
// before the result page is shown; the run file and start row when the first brief opens; the
// consent on the consent page; the scorecard, the run's end and the report after the last subject,
// on the way to the report page; the exports when their buttons are pressed.
#include "capturerecords.h"
#include "format.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "recordjson.h"
#include "regularfile.h"
#include "reportdocument.h"
#include "scorecardbuilder.h"
#include "storedfile.h"
#include "subject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace capture_bench {

constexpr int kSubjects = 18;
constexpr int kRowsPerSubject = 200;

using Seconds = std::chrono::duration<double>;

// The app's writer as it was, kept as the baseline: the aside file synced and renamed over the
// target, the folder never synced, an append never synced.
namespace before {

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

int createAside(const QByteArray& target, mode_t mode, QByteArray& aside)
{
    static std::atomic<long long> count{0};
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    const std::string pid = integer(::getpid());
    for (int tries = 0; tries < 64; ++tries) {
        aside = folder + '.' + name + ".pinewick-aside-" + QByteArray::fromStdString(pid + "-" + integer(++count));
        const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool replace(const QString& path, const QByteArray& bytes)
{
    QByteArray target = QFile::encodeName(path);
    struct stat entry {};
    bool exists = ::lstat(target.constData(), &entry) == 0;
    if (exists && S_ISLNK(entry.st_mode)) {
        if (!regularfile::isRegular(path))
            return false;
        char* end = ::realpath(target.constData(), nullptr);
        if (!end)
            return false;
        target = end;
        std::free(end);
        exists = ::lstat(target.constData(), &entry) == 0;
        if (!exists || !S_ISREG(entry.st_mode))
            return false;
    }
    if (exists && S_ISDIR(entry.st_mode))
        return false;
    const bool earlierFile = exists && S_ISREG(entry.st_mode);
    if (earlierFile && ::access(target.constData(), W_OK) != 0)
        return false;
    QByteArray aside;
    const int fd = createAside(target, earlierFile ? 0600 : 0666, aside);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, bytes) && (!earlierFile || ::fchmod(fd, entry.st_mode & 07777) == 0);
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(aside.constData(), target.constData()) == 0)
        return true;
    ::unlink(aside.constData());
    return false;
}

bool append(const QString& path, const QByteArray& bytes)
{
    if (!regularfile::isRegular(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    if (file.write(bytes) == bytes.size())
        return true;
    file.resize(size);
    return false;
}

bool ensureFolder(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace before

struct Writer {
    bool (*replace)(const QString&, const QByteArray&);
    bool (*append)(const QString&, const QByteArray&);
    bool (*ensureFolder)(const QString&);
};
const Writer kBefore{before::replace, before::append, before::ensureFolder};
const Writer kAfter{storedfile::replace, storedfile::append, storedfile::ensureFolder};

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The two files of one run as CaptureWriter writes them, through the writer given: the same
// bytes in the same order, the trials file replaced whole with each subject's rows, or added to
// in place once it is past what can be read back.
class RunFiles {
public:
    RunFiles(const Writer& writer, const QString& root) : m_writer(writer), m_paths(root) {}

    void writeMeta(const RunMeta& meta) const
    {
        m_writer.ensureFolder(m_paths.root());
        m_writer.replace(m_paths.runPath(meta.runId), bytesOf(*captureText(meta)));
    }
    void appendLines(const std::vector<std::string>& lines, const std::string& runId) const
    {
        m_writer.ensureFolder(m_paths.root());
        QByteArray added;
        for (const std::string& text : lines)
            added += bytesOf(text) + '\n';
        const QString path = m_paths.trialsPath(runId);
        if (auto old = regularfile::read(path, regularfile::kMaxTrialsFileBytes))
            m_writer.replace(path, *old + added);
        else if (regularfile::isRegular(path))
            m_writer.append(path, added);
        else
            m_writer.replace(path, added);
    }
    const CaptureWriter& paths() const { return m_paths; }

private:
    const Writer& m_writer;
    CaptureWriter m_paths;
};

TaskResult sampleResult(const std::string& subjectId, int index)
{
    return TaskResult::make("C-261215-1234", subjectId, "MOTOR", 1 + index / 50, index, 1000.0 + index * 0.05,
                            1000.02 + index * 0.05, 20.0 + index % 7, true, 21.4, std::string("px"), "", false,
                            std::string("submit"), std::nullopt);
}

SubjectOutcome outcomeOf(const std::string& subjectId)
{
    return SubjectOutcome{.subjectId = subjectId, .raw = 21.4, .unit = "px", .display = "21.4 px", .detail = "",
                          .validity = ValidityVerdict{true, {}, 4, 4}, .note = "", .derived = {}};
}

// Eighteen subjects of 200 trials each, and the files an assessment of them ends with.
struct Assessment {
    std::vector<std::string> subjectIds;
    std::vector<std::vector<TaskResult>> results;
    CaptureComponents components;
    Scorecard card;
    QByteArray consent;
    QByteArray scorecard;
    QByteArray report;
    QByteArray transcript;

    Assessment()
    {
        for (int s = 0; s < kSubjects; ++s) {
            subjectIds.push_back(std::string(1, static_cast<char>('A' + s / 3)) + std::to_string(1 + s % 3));
            std::vector<TaskResult> list;
            for (int i = 0; i < kRowsPerSubject; ++i)
                list.push_back(sampleResult(subjectIds.back(), i));
            results.push_back(std::move(list));
        }
        for (int i = 0; i < kRowsPerSubject; ++i) {
            components.deviations.push_back(20.0 + i % 7);
            components.trialRTs.push_back(i % 5 ? std::optional<double>(300.0 + i) : std::nullopt);
        }
        TaskRegistry registry;
        SubjectCatalog::registerAll(registry);
        card.candidate = CandidateRef{"C-261215-1234", Date{788000000}};
        for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
            card.rows.push_back(RawScoreRow{.subjectId = plugin->id(), .domain = plugin->domain(),
                                            .name = plugin->name(), .raw = 21.4, .unit = plugin->unit(),
                                            .rounds = {20.4, 21.4, 22.4}, .variance = 0.8,
                                            .validity = ValidityVerdict{true, {}, 3, 3}, .note = ""});
            card.lines.push_back(ReferenceLine{plugin->id(), plugin->reference(), plugin->unit(), LineSource::L1, true});
        }
        card.generatedAt = Date{788000900};
        const ConsentRecord record{.candidateId = card.candidate.id, .guardianVerified = true, .scope = "本机行为数据",
                                   .grantedAt = Date{788000000.5}, .revokedAt = std::nullopt};
        consent = bytesOf(toJson(record)->dump());
        scorecard = bytesOf(toJson(card)->dump());
        report = bytesOf(ReportDocument::html(card, registry, {}));
        transcript = bytesOf(ScorecardBuilder::csv(card, registry));
    }
};

RunMeta runOf(const std::string& runId)
{
    RunMeta meta;
    meta.runId = runId;
    meta.candidateId = "C-261215-1234";
    meta.sequenceSeed = 12345;
    meta.appVersion = kAppVersion;
    meta.cutVersion = kGradingVersion;
    meta.startedAt = Date{788000000};
    return meta;
}

// One subject as RawCapture captures it: its trial rows and summary in one go, then the run file
// that counts them.
void captureSubject(const RunFiles& files, RunMeta& meta, const Assessment& a, int s)
{
    std::vector<std::string> lines;
    for (const TaskResult& result : a.results[static_cast<size_t>(s)])
        lines.push_back(*CaptureWriter::line(TrialRow::from(result, meta)));
    lines.push_back(*CaptureWriter::line(SubjectSummaryRow::from(meta, outcomeOf(a.subjectIds[static_cast<size_t>(s)]),
                                                                 a.results[static_cast<size_t>(s)], a.components,
                                                                 Date{788000100})));
    files.appendLines(lines, meta.runId);
    meta.subjectCount += 1;
    meta.trialCount += kRowsPerSubject;
    files.writeMeta(meta);
}

// The file system of the temporary folders, for the label.
std::string fileSystemOf(const QString& path)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: return "ext4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x01021994: return "tmpfs (a sync costs nothing)";
    case 0x794C7630: return "overlayfs";
    default: return "file system 0x" + QByteArray::number(static_cast<qulonglong>(fs.f_type), 16).toStdString();
    }
}

// Times one subject's writes half-way through an assessment, in a fresh captures folder whose run
// file is written and whose trials file the given step prepares (false: the benchmark cannot run).
template <class Prepare>
void timeOneSubject(benchmark::State& state, const Writer& writer, Prepare prepare)
{
    const Assessment a;
    for (auto _ : state) {
        QTemporaryDir dir;
        const RunFiles files(writer, dir.filePath(QStringLiteral("captures")));
        RunMeta meta = runOf("R-261215-120000-1234");
        files.writeMeta(meta);
        if (!prepare(files, meta, a))
            return;
        const auto start = std::chrono::steady_clock::now();
        captureSubject(files, meta, a, kSubjects / 2);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
        state.SetLabel("on " + fileSystemOf(dir.path()));
    }
}

// Its trials file replaced whole: the trials file with its rows, then the run file.
void BM_OneSubject(benchmark::State& state, const Writer& writer)
{
    timeOneSubject(state, writer, [](const RunFiles& files, RunMeta& meta, const Assessment& a) {
        files.appendLines({*CaptureWriter::line(RunBoundaryRow::start(meta, Date{788000000}))}, meta.runId);
        for (int s = 0; s < kSubjects / 2; ++s)
            captureSubject(files, meta, a, s);
        return true;
    });
}
BENCHMARK_CAPTURE(BM_OneSubject, before, kBefore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneSubject, after, kAfter)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same subject's rows added in place to a trials file past what can be read back (sparse, so
// that it takes no room), then the run file.
void BM_OneSubjectInPlace(benchmark::State& state, const Writer& writer)
{
    timeOneSubject(state, writer, [&state](const RunFiles& files, RunMeta& meta, const Assessment&) {
        QFile trials(files.paths().trialsPath(meta.runId));
        if (!trials.open(QIODevice::WriteOnly) || !trials.resize(regularfile::kMaxTrialsFileBytes + 1)) {
            state.SkipWithError("no large trials file");
            return false;
        }
        return true;
    });
}
BENCHMARK_CAPTURE(BM_OneSubjectInPlace, before, kBefore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneSubjectInPlace, after, kAfter)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every file one assessment writes, in the app's order, into a fresh app folder and Documents
// folder: the consent, the run file and start row, eighteen subjects, the scorecard, the run's
// end, the report, then the three exports (the raw-record export stands in with the scorecard's
// bytes, of the same order of size).
void BM_WholeAssessment(benchmark::State& state, const Writer& writer)
{
    const Assessment a;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString app = dir.filePath(QStringLiteral("data/Pinewick"));
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const auto start = std::chrono::steady_clock::now();
        writer.ensureFolder(app);
        writer.replace(app + QStringLiteral("/consent.json"), a.consent);
        const RunFiles files(writer, app + QStringLiteral("/captures"));
        RunMeta meta = runOf("R-261215-120000-1234");
        files.writeMeta(meta);
        files.appendLines({*CaptureWriter::line(RunBoundaryRow::start(meta, Date{788000000}))}, meta.runId);
        for (int s = 0; s < kSubjects; ++s)
            captureSubject(files, meta, a, s);
        writer.replace(app + QStringLiteral("/scorecard.json"), a.scorecard);
        files.appendLines({*CaptureWriter::line(RunBoundaryRow::end(meta, Date{788000900}, std::nullopt))}, meta.runId);
        meta.endedAt = Date{788000900};
        files.writeMeta(meta);
        const QString reportName = QStringLiteral("测评报告-C-261215-1234-20261215-193057.html");
        writer.ensureFolder(app + QStringLiteral("/reports"));
        writer.replace(app + QStringLiteral("/reports/") + reportName, a.report);
        writer.ensureFolder(documents);
        writer.replace(documents + QStringLiteral("/测评原始记录-C-261215-1234.json"), a.scorecard);
        writer.replace(documents + QStringLiteral("/选拔成绩单-C-261215-1234.csv"), a.transcript);
        writer.replace(documents + QLatin1Char('/') + reportName, a.report);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
        state.SetLabel("on " + fileSystemOf(dir.path()));
    }
}
BENCHMARK_CAPTURE(BM_WholeAssessment, before, kBefore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeAssessment, after, kAfter)->UseManualTime()->Unit(benchmark::kMillisecond);

// The app's own capture of whole assessments (RawCapture over a PrivacyStore), as a check that the
// files above cost what the app pays for them.
void runCapture(benchmark::State& state, int assessments)
{
    const Assessment a;
    for (auto _ : state) {
        QTemporaryDir dir;
        PrivacyStore store(dir.path() + "/Pinewick");
        SystemRandom random(1);
        DomainEventBus bus;
        RawCapture capture(store, random, bus);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < assessments; ++i) {
            capture.runStart("C-261215-1234");
            for (int s = 0; s < kSubjects; ++s) {
                capture.setComponents(a.components, a.subjectIds[static_cast<size_t>(s)]);
                capture.captureSubject(a.results[static_cast<size_t>(s)], outcomeOf(a.subjectIds[static_cast<size_t>(s)]));
            }
            capture.runEnd(Scorecard{});
        }
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
        state.SetLabel("on " + fileSystemOf(dir.path()));
    }
}

void BM_CaptureOneAssessment(benchmark::State& state)
{
    runCapture(state, 1);
}
BENCHMARK(BM_CaptureOneAssessment)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CaptureTenAssessments(benchmark::State& state)
{
    runCapture(state, 10);
}
BENCHMARK(BM_CaptureTenAssessments)->UseManualTime()->Unit(benchmark::kMillisecond);

// One assessment with a replace for every row, through the app's writer: the cost the
// per-subject batch avoids.
void BM_CaptureRowByRow(benchmark::State& state)
{
    const Assessment a;
    for (auto _ : state) {
        QTemporaryDir dir;
        CaptureWriter writer(dir.path() + "/captures");
        const RunMeta meta = runOf("R-261215-120000-1234");
        const auto start = std::chrono::steady_clock::now();
        writer.appendRow(RunBoundaryRow::start(meta, Date::now()), meta.runId);
        for (int s = 0; s < kSubjects; ++s) {
            for (const TaskResult& r : a.results[static_cast<size_t>(s)])
                writer.appendRow(TrialRow::from(r, meta), meta.runId);
            writer.appendRow(SubjectSummaryRow::from(meta, outcomeOf(a.subjectIds[static_cast<size_t>(s)]),
                                                     a.results[static_cast<size_t>(s)], a.components, Date::now()),
                             meta.runId);
            writer.writeMeta(meta);
        }
        writer.appendRow(RunBoundaryRow::end(meta, Date::now(), std::nullopt), meta.runId);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
        state.SetLabel("on " + fileSystemOf(dir.path()));
    }
}
BENCHMARK(BM_CaptureRowByRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace capture_bench
