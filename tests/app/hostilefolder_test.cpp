// The app itself, started on an app folder that holds pipes, device links, huge files, folders in
// files' places and files an interrupted write left aside. Hanging here is caught by the tests'
// time-out.
#include "capturerecords.h"
#include "hostilefiles.h"
#include "rawcapture.h"
#include "regularfile.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct AppRun {
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

// The app with its data and Documents folders inside home, for the frame-timing stage, which
// goes through the whole start-up and exits without a window.
AppRun launch(const QString& home, QStringList arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    QProcess app;
    app.setProcessEnvironment(environment);
    arguments.prepend(QStringLiteral("--stage=frametiming"));
    app.start(QStringLiteral(PINEWICK_APP_EXECUTABLE), arguments);
    AppRun run;
    if (!app.waitForFinished(-1) || app.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = app.exitCode();
    run.out = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(app.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

bool isSelfCheckLine(const QString& line)
{
    return line.startsWith(QStringLiteral("[ScoringContract] ")) || line.startsWith(QStringLiteral("[RetestContract] ")) ||
           line.startsWith(QStringLiteral("[FrameTimingContract] "));
}

} // namespace

// Someone left a pipe, links to /dev/zero and huge files where the app keeps its records, and the
// device lost power in the middle of a write, of its own files and of an export.
TEST(HostileFolder, TheAppStartsAndClearsOnlyWhatInterruptedWritesLeft)
{
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    const auto at = [&](const char* name) { return app + QLatin1Char('/') + QString::fromUtf8(name); };
    hostile::folder(at("captures"));
    hostile::folder(at("reports"));
    hostile::pipe(at("captures/run-R-pipe.json"));
    hostile::pipe(at("captures/trials-R-pipe.jsonl"));
    hostile::deviceLink(at("captures/run-R-zero.json"));
    hostile::deviceLink(at("captures/trials-R-zero.jsonl"));
    hostile::sparse(at("captures/run-R-big.json"), regularfile::kMaxRunFileBytes + 1);
    hostile::sparse(at("captures/trials-R-big.jsonl"), regularfile::kMaxTrialsFileBytes + 1);
    hostile::folder(at("scorecard.json"));
    hostile::pipe(at("reports/测评报告-C-260101-1234-20260101-090000.html"));
    hostile::file(at("consent.json.AbCdEf"), "{");
    hostile::file(at("captures/trials-R-260101-090000-1234.jsonl.QwErTy"), "{");
    hostile::file(at("captures/notes.txt"), "mine");
    const QString documents = home.filePath(QStringLiteral("Documents"));
    hostile::folder(documents);
    hostile::file(documents + QStringLiteral("/选拔成绩单-C-260101-1234.csv.AbCdEf"), "a,");
    hostile::file(documents + QStringLiteral("/选拔成绩单-C-260101-1234.csv"), "a,b\n");
    hostile::file(documents + QStringLiteral("/notes.txt.AbCdEf"), "mine");

    const AppRun run = launch(home.path(), {});
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
    ASSERT_EQ(run.out.size(), 3) << run.out.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : run.out)
        EXPECT_TRUE(isSelfCheckLine(line)) << line.toStdString();
    EXPECT_TRUE(run.err.filter(QStringLiteral("[Launch]")).isEmpty());

    EXPECT_FALSE(hostile::exists(at("consent.json.AbCdEf")));
    EXPECT_FALSE(hostile::exists(at("captures/trials-R-260101-090000-1234.jsonl.QwErTy")));
    for (const char* name : {"captures/run-R-pipe.json", "captures/trials-R-pipe.jsonl", "captures/run-R-zero.json",
                             "captures/run-R-big.json", "scorecard.json", "captures/notes.txt"})
        EXPECT_TRUE(hostile::exists(at(name))) << name;
    EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                  .join(QLatin1Char('|'))
                  .toStdString(),
              "notes.txt.AbCdEf|选拔成绩单-C-260101-1234.csv");
}

// A typo in a launch argument falls back without a word: standard output keeps its three
// self-check lines and neither stream names the value.
TEST(HostileFolder, AnUnknownLaunchValueFallsBackSilently)
{
    QTemporaryDir home;
    const AppRun run = launch(home.path(), {QStringLiteral("--subject=Q7"), QStringLiteral("--a11y=huge")});
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
    ASSERT_EQ(run.out.size(), 3);
    for (const QString& line : run.out)
        EXPECT_TRUE(isSelfCheckLine(line)) << line.toStdString();
    for (const QString& line : run.err)
        for (const char* value : {"Q7", "huge", "[Launch]"})
            EXPECT_FALSE(line.contains(QLatin1String(value))) << line.toStdString();
}

// The device was switched off after a subject's rows reached the disk and before its run file
// did, and after a scorecard was stored and before its report: the app mends both as it starts.
TEST(HostileFolder, TheAppStartsWithWhatACrashLeftOutOfStepMended)
{
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    const CaptureWriter writer(app + QStringLiteral("/captures"));
    const RunMeta meta{.runId = "R-260101-090000-1234", .candidateId = "C-260101-1234", .startedAt = Date{788000000.0}};
    writer.writeMeta(meta);
    writer.appendRow(RunBoundaryRow::start(meta, Date{788000000.0}), meta.runId);
    writer.appendRow(SubjectSummaryRow{.runId = meta.runId, .candidateId = meta.candidateId, .subjectId = "A1",
                                       .domain = "VIS", .metric = 21.4, .metricUnit = "s", .trialCount = 1,
                                       .validityUsable = true, .recordedAt = Date{788000050.0}, .components = {}},
                     meta.runId);
    Scorecard card{.candidate = CandidateRef{meta.candidateId, Date{788000000.0}}, .rows = {}, .lines = {},
                   .generatedAt = Date{788000100.0}};
    hostile::file(app + QStringLiteral("/scorecard.json"), QByteArray::fromStdString(toJson(card)->dump()));

    const AppRun run = launch(home.path(), {});
    ASSERT_EQ(run.out.size(), 3) << run.err.join(QLatin1Char('\n')).toStdString();
    const auto mended = regularfile::read(writer.runPath(meta.runId), regularfile::kMaxRunFileBytes);
    ASSERT_TRUE(mended);
    EXPECT_EQ(fromJson<RunMeta>(Json::parse(mended->toStdString()))->subjectCount, 1);
    const QStringList reports = QDir(app + QStringLiteral("/reports")).entryList(QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("测评报告-C-260101-1234-"))) << reports[0].toStdString();
}
