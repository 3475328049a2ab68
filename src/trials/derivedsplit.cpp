/*
 * Collects response times in the order of the results and cuts that list in place, so the three
 * parts stand for early, middle and late, not for fast and slow.
 */
#include "derivedsplit.h"

#include <algorithm>

std::vector<std::vector<double>> splitIntoThirds(const std::vector<double>& values)
{
    const size_t n = values.size();
    // Integer division leaves the remainder to the last part: n = 8 gives k = 2 and parts of 2, 2
    // and 4 values.
    const size_t k = std::max<size_t>(1, n / 3);
    const size_t firstEnd = std::min(k, n);
    const size_t secondEnd = std::min(2 * k, n);
    return {
        std::vector<double>(values.begin(), values.begin() + firstEnd),
        std::vector<double>(values.begin() + firstEnd, values.begin() + secondEnd),
        std::vector<double>(values.begin() + secondEnd, values.end()),
    };
}

TrialData derivedRecording(const std::vector<TaskResult>& results)
{
    std::vector<double> rts;
    for (const TaskResult& r : results)
        if (r.subjectId == "B1" && r.rtMs)
            rts.push_back(*r.rtMs);
    TrialData data;
    data.roundRTs = splitIntoThirds(rts);
    data.totalTrials = static_cast<int>(rts.size());
    return data;
}
