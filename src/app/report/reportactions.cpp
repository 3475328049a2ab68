#include "report/reportactions.h"

#include "assessmentsession.h"
#include "documentswriter.h"
#include "rawrecordexport.h"
#include "scorecardbuilder.h"

namespace ReportActions {

void exportRawRecord(const AssessmentSession& session)
{
    if (const std::optional<Scorecard>& card = session.scorecard())
        session.ports().documents.write(session.exportJSON(), rawRecordFileName(card->candidate.id));
}

void exportTranscript(const AssessmentSession& session)
{
    if (const std::optional<Scorecard>& card = session.scorecard())
        session.ports().documents.write(ScorecardBuilder::csv(*card, session.ports().registry), ScorecardBuilder::csvFileName(*card));
}

} // namespace ReportActions
