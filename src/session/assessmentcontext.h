// The small shared object a session hands to every trial view: who is measured on what device,
// the sound-cue player, the run's task results so far, the current subject and two hooks back.
#pragma once

#include "capturerecords.h"
#include "clock.h"
#include "records.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class SoundCuePlayer;

class AssessmentContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<TaskResult> trials READ trials WRITE setTrials NOTIFY trialsChanged)
    Q_PROPERTY(std::string currentSubjectId READ currentSubjectId WRITE setCurrentSubjectId
                   NOTIFY currentSubjectIdChanged)

public:
    using SubjectFinishHook = std::function<void(const SubjectOutcome&, const std::vector<TaskResult>&)>;
    using CaptureSink = std::function<void(const std::string& subjectId, const CaptureComponents&)>;

    // The player may be null where nothing plays (tests). The clock gives the uptime of new results.
    AssessmentContext(CandidateRef candidate, DeviceProfile device, SoundCuePlayer* sound, const Clock& clock,
                      QObject* parent = nullptr);

    const CandidateRef& candidate() const { return m_candidate; }
    const DeviceProfile& device() const { return m_device; }
    SoundCuePlayer* sound() const { return m_sound; }

    // All subjects together, in arrival order.
    const std::vector<TaskResult>& trials() const { return m_trials; }
    void setTrials(std::vector<TaskResult> trials);
    // Empty until the first subject starts.
    const std::string& currentSubjectId() const { return m_currentSubjectId; }
    void setCurrentSubjectId(std::string id);

    // Both hooks are absent (empty) until the session sets them; bind targets with weakly().
    const SubjectFinishHook& onSubjectFinish() const { return m_onSubjectFinish; }
    void setOnSubjectFinish(SubjectFinishHook hook) { m_onSubjectFinish = std::move(hook); }
    const CaptureSink& captureSink() const { return m_captureSink; }
    void setCaptureSink(CaptureSink sink) { m_captureSink = std::move(sink); }

    // Seconds of system uptime.
    double uptime() const { return m_clock.now(); }
    void append(TaskResult result);
    // Removes every result of the subject, keeping the others' order, then appends the new ones.
    void replaceResults(const std::string& subjectId, const std::vector<TaskResult>& results);
    // A result with a new id, the candidate's id, the domain's code and everything else at its
    // default: zero uptimes, no measures, empty invalid reason, no frame drop, recorded now.
    TaskResult makeResult(const std::string& subjectId, Domain domain, int round, int trialIndex) const;
    // Appends the results, then calls the subject-finish hook when there is one.
    void appendAndFinish(const SubjectOutcome& outcome, const std::vector<TaskResult>& results);
    void clearResults();

signals:
    void trialsChanged();
    void currentSubjectIdChanged();

private:
    CandidateRef m_candidate;
    DeviceProfile m_device;
    SoundCuePlayer* m_sound;
    const Clock& m_clock;
    std::vector<TaskResult> m_trials;
    std::string m_currentSubjectId;
    SubjectFinishHook m_onSubjectFinish;
    CaptureSink m_captureSink;
};
