// JSON forms of the shared records: keys are the field names, absent optionals left out,
// dates as seconds since 2001, enums as their raw texts. Reading is all-or-nothing.
#pragma once

#include "jsonio.h"
#include "records.h"
#include "trialdata.h"

#include <optional>

// Empty when the record holds a real that is not finite.
std::optional<Json> toJson(const CandidateRef&);
std::optional<Json> toJson(const DeviceProfile&);
std::optional<Json> toJson(const ConsentRecord&);
std::optional<Json> toJson(const TaskResult&);
std::optional<Json> toJson(const ValidityVerdict&);
std::optional<Json> toJson(const SubjectOutcome&);
std::optional<Json> toJson(const RawScoreRow&);
std::optional<Json> toJson(const ReferenceLine&);
std::optional<Json> toJson(const Scorecard&);
std::optional<Json> toJson(const DomainProfileEntry&);
std::optional<Json> toJson(const EvidenceFootnote&);
std::optional<Json> toJson(const Verdict&);
std::optional<Json> toJson(const NormSnapshot&);
std::optional<Json> toJson(const TrialStamp&);

// Empty when a required key is missing, a value has the wrong type or an enum text is unknown.
template <class T>
std::optional<T> fromJson(const Json& json);

// Throwing forms for composing larger records (jsonio::Unwritable / jsonio::Unreadable).
namespace jsonio {
Json encode(const CandidateRef&);
Json encode(const DeviceProfile&);
Json encode(const ConsentRecord&);
Json encode(const TaskResult&);
Json encode(const ValidityVerdict&);
Json encode(const SubjectOutcome&);
Json encode(const RawScoreRow&);
Json encode(const ReferenceLine&);
Json encode(const Scorecard&);
Json encode(const DomainProfileEntry&);
Json encode(const EvidenceFootnote&);
Json encode(const Verdict&);
Json encode(const NormSnapshot&);
Json encode(const TrialStamp&);

template <class T>
T decode(const Json& json);
} // namespace jsonio
