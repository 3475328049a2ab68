// The raw-record export: the candidate's raw values, one entry per subject, as the one JSON
// document of the system that is built by hand.
#pragma once

#include "records.h"
#include "subject.h"

#include <map>
#include <string>
#include <vector>

inline constexpr const char* kRawRecordNote = "本机实测原始记录；参考线是假设值；常模尚未建立（n=0）";
// The export when it cannot be written as JSON.
inline constexpr const char* kUnwritableExport = "{}";

// The document, pretty-printed the way the platform serialiser prints it: two spaces per level,
// " : " between key and value, one member per line, no line feed after the closing brace; keys in
// the order candidateId, generatedAt, subjects, note and, per subject, id, domain, name, raw, unit,
// reference, referenceIsHypothesis. Numbers in their shortest exact form without a needless
// ".0" ("45", "21.4"). A subject without a stored outcome or raw value has raw null. A raw or
// reference value that is not finite has no JSON form: the whole export is then "{}".
std::string rawRecordExport(const std::string& candidateId, const std::vector<PluginPtr>& plugins,
                            const std::map<std::string, SubjectOutcome>& outcomes, Date now);

// "测评原始记录-<candidate id>.json", the export's name in the Documents folder.
std::string rawRecordFileName(const std::string& candidateId);
