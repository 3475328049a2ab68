/*
 * Holds the results of a run and tells listeners when they change. A caller gets a prefilled row
 * from makeResult(), fills it in and hands it back through append() or appendAndFinish(). The
 * latter passes the subject's outcome on to the hook, through which the session takes over. The
 * setters stay silent when the new value equals the old one.
 */
#include "assessmentcontext.h"

#include "uuid.h"

#include <algorithm>

AssessmentContext::AssessmentContext(CandidateRef candidate, DeviceProfile device, SoundCuePlayer* sound,
                                     const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_candidate(std::move(candidate))
    , m_device(std::move(device))
    , m_sound(sound)
    , m_clock(clock)
{
}

void AssessmentContext::setTrials(std::vector<TaskResult> trials)
{
    if (trials == m_trials)
        return;
    m_trials = std::move(trials);
    emit trialsChanged();
}

void AssessmentContext::setCurrentSubjectId(std::string id)
{
    if (id == m_currentSubjectId)
        return;
    m_currentSubjectId = std::move(id);
    emit currentSubjectIdChanged();
}

void AssessmentContext::append(TaskResult result)
{
    m_trials.push_back(std::move(result));
    emit trialsChanged();
}

// With three old rows of the subject and two new ones, the three go and the two land at the end.
// An empty list just removes the subject's rows. An identical outcome emits nothing, because
// setTrials() compares first.
void AssessmentContext::replaceResults(const std::string& subjectId, const std::vector<TaskResult>& results)
{
    std::vector<TaskResult> next;
    next.reserve(m_trials.size() + results.size());
    std::copy_if(m_trials.begin(), m_trials.end(), std::back_inserter(next),
                 [&](const TaskResult& r) { return r.subjectId != subjectId; });
    next.insert(next.end(), results.begin(), results.end());
    setTrials(std::move(next));
}

TaskResult AssessmentContext::makeResult(const std::string& subjectId, Domain domain, int round,
                                         int trialIndex) const
{
    TaskResult r;
    r.id = newUuid();
    r.candidateId = m_candidate.id;
    r.subjectId = subjectId;
    r.domain = std::string(domainCode(domain));
    r.round = round;
    r.trialIndex = trialIndex;
    r.recordedAt = Date::now();
    return r;
}

void AssessmentContext::appendAndFinish(const SubjectOutcome& outcome, const std::vector<TaskResult>& results)
{
    if (!results.empty()) {
        // The session's hook calls replaceResults() for the same subject, so rows added here are
        // swapped there, not doubled.
        m_trials.insert(m_trials.end(), results.begin(), results.end());
        emit trialsChanged();
    }
    if (m_onSubjectFinish)
        m_onSubjectFinish(outcome, results);
}

void AssessmentContext::clearResults()
{
    setTrials({});
}
