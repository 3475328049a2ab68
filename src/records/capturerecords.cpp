/*
 * Builds a run's capture records from its results and metadata, and converts them to JSON and
 * back. The static factories fill plain structs; captureJson then reaches an encode overload by
 * record type, and fromJson a decode function that reads the same keys. Both directions signal
 * failure by throwing inside, which encodeSafely and readSafely turn into an empty optional at the
 * edge. Keys are spelled out by hand on each side, so a rename in encode needs the same rename in
 * its decode function; only a trial row's result fields come from one shared list,
 * TaskResult::forEachField.
 */
#include "capturerecords.h"

#include <cmath>

using jsonio::asInt;
using jsonio::asReal;
using jsonio::asReals;
using jsonio::member;
using jsonio::optDate;
using jsonio::optReal;
using jsonio::optBool;
using jsonio::optText;
using jsonio::readBool;
using jsonio::readDate;
using jsonio::readInt;
using jsonio::readReal;
using jsonio::readSafely;
using jsonio::readText;
using jsonio::Unreadable;

// Copies field by field, so the trial data stays usable afterwards; a field added to
// CaptureComponents must be added here, in encode and in decodeComponents, or it is silently left
// at its default.
CaptureComponents CaptureComponents::from(const TrialData& data, std::optional<std::string> sourceSubjectId)
{
    CaptureComponents c;
    c.roundTimes = data.roundTimes;
    c.roundRTs = data.roundRTs;
    c.trialRTs = data.trialRTs;
    c.deviations = data.deviations;
    c.steps = data.steps;
    c.correct = data.correct;
    c.wrong = data.wrong;
    c.missed = data.missed;
    c.anticipations = data.anticipations;
    c.hits = data.hits;
    c.falseAlarms = data.falseAlarms;
    c.totalTrials = data.totalTrials;
    c.sequenceSnapshots = data.sequenceSnapshots;
    c.sourceSubjectId = std::move(sourceSubjectId);
    return c;
}

// The last test asks whether correctness was recorded, not whether the answer was right: onset
// 12.5, response 13.1 and correct = false give "verified", while an onset of 0 gives "unverified"
// whatever the rest holds.
std::string captureState(const TaskResult& r)
{
    // Written so that a not-a-number onset or response also fails.
    const bool verified = r.stimulusOnsetUptime > 0 && r.responseUptime > 0 && r.correct.has_value();
    return verified ? "verified" : "unverified";
}

TrialRow TrialRow::from(const TaskResult& r, const RunMeta& run)
{
    TrialRow row;
    row.runId = run.runId;
    row.result = r;
    // The whole result is copied first and the fields the row does not carry are then reset, so
    // the row in memory does not hold values that its encode skips.
    TaskResult::forEachField(row.result, [](TaskResult::Field field, auto& value) {
        if (!field.inTrialRow)
            value = {};
    });
    row.sequenceSeed = run.sequenceSeed;
    row.appVersion = run.appVersion;
    row.cutVersion = run.cutVersion;
    // Judged from the untouched r, not from row.result, so clearing fields above cannot change the
    // verdict. The leading :: is needed because the member captureState hides the function of the
    // same name here.
    row.captureState = ::captureState(r);
    return row;
}

SubjectSummaryRow SubjectSummaryRow::from(const RunMeta& run, const SubjectOutcome& outcome,
                                          const std::vector<TaskResult>& results, CaptureComponents components,
                                          Date recordedAt)
{
    SubjectSummaryRow row;
    row.runId = run.runId;
    row.candidateId = run.candidateId;
    row.subjectId = outcome.subjectId;
    // front() on an empty vector is undefined, so a subject without results gets an empty domain
    // and a trialCount of 0.
    row.domain = results.empty() ? std::string() : results.front().domain;
    row.metric = outcome.raw;
    row.metricUnit = outcome.unit;
    row.trialCount = static_cast<int>(results.size());
    row.validityUsable = outcome.validity.usable;
    row.recordedAt = recordedAt;
    row.components = std::move(components);
    return row;
}

