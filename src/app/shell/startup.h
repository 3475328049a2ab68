// The app's start-up as a plain function of the argument list: the display preset, the one
// session, the three self-check lines and, for the frame-timing stage, the exit status.
#pragma once

#include "selfcheck.h"
#include "shell/launch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class A11yPrefs;
class AssessmentSession;
class AssetLocator;
class ReportArchive;
struct SessionPorts;
class TaskRegistry;

// The three contract self-checks, in the order their lines are printed.
struct StartUpChecks {
    std::function<SelfCheckResult()> scoring;
    std::function<SelfCheckResult()> retest;
    std::function<SelfCheckResult()> frameTiming;

    // The scoring and retest contracts read from the bundle, the scoring one against the
    // registry's subjects, and the stamp-path check.
    static StartUpChecks bundled(AssetLocator& bundle, const TaskRegistry& registry);
};

struct StartUp {
    LaunchArguments launch;
    // Absent only when the process ends at once.
    std::unique_ptr<AssessmentSession> session;
    // Only for "--stage=frametiming": 0 when the frame-timing check passed, else 1.
    std::optional<int> exitStatus;
    // "[ScoringContract] …", "[RetestContract] …", "[FrameTimingContract] …".
    std::vector<std::string> lines;
};

// In order: what interrupted writes left in the app folder and beside the Documents exports
// removed, the preset on prefs, the session for the stage, the capture files and the missing
// report put back in step (RecordRepair::atStart, into reports), all three checks, then their
// lines. Only a process that has the app folder to itself (folderHeld: it holds the folder's
// InstanceLock) removes and mends: the files it would touch may be another's writes in progress.
// The frame-timing stage removes and mends nothing: it writes into no folder.
StartUp startUp(const std::vector<std::string>& arguments, const SessionPorts& ports, ReportArchive& reports,
                A11yPrefs& prefs, const StartUpChecks& checks, bool folderHeld);

// Sets the flags the preset names on prefs; it never clears one.
void applyPreset(const A11yPreset& preset, A11yPrefs& prefs);

// What the three checks said: their lines in order, and the frame-timing check's verdict.
struct CheckedLines {
    std::vector<std::string> lines;
    bool frameTimingPassed = false;
};
// Runs all three checks, then makes their lines.
CheckedLines runChecks(const StartUpChecks& checks);
