// The scoring contract carried in the bundle, and the start-up check of it against the build.
#pragma once

#include "gradeline.h"
#include "jsonio.h"
#include "selfcheck.h"
#include "subject.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The declared validity rule of one subject.
struct ValidityContract {
    std::string valid;  // what counts as valid
    int total = 0;      // the total it is counted against

    friend bool operator==(const ValidityContract&, const ValidityContract&) = default;
};

// One declared subject.
struct SubjectContract {
    std::string id;
    std::string name;
    std::string unit;
    std::string direction;
    std::string formula;  // the scoring rule in words
    ValidityContract validity;

    friend bool operator==(const SubjectContract&, const SubjectContract&) = default;
};

// The whole contract document.
struct ScoringContractFile {
    std::string contractVersion;
    std::string appVersion;  // app version the contract was cut for
    std::string cutVersion;  // grading version the contract was cut for
    std::vector<SubjectContract> subjects;

    friend bool operator==(const ScoringContractFile&, const ScoringContractFile&) = default;
};

namespace ScoringContract {

// The resource's name in the bundle.
inline constexpr const char* kFileName = "scoring-contract.json";
// The contract is a few kilobytes; anything past this is not a contract and is not read in.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The decoded document: every key required with its JSON type, other keys ignored.
std::optional<ScoringContractFile> parse(std::string_view bytes);
// None when the file is missing, unreadable, larger than kMaxFileBytes or does not decode.
std::optional<ScoringContractFile> load(const QString& path);

// Compares the contract at path with the registry's subjects, the grade lines' ids and the two
// version constants. Reads the file afresh and changes nothing.
SelfCheckResult selfCheck(const QString& path, const TaskRegistry& registry,
                          const std::vector<GradeLine>& gradeLines = GradeLineCatalog::lines());

// "[ScoringContract] PASS · …" or "[ScoringContract] FAIL · …".
std::string consoleLine(const SelfCheckResult& check);

// The document with the same keys, in the order the records declare them.
Json toJson(const ScoringContractFile& file);

} // namespace ScoringContract
