// Capturing runs to the trials file against writing the same bytes once: the cost of keeping every
// file whole through atomic replacement, per subject and per row.
#include "rawcapture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace capture_bench {

constexpr int kSubjects = 18;
constexpr int kRowsPerSubject = 200;

using Seconds = std::chrono::duration<double>;

TaskResult sampleResult(const std::string& subjectId, int index)
{
    TaskResult r = TaskResult::make("C-261215-1234", subjectId, "MOTOR", 1 + index / 50, index, 1000.0 + index * 0.05,
                                    1000.02 + index * 0.05, 20.0 + index % 7, true, 21.4, std::string("px"), "",
                                    false, std::string("submit"), std::nullopt);
    return r;
}

struct Assessment {
    std::vector<std::string> subjectIds;
    std::vector<std::vector<TaskResult>> results;
    CaptureComponents components;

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
    }
};

SubjectOutcome outcomeOf(const std::string& subjectId)
{
    return SubjectOutcome{.subjectId = subjectId, .raw = 21.4, .unit = "px", .display = "21.4 px", .detail = "",
                          .validity = ValidityVerdict{true, {}, 4, 4}, .note = "", .derived = {}};
}

void captureAssessment(RawCapture& capture, const Assessment& a)
{
    capture.runStart("C-261215-1234");
    for (int s = 0; s < kSubjects; ++s) {
        capture.setComponents(a.components, a.subjectIds[s]);
        capture.captureSubject(a.results[s], outcomeOf(a.subjectIds[s]));
    }
    capture.runEnd(Scorecard{});
}

// The same rows appended one replace at a time, as a writer without batching would.
void captureRowByRow(const CaptureWriter& writer, const std::string& runId, const Assessment& a, const RunMeta& meta)
{
    writer.appendRow(RunBoundaryRow::start(meta, Date::now()), runId);
    for (int s = 0; s < kSubjects; ++s) {
        for (const TaskResult& r : a.results[s])
            writer.appendRow(TrialRow::from(r, meta), runId);
        writer.appendRow(SubjectSummaryRow::from(meta, outcomeOf(a.subjectIds[s]), a.results[s], a.components,
                                                 Date::now()),
                         runId);
        writer.writeMeta(meta);
    }
    writer.appendRow(RunBoundaryRow::end(meta, Date::now(), std::nullopt), runId);
}

// What the run's files hold at the end, written once each.
qint64 writeOnce(const QString& folder)
{
    qint64 bytes = 0;
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile in(dir.filePath(name));
        in.open(QIODevice::ReadOnly);
        const QByteArray content = in.readAll();
        bytes += content.size();
        QSaveFile out(dir.filePath("once-" + name));
        out.open(QIODevice::WriteOnly);
        out.write(content);
        out.commit();
    }
    return bytes;
}

// Times the capture of `assessments` runs and the single write of what they left, and reports the ratio.
void runCapture(benchmark::State& state, int assessments)
{
    const Assessment a;
    double captured = 0, baseline = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        PrivacyStore store(dir.path() + "/Pinewick");
        SystemRandom random(1);
        DomainEventBus bus;
        RawCapture capture(store, random, bus);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < assessments; ++i)
            captureAssessment(capture, a);
        const auto captureEnd = std::chrono::steady_clock::now();
        const QString captures = capture.writer().root();
        const auto baselineStart = std::chrono::steady_clock::now();
        bytes = writeOnce(captures);
        const auto baselineEnd = std::chrono::steady_clock::now();
        const double c = Seconds(captureEnd - start).count();
        captured += c;
        baseline += Seconds(baselineEnd - baselineStart).count();
        state.SetIterationTime(c);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["baseline_ms"] = baseline * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = captured / baseline;
}

static void BM_CaptureOneAssessment(benchmark::State& state)
{
    runCapture(state, 1);
}
BENCHMARK(BM_CaptureOneAssessment)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_CaptureTenAssessments(benchmark::State& state)
{
    runCapture(state, 10);
}
BENCHMARK(BM_CaptureTenAssessments)->UseManualTime()->Unit(benchmark::kMillisecond);

// One assessment with a replace for every row: the cost the per-subject batch avoids.
static void BM_CaptureRowByRow(benchmark::State& state)
{
    const Assessment a;
    double captured = 0, baseline = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        CaptureWriter writer(dir.path() + "/captures");
        RunMeta meta;
        meta.runId = "R-261215-120000-1234";
        meta.candidateId = "C-261215-1234";
        const auto start = std::chrono::steady_clock::now();
        captureRowByRow(writer, meta.runId, a, meta);
        const auto captureEnd = std::chrono::steady_clock::now();
        writeOnce(writer.root());
        const auto baselineEnd = std::chrono::steady_clock::now();
        const double c = Seconds(captureEnd - start).count();
        captured += c;
        baseline += Seconds(baselineEnd - captureEnd).count();
        state.SetIterationTime(c);
    }
    state.counters["ratio"] = captured / baseline;
}
BENCHMARK(BM_CaptureRowByRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace capture_bench
