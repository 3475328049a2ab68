// The run-time spine of an assessment: the page the candidate is on, the current subject, the
// outcomes so far, the scorecard and the page state, and every step from consent to report.
#pragma once

#include "assessmentcontext.h"
#include "candidatenumber.h"
#include "clock.h"
#include "eventbus.h"
#include "records.h"
#include "scheduler.h"
#include "subject.h"
#include "tokens.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DocumentsWriter;
class PrivacyStore;
class RawCapture;
class SoundCuePlayer;

// What a session works with; tests hand in fakes and stores on temporary folders.
struct SessionPorts {
    const Clock& clock;       // uptime of the context's task results
    Scheduler& scheduler;     // the automatic advance
    Random& random;           // fresh candidate numbers
    SoundCuePlayer* sound;    // null: nothing plays
    PrivacyStore& privacy;
    RawCapture& capture;
    const DocumentsWriter& documents;  // the raw-record export; searched for candidate numbers
    DomainEventBus& bus;
    TaskRegistry& registry;   // filled with the catalogue by the first session
    std::function<Date()> now = &Date::now;

    // The capture folder, the report archive and the Documents folder.
    CandidateFolders candidateFolders() const;
};

// A new session's candidate: today's date and a number no earlier candidate in the ports' folders has.
CandidateRef freshCandidate(const SessionPorts& ports);

// The measuring device a new session assumes: 60 Hz, pixel ratio 2.0, mouse, this system's version.
DeviceProfile defaultDeviceProfile();

class AssessmentSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app entry or by layout staging")
    // The phase by its case name ("checkIn" …); a name that is no phase is not taken.
    Q_PROPERTY(QString phase READ phaseName WRITE setPhaseName NOTIFY phaseChanged)
    // The page title of the phase ("签到" …).
    Q_PROPERTY(QString phaseTitle READ phaseTitleText NOTIFY phaseChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    // The page state by its raw value ("normal" …); an unknown value is not taken.
    Q_PROPERTY(QString pageState READ pageStateText WRITE setPageStateText NOTIFY pageStateChanged)
    Q_PROPERTY(bool consentGranted READ consentGranted WRITE setConsentGranted NOTIFY consentGrantedChanged)
    Q_PROPERTY(bool willAdvance READ willAdvance NOTIFY willAdvanceChanged)
    Q_PROPERTY(QString progressText READ progressTextQ NOTIFY outcomesChanged)
    Q_PROPERTY(QString candidateId READ candidateIdText CONSTANT)

public:
    enum class Phase { checkIn, consent, calibration, brief, running, result, report, guardian, retest, privacy };
    Q_ENUM(Phase)

    static constexpr std::array<Phase, 10> kAllPhases = {
        Phase::checkIn, Phase::consent, Phase::calibration, Phase::brief,   Phase::running,
        Phase::result,  Phase::report,  Phase::guardian,    Phase::retest,  Phase::privacy,
    };
    // The case name, as the launch argument and the screens name a phase.
    static std::string_view name(Phase);
    // The raw value: the page title.
    static std::string_view title(Phase);
    static std::optional<Phase> phaseFromName(std::string_view name);
    static std::optional<Phase> phaseFromTitle(std::string_view title);

    // The delay of the automatic advance after a usable or skipped subject.
    static constexpr double kAdvanceDelaySeconds = 3.0;

    using OutcomesById = std::map<std::string, SubjectOutcome>;

    // Registers the catalogue in the ports' registry once, takes its plugins sorted by id, wires
    // the context's hooks and finally moves to the given phase.
    AssessmentSession(CandidateRef candidate, DeviceProfile device, Phase phase, SessionPorts ports,
                      QObject* parent = nullptr);
    ~AssessmentSession() override;

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    int index() const { return m_index; }
    const OutcomesById& outcomes() const { return m_outcomes; }
    const std::optional<SubjectOutcome>& lastOutcome() const { return m_lastOutcome; }
    const std::optional<Scorecard>& scorecard() const { return m_scorecard; }
    ds::PageState pageState() const { return m_pageState; }
    void setPageState(ds::PageState state);
    bool consentGranted() const { return m_consentGranted; }
    void setConsentGranted(bool granted);
    bool willAdvance() const { return m_willAdvance; }
    const std::string& advanceToken() const { return m_advanceToken; }

    AssessmentContext& context() { return *m_context; }
    const AssessmentContext& context() const { return *m_context; }
    const std::vector<PluginPtr>& plugins() const { return m_plugins; }
    const DeviceProfile& device() const { return m_device; }
    const SessionPorts& ports() const { return m_ports; }

    // The plugin at index, or null.
    PluginPtr currentPlugin() const;
    // Outcome count " / " plugin count.
    std::string progressText() const;

    Q_INVOKABLE void setConsent(bool granted);
    Q_INVOKABLE void startBrief();
    Q_INVOKABLE void startSubject();
    // The running page's finish callback; also reached through the context's hook.
    void handleSubjectFinish(const SubjectOutcome& outcome, const std::vector<TaskResult>& trials);
    Q_INVOKABLE void skip();
    void scheduleAdvance();
    void autoAdvanceFired(const std::string& token);
    Q_INVOKABLE void advance();
    Q_INVOKABLE void retryCurrent();
    // Does nothing while running or for an unknown id.
    Q_INVOKABLE void jump(const QString& subjectId);
    void jumpTo(const std::string& subjectId);
    Q_INVOKABLE void finish();
    Q_INVOKABLE void eraseAll();
    Q_INVOKABLE void startRetest();
    Q_INVOKABLE void beginConsent();
    void go(Phase phase);

    // The raw-record export of this session's outcomes, as UTF-8 text.
    std::string exportJSON() const;
    Q_INVOKABLE QString exportJSONText() const;
    // Writes the export to the Documents folder under its file name.
    Q_INVOKABLE void saveRawRecordExport() const;

    QString phaseName() const;
    void setPhaseName(const QString& name);
    QString phaseTitleText() const;
    QString pageStateText() const;
    void setPageStateText(const QString& raw);
    QString progressTextQ() const;
    QString candidateIdText() const;

signals:
    void phaseChanged();
    void indexChanged();
    void outcomesChanged();
    void lastOutcomeChanged();
    void scorecardChanged();
    void pageStateChanged();
    void consentGrantedChanged();
    void willAdvanceChanged();

private:
    friend struct LayoutStaging;

    void setIndex(int index);
    void setOutcomes(OutcomesById outcomes);
    void setLastOutcome(std::optional<SubjectOutcome> outcome);
    void setScorecard(std::optional<Scorecard> card);
    void setWillAdvance(bool willAdvance);
    // A new random token, which makes any pending advance harmless, and willAdvance false.
    void issueToken();
    void clearResults();

    SessionPorts m_ports;
    Phase m_phase = Phase::checkIn;
    int m_index = 0;
    OutcomesById m_outcomes;
    std::optional<SubjectOutcome> m_lastOutcome;
    std::optional<Scorecard> m_scorecard;
    ds::PageState m_pageState = ds::PageState::normal;
    bool m_consentGranted = false;
    bool m_willAdvance = false;
    std::string m_advanceToken;
    ScheduledWork m_advanceWork;
    AssessmentContext* m_context;
    std::vector<PluginPtr> m_plugins;
    DeviceProfile m_device;
};
