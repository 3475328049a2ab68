// What every trial screen shares: the stage's header texts and the routine every screen ends a
// subject with (score, hand over the raw capture, build one task result per recorded trial, call
// back). A stamped trial's result takes its response time from its own stamp.
#pragma once

#include "subject.h"
#include "trialdata.h"

#include <functional>
#include <string>

class AssessmentContext;

class TaskStage {
public:
    // "%02d:%04.1f" of whole minutes and the remaining seconds: 65.34 gives "01:05.3", and the
    // format's rounding lets 59.96 read "00:60.0".
    static std::string clockText(double elapsedSeconds);
    // "科目 A1 · VIS".
    static std::string kickerText(const SubjectMeta& meta);


    // In this order: the TrialSpec's rule runs once, the context's capture sink (when set) gets the
    // components, the rows are built (recordedAt from wallClock), onFinish gets the outcome and the
    // rows. Raw capture relies on the components arriving before the session asks it to capture
    // the rows.
    static void finish(const SubjectMeta& meta, const TrialSpec& spec, const TrialData& data,
                       AssessmentContext& context, const FinishCallback& onFinish,
                       const std::function<Date()>& wallClock);
};
