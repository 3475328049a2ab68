// The records of a run's capture files: run metadata, trial rows, subject summaries with their raw
// components, and the rows that open and close a run; with their sorted-key JSON forms.
#pragma once

#include "recordjson.h"
#include "records.h"
#include "trialdata.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Capture files sort their keys at every level; nlohmann::json keeps objects in a sorted map.
using SortedJson = nlohmann::json;

// A subject's raw arrays and counters as its trial screen recorded them.
struct CaptureComponents {
    std::vector<double> roundTimes;
    std::vector<std::vector<double>> roundRTs;
    std::vector<std::optional<double>> trialRTs;  // null in the file where a trial has no value
    std::vector<double> deviations;
    std::vector<std::vector<double>> steps;
    int correct = 0;
    int wrong = 0;
    int missed = 0;
    int anticipations = 0;
    int hits = 0;
    int falseAlarms = 0;
    int totalTrials = 0;
    std::vector<std::vector<int>> sequenceSnapshots;
    std::optional<std::string> sourceSubjectId;  // "B1" for a derived subject only

    // The recorded fields copied from the data; the default value is the empty components.
    static CaptureComponents from(const TrialData& data, std::optional<std::string> sourceSubjectId);

    friend bool operator==(const CaptureComponents&, const CaptureComponents&) = default;
};

// The metadata of one run, the whole content of its run file.
struct RunMeta {
    std::string runId;  // "R-yyMMdd-HHmmss-NNNN"
    std::string candidateId;
    int sequenceSeed = 1;
    std::string appVersion = kAppVersion;
    std::string cutVersion = kGradingVersion;
    Date startedAt;
    std::optional<Date> endedAt{};
    std::optional<std::string> scorecardSHA256{};  // 64 lower-case hex digits
    int subjectCount = 0;
    int trialCount = 0;

    friend bool operator==(const RunMeta&, const RunMeta&) = default;
};

// One task result as a row of the trials file.
struct TrialRow {
    std::string kind = "trial";
    std::string runId;
    // The result's fields that the row carries (TaskResult::Field::inTrialRow); the others stay empty.
    TaskResult result;
    int sequenceSeed = 1;
    std::string appVersion;
    std::string cutVersion;
    std::string captureState;  // "verified" or "unverified"

    // The result's fields with the run's seed and versions; the result's id and metric stay out.
    static TrialRow from(const TaskResult& result, const RunMeta& run);

    friend bool operator==(const TrialRow&, const TrialRow&) = default;
};

// "verified" when onset and response are both above 0 and the result carries a correctness value.
std::string captureState(const TaskResult& result);

// The row that closes a captured subject, after its trial rows.
struct SubjectSummaryRow {
    std::string kind = "subjectSummary";
    std::string runId;
    std::string candidateId;
    std::string subjectId;
    std::string domain;
    std::optional<double> metric;
    std::string metricUnit;
    int trialCount = 0;
    bool validityUsable = false;
    Date recordedAt;
    CaptureComponents components;

    // The run's ids, the outcome's values, the first result's domain and the number of results
    // (whatever number of trial rows is written for them).
    static SubjectSummaryRow from(const RunMeta& run, const SubjectOutcome& outcome,
                                  const std::vector<TaskResult>& results, CaptureComponents components,
                                  Date recordedAt);

    friend bool operator==(const SubjectSummaryRow&, const SubjectSummaryRow&) = default;
};

// The row that opens ("runStart") or closes ("runEnd") a run.
struct RunBoundaryRow {
    std::string kind;
    std::string runId;
    std::string candidateId;
    Date recordedAt;
    int sequenceSeed = 1;
    std::string appVersion;
    std::string cutVersion;
    std::optional<std::string> scorecardSHA256;  // runEnd only, absent when the scorecard was unreadable

    static RunBoundaryRow start(const RunMeta& run, Date recordedAt);
    static RunBoundaryRow end(const RunMeta& run, Date recordedAt, std::optional<std::string> scorecardSHA256);

    friend bool operator==(const RunBoundaryRow&, const RunBoundaryRow&) = default;
};

// Sorted-key JSON forms. An optional real that is not finite is left out as if absent (so one stray
// value does not cost the whole row); a required real that is not finite leaves the record
// unwritable, an empty result.
std::optional<SortedJson> captureJson(const CaptureComponents&);
std::optional<SortedJson> captureJson(const RunMeta&);
std::optional<SortedJson> captureJson(const TrialRow&);
std::optional<SortedJson> captureJson(const SubjectSummaryRow&);
std::optional<SortedJson> captureJson(const RunBoundaryRow&);

// The compact text of the same forms: no spaces, no line breaks.
template <class T>
std::optional<std::string> captureText(const T& record)
{
    auto json = captureJson(record);
    if (!json)
        return std::nullopt;
    return json->dump();
}

// Reading back: a missing required key or a value of the wrong type leaves the record unreadable.
template <> std::optional<CaptureComponents> fromJson<CaptureComponents>(const Json&);
template <> std::optional<RunMeta> fromJson<RunMeta>(const Json&);
template <> std::optional<TrialRow> fromJson<TrialRow>(const Json&);
template <> std::optional<SubjectSummaryRow> fromJson<SubjectSummaryRow>(const Json&);
template <> std::optional<RunBoundaryRow> fromJson<RunBoundaryRow>(const Json&);
