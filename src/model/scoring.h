// The eighteen subjects' scoring rules: pure functions from a recording to its computed score.
#pragma once

#include "trialdata.h"

namespace Scoring {
// Response- and completion-time subjects.
ComputedScore schulteTable(const TrialData&);      // A1
ComputedScore visualSearch(const TrialData&);      // A2
ComputedScore choiceRT(const TrialData&);          // B1
ComputedScore simpleRT(const TrialData&);          // B2
ComputedScore interference(const TrialData&);      // H2
ComputedScore audioCue(const TrialData&);          // M1
ComputedScore bimanual(const TrialData&);          // N1
// Accuracy and deviation subjects.
ComputedScore pursuit(const TrialData&);           // C1
ComputedScore trajectory(const TrialData&);        // C2
ComputedScore mot(const TrialData&);               // D1
ComputedScore dualTask(const TrialData&);          // D2
ComputedScore goNoGo(const TrialData&);            // E1
ComputedScore speedAccuracy(const TrialData&);     // E2
ComputedScore spatialMemory(const TrialData&);     // F1
ComputedScore boardRecall(const TrialData&);       // F2
ComputedScore sequenceLearning(const TrialData&);  // G1
ComputedScore rhythmSync(const TrialData&);        // J1
ComputedScore mentalRotation(const TrialData&);    // L1
} // namespace Scoring
