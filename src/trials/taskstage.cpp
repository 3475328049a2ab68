/*
 * Formats the stage's header texts and turns a finished recording into what its receivers get. The
 * spec's score feeds the outcome, and both feed the rows, so every row of a subject carries the
 * same metric and the same verdict. The rows follow the stamps when there are any and fall back to
 * bare response times or the trial count otherwise.
 */
#include "taskstage.h"

#include "assessmentcontext.h"
#include "capturerecords.h"
#include "format.h"
#include "outcome.h"
#include "uuid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The response times of a recording without stamps: trialRTs when there are any, else every
// round's response times in order.
std::vector<std::optional<double>> responseTimes(const TrialData& data)
{
    // The two sources are never merged: a single entry in trialRTs is enough for the round lists
    // to be ignored.
    if (!data.trialRTs.empty())
        return data.trialRTs;
    std::vector<std::optional<double>> rts;
    for (const auto& round : data.roundRTs)
        rts.insert(rts.end(), round.begin(), round.end());
    return rts;
}

} // namespace

std::string TaskStage::clockText(double elapsedSeconds)
{
    // Whole minutes come from the truncated seconds: 125.5 gives 125 / 60 = 2, and fmod leaves
    // 5.5, which the format pads to "05.5".
    const int minutes = static_cast<int>(elapsedSeconds) / 60;
    char head[16];
    std::snprintf(head, sizeof head, "%02d:", minutes);
    return head + formatReal("%04.1f", std::fmod(elapsedSeconds, 60.0));
}

std::string TaskStage::kickerText(const SubjectMeta& meta)
{
    return "科目 " + meta.id + " · " + std::string(domainCode(meta.domain));
}

void TaskStage::finish(const SubjectMeta& meta, const TrialSpec& spec, const TrialData& data,
                       AssessmentContext& context, const FinishCallback& onFinish,
                       const std::function<Date()>& wallClock)
{
    const ComputedScore computed = spec.compute(data);
    const SubjectOutcome outcome = outcomeFrom(meta, computed);

    std::optional<std::string> source;
    // Only a derived kind names a source; for the others the components get an empty optional.
    if (std::holds_alternative<kind::Derived>(spec.kind))
        source = "B1";
    if (const auto& sink = context.captureSink())
        sink(meta.id, CaptureComponents::from(data, source));

    // With stamps, one row per stamp, each with its stamp's own response time; without, one per
    // response time or counted trial, whichever is more.
    const size_t stamps = data.stamps.size();
    const auto rts = stamps > 0 ? std::vector<std::optional<double>>{} : responseTimes(data);
    // A negative totalTrials is raised to 0 before the cast, which would otherwise wrap it to a
    // huge size. Without stamps, 3 response times and 5 counted trials give 5 rows, the last two
    // with no response time set here.
    const size_t n = stamps > 0 ? stamps : std::max(rts.size(), static_cast<size_t>(std::max(0, data.totalTrials)));
    // The outcome's verdict, so a score without a usable raw value flags its rows too.
    const std::string invalidReason = outcome.validity.usable ? "" : "invalid_round";

    std::vector<TaskResult> rows;
    rows.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const TrialStamp* stamp = k < stamps ? &data.stamps[k] : nullptr;
        TaskResult r;
        r.id = newUuid();
        r.candidateId = context.candidate().id;
        r.subjectId = meta.id;
        r.domain = std::string(domainCode(meta.domain));
        r.round = stamp ? stamp->round : 1;
        // Counts from 0 through the whole recording and does not restart with a round.
        r.trialIndex = static_cast<int>(k);
        r.stimulusOnsetUptime = stamp ? stamp->onsetUptime : 0;
        r.responseUptime = stamp ? stamp->responseUptime : 0;
        if (stamp) {
            r.rtMs = stamp->rtMs;
            r.correct = stamp->correct;
        } else if (k < rts.size()) {
            r.rtMs = rts[k];
        }
        r.metric = computed.raw;
        r.metricUnit = meta.unit;
        r.invalidReason = invalidReason;
        r.frameDrop = stamp ? stamp->frameDrop : false;
        r.recordedAt = wallClock();
        if (stamp) {
            r.onsetBasis = stamp->onsetBasis;
            r.renderLatencyMs = stamp->renderLatencyMs;
        }
        rows.push_back(std::move(r));
    }

    // Kept last because the callback may end the screen that called; nothing is read after it.
    if (onFinish)
        onFinish(outcome, rows);
}
