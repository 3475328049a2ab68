// The scorecard: assembly from the subjects' outcomes, and everything the report derives from it
// (judgements, ratios, grade bands, domain profile, summary verdict, CSV transcript).
#pragma once

#include "gradeline.h"
#include "records.h"
#include "subject.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ScorecardBuilder {

// The session's stored outcomes, by subject id.
using OutcomesById = std::map<std::string, SubjectOutcome>;

// One row and one reference line per plugin, in the plugins' order. A subject without an outcome
// gets a row with no raw value, validity "missing" and note "未测".
Scorecard build(const std::vector<PluginPtr>& plugins, const OutcomesById& outcomes,
                const CandidateRef& candidate, Date now);

// Why each subject is in the battery and where its line comes from, in the plugins' order.
std::vector<EvidenceFootnote> subjectEntries(const std::vector<PluginPtr>& plugins);

// The value a subject is judged and graded by: its raw value while its validity is usable, none
// otherwise. A subject that ended with too few valid units keeps its value wherever values are
// shown, but the judgement, the ratio and the grade band all read this one, so the result page,
// the report and the transcript judge it nowhere, as they judge a subject without a value.
std::optional<double> judgedRaw(std::optional<double> raw, const ValidityVerdict& validity);
std::optional<double> judgedRaw(const RawScoreRow& row);

// Whether the row's validity lets it count; a row that does not (too few valid units,
// interrupted, skipped, never reached) is judged nowhere, whatever its value.
bool counted(const RawScoreRow& row);
// What is said of a subject that does not count, wherever its value or its absence is shown: its
// result page, its report row and its HTML report row.
inline constexpr const char* kNotCounted = "本项未记全，不计入综合评定。";

// Whether the row reached its line, judged by the registered plugin's direction; none without a
// judged value, a line or a plugin. A value on the line counts as reached; not-a-number as false.
std::optional<bool> judgement(const RawScoreRow& row, const Scorecard& card,
                              const TaskRegistry& registry);

// Performance against the line, above 1 better in both directions; none without a judged value,
// for a value of 0, without a line or without a plugin.
std::optional<double> ratio(const RawScoreRow& row, const Scorecard& card,
                            const TaskRegistry& registry);

// The band of the judged value on the subject's grade line; none without a grade line or a
// judged value.
std::optional<GradeBand> band(const RawScoreRow& row);

// One entry per domain, in domain order.
std::vector<DomainProfileEntry> domainProfile(const Scorecard& card,
                                              const TaskRegistry& registry);

// Which subjects reached their lines, the summary sentence and the honesty statement.
Verdict summaryLines(const Scorecard& card, const TaskRegistry& registry);

// The transcript: a header and one line per row, each ending in a line feed; UTF-8, no BOM.
std::string csv(const Scorecard& card, const TaskRegistry& registry);

// The name the transcript is saved under in the Documents folder.
std::string csvFileName(const Scorecard& card);

} // namespace ScorecardBuilder
