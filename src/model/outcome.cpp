/*
 * Builds the outcome record of a subject from its metadata and computed score. An interrupted run
 * takes the same path with a score that has no raw value.
 */
#include "outcome.h"

#include "format.h"

#include <algorithm>
#include <cmath>

SubjectOutcome outcomeFrom(const SubjectMeta& meta, const ComputedScore& computed)
{
    const bool hasValue = computed.raw && std::isfinite(*computed.raw);
    SubjectOutcome o;
    o.subjectId = meta.id;
    o.raw = computed.raw;
    o.unit = meta.unit;
    o.display = hasValue ? fixed(*computed.raw, 1) + " " + meta.unit : "未记全";
    o.detail = computed.detail;
    o.validity = computed.validity;
    // A score marked usable loses that mark when its raw value is absent or not finite.
    o.validity.usable = computed.validity.usable && hasValue;
    o.note = computed.note;
    o.derived = computed.derived;
    return o;
}

ComputedScore interruptedScore(int plannedRounds)
{
    ComputedScore s;
    s.detail = "本项中断，未记全";
    // A plan of zero or fewer rounds is entered as one.
    s.validity = ValidityVerdict{false, {"interrupted"}, 0, std::max(1, plannedRounds)};
    return s;
}

SubjectOutcome interruptedOutcome(const SubjectMeta& meta, int plannedRounds)
{
    return outcomeFrom(meta, interruptedScore(plannedRounds));
}
