// The shared vocabulary: ability domains, score direction, line sources and the value records
// that travel between the model, the records on the device and the session.
#pragma once

#include "date.h"

#include <array>
#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The fourteen ability domains, in the order every list of domains uses.
enum class Domain { VIS, RT, MOTOR, MULTI, DEC, GAME, PRED, STAB, LEARN, RHY, END, SPAT, AUD, BI };

inline constexpr std::array<Domain, 14> kAllDomains = {
    Domain::VIS, Domain::RT, Domain::MOTOR, Domain::MULTI, Domain::DEC, Domain::GAME, Domain::PRED,
    Domain::STAB, Domain::LEARN, Domain::RHY, Domain::END, Domain::SPAT, Domain::AUD, Domain::BI,
};

// The code ("VIS" …), which is also the raw value written everywhere.
std::string_view domainCode(Domain);
// The Chinese title shown with the domain.
std::string_view domainTitle(Domain);
std::optional<Domain> domainFromCode(std::string_view code);

enum class ScoreDirection { lowerIsBetter, higherIsBetter };

std::string_view scoreDirectionRaw(ScoreDirection);
std::optional<ScoreDirection> scoreDirectionFromRaw(std::string_view raw);

// Provenance of a reference line. The long raw value is what JSON carries.
enum class LineSource { L1, L2, L3, L4 };

std::string_view lineSourceRaw(LineSource);
std::string_view lineSourceLabel(LineSource);
std::optional<LineSource> lineSourceFromRaw(std::string_view raw);

// The anonymous candidate of one assessment.
struct CandidateRef {
    // "C-yyMMdd-NNNN".
    std::string id;
    Date createdAt;

    // A fresh reference: today's local date and a uniform random number from 1000 to 9999.
    static CandidateRef create();
    // The reference for a given moment and number (1000 … 9999).
    static CandidateRef make(Date now, int number);

    friend bool operator==(const CandidateRef&, const CandidateRef&) = default;
};

// The measuring device as the calibration page shows it.
struct DeviceProfile {
    int screenHz = 60;
    double pixelRatio = 2.0;
    std::string inputKind;
    std::string osVersion;

    friend bool operator==(const DeviceProfile&, const DeviceProfile&) = default;
};

// The guardian's consent to collecting behaviour data.
struct ConsentRecord {
    std::string candidateId;
    bool guardianVerified = false;
    std::string scope;
    Date grantedAt;
    // Absent while the consent stands.
    std::optional<Date> revokedAt;

    friend bool operator==(const ConsentRecord&, const ConsentRecord&) = default;
};

// One trial of one subject, as recorded.
struct TaskResult {
    std::string id;           // upper-case UUID
    std::string candidateId;
    std::string subjectId;
    std::string domain;       // domain code
    int round = 1;            // first round is 1
    int trialIndex = 0;       // from 0 within the subject
    double stimulusOnsetUptime = 0;  // seconds, 0 when unknown
    double responseUptime = 0;       // seconds, 0 when unknown
    std::optional<double> rtMs;
    std::optional<bool> correct;
    std::optional<double> metric;    // the subject's raw value, repeated on every row
    std::optional<std::string> metricUnit;
    std::string invalidReason;       // "" or "invalid_round"
    bool frameDrop = false;
    Date recordedAt;
    std::optional<std::string> onsetBasis;  // "frameAligned" or "submit"
    std::optional<double> renderLatencyMs;

    // Every field but id and recordedAt, which are a new UUID and now.
    static TaskResult make(std::string candidateId, std::string subjectId, std::string domain, int round,
                           int trialIndex, double stimulusOnsetUptime, double responseUptime,
                           std::optional<double> rtMs, std::optional<bool> correct,
                           std::optional<double> metric, std::optional<std::string> metricUnit,
                           std::string invalidReason, bool frameDrop,
                           std::optional<std::string> onsetBasis, std::optional<double> renderLatencyMs);

    // A field as the JSON forms name it.
    struct Field {
        const char* key;
        // False for the id and the metric: a capture file's trial row leaves them out (the metric
        // is the subject summary's).
        bool inTrialRow = true;
    };

