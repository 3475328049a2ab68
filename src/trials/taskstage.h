// The routine every trial screen ends a subject with: score, hand over the raw capture, build one
// task result per recorded trial, call back.
#pragma once

#include "subject.h"
#include "trialdata.h"

class AssessmentContext;

class TaskStage {
public:
    // In this order: the TrialSpec's rule runs once, the context's capture sink (when set) gets the
    // components, the rows are built, onFinish gets the outcome and the rows. Raw capture relies
    // on the components arriving before the session asks it to capture the rows.
    static void finish(const SubjectMeta& meta, const TrialSpec& spec, const TrialData& data,
                       AssessmentContext& context, const FinishCallback& onFinish);
};
