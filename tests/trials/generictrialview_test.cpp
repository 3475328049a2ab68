/*
 * Builds a view from each catalog plugin and checks that it carries the plugin's own meta and
 * spec, the caller's context and a working finish callback.
 */
#include "subject.h"

#include "assessmentcontext.h"

#include <gtest/gtest.h>

namespace generictrialview_test {

using Rule = ComputedScore (*)(const TrialData&);

Rule ruleOf(const TrialSpec& spec)
{
    // std::function has no equality between two targets, so the stored function pointer is
    // compared; any other callable, or none, gives null.
    auto* target = spec.compute.target<Rule>();
    return target ? *target : nullptr;
}

TEST(GenericTrialView, EveryPluginBuildsItFromItsMetaSpecAndTheGivenContextAndCallback)
{
    SystemClock clock;
    AssessmentContext context(CandidateRef{"C-261215-1000", Date{}}, DeviceProfile{}, nullptr, clock);
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        SCOPED_TRACE(plugin->id());
        int calls = 0;
        const GenericTrialView view =
            plugin->makeView(context, [&](const SubjectOutcome&, const std::vector<TaskResult>&) { ++calls; });
        // The reference cast throws for a plugin of another type, failing the test.
        const auto& p = dynamic_cast<const MetaBackedPlugin&>(*plugin);
        EXPECT_EQ(view.meta, p.meta());
        EXPECT_EQ(view.spec.kind, p.spec().kind);
        EXPECT_EQ(view.spec.hint, p.spec().hint);
        EXPECT_EQ(ruleOf(view.spec), ruleOf(p.spec()));
        EXPECT_EQ(view.context, &context);
        ASSERT_TRUE(view.onFinish);
        view.onFinish(SubjectOutcome{}, {});
        EXPECT_EQ(calls, 1);
    }
}

} // namespace generictrialview_test
