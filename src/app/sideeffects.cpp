/*
 * Registers the process-wide subscribers in a fixed order, fetching each through shared() at the
 * call, so nothing is kept here.
 */
#include "sideeffects.h"

#include "feedback.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "retestpairing.h"

namespace SideEffects {

void installAll()
{
    ErasureSideEffect::shared().install();
    ReportArchive::shared().subscribe();
    RawCapture::shared().subscribe();
    RetestPairing::shared().subscribe();
    FeedbackSideEffect::shared().install();
}

} // namespace SideEffects
