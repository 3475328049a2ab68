// The report page's two exports: the raw-record JSON and the transcript CSV of the session's
// scorecard, into the Documents folder through the session's export writer.
#pragma once

class AssessmentSession;

namespace ReportActions {

// "测评原始记录-<candidate id>.json"; nothing without a scorecard. Whether the file was written.
bool exportRawRecord(const AssessmentSession& session);
// "选拔成绩单-<candidate id>.csv"; nothing without a scorecard. Whether the file was written.
bool exportTranscript(const AssessmentSession& session);

} // namespace ReportActions
