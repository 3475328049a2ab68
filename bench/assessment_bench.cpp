// A whole assessment without screens: eighteen subjects with synthetic outcomes and rows, each
// captured to the run's files, the 3.0 s advances, the scorecard built, stored and hashed.
#include "sessionharness.h"

#include <benchmark/benchmark.h>

namespace assessment_bench {

void runAssessment(SessionHarness& h, AssessmentSession& session, int rowsPerSubject)
{
    session.setPhase(AssessmentSession::Phase::consent);
    session.setConsent(true);
    session.startBrief();
    while (session.phase() != AssessmentSession::Phase::report) {
        const TaskPlugin& plugin = *session.currentPlugin();
        session.startSubject();
        session.handleSubjectFinish(SessionHarness::usableOutcome(plugin, 20 + session.index()),
                                    h.results(plugin, rowsPerSubject));
        h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    }
}

void BM_WholeAssessment(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<SessionHarness>();
        auto session = h->makeSession();
        state.ResumeTiming();

        runAssessment(*h, *session, rows);
        benchmark::DoNotOptimize(session->scorecard());

        state.PauseTiming();
        session.reset();
        h.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 18);
    state.SetLabel("subjects");
}
BENCHMARK(BM_WholeAssessment)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace assessment_bench