    // Calls visit(field, member) for every field above, in declaration order. The result's JSON,
    // the trial row made from a result and that row's JSON all walk this one list, so a field
    // added to the result and here reaches each of them.
    template <class Result, class Visit>
        requires std::same_as<std::remove_const_t<Result>, TaskResult>
    static void forEachField(Result& r, Visit&& visit)
    {
        visit(Field{"id", false}, r.id);
        visit(Field{"candidateId"}, r.candidateId);
        visit(Field{"subjectId"}, r.subjectId);
        visit(Field{"domain"}, r.domain);
        visit(Field{"round"}, r.round);
        visit(Field{"trialIndex"}, r.trialIndex);
        visit(Field{"stimulusOnsetUptime"}, r.stimulusOnsetUptime);
        visit(Field{"responseUptime"}, r.responseUptime);
        visit(Field{"rtMs"}, r.rtMs);
        visit(Field{"correct"}, r.correct);
        visit(Field{"metric", false}, r.metric);
        visit(Field{"metricUnit"}, r.metricUnit);
        visit(Field{"invalidReason"}, r.invalidReason);
        visit(Field{"frameDrop"}, r.frameDrop);
        visit(Field{"recordedAt"}, r.recordedAt);
        visit(Field{"onsetBasis"}, r.onsetBasis);
        visit(Field{"renderLatencyMs"}, r.renderLatencyMs);
    }

    friend bool operator==(const TaskResult&, const TaskResult&) = default;
};

// Whether a subject's run is usable.
struct ValidityVerdict {
    bool usable = false;
    std::vector<std::string> reasons{};
    int validRounds = 0;
    int totalRounds = 0;

    // Usable when valid ≥ 1 and valid / max(total, 1) ≥ 0.9; adds no reason of its own.
    static ValidityVerdict fromCompletion(int valid, int total, std::vector<std::string> reasons = {});

    friend bool operator==(const ValidityVerdict&, const ValidityVerdict&) = default;
};

// The result of one subject.
struct SubjectOutcome {
    std::string subjectId;
    std::optional<double> raw;
    std::string unit;
    std::string display;  // "21.4 ms" or "未记全"
    std::string detail;
    ValidityVerdict validity;
    std::string note;
    std::map<std::string, double> derived;

    friend bool operator==(const SubjectOutcome&, const SubjectOutcome&) = default;
};

// One subject's line in the scorecard.
struct RawScoreRow {
    std::string subjectId;
    Domain domain = Domain::VIS;
    std::string name;
    std::optional<double> raw;
    std::string unit;
    std::vector<double> rounds;
    std::optional<double> variance;
    ValidityVerdict validity;
    std::string note;

    friend bool operator==(const RawScoreRow&, const RawScoreRow&) = default;
};

// The published, hypothetical reference value of one subject.
struct ReferenceLine {
    std::string subjectId;
    double value = 0;
    std::string unit;
    LineSource source = LineSource::L1;
    bool isHypothesis = true;

    friend bool operator==(const ReferenceLine&, const ReferenceLine&) = default;
};

// The result of one assessment; the content of scorecard.json.
struct Scorecard {
    CandidateRef candidate;
    std::vector<RawScoreRow> rows;
    std::vector<ReferenceLine> lines;
    Date generatedAt;

    friend bool operator==(const Scorecard&, const Scorecard&) = default;
};

// One domain's summary in the domain profile.
struct DomainProfileEntry {
    Domain domain = Domain::VIS;
    std::optional<double> ratio;
    std::optional<bool> reached;

    friend bool operator==(const DomainProfileEntry&, const DomainProfileEntry&) = default;
};

// Why a subject is in the battery and where its line comes from.
struct EvidenceFootnote {
    std::string subjectId;
    std::string why;
    LineSource lineSource = LineSource::L1;

    friend bool operator==(const EvidenceFootnote&, const EvidenceFootnote&) = default;
};

// The scorecard's summary against the reference lines.
struct Verdict {
    std::vector<std::string> reached;
    std::vector<std::string> below;
    std::string summary;
    std::string honestyStatement;

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// Carried by every verdict and shown by the report.
inline constexpr const char* kHonestyStatementText =
    "本机实测原始值；参考线是假设值，不是职业选手常模；常模尚未建立（n=0），不提供分位、排名或与他人比较；"
    "本报告不裁定生涯，也不是医学或心理诊断。";

// The system's own norm sample, which does not exist yet.
struct NormSnapshot {
    int n = 0;
    std::string status;

    static NormSnapshot current() { return NormSnapshot{0, "PENDING"}; }

    friend bool operator==(const NormSnapshot&, const NormSnapshot&) = default;
};

// Version constants written with every run.
inline constexpr const char* kAppVersion = "3.4.0";
inline constexpr const char* kGradingVersion = "grading-v3.6";
