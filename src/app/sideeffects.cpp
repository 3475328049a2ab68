#include "sideeffects.h"

#include "feedback.h"
#include "privacystore.h"
#include "rawcapture.h"

namespace SideEffects {

void installAll()
{
    ErasureSideEffect::shared().install();
    RawCapture::shared().subscribe();
    FeedbackSideEffect::shared().install();
}

} // namespace SideEffects
