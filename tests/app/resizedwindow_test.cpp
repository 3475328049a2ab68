// The app started on a stage the way its user starts it, its window shown and then resized again
// and again, offscreen and on an X server, over capture folders a device may hold: what a crash or a
// cut-off write left, entries that are no files, and many runs. A page that breaks a layout ends
// the app with a signal here, or with the sanitizers' report.
#include "capturerecords.h"
#include "cards/archivecard.h"
#include "hostilefiles.h"
#include "privatexserver.h"
#include "rawcapture.h"
#include "retestpairing.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace resizedwindow_test {

// The sizes the program that starts the app gives its window, in order (tests/app/resizedapp.cpp).
const std::vector<std::string> kSizes = {"390x844", "1280x800", "700x480", "320x1000", "1024x768", "1280x800"};

// A run of a candidate with one usable subject summary, written as raw capture writes it.
void writeRun(const CaptureWriter& writer, const std::string& runId, const std::string& candidateId)
{
    const RunMeta meta{.runId = runId, .candidateId = candidateId, .startedAt = Date{788000000.0}};
    writer.writeMeta(meta);
    writer.appendRow(RunBoundaryRow::start(meta, Date{788000000.0}), runId);
    writer.appendRow(SubjectSummaryRow{.runId = runId, .candidateId = candidateId, .subjectId = "A1",
                                       .domain = "VIS", .metric = 21.4, .metricUnit = "s", .trialCount = 1,
                                       .validityUsable = true, .recordedAt = Date{788000050.0}, .components = {}},
                     runId);
}

struct Folder {
    const char* name;
    const char* state;  // what the retest card finds there
    std::function<void(const QString& captures)> fill;
};

const std::vector<Folder>& folders()
{
    static const std::vector<Folder> all = {
        {"anEmptyFolder", "NO_DATA", [](const QString&) {}},
        {"anEmptyRunFile", "NO_VALID_PAIR",
         [](const QString& captures) { hostile::file(captures + "/run-R-000000-000000-1000.json", {}); }},
        {"aGarbageTrialsLine", "NO_VALID_PAIR",
         [](const QString& captures) {
             hostile::file(captures + "/trials-R-000000-000000-1000.jsonl", "garbage\n");
         }},
        {"aFolderUnderATrialsFilesName", "NO_VALID_PAIR",
         [](const QString& captures) { hostile::folder(captures + "/trials-R-000000-000000-1000.jsonl"); }},
        {"aPipeAndALinkToDevZeroUnderRunNames", "NO_VALID_PAIR",
         [](const QString& captures) {
             hostile::pipe(captures + "/run-R-000000-000000-1000.json");
             hostile::deviceLink(captures + "/run-R-000000-000000-2000.json");
         }},
        // A retest whose write was cut off in the middle of its last row, after a whole summary.
        {"aTrialsFileCutOffInItsLastLine", "INSUFFICIENT_SAMPLE",
         [](const QString& captures) {
             const CaptureWriter writer(captures);
             writeRun(writer, "R-260101-090000-1000", "C-260101-1234");
             writeRun(writer, "R-260102-090000-2000", "C-260101-1234");
             QFile trials(captures + "/trials-R-260102-090000-2000.jsonl");
             ASSERT_TRUE(trials.open(QIODevice::Append));
             trials.write(R"({"candidateId":"C-260101-1234","kind":"subjectSummary","metric":)");
         }},
        // Twenty candidates, each assessed and retested.
        {"FortyRuns", "OK",
         [](const QString& captures) {
             const CaptureWriter writer(captures);
             for (int candidate = 0; candidate < 20; ++candidate)
                 for (int run = 0; run < 2; ++run) {
                     const std::string n = std::to_string(1000 + candidate);
                     writeRun(writer, "R-26010" + std::to_string(run + 1) + "-090000-" + n, "C-260101-" + n);
                 }
         }},
    };
    return all;
}

enum class Display { offscreen, xvfb };

