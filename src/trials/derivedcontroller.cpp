/*
 * Finishes the subject without any input: start() sets one delayed call, and compute() then swaps
 * in a recording built from the context's results before finish() ends the subject.
 */
#include "derivedcontroller.h"

#include "assessmentcontext.h"
#include "derivedsplit.h"

#include <utility>

DerivedController::DerivedController(TrialPorts ports, GenericTrialView view)
    : TrialController(std::move(ports), std::move(view), 0.0, 1)
{
}

void DerivedController::start()
{
    if (m_done)
        return;
    m_done = true;
    m_computation = later(kDelaySeconds, [this] { compute(); });
}

void DerivedController::compute()
{
    // Read now, not at appearance: the session may have replaced B1's results meanwhile.
    TrialData data = derivedRecording(m_view.context ? m_view.context->trials() : std::vector<TaskResult>{});
    // Carried over by hand, because the move below replaces the whole of m_data.
    data.feedback = m_data.feedback;
    m_data = std::move(data);
    finish();
}

std::string DerivedController::roundText()
{
    return "自动结算 · 无新增题目";
}

std::string DerivedController::notice()
{
    return "本项依据 B1 选择反应时的原始试次自动计算，不另行出题。";
}
