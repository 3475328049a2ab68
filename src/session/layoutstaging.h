// Sessions that start deep inside an assessment, filled with clearly marked placeholder data, so
// that the running, result and report pages can be laid out without measuring anyone.
#pragma once

#include "assessmentsession.h"
#include "gradeline.h"

#include <memory>
#include <optional>
#include <string>

struct LayoutStaging {
    static constexpr const char* kPlaceholderDetail = "布局取证占位值，非真实测评数据。";
    static constexpr const char* kPlaceholderNote = "布局取证占位，非真实测评。";
    static constexpr double kResultRaw = 21.4;

    // A session with a fresh candidate and the default device at the stage: running starts the
    // named subject (the first when the id is absent or unknown); result holds one placeholder
    // outcome for the first subject with the advance announced but never armed; report holds a
    // placeholder outcome per subject and their scorecard; guardian, retest and privacy a
    // scorecard of no outcomes. Nothing is written and no event is published by the staging.
    static std::unique_ptr<AssessmentSession> makeSession(AssessmentSession::Phase stage,
                                                          const std::optional<std::string>& subjectId,
                                                          SessionPorts ports);

    // For the plugin at position i, an outcome inside grade band i mod 5 of its grade line; a
    // plugin without a line gets none. lastOutcome is left alone.
    static void fillPlaceholderOutcomes(AssessmentSession& session);

    // A raw value inside the band of the line's four cuts (stored worst boundary to best).
    static double sampleRaw(const GradeLine& line, GradeBand band);
};