namespace {

// Holds what both boundary rows share. The scorecard hash is not taken from run: it stays absent
// unless end() sets it, so a start row has none even when the metadata carries one.
RunBoundaryRow boundary(const char* kind, const RunMeta& run, Date recordedAt)
{
    RunBoundaryRow row;
    row.kind = kind;
    row.runId = run.runId;
    row.candidateId = run.candidateId;
    row.recordedAt = recordedAt;
    row.sequenceSeed = run.sequenceSeed;
    row.appVersion = run.appVersion;
    row.cutVersion = run.cutVersion;
    return row;
}

} // namespace

RunBoundaryRow RunBoundaryRow::start(const RunMeta& run, Date recordedAt)
{
    return boundary("runStart", run, recordedAt);
}

RunBoundaryRow RunBoundaryRow::end(const RunMeta& run, Date recordedAt, std::optional<std::string> scorecardSHA256)
{
    RunBoundaryRow row = boundary("runEnd", run, recordedAt);
    row.scorecardSHA256 = std::move(scorecardSHA256);
    return row;
}

namespace {

// Encoding helpers: required reals go through jsonio::finite(), which throws Unwritable.

void putOptionalReal(SortedJson& j, const char* key, const std::optional<double>& v)
{
    // The finite check matters because nlohmann::json dumps a not-a-number or infinite value as
    // null; leaving the key out keeps "no value" in one form.
    if (v && std::isfinite(*v))
        j[key] = *v;
}

SortedJson dateValue(const Date& d)
{
    return jsonio::finite(d.sinceReference);
}

// One value that is not finite throws and costs the whole record: {0.4, NaN} yields no list at
// all, unlike optionalRealList, which has null to fall back on.
SortedJson realList(const std::vector<double>& list)
{
    SortedJson out = SortedJson::array();
    for (double v : list)
        out.push_back(jsonio::finite(v));
    return out;
}

SortedJson realLists(const std::vector<std::vector<double>>& lists)
{
    // Started as an array because a default JSON value is null: an empty list must be written as
    // [], or arrayMember would refuse it on reading.
    SortedJson out = SortedJson::array();
    for (const auto& inner : lists)
        out.push_back(realList(inner));
    return out;
}

// Keeps each value at its trial's index: {0.4, absent, 0.6} becomes [0.4, null, 0.6]. A value that
// is not finite also becomes null, so it reads back as absent.
SortedJson optionalRealList(const std::vector<std::optional<double>>& list)
{
    SortedJson out = SortedJson::array();
    for (const auto& v : list) {
        if (v && std::isfinite(*v))
            out.push_back(*v);
        else
            out.push_back(nullptr);
    }
    return out;
}

SortedJson intLists(const std::vector<std::vector<int>>& lists)
{
    SortedJson out = SortedJson::array();
    for (const auto& inner : lists) {
        // An inner list is an array even when empty, as readIntLists demands: {{1, 2}, {}} becomes
        // [[1,2],[]].
        SortedJson row = SortedJson::array();
        for (int v : inner)
            row.push_back(v);
        out.push_back(std::move(row));
    }
    return out;
}

SortedJson encode(const CaptureComponents& c)
{
    SortedJson j = SortedJson::object();
    j["roundTimes"] = realList(c.roundTimes);
    j["roundRTs"] = realLists(c.roundRTs);
    j["trialRTs"] = optionalRealList(c.trialRTs);
    j["deviations"] = realList(c.deviations);
    j["steps"] = realLists(c.steps);
    j["correct"] = c.correct;
    j["wrong"] = c.wrong;
    j["missed"] = c.missed;
    j["anticipations"] = c.anticipations;
    j["hits"] = c.hits;
    j["falseAlarms"] = c.falseAlarms;
    j["totalTrials"] = c.totalTrials;
    j["sequenceSnapshots"] = intLists(c.sequenceSnapshots);
    // The one key that may be missing; decodeComponents reads it with optText and requires the
    // others.
    if (c.sourceSubjectId)
        j["sourceSubjectId"] = *c.sourceSubjectId;
    return j;
}

SortedJson encode(const RunMeta& m)
{
    SortedJson j = SortedJson::object();
    j["runId"] = m.runId;
    j["candidateId"] = m.candidateId;
    j["sequenceSeed"] = m.sequenceSeed;
    j["appVersion"] = m.appVersion;
    j["cutVersion"] = m.cutVersion;
    j["startedAt"] = dateValue(m.startedAt);
    // A run without an end time has no endedAt key at all, rather than a null or a zero date.
    if (m.endedAt)
        j["endedAt"] = dateValue(*m.endedAt);
    if (m.scorecardSHA256)
        j["scorecardSHA256"] = *m.scorecardSHA256;
    j["subjectCount"] = m.subjectCount;
    j["trialCount"] = m.trialCount;
    return j;
}

// A trial row's forms of the result's field types: an optional real that is not finite is left
// out, a required one throws.
void putRowValue(SortedJson& j, const char* key, const std::string& v) { j[key] = v; }
void putRowValue(SortedJson& j, const char* key, int v) { j[key] = v; }
void putRowValue(SortedJson& j, const char* key, double v) { j[key] = jsonio::finite(v); }
// Without this overload a bool would promote to int and be written as 0 or 1 instead of true or
// false.
void putRowValue(SortedJson& j, const char* key, bool v) { j[key] = v; }
void putRowValue(SortedJson& j, const char* key, const Date& v) { j[key] = dateValue(v); }
// Preferred over the template below because a non-template wins an equal match. Through the
// template, an optional holding NaN would reach the double overload and throw, losing the row.
void putRowValue(SortedJson& j, const char* key, const std::optional<double>& v) { putOptionalReal(j, key, v); }

// An absent value leaves its key out; a present one goes to the overload for its plain type.
// Overloads for types such as int or std::string must stand above this template to be found from
// inside it.
template <class T>
void putRowValue(SortedJson& j, const char* key, const std::optional<T>& v)
{
    if (v)
        putRowValue(j, key, *v);
}

SortedJson encode(const TrialRow& r)
{
    SortedJson j = SortedJson::object();
    j["kind"] = r.kind;
    j["runId"] = r.runId;
    // Result fields and the row's own keys share one flat object, and a later assignment replaces
    // an earlier one. A field key must therefore differ from kind, runId and the four keys set
    // below.
    TaskResult::forEachField(r.result, [&j](TaskResult::Field field, const auto& value) {
        if (field.inTrialRow)
            putRowValue(j, field.key, value);
    });
    j["sequenceSeed"] = r.sequenceSeed;
    j["appVersion"] = r.appVersion;
    j["cutVersion"] = r.cutVersion;
    j["captureState"] = r.captureState;
    return j;
}

SortedJson encode(const SubjectSummaryRow& r)
{
    SortedJson j = SortedJson::object();
    j["kind"] = r.kind;
    j["runId"] = r.runId;
    j["candidateId"] = r.candidateId;
    j["subjectId"] = r.subjectId;
    j["domain"] = r.domain;
    putOptionalReal(j, "metric", r.metric);
    j["metricUnit"] = r.metricUnit;
    j["trialCount"] = r.trialCount;
    j["validityUsable"] = r.validityUsable;
    j["recordedAt"] = dateValue(r.recordedAt);
    // A real in the components that is not finite throws out of here and loses the whole summary,
    // whereas such a metric only loses its own key.
    j["components"] = encode(r.components);
    return j;
}

SortedJson encode(const RunBoundaryRow& r)
{
    SortedJson j = SortedJson::object();
    j["kind"] = r.kind;
    j["runId"] = r.runId;
    j["candidateId"] = r.candidateId;
    j["recordedAt"] = dateValue(r.recordedAt);
    j["sequenceSeed"] = r.sequenceSeed;
    j["appVersion"] = r.appVersion;
    j["cutVersion"] = r.cutVersion;
    if (r.scorecardSHA256)
        j["scorecardSHA256"] = *r.scorecardSHA256;
    return j;
}

// The only place where an encoding failure stops. It catches everything, a failed allocation
// included, since an exception leaving a noexcept function would end the program; a half-built
// object is discarded.
template <class T>
std::optional<SortedJson> encodeSafely(const T& record) noexcept
{
    try {
        return encode(record);
    } catch (...) {
        return std::nullopt;
    }
}

// Decoding helpers over the strict readers.

const Json& arrayMember(const Json& o, const char* key)
{
    const Json& v = member(o, key);
    // Iterating a nlohmann::json number visits the number itself once, so without this check
    // "trialRTs": 0.5 would pass as the list [0.5], and null would pass as an empty one.
    if (!v.is_array())
        throw Unreadable{};
    return v;
}

std::vector<std::vector<double>> readRealLists(const Json& o, const char* key)
{
    std::vector<std::vector<double>> out;
    for (const Json& inner : arrayMember(o, key))
        out.push_back(asReals(inner));
    return out;
}

std::vector<std::optional<double>> readOptionalReals(const Json& o, const char* key)
{
    std::vector<std::optional<double>> out;
    for (const Json& v : arrayMember(o, key)) {
        // Null keeps its place as an absent value, so later trials do not shift; other elements
        // must be reals.
        if (v.is_null())
            out.push_back(std::nullopt);
        else
            out.push_back(asReal(v));
    }
    return out;
}

std::vector<std::vector<int>> readIntLists(const Json& o, const char* key)
{
    std::vector<std::vector<int>> out;
    for (const Json& inner : arrayMember(o, key)) {
        // The outer check does not cover the elements: without this one, [3, [1, 2]] would be read
        // as {{3}, {1, 2}}.
        if (!inner.is_array())
            throw Unreadable{};
        std::vector<int> row;
        for (const Json& v : inner)
            row.push_back(asInt(v));
        out.push_back(std::move(row));
    }
    return out;
}

// The counters are required, so a file lacking one is unreadable instead of quietly showing a
// count of 0.
CaptureComponents decodeComponents(const Json& j)
{
    CaptureComponents c;
    c.roundTimes = asReals(member(j, "roundTimes"));
    c.roundRTs = readRealLists(j, "roundRTs");
    c.trialRTs = readOptionalReals(j, "trialRTs");
    c.deviations = asReals(member(j, "deviations"));
    c.steps = readRealLists(j, "steps");
    c.correct = readInt(j, "correct");
    c.wrong = readInt(j, "wrong");
    c.missed = readInt(j, "missed");
    c.anticipations = readInt(j, "anticipations");
    c.hits = readInt(j, "hits");
    c.falseAlarms = readInt(j, "falseAlarms");
    c.totalTrials = readInt(j, "totalTrials");
    c.sequenceSnapshots = readIntLists(j, "sequenceSnapshots");
    c.sourceSubjectId = optText(j, "sourceSubjectId");
    return c;
}

RunMeta decodeRunMeta(const Json& j)
{
    RunMeta m;
    m.runId = readText(j, "runId");
    m.candidateId = readText(j, "candidateId");
    m.sequenceSeed = readInt(j, "sequenceSeed");
    // Both versions are required and replace the struct's defaults, so a file without them is not
    // taken for one written by the running version.
    m.appVersion = readText(j, "appVersion");
    m.cutVersion = readText(j, "cutVersion");
    m.startedAt = readDate(j, "startedAt");
    m.endedAt = optDate(j, "endedAt");
    m.scorecardSHA256 = optText(j, "scorecardSHA256");
    m.subjectCount = readInt(j, "subjectCount");
    m.trialCount = readInt(j, "trialCount");
    return m;
}

TrialRow decodeTrialRow(const Json& j)
{
    TrialRow r;
    r.kind = readText(j, "kind");
    r.runId = readText(j, "runId");
    // The same list and filter as in encode, with each field's type choosing its reader. Fields
    // outside the row are not looked for and keep their defaults.
    TaskResult::forEachField(r.result, [&j](TaskResult::Field field, auto& value) {
        if (field.inTrialRow)
            jsonio::readInto(j, field.key, value);
    });
    r.sequenceSeed = readInt(j, "sequenceSeed");
    r.appVersion = readText(j, "appVersion");
    r.cutVersion = readText(j, "cutVersion");
    r.captureState = readText(j, "captureState");
    return r;
}

SubjectSummaryRow decodeSummary(const Json& j)
{
    SubjectSummaryRow r;
    r.kind = readText(j, "kind");
    r.runId = readText(j, "runId");
    r.candidateId = readText(j, "candidateId");
    r.subjectId = readText(j, "subjectId");
    r.domain = readText(j, "domain");
    // Optional to match encode, which omits a metric that is absent or not finite; both cases come
    // back as empty.
    r.metric = optReal(j, "metric");
    r.metricUnit = readText(j, "metricUnit");
    r.trialCount = readInt(j, "trialCount");
    r.validityUsable = readBool(j, "validityUsable");
    r.recordedAt = readDate(j, "recordedAt");
    r.components = decodeComponents(member(j, "components"));
    return r;
}

RunBoundaryRow decodeBoundary(const Json& j)
{
    RunBoundaryRow r;
    // Taken as any text, without comparing it to "runStart" or "runEnd"; the hash below is
    // likewise not tied to the kind.
    r.kind = readText(j, "kind");
    r.runId = readText(j, "runId");
    r.candidateId = readText(j, "candidateId");
    r.recordedAt = readDate(j, "recordedAt");
    r.sequenceSeed = readInt(j, "sequenceSeed");
    r.appVersion = readText(j, "appVersion");
    r.cutVersion = readText(j, "cutVersion");
    r.scorecardSHA256 = optText(j, "scorecardSHA256");
    return r;
}

} // namespace

