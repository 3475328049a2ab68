/*
 * Answers the report page's bindings from the session's current scorecard and passes its buttons
 * on to the session and the export functions. The scorecard getters keep no copy: they read the
 * session at each call and fall back to an empty text or 0 without a scorecard. The session's
 * scorecardChanged, forwarded by the constructor, tells the page to read them again. Wording and
 * bar geometry come from ReportTexts, with only the types converted here.
 */
#include "report/reportpage.h"

#include "gradeline.h"
#include "report/reportactions.h"
#include "report/reporttexts.h"
#include "scorecardbuilder.h"

// The list models keep a reference to the session, so the session must outlive this page.
ReportPage::ReportPage(AssessmentSession& session, ReportArchive& archive, QObject* parent)
    : PageModel(session, parent),
      m_rows(session),
      m_lines(session),
      m_subjects(session),
      m_subjectRows(session),
      m_domainRows(session),
      m_footnotes(session),
      m_archive(archive, session.ports().documents, &session.ports().capture)
{
    connect(&session, &AssessmentSession::scorecardChanged, this, &ReportPage::scorecardChanged);
}

QString ReportPage::candidateId() const
{
    return hasScorecard() ? QString::fromStdString(m_session.scorecard()->candidate.id) : QString();
}

double ReportPage::generatedAt() const
{
    return hasScorecard() ? m_session.scorecard()->generatedAt.sinceReference : 0;
}

QString ReportPage::kicker() const
{
    return hasScorecard() ? QString::fromStdString(ReportTexts::kicker(*m_session.scorecard())) : QString();
}

QString ReportPage::summary() const
{
    return hasScorecard() ? QString::fromStdString(ScorecardBuilder::summaryLines(*m_session.scorecard(), m_session.ports().registry).summary)
                          : QString();
}

QVariantMap ReportPage::texts() const
{
    using namespace ReportTexts;
    // The property is declared CONSTANT, so QML may read it once: nothing in this map may depend
    // on the scorecard.
    return {
        {QStringLiteral("title"), qtext(kTitle)},
        {QStringLiteral("lead"), qtext(kLead)},
        {QStringLiteral("subjectsTitle"), qtext(kSubjectsTitle)},
        {QStringLiteral("domainsTitle"), qtext(kDomainsTitle)},
        {QStringLiteral("verdictTitle"), qtext(kVerdictTitle)},
        {QStringLiteral("footnotesTitle"), qtext(kFootnotesTitle)},
        {QStringLiteral("honestyTitle"), qtext(kHonestyTitle)},
        {QStringLiteral("honesty"), qtext(kHonesty)},
        {QStringLiteral("legendNote"), qtext(GradeLineCatalog::kNote)},
        {QStringLiteral("exportJSON"), qtext(actionTitle(Action::exportJSON))},
        {QStringLiteral("exportCSV"), qtext(actionTitle(Action::exportCSV))},
        {QStringLiteral("guardian"), qtext(actionTitle(Action::guardian))},
        {QStringLiteral("retest"), qtext(actionTitle(Action::retest))},
        {QStringLiteral("privacy"), qtext(actionTitle(Action::privacy))},
        {QStringLiteral("exportFailed"), qtext(ArchiveCard::kExportFailed)},
    };
}

double ReportPage::trackWidth(double rowWidth) const
{
    return ReportTexts::trackWidth(rowWidth);
}

double ReportPage::fillWidth(bool hasRatio, double ratio, double track) const
{
    // QML has no optional, so the ratio comes as a flag and a number; with the flag false the
    // number is ignored and the bar gets its minimum fill.
    return ReportTexts::fillWidth(hasRatio ? std::optional<double>(ratio) : std::nullopt, track);
}

double ReportPage::referenceMarkX(double track) const
{
    return ReportTexts::referenceMarkX(track);
}

void ReportPage::exportRawRecord()
{
    // Without a scorecard the button is not there, and nothing was tried.
    keepExportOutcome(m_rawRecordFailed, hasScorecard() && !ReportActions::exportRawRecord(m_session));
}

void ReportPage::exportTranscript()
{
    // The && keeps the export from running without a scorecard; such a press counts as not failed
    // and so clears an earlier note.
    keepExportOutcome(m_transcriptFailed, hasScorecard() && !ReportActions::exportTranscript(m_session));
}

void ReportPage::keepExportOutcome(bool& wasFailed, bool failed)
{
    // A second failure in a row emits nothing; a success after a failure emits once.
    if (failed == wasFailed)
        return;
    // Stored before the signal, because a listener reads the flag back while the signal is being
    // delivered.
    wasFailed = failed;
    emit exportsChanged();
}

void ReportPage::openGuardian()
{
    m_session.setPhase(AssessmentSession::Phase::guardian);
}

void ReportPage::openRetest()
{
    m_session.setPhase(AssessmentSession::Phase::retest);
}

void ReportPage::openPrivacy()
{
    m_session.setPhase(AssessmentSession::Phase::privacy);
}

void ReportPage::finish()
{
    m_session.finish();
}
