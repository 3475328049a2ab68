/*
 * Builds an assessment session that is already at a given stage and fills it with placeholder
 * results. makeSession creates the session, then sets what the stage needs: a started subject, one
 * outcome, or a scorecard with or without outcomes. The report's outcomes come from
 * fillPlaceholderOutcomes, which takes its raw values from sampleRaw so that the bands vary from
 * subject to subject.
 */
#include "layoutstaging.h"

#include "format.h"
#include "scorecardbuilder.h"

#include <algorithm>

namespace {

using Phase = AssessmentSession::Phase;

// The verdict claims 3 of 3 valid rounds; the fixed detail text is what marks the outcome as a
// placeholder.
SubjectOutcome placeholderOutcome(const TaskPlugin& plugin, double raw, std::string display, std::string note)
{
    return SubjectOutcome{
        .subjectId = plugin.id(),
        .raw = raw,
        .unit = plugin.unit(),
        .display = std::move(display),
        .detail = LayoutStaging::kPlaceholderDetail,
        .validity = ValidityVerdict{.usable = true, .reasons = {}, .validRounds = 3, .totalRounds = 3},
        .note = std::move(note),
        .derived = {},
    };
}

} // namespace

std::unique_ptr<AssessmentSession> LayoutStaging::makeSession(Phase stage, const std::optional<std::string>& subjectId,
                                                              SessionPorts ports)
{
    // Must come before the ports are moved into the session.
    CandidateRef candidate = freshCandidate(ports);
    auto session = std::make_unique<AssessmentSession>(std::move(candidate), defaultDeviceProfile(), stage,
                                                       std::move(ports));
    AssessmentSession& s = *session;
    // Reads the outcomes at the time of the call, so the report stage has to fill them first.
    const auto buildScorecard = [&s] {
        s.setScorecard(ScorecardBuilder::build(s.plugins(), s.outcomes(), s.context().candidate(), s.ports().now()));
    };

    switch (stage) {
    case Phase::running: {
        if (subjectId) {
            const auto& plugins = s.plugins();
            const auto found = std::find_if(plugins.begin(), plugins.end(),
                                            [&](const PluginPtr& plugin) { return plugin->id() == *subjectId; });
            if (found != plugins.end())
                s.setIndex(static_cast<int>(found - plugins.begin()));
        }
        s.startSubject();
        break;
    }
    case Phase::result: {
        if (s.plugins().empty())
            break;
        const TaskPlugin& first = *s.plugins().front();
        SubjectOutcome outcome = placeholderOutcome(first, kResultRaw, "21.4 " + first.unit(), "");
        // Copied here, because the same outcome is moved into lastOutcome next.
        s.setOutcomes({{first.id(), outcome}});
        s.setLastOutcome(std::move(outcome));
        s.setWillAdvance(true);
        break;
    }
    case Phase::report:
        fillPlaceholderOutcomes(s);
        buildScorecard();
        break;
    case Phase::guardian:
    case Phase::retest:
    case Phase::privacy:
        buildScorecard();
        break;
    case Phase::checkIn:
    case Phase::consent:
    case Phase::calibration:
    case Phase::brief:
        break;
    }
    return session;
}

void LayoutStaging::fillPlaceholderOutcomes(AssessmentSession& session)
{
    AssessmentSession::OutcomesById outcomes = session.outcomes();
    const auto& plugins = session.plugins();
    for (size_t i = 0; i < plugins.size(); ++i) {
        const TaskPlugin& plugin = *plugins[i];
        const GradeLine* line = GradeLineCatalog::line(plugin.id());
        if (!line)
            continue;
        // The index wraps round the bands: with five of them, plugins 0 and 5 get the same one.
        const double raw = sampleRaw(*line, kAllGradeBands[i % kAllGradeBands.size()]);
        outcomes[plugin.id()] = placeholderOutcome(plugin, raw, fixed(raw, 1) + " " + plugin.unit(), kPlaceholderNote);
    }
    session.setOutcomes(std::move(outcomes));
}

double LayoutStaging::sampleRaw(const GradeLine& line, GradeBand band)
{
    if (line.cuts.size() < 4)
        return 0;
    const double c1 = line.cuts[0], c2 = line.cuts[1], c3 = line.cuts[2], c4 = line.cuts[3];
    const bool higher = line.direction == ScoreDirection::higherIsBetter;
    switch (band) {
    case GradeBand::fail:
        // Beyond the worst cut: a c1 of 60 gives 50 when higher is better and 64 when lower is; a
        // c1 of 6 gives 0 instead of -4 when higher is better.
        return higher ? std::max(c1 - 10, 0.0) : c1 + 4;
    case GradeBand::pass:
        // A midpoint lies between its cuts whether they rise or fall, so these three bands need no
        // direction.
        return (c1 + c2) / 2;
    case GradeBand::talent:
        return (c2 + c3) / 2;
    case GradeBand::strongTalent:
        return (c3 + c4) / 2;
    case GradeBand::genius:
        // Beyond the best cut, stopped at 100 or at 0: a c4 of 99 gives 100 when higher is better,
        // a c4 of 2 gives 0 when lower is.
        return higher ? std::min(c4 + 2, 100.0) : std::max(c4 - 3, 0.0);
    }
    return 0;
}
