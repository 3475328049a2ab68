// The scorecard: assembly from the subjects' outcomes, and everything the report derives from it
// (judgements, ratios, domain profile, summary verdict, CSV transcript).
#pragma once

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

// Whether the row reached its line, judged by the registered plugin's direction; none without a
// raw value, a line or a plugin. A value on the line counts as reached; not-a-number as false.
std::optional<bool> judgement(const RawScoreRow& row, const Scorecard& card,
                              const TaskRegistry& registry);

// Performance against the line, above 1 better in both directions; none without a raw value,
// for a raw value of 0, without a line or without a plugin.
std::optional<double> ratio(const RawScoreRow& row, const Scorecard& card,
                            const TaskRegistry& registry);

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
