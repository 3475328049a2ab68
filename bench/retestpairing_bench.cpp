// The retest scan that runs on the main thread after every assessment, and the start-up repair's
// look at every run, against merely reading the same capture files.
#include "capturerecords.h"
#include "eventbus.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "recordrepair.h"
#include "reportarchive.h"
#include "retestpairing.h"
#include "subject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace retestpairing_bench {

constexpr int kRuns = 200;
constexpr int kSubjectsPerRun = 18;
constexpr int kTrialsPerSubject = 100;

void writeFile(const QString& path, const std::string& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// 200 runs of 100 candidates (two runs each), every run with 18 subjects of 100 trial rows.
const QTemporaryDir& captureFolder()
{
    static QTemporaryDir dir;
    static bool filled = false;
    if (filled)
        return dir;
    for (int r = 0; r < kRuns; ++r) {
        RunMeta meta;
        meta.runId = "R-250101-0900" + std::to_string(10 + r % 50) + "-" + std::to_string(1000 + r);
        meta.candidateId = "C-250101-" + std::to_string(1000 + r / 2);
        meta.sequenceSeed = 1 + r;
        meta.startedAt = Date{757000000.0 + r};
        meta.subjectCount = kSubjectsPerRun;
        meta.trialCount = kSubjectsPerRun * kTrialsPerSubject;
        std::string text = *captureText(RunBoundaryRow::start(meta, meta.startedAt)) + "\n";
        for (int s = 0; s < kSubjectsPerRun; ++s) {
            const std::string subject = std::string(1, static_cast<char>('A' + s)) + "1";
            for (int t = 0; t < kTrialsPerSubject; ++t) {
                const double onset = 1000.0 + s * 60 + t * 0.6;
                const TaskResult result = TaskResult::make(meta.candidateId, subject, "RT", 1 + t / 25, t, onset,
                                                           onset + 0.4125, 412.5 + t, t % 7 != 0, 412.5, "ms", "",
                                                           false, "frameAligned", 8.3);
                text += *captureText(TrialRow::from(result, meta)) + "\n";
            }
            SubjectSummaryRow row;
            row.runId = meta.runId;
            row.candidateId = meta.candidateId;
            row.subjectId = subject;
            row.domain = "RT";
            row.metric = 412.5;
            row.metricUnit = "ms";
            row.trialCount = kTrialsPerSubject;
            row.validityUsable = true;
            row.recordedAt = Date{757000100.0 + r};
            for (int t = 0; t < kTrialsPerSubject; ++t)
                row.components.trialRTs.push_back(0.4125 + t * 0.001);
            row.components.correct = 85;
            row.components.wrong = 15;
            row.components.totalTrials = kTrialsPerSubject;
            text += *captureText(row) + "\n";
        }
        text += *captureText(RunBoundaryRow::end(meta, Date{757000200.0 + r}, std::string(64, 'f'))) + "\n";
        writeFile(dir.filePath(QString::fromStdString("trials-" + meta.runId + ".jsonl")), text);
        writeFile(dir.filePath(QString::fromStdString("run-" + meta.runId + ".json")), *captureText(meta));
    }
    filled = true;
    return dir;
}

// Every byte of every file in the folder, in the scan's block size; returns the byte count.
size_t readEverything(const QString& folder)
{
    static const auto block = std::make_unique_for_overwrite<char[]>(1 << 20);
    size_t total = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const int fd = ::open(dir.filePath(name).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        while (true) {
            const ssize_t n = ::read(fd, block.get(), 1 << 20);
            if (n <= 0)
                break;
            total += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    return total;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the work, each iteration after an untimed read of the folder's bytes (as many as given):
// the counters MB and readRatio, the work's time over the reading's.
void timeAgainstReading(benchmark::State& state, const QString& folder, size_t bytes,
                        const std::function<void()>& work)
{
    double readSeconds = 0;
    double workSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSeconds += secondsOf([&] { benchmark::DoNotOptimize(readEverything(folder)); });
        state.ResumeTiming();
        workSeconds += secondsOf(work);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["readRatio"] = workSeconds / readSeconds;
}

void BM_ReadCaptureFiles(benchmark::State& state)
{
    const QString folder = captureFolder().path();
    size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = readEverything(folder));
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_ReadCaptureFiles)->Unit(benchmark::kMillisecond);

// readRatio: the scan's time over the time of reading the same bytes, measured alongside.
void BM_RetestScan(benchmark::State& state)
{
    const QString folder = captureFolder().path();
    const size_t bytes = readEverything(folder);
    timeAgainstReading(state, folder, bytes, [&] { benchmark::DoNotOptimize(RetestPairing::scan(folder)); });
    const auto s = RetestPairing::scan(folder);
    if (s.summaryRowCount != kRuns * kSubjectsPerRun || s.candidateCount != kRuns / 2)
        state.SkipWithError("the scan miscounted the fixture");
}
BENCHMARK(BM_RetestScan)->Unit(benchmark::kMillisecond);

// Every start looks at every run; a folder in step, as timed here, has nothing written. readRatio
// as above.
void BM_RepairAtStart(benchmark::State& state)
{
    const QString folder = captureFolder().path();
    const size_t bytes = readEverything(folder);
    QTemporaryDir app;
    PrivacyStore store(app.path());
    DomainEventBus bus;
    TaskRegistry registry;
    SubjectCatalog::registerAll(registry);
    ReportArchive reports(store.pathOf(QStringLiteral("reports")), registry, {}, bus, nullptr);
    const CaptureWriter captures(folder);
    // The fixture's run files carry no end: the first start gives them the end rows' own.
    RecordRepair::atStart(captures, store, reports);
    timeAgainstReading(state, folder, bytes, [&] { RecordRepair::atStart(captures, store, reports); });
}
BENCHMARK(BM_RepairAtStart)->Unit(benchmark::kMillisecond);

} // namespace retestpairing_bench
