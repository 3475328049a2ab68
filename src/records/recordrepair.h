// Start-up repair of the application folder: the files that a write cut off by the end of the
// process, or refused by a full disk, left out of step with the files they go with, brought back
// in step from what is whole. Nothing is measured or timed anew and no row is removed: a state
// the whole files cannot settle is kept as it is.
#pragma once

#include <QString>

class CaptureWriter;
class PrivacyStore;
class ReportArchive;

namespace RecordRepair {

// Every run of the captures folder, then the report of the stored scorecard. Before anything
// reads these files, and once the registry that judges a report's rows is filled. A captures or
// reports folder that is a link to a folder elsewhere is left alone: the repair writes only
// inside the app folder's own folders.
void atStart(const CaptureWriter& captures, const PrivacyStore& store, ReportArchive& reports);

// One run, from its run file "run-<runId>.json" in the captures folder. Repairs only when the run
// file reads as the system writes it, and then only from a trials file whose every line is a row
// of that run, beginning with its "runStart":
// - a run file behind its trials file (the subject's rows were appended, its counts not written):
//   the counts take in the subject summaries past its subjectCount and the trial rows after them;
// - a "runEnd" row later than the run file's endedAt, or with none: endedAt and the digest are
//   the last such row's;
// - endedAt with no "runEnd" row (the row was refused, the run file written): the row is appended
//   as the run file records it, its recordedAt the endedAt, unless a row was made after endedAt.
// Counts ahead of the rows stay: a row that could not be encoded is counted though never written.
void repairRun(const CaptureWriter& captures, const QString& runFileName);

// "scorecard.json" belongs to a completed assessment; when it reads and the reports folder holds
// nothing of its report's name, the report is written (the archive's latest report stays);
// never through a link in the reports folder's place.
void writeMissingReport(const PrivacyStore& store, ReportArchive& reports);

} // namespace RecordRepair
