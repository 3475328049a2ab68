/*
 * Writes the two exports through the session's documents port. Both test the scorecard first, and
 * the short-circuit means that without one nothing is built or written and the result is false.
 */
#include "report/reportactions.h"

#include "assessmentsession.h"
#include "documentswriter.h"
#include "rawrecordexport.h"
#include "scorecardbuilder.h"

namespace ReportActions {

bool exportRawRecord(const AssessmentSession& session)
{
    const std::optional<Scorecard>& card = session.scorecard();
    // The file name needs the card's candidate id, hence the test before the call.
    return card && session.ports().documents.write(session.exportJSON(), rawRecordFileName(card->candidate.id));
}

bool exportTranscript(const AssessmentSession& session)
{
    const std::optional<Scorecard>& card = session.scorecard();
    return card && session.ports().documents.write(ScorecardBuilder::csv(*card, session.ports().registry),
                                                   ScorecardBuilder::csvFileName(*card));
}

} // namespace ReportActions
