/*
 * Drives an assessment as a state machine: check-in, consent, calibration, then brief, running and
 * result for each subject, and finally the report. A finished or skipped subject goes through
 * handleSubjectFinish(), which stores the outcome, captures the rows, publishes the event and may
 * schedule the move to the next subject. advance() steps the index until the plugins run out, then
 * finish() builds and saves the scorecard. A random token ties a scheduled advance to the moment
 * it was issued, so later actions of the user outrun it.
 */
#include "assessmentsession.h"

#include "documentswriter.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "rawrecordexport.h"
#include "scorecardbuilder.h"
#include "soundcueplayer.h"
#include "uuid.h"
#include "weakly.h"

#include <QPointer>
#include <QSysInfo>

#include <algorithm>

namespace {

using Phase = AssessmentSession::Phase;

struct PhaseRow {
    Phase phase;
    std::string_view name;
    std::string_view title;
};

// Names and titles are both looked up here, so a new Phase needs a row; without one rowOf() falls
// back to checkIn.
constexpr PhaseRow kPhaseRows[] = {
    {Phase::checkIn, "checkIn", "签到"},
    {Phase::consent, "consent", "监护同意"},
    {Phase::calibration, "calibration", "设备校准"},
    {Phase::brief, "brief", "科目简报"},
    {Phase::running, "running", "实测计时"},
    {Phase::result, "result", "当场成绩"},
    {Phase::report, "report", "成绩单"},
    {Phase::guardian, "guardian", "陪同者视图"},
    {Phase::retest, "retest", "复测"},
    {Phase::privacy, "privacy", "数据与删除"},
};

const PhaseRow& rowOf(Phase phase)
{
    for (const PhaseRow& row : kPhaseRows)
        if (row.phase == phase)
            return row;
    return kPhaseRows[0];
}

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Written by skip() and searched for by handleSubjectFinish(); both must use the same text, or a
// skipped subject would no longer advance by itself.
const char* const kSkippedReason = "skipped";

} // namespace

CandidateFolders SessionPorts::candidateFolders() const
{
    return CandidateFolders{
        privacy.pathOf(QStringLiteral("captures")),
        privacy.pathOf(QStringLiteral("reports")),
        documents.folder(),
    };
}

CandidateRef freshCandidate(const SessionPorts& ports)
{
    return freshCandidate(ports.random, ports.candidateFolders(), ports.now());
}

DeviceProfile defaultDeviceProfile()
{
    return DeviceProfile{60, 2.0, "mouse", QSysInfo::prettyProductName().toStdString()};
}

std::string_view AssessmentSession::name(Phase phase) { return rowOf(phase).name; }

std::string_view AssessmentSession::title(Phase phase) { return rowOf(phase).title; }

std::optional<AssessmentSession::Phase> AssessmentSession::phaseFromName(std::string_view name)
{
    for (const PhaseRow& row : kPhaseRows)
        if (row.name == name)
            return row.phase;
    return std::nullopt;
}

std::optional<AssessmentSession::Phase> AssessmentSession::phaseFromTitle(std::string_view title)
{
    for (const PhaseRow& row : kPhaseRows)
        if (row.title == title)
            return row.phase;
    return std::nullopt;
}

// Members are initialised in the order the header declares them. m_ports comes first because the
// context takes the sound player and clock from it. The context also copies device before m_device
// moves it away, so m_device has to stay declared after m_context.
AssessmentSession::AssessmentSession(CandidateRef candidate, DeviceProfile device, Phase phase,
                                     SessionPorts ports, QObject* parent)
    : QObject(parent)
    , m_ports(std::move(ports))
    , m_advanceToken(newUuid())
    , m_context(new AssessmentContext(candidate, device, m_ports.sound, m_ports.clock, this))
    , m_device(std::move(device))
{
    SubjectCatalog::registerAll(m_ports.registry);
    m_plugins = pluginsSortedById(m_ports.registry);

    m_context->setOnSubjectFinish(weakly(QPointer<AssessmentSession>(this),
                                         [](AssessmentSession& session, const SubjectOutcome& outcome,
                                            const std::vector<TaskResult>& trials) {
                                             session.handleSubjectFinish(outcome, trials);
                                         }));
    m_context->setCaptureSink(weakly(QPointer<RawCapture>(&m_ports.capture),
                                     [](RawCapture& capture, const std::string& subjectId,
                                        const CaptureComponents& components) {
                                         capture.setComponents(components, subjectId);
                                     }));
    // For checkIn this emits nothing, since m_phase already starts there.
    setPhase(phase);
}

