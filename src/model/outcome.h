// A subject's outcome from its computed score, and the outcome of a subject the user interrupted.
#pragma once

#include "records.h"
#include "subject.h"
#include "trialdata.h"

// The score carried into the outcome, with the display text "21.4 ms" or "未记全". A score without
// a finite raw value is never usable: its validity keeps its reasons and counts but is marked
// unusable here, the one place every finished subject passes.
SubjectOutcome outcomeFrom(const SubjectMeta& meta, const ComputedScore& computed);

// What an interrupted screen reports instead of scoring: no raw value, detail "本项中断，未记全",
// reason "interrupted", 0 valid of the screen's planned rounds (at least 1).
ComputedScore interruptedScore(int plannedRounds);
SubjectOutcome interruptedOutcome(const SubjectMeta& meta, int plannedRounds);