// captureText calls these by record type, so a new record needs its own overload here as well as
// an encode.
std::optional<SortedJson> captureJson(const CaptureComponents& c) { return encodeSafely(c); }
std::optional<SortedJson> captureJson(const RunMeta& m) { return encodeSafely(m); }
std::optional<SortedJson> captureJson(const TrialRow& r) { return encodeSafely(r); }
std::optional<SortedJson> captureJson(const SubjectSummaryRow& r) { return encodeSafely(r); }
std::optional<SortedJson> captureJson(const RunBoundaryRow& r) { return encodeSafely(r); }

// The decode functions throw at the first key they cannot read, so a caller gets a complete record
// or an empty result, not a partly filled one.
template <>
std::optional<CaptureComponents> fromJson<CaptureComponents>(const Json& j)
{
    return readSafely<CaptureComponents>([&] { return decodeComponents(j); });
}

template <>
std::optional<RunMeta> fromJson<RunMeta>(const Json& j)
{
    return readSafely<RunMeta>([&] { return decodeRunMeta(j); });
}

template <>
std::optional<TrialRow> fromJson<TrialRow>(const Json& j)
{
    return readSafely<TrialRow>([&] { return decodeTrialRow(j); });
}

// Components are decoded within the same call, so one bad element in them makes the whole summary
// unreadable.
template <>
std::optional<SubjectSummaryRow> fromJson<SubjectSummaryRow>(const Json& j)
{
    return readSafely<SubjectSummaryRow>([&] { return decodeSummary(j); });
}

template <>
std::optional<RunBoundaryRow> fromJson<RunBoundaryRow>(const Json& j)
{
    return readSafely<RunBoundaryRow>([&] { return decodeBoundary(j); });
}