AssessmentSession::~AssessmentSession() = default;

// ---- published state

void AssessmentSession::setPhase(Phase phase)
{
    // Here, as in the setters below, an equal value ends the call, and the signal goes out after
    // the store, so a slot reads the new value.
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void AssessmentSession::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

void AssessmentSession::setOutcomes(OutcomesById outcomes)
{
    if (outcomes == m_outcomes)
        return;
    m_outcomes = std::move(outcomes);
    emit outcomesChanged();
}

void AssessmentSession::setLastOutcome(std::optional<SubjectOutcome> outcome)
{
    if (outcome == m_lastOutcome)
        return;
    m_lastOutcome = std::move(outcome);
    emit lastOutcomeChanged();
}

void AssessmentSession::setScorecard(std::optional<Scorecard> card)
{
    if (card == m_scorecard)
        return;
    m_scorecard = std::move(card);
    emit scorecardChanged();
}

void AssessmentSession::setPageState(ds::PageState state)
{
    if (state == m_pageState)
        return;
    m_pageState = state;
    emit pageStateChanged();
}

void AssessmentSession::setConsentGranted(bool granted)
{
    if (granted == m_consentGranted)
        return;
    m_consentGranted = granted;
    emit consentGrantedChanged();
}

void AssessmentSession::setWillAdvance(bool willAdvance)
{
    if (willAdvance == m_willAdvance)
        return;
    m_willAdvance = willAdvance;
    emit willAdvanceChanged();
}

void AssessmentSession::issueToken()
{
    m_advanceToken = newUuid();
    setWillAdvance(false);
}

void AssessmentSession::clearResults()
{
    // Index, phase, page state and consent are left alone; eraseAll() and startRetest() set those
    // they need themselves.
    setOutcomes({});
    setLastOutcome(std::nullopt);
    setScorecard(std::nullopt);
    m_context->clearResults();
}

PluginPtr AssessmentSession::currentPlugin() const
{
    // Covers an empty plugin list too: index 0 is then already out of range.
    if (m_index < 0 || m_index >= static_cast<int>(m_plugins.size()))
        return nullptr;
    return m_plugins[static_cast<size_t>(m_index)];
}

std::string AssessmentSession::progressText() const
{
    // Skipped subjects count, as their outcome is stored like any other. With 3 of 8 stored the
    // text is "3 / 8"; retryCurrent() takes one outcome out and it drops to "2 / 8".
    return std::to_string(m_outcomes.size()) + " / " + std::to_string(m_plugins.size());
}

// ---- operations

void AssessmentSession::setConsent(bool granted)
{
    setConsentGranted(granted);
    if (granted) {
        m_ports.privacy.saveConsent(ConsentRecord{
            .candidateId = m_context->candidate().id,
            .guardianVerified = true,
            .scope = "本机行为数据",
            .grantedAt = m_ports.now(),
            .revokedAt = std::nullopt,
        });
        setPhase(Phase::calibration);
    } else {
        // A refusal saves no consent record and leaves the phase as it is; the page state alone
        // shows it.
        setPageState(ds::PageState::permission);
    }
}

void AssessmentSession::startBrief()
{
    m_ports.bus.publish(event::AssessmentStarted{m_context->candidate()});
    // A valid index is kept, so a subject picked by jumpTo() during check-in is still the one
    // briefed after consent and calibration.
    if (!currentPlugin())
        setIndex(0);
    setPhase(Phase::brief);
}

void AssessmentSession::startSubject()
{
    const PluginPtr plugin = currentPlugin();
    // Without a plugin at the index there is nothing to measure, so the run closes with a report.
    if (!plugin) {
        finish();
        return;
    }
    // Subject id, sound and page state are set before the phase, so whatever reacts to
    // phaseChanged finds them ready.
    m_context->setCurrentSubjectId(plugin->id());
    if (SoundCuePlayer* sound = m_ports.sound) {
        sound->stopVoice();
        sound->setMeasuring(true);
        sound->play(SoundCue::subjectStart);
    }
    setPageState(ds::PageState::normal);
    setPhase(Phase::running);
}

void AssessmentSession::handleSubjectFinish(const SubjectOutcome& finished, const std::vector<TaskResult>& results)
{
    // Copies: the caller may hand in references to this session's own state.
    const SubjectOutcome outcome = finished;
    const std::vector<TaskResult> trials = results;

    // Works on a copy so that setOutcomes() can compare it with the old map and signal a real
    // change. The key is the subject id: a second finish of the same subject overwrites the first.
    OutcomesById outcomes = m_outcomes;
    outcomes[outcome.subjectId] = outcome;
    setOutcomes(std::move(outcomes));
    setLastOutcome(outcome);
    // The rows may already be in the context through appendAndFinish(); replacing them keeps one
    // set per subject. After a skip the list is empty, which drops rows of an earlier attempt.
    m_context->replaceResults(outcome.subjectId, trials);

    // The rows reach the trials file before subjectCompleted goes out on the synchronous bus.
    m_ports.capture.captureSubject(trials, outcome);
    if (SoundCuePlayer* sound = m_ports.sound) {
        sound->setMeasuring(false);
        sound->play(SoundCue::subjectEnd);
    }
    m_ports.bus.publish(event::SubjectCompleted{outcome.subjectId, outcome});

    const bool usable = outcome.validity.usable;
    setPageState(usable ? ds::PageState::normal : ds::PageState::zero);
    setPhase(Phase::result);

    const auto& reasons = outcome.validity.reasons;
    const bool skipped = std::find(reasons.begin(), reasons.end(), kSkippedReason) != reasons.end();
    // A skipped subject is unusable, yet it moves on by itself like a usable one. Any other
    // unusable outcome stays on the result page until advance(), retryCurrent() or a jump, and the
    // new token disarms an advance that is still pending.
    if (usable || skipped)
        scheduleAdvance();
    else
        issueToken();
}

void AssessmentSession::skip()
{
    const PluginPtr plugin = currentPlugin();
    if (!plugin)
        return;
    // Takes the same path as a measured subject, so the skip is captured, published and shown on
    // the result page as well. No raw value and 0 of 1 valid rounds mark it as not measured.
    handleSubjectFinish(
        SubjectOutcome{
            .subjectId = plugin->id(),
            .raw = std::nullopt,
            .unit = plugin->unit(),
            .display = "未测",
            .detail = "考生跳过本项",
            .validity = ValidityVerdict{.usable = false, .reasons = {kSkippedReason}, .validRounds = 0, .totalRounds = 1},
            .note = "未测 / 未记全，不计入综合评定",
            .derived = {},
        },
        {});
}

void AssessmentSession::scheduleAdvance()
{
    // The block carries its own copy of the token. If it holds A and retryCurrent() then issues B,
    // the block fires after 3 seconds, finds A unequal to B and does nothing.
    m_advanceToken = newUuid();
    setWillAdvance(true);
    // Replacing the handle drops an earlier block, which the token check would make harmless anyway.
    m_advanceWork = m_ports.scheduler.schedule(
        kAdvanceDelaySeconds,
        weakly(QPointer<AssessmentSession>(this),
               [token = m_advanceToken](AssessmentSession& session) { session.autoAdvanceFired(token); }));
}

void AssessmentSession::autoAdvanceFired(const std::string& token)
{
    // The phase is tested as well because go() and setPhaseName() leave the result page without
    // issuing a new token.
    if (token == m_advanceToken && m_phase == Phase::result)
        advance();
}

void AssessmentSession::advance()
{
    issueToken();
    // With 5 plugins, index 4 gives 5 >= 5 and the run finishes; the index stays at 4, so
    // currentPlugin() remains valid on the report page. The cast keeps the comparison signed.
    if (m_index + 1 >= static_cast<int>(m_plugins.size())) {
        finish();
        return;
    }
    setIndex(m_index + 1);
    setPhase(Phase::brief);
}

void AssessmentSession::retryCurrent()
{
    const PluginPtr plugin = currentPlugin();
    if (!plugin)
        return;
    // Disarms the pending advance, which could otherwise fire during a quick second result. The
    // context's rows of this subject stay until the next finish replaces them.
    issueToken();
    OutcomesById outcomes = m_outcomes;
    outcomes.erase(plugin->id());
    setOutcomes(std::move(outcomes));
    setPhase(Phase::brief);
}

void AssessmentSession::jump(const QString& subjectId)
{
    jumpTo(subjectId.toStdString());
}

void AssessmentSession::jumpTo(const std::string& subjectId)
{
    if (m_phase == Phase::running)
        return;
    const auto found = std::find_if(m_plugins.begin(), m_plugins.end(),
                                    [&](const PluginPtr& plugin) { return plugin->id() == subjectId; });
    if (found == m_plugins.end())
        return;
    // Issued once the jump is certain, so a refused jump leaves a pending advance intact.
    issueToken();
    setIndex(static_cast<int>(found - m_plugins.begin()));
    // From check-in the chosen subject still has to pass consent; from brief or result its brief
    // opens at once. In the other phases the index changes and the page stays.
    switch (m_phase) {
    case Phase::checkIn:
        setPhase(Phase::consent);
        setPageState(ds::PageState::normal);
        break;
    case Phase::brief:
    case Phase::result:
        setPhase(Phase::brief);
        break;
    default:
        break;
    }
}

void AssessmentSession::finish()
{
    // The card is built from whatever outcomes exist, since finish() can also be called before all
    // subjects are done. It is stored first: saving and publishing below both read m_scorecard,
    // and dereferencing it relies on this.
    setScorecard(ScorecardBuilder::build(m_plugins, m_outcomes, m_context->candidate(), m_ports.now()));
    // Raw capture hashes the stored file when assessmentCompleted closes the run.
    m_ports.privacy.saveScorecard(m_scorecard);
    m_ports.bus.publish(event::AssessmentCompleted{*m_scorecard});
    if (SoundCuePlayer* sound = m_ports.sound)
        sound->play(SoundCue::reportReady);
    setPhase(Phase::report);
}

void AssessmentSession::eraseAll()
{
    issueToken();
    // Published while the folder still exists, so that subscribers can see what goes.
    m_ports.bus.publish(event::DataErasureRequested{m_context->candidate().id});
    m_ports.privacy.eraseAll();
    clearResults();
    // The next run begins with the first subject, whichever one was current at the erasure.
    setIndex(0);
    setPhase(Phase::checkIn);
    setPageState(ds::PageState::feedback);
}

void AssessmentSession::startRetest()
{
    issueToken();
    // Cleared first: subscribers of assessmentStarted must find no results of the first run.
    clearResults();
    m_ports.bus.publish(event::AssessmentStarted{m_context->candidate()});
    // Unlike startBrief(), this goes back to the first subject whatever the index was, and it
    // passes over consent and calibration.
    setIndex(0);
    setPhase(Phase::brief);
    setPageState(ds::PageState::normal);
}

void AssessmentSession::beginConsent()
{
    setPhase(Phase::consent);
    setPageState(ds::PageState::normal);
}

void AssessmentSession::go(Phase phase)
{
    // Changes the phase alone: page state, index and token stay as they are.
    setPhase(phase);
}

// ---- export

std::string AssessmentSession::exportJSON() const
{
    // Built anew at each call from the outcomes held then, so one erased by retryCurrent() is
    // missing until its subject finishes again.
    return rawRecordExport(m_context->candidate().id, m_plugins, m_outcomes, m_ports.now());
}

QString AssessmentSession::exportJSONText() const
{
    return QString::fromStdString(exportJSON());
}

void AssessmentSession::saveRawRecordExport() const
{
    m_ports.documents.write(exportJSON(), rawRecordFileName(m_context->candidate().id));
}

// ---- QML

QString AssessmentSession::phaseName() const { return qs(name(m_phase)); }

void AssessmentSession::setPhaseName(const QString& text)
{
    if (auto phase = phaseFromName(text.toStdString()))
        setPhase(*phase);
}

QString AssessmentSession::phaseTitleText() const { return qs(title(m_phase)); }

QString AssessmentSession::pageStateText() const { return qs(ds::raw(m_pageState)); }

void AssessmentSession::setPageStateText(const QString& raw)
{
    if (auto state = ds::pageStateFromRaw(raw.toStdString()))
        setPageState(*state);
}

QString AssessmentSession::progressTextQ() const { return QString::fromStdString(progressText()); }

QString AssessmentSession::candidateIdText() const { return QString::fromStdString(m_context->candidate().id); }
