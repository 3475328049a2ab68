#include "sideeffects.h"

#include "feedback.h"

namespace SideEffects {

void installAll()
{
    FeedbackSideEffect::shared().install();
}

} // namespace SideEffects
