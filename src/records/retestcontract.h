// The retest method registered ahead in the bundle, checked at start-up against what the app does.
#pragma once

#include "selfcheck.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

struct RetestContractFile {
    struct RetestStatistics {
        std::string iccModel;
        std::string iccFormula;
        std::string semFormula;
        std::string mdc95Formula;
        std::string negativeIcc;
    };
    struct RetestThresholds {
        int minCandidatesForIcc = 0;
        int minRatersPerCandidate = 0;
    };

    std::string contractVersion;
    std::string appVersion;
    std::string cutVersion;
    RetestStatistics statistics;
    RetestThresholds thresholds;
    // State name → description.
    std::map<std::string, std::string> states;
    std::vector<std::string> gaps;
    std::string honesty;
};

namespace RetestContract {

// The contract version this app expects.
inline constexpr const char* version = "1.0.0";
// The resource's name in the bundle.
inline constexpr const char* kFileName = "retest-contract.json";
// A contract is a few kilobytes; anything this large is not one and is not read.
inline constexpr qint64 kMaxFileBytes = 1 << 20;

// Empty when the file is missing, unreadable, too large or does not decode
// (a missing key or a value of the wrong type anywhere).
std::optional<RetestContractFile> load(const QString& path);

// Reads the contract at path anew, checks it and runs the statistics self-test. Never fails.
SelfCheckResult selfCheck(const QString& path);

// The start-up console line: "[RetestContract] PASS · …" or "[RetestContract] FAIL · …".
std::string consoleLine(const SelfCheckResult& result);

} // namespace RetestContract
