/*
 * Connects the report page to the session: getters turn the current scorecard into Qt types, and
 * the buttons become phase changes, exports or the call that finishes the session. No scorecard
 * value is cached, so a getter called after scorecardChanged gives the new one. The list models
 * are built on the same session and are not refilled from here. Texts and bar sizes are taken from
 * ReportTexts.
 */
#include "reportpage.h"

#include "gradeline.h"
#include "reportactions.h"
#include "reporttexts.h"
#include "scorecardbuilder.h"

// The archive card gets the address of the session's capture port, and list models keep a
// reference to the session: it must outlive the page.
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
    // Signal to signal: the session's change is passed on as the page's own, with no slot between.
    connect(&session, &AssessmentSession::scorecardChanged, this, &ReportPage::scorecardChanged);
}

QString ReportPage::candidateId() const
{
    return hasScorecard() ? QString::fromStdString(m_session.scorecard()->candidate.id) : QString();
}

double ReportPage::generatedAt() const
{
    // 0 stands for no scorecard, so a caller should ask hasScorecard before showing it as a time.
    return hasScorecard() ? m_session.scorecard()->generatedAt.sinceReference : 0;
}

QString ReportPage::kicker() const
{
    return hasScorecard() ? QString::fromStdString(ReportTexts::kicker(*m_session.scorecard())) : QString();
}

QString ReportPage::summary() const
{
    // The optional is dereferenced only behind the hasScorecard test; reading it while empty would
    // be undefined behaviour.
    return hasScorecard() ? QString::fromStdString(ScorecardBuilder::summaryLines(*m_session.scorecard(), m_session.ports().registry).summary)
                          : QString();
}

QVariantMap ReportPage::texts() const
{
    using namespace ReportTexts;
    // The keys are the names QML looks the texts up by, so renaming one here means renaming it
    // there too.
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
    };
}

double ReportPage::trackWidth(double rowWidth) const
{
    return ReportTexts::trackWidth(rowWidth);
}

double ReportPage::fillWidth(bool hasRatio, double ratio, double track) const
{
    // With a track of 300, a flag of true and ratio 0.75 give 150; a flag of false gives 6,
    // whatever the ratio.
    return ReportTexts::fillWidth(hasRatio ? std::optional<double>(ratio) : std::nullopt, track);
}

double ReportPage::referenceMarkX(double track) const
{
    // Takes the same track as fillWidth, so that a ratio of 1.0 ends exactly at the mark.
    return ReportTexts::referenceMarkX(track);
}

void ReportPage::exportRawRecord() const
{
    ReportActions::exportRawRecord(m_session);
}

void ReportPage::exportTranscript() const
{
    ReportActions::exportTranscript(m_session);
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
