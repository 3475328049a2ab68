// The recording of the derived-subject screen: subject B1's response times split into three rounds.
#pragma once

#include "records.h"
#include "trialdata.h"

#include <vector>

// In order: k = max(1, n / 3) values, the next k, then the rest; parts run short rather than past
// the end, so one value gives [a], [], [] and none gives three empty parts.
std::vector<std::vector<double>> splitIntoThirds(const std::vector<double>& values);

// A new recording whose roundRTs are the split of the B1 results' response times (results
// without one are passed over) and whose totalTrials is how many response times it took.
TrialData derivedRecording(const std::vector<TaskResult>& results);
