#include "shell/startup.h"

#include "a11yprefs.h"
#include "assessmentsession.h"
#include "assetlocator.h"
#include "candidatenumber.h"
#include "documentswriter.h"
#include "frametimingcontract.h"
#include "layoutstaging.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "recordrepair.h"
#include "retestcontract.h"
#include "scoringcontract.h"

#include <algorithm>

namespace {

QString bundlePath(AssetLocator& bundle, const char* fileName)
{
    const QString name = QString::fromUtf8(fileName);
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    // A missing file still gets a path, so the check reports it as missing.
    return bundle.url(base, QStringLiteral("json")).value_or(bundle.root() + QLatin1Char('/') + name);
}

std::unique_ptr<AssessmentSession> sessionFor(const StagePlan& plan, const SessionPorts& ports)
{
    const auto phase = AssessmentSession::phaseFromName(plan.phase).value_or(AssessmentSession::Phase::checkIn);
    if (plan.kind == StagePlan::Kind::plain)
        return std::make_unique<AssessmentSession>(freshCandidate(ports.random, ports.candidateFolders(), ports.now()),
                                                   defaultDeviceProfile(), phase, ports);
    return LayoutStaging::makeSession(phase, plan.subjectId, ports);
}

} // namespace

void applyPreset(const A11yPreset& preset, A11yPrefs& prefs)
{
    if (preset.largeText)
        prefs.setLargeText(true);
    if (preset.lightAppearance)
        prefs.setLightAppearance(true);
    if (preset.reduceMotion)
        prefs.setReduceMotion(true);
}

CheckedLines runChecks(const StartUpChecks& checks)
{
    // Every check runs before any line is made.
    const SelfCheckResult scoring = checks.scoring();
    const SelfCheckResult retest = checks.retest();
    const SelfCheckResult frameTiming = checks.frameTiming();
    return {
        .lines = {selfCheckLine("ScoringContract", scoring), selfCheckLine("RetestContract", retest),
                  selfCheckLine("FrameTimingContract", frameTiming)},
        .frameTimingPassed = frameTiming.passed,
    };
}

StartUpChecks StartUpChecks::bundled(AssetLocator& bundle, const TaskRegistry& registry)
{
    return {
        [&bundle, &registry] {
            return ScoringContract::selfCheck(bundlePath(bundle, ScoringContract::kFileName), registry);
        },
        [&bundle] { return RetestContract::selfCheck(bundlePath(bundle, RetestContract::kFileName)); },
        [] {
            const FrameTimingContract::Result r = FrameTimingContract::selfCheck();
            return SelfCheckResult{r.passed, r.message};
        },
    };
}

StartUp startUp(const std::vector<std::string>& arguments, const SessionPorts& ports, ReportArchive& reports,
                A11yPrefs& prefs, const StartUpChecks& checks, bool folderHeld)
{
    StartUp s;
    s.launch = LaunchArguments::parse(arguments);
    // The frame-timing stage only checks and exits: it leaves the user's folders as they are. A
    // start without the app folder to itself could take another process's writes for left over.
    const bool writes = !s.launch.frameTimingOnly() && folderHeld;
    // Before the fresh candidate number reads the folders.
    if (writes) {
        ports.privacy.removeInterruptedWrites();
        ports.documents.removeInterruptedWrites();
    }
    applyPreset(A11yPreset::from(s.launch.a11y), prefs);
    s.session = sessionFor(StagePlan::from(s.launch), ports);
    // Once the session has filled the registry that judges a report's rows, and before any view
    // reads these files.
    if (writes)
        RecordRepair::atStart(ports.capture.writer(), ports.privacy, reports);

    // Every check runs before any line is printed.
    CheckedLines checked = runChecks(checks);
    s.lines = std::move(checked.lines);
    if (s.launch.frameTimingOnly()) {
        s.exitStatus = checked.frameTimingPassed ? 0 : 1;
        s.session.reset();
    }
    return s;
}
