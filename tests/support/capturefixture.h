// Capture folders for the tests: whole runs, and runs cut off, written the way raw capture writes them.
#pragma once

#include "capturerecords.h"
#include "rawcapture.h"

#include <QDir>
#include <QString>

#include <string>
#include <vector>

class CaptureFixture {
public:
    explicit CaptureFixture(QString root) : m_writer(std::move(root)) {}

    const QString& root() const { return m_writer.root(); }

    // A closed run: its run file, then runStart, one usable summary row per subject (a derived one
    // when the id is given as "derived:<id>") and runEnd.
    void run(const std::string& runId, const std::string& candidateId, const std::vector<std::string>& subjects,
             const std::string& cutVersion = kGradingVersion) const
    {
        const RunMeta meta{.runId = runId, .candidateId = candidateId, .cutVersion = cutVersion,
                           .startedAt = Date{757000000.0}, .subjectCount = static_cast<int>(subjects.size())};
        m_writer.ensureRoot();
        m_writer.writeMeta(meta);
        m_writer.appendRow(RunBoundaryRow::start(meta, Date{757000000.0}), runId);
        for (const std::string& subject : subjects) {
            const bool derived = subject.starts_with("derived:");
            CaptureComponents components;
            components.roundTimes = {21.4};
            components.correct = 25;
            components.totalTrials = 25;
            if (derived)
                components.sourceSubjectId = "B1";
            const SubjectSummaryRow row{.runId = runId, .candidateId = candidateId,
                                        .subjectId = derived ? subject.substr(8) : subject, .domain = "VIS",
                                        .metric = 21.4, .metricUnit = "s", .trialCount = 25, .validityUsable = true,
                                        .recordedAt = Date{757000050.0}, .components = components};
            m_writer.appendRow(row, runId);
        }
        m_writer.appendRow(RunBoundaryRow::end(meta, Date{757000100.0}, std::string(64, 'a')), runId);
    }

    // A run file behind its trials file, as a power loss after a subject's rows leaves it: runStart
    // and one summary row for A1 in the trials file, the run file still of before them. The run.
    RunMeta runFileBehind() const
    {
        const RunMeta meta{.runId = "R-260101-090000-1234", .candidateId = "C-260101-1234",
                           .startedAt = Date{788000000.0}};
        m_writer.writeMeta(meta);
        m_writer.appendRow(RunBoundaryRow::start(meta, Date{788000000.0}), meta.runId);
        m_writer.appendRow(SubjectSummaryRow{.runId = meta.runId, .candidateId = meta.candidateId, .subjectId = "A1",
                                             .domain = "VIS", .metric = 21.4, .metricUnit = "s", .trialCount = 1,
                                             .validityUsable = true, .recordedAt = Date{788000050.0},
                                             .components = {}},
                           meta.runId);
        return meta;
    }

    // Removes every capture file and the folder itself.
    void clear() const { QDir(root()).removeRecursively(); }

private:
    CaptureWriter m_writer;
};