struct AppRun {
    bool exitedNormally = false;
    int exitCode = -1;
    QStringList windowLines;  // the program's "[Window] …" lines, without the tag
    QStringList errors;
};

// The app on the stage with its data and Documents folders inside home, until it has shown every
// size and its window was closed.
AppRun runResized(const QString& home, const QString& stage, const QProcessEnvironment& display)
{
    QProcessEnvironment environment = display;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(PINEWICK_RESIZED_APP), {QStringLiteral("--stage=") + stage});
    AppRun run;
    // The test's time-out ends an app that never closes its window.
    if (!app.waitForFinished(-1))
        return run;
    run.exitedNormally = app.exitStatus() == QProcess::NormalExit;
    run.exitCode = app.exitCode();
    const QString tag = QStringLiteral("[Window] ");
    for (const QString& line : QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(tag))
            run.windowLines << line.mid(tag.size());
    run.errors = QString::fromUtf8(app.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// The QML warnings and sanitizer reports among the app's error lines.
std::vector<std::string> faults(const QStringList& errors)
{
    std::vector<std::string> found;
    for (const QString& line : errors)
        if (line.contains(QStringLiteral(".qml:")) || line.contains(QStringLiteral("ERROR: AddressSanitizer")) ||
            line.contains(QStringLiteral("runtime error:")))
            found.push_back(line.toStdString());
    return found;
}

// What each "[Window]" line must read after its size: the header's title and the page's texts.
std::string shownAt(const std::string& size, const std::string& title, const std::vector<std::string>& texts)
{
    std::string line = size + " | " + title;
    for (const std::string& text : texts)
        line += " | " + text;
    return line;
}

using Case = std::tuple<Display, const char*, size_t>;

class Resized : public testing::TestWithParam<Case> {};

// The window is shown on the stage's page, then made a phone, the app's own size, its least height
// and its least width, a tablet, and back; after each the page says what the folder holds.
TEST_P(Resized, ThePageStaysWholeAtEverySize)
{
    const auto [display, stage, folderIndex] = GetParam();
    const Folder& folder = folders()[folderIndex];
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<PrivateXServer> server;
    if (display == Display::xvfb) {
        server = std::make_unique<PrivateXServer>();
        if (!server->failure().isEmpty())
            GTEST_SKIP() << server->failure().toStdString();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), server->display());
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString captures = home.path() + QStringLiteral("/data/Pinewick/captures");
    hostile::folder(captures);
    folder.fill(captures);
    if (testing::Test::HasFatalFailure())
        return;

    const AppRun run = runResized(home.path(), QString::fromLatin1(stage), environment);
    EXPECT_TRUE(run.exitedNormally) << run.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(faults(run.errors), std::vector<std::string>{});

    // What the card must say: the folder as the app left it after its start-up, which mends runs.
    std::vector<std::string> expected;
    if (std::string(stage) == "retest") {
        const RetestPairing::Snapshot found = RetestPairing::scan(captures);
        EXPECT_EQ(RetestPairing::stateRaw(found.state), folder.state);
        for (const std::string& size : kSizes)
            expected.push_back(shownAt(size, "复测", RetestPairing::statusLines(found)));
    } else {
        for (const std::string& size : kSizes)
            expected.push_back(shownAt(size, "成绩单", {ArchiveCard::kEmpty}));
    }
    std::vector<std::string> shown;
    for (const QString& line : run.windowLines)
        shown.push_back(line.toStdString());
    EXPECT_EQ(shown, expected);
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    const auto [display, stage, folderIndex] = info.param;
    return std::string(stage) + "_" + (display == Display::xvfb ? "xvfb" : "offscreen") + "_" +
           folders()[folderIndex].name;
}

INSTANTIATE_TEST_SUITE_P(StagedApp, Resized,
                         testing::Combine(testing::Values(Display::offscreen, Display::xvfb),
                                          testing::Values("retest", "report"),
                                          testing::Range<size_t>(0, folders().size())),
                         caseName);

} // namespace resizedwindow_test
