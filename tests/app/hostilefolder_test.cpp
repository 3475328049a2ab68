// The app itself, started on an app folder that holds pipes, device links, huge files, folders in
// files' places and files an interrupted write left aside. Hanging here is caught by the tests'
// time-out.
#include "capturefixture.h"
#include "capturerecords.h"
#include "cutoffwrite.h"
#include "hostilefiles.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostilefolder_test {

struct AppRun {
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

// The app with its data and Documents folders inside home. The frame-timing stage exits after its
// self-check lines, without a window; any other start is ended once its lines are out, when the
// whole start-up is through and the window is being made.
AppRun launch(const QString& home, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(PINEWICK_APP_EXECUTABLE), arguments);
    AppRun run;
    QByteArray out;
    if (!arguments.contains(QStringLiteral("--stage=frametiming"))) {
        while (out.count('\n') < 3 && app.waitForReadyRead(-1))
            out += app.readAllStandardOutput();
        app.kill();
        app.waitForFinished(-1);
        run.exitCode = 0;
    } else {
        if (!app.waitForFinished(-1) || app.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = app.exitCode();
    }
    out += app.readAllStandardOutput();
    run.out = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(app.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A run file behind its trials file, and a scorecard without its report, as a power loss after a
// subject's rows and after the scorecard leaves them; the run.
RunMeta leaveOutOfStep(const QString& app)
{
    const RunMeta meta = CaptureFixture(app + QStringLiteral("/captures")).runFileBehind();
    Scorecard card{.candidate = CandidateRef{meta.candidateId, Date{788000000.0}}, .rows = {}, .lines = {},
                   .generatedAt = Date{788000100.0}};
    hostile::file(app + QStringLiteral("/scorecard.json"), QByteArray::fromStdString(toJson(card)->dump()));
    return meta;
}

bool isSelfCheckLine(const QString& line)
{
    return line.startsWith(QStringLiteral("[ScoringContract] ")) || line.startsWith(QStringLiteral("[RetestContract] ")) ||
           line.startsWith(QStringLiteral("[FrameTimingContract] "));
}

// Someone left a pipe, links to /dev/zero and huge files where the app keeps its records, and the
// device lost power in the middle of a write, of its own files and of an export.
TEST(HostileFolder, TheAppStartsAndClearsOnlyWhatInterruptedWritesLeft)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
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
    hostile::file(at("consent.json"), "{");
    hostile::file(at("captures/trials-R-260101-090000-1234.jsonl"), "{");
    const QString consentAside = cutOffWrite("app", app, QStringLiteral("consent.json")).aside;
    const QString trialsAside =
        cutOffWrite("app", app, QStringLiteral("captures/trials-R-260101-090000-1234.jsonl")).aside;
    hostile::file(at("captures/notes.txt"), "mine");
    const QString documents = home.filePath(QStringLiteral("Documents"));
    hostile::folder(documents);
    hostile::file(documents + QStringLiteral("/选拔成绩单-C-260101-1234.csv"), "a,b\n");
    const QString exportAside = cutOffWrite("documents", documents, QStringLiteral("选拔成绩单-C-260101-1234.csv")).aside;
    hostile::file(documents + QStringLiteral("/notes.txt.AbCdEf"), "mine");

    const AppRun run = launch(home.path(), {});
    ASSERT_EQ(run.out.size(), 3) << run.out.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : run.out)
        EXPECT_TRUE(isSelfCheckLine(line)) << line.toStdString();
    EXPECT_TRUE(run.err.filter(QStringLiteral("[Launch]")).isEmpty());

    for (const QString& aside : {consentAside, trialsAside, exportAside}) {
        EXPECT_FALSE(aside.isEmpty());
        EXPECT_FALSE(hostile::exists(aside)) << aside.toStdString();
    }
    for (const char* name : {"captures/run-R-pipe.json", "captures/trials-R-pipe.jsonl", "captures/run-R-zero.json",
                             "captures/run-R-big.json", "scorecard.json", "captures/notes.txt"})
        EXPECT_TRUE(hostile::exists(at(name))) << name;
    EXPECT_EQ(contentOf(at("consent.json")), "{");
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
    const AppRun run = launch(home.path(), {QStringLiteral("--stage=frametiming"), QStringLiteral("--subject=Q7"),
                                            QStringLiteral("--a11y=huge")});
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
    const RunMeta meta = leaveOutOfStep(app);

    const AppRun run = launch(home.path(), {});
    ASSERT_EQ(run.out.size(), 3) << run.err.join(QLatin1Char('\n')).toStdString();
    const CaptureWriter writer(app + QStringLiteral("/captures"));
    const auto mended = regularfile::read(writer.runPath(meta.runId), regularfile::kMaxRunFileBytes);
    ASSERT_TRUE(mended);
    EXPECT_EQ(fromJson<RunMeta>(Json::parse(mended->toStdString()))->subjectCount, 1);
    const QStringList reports = QDir(app + QStringLiteral("/reports")).entryList(QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("测评报告-C-260101-1234-"))) << reports[0].toStdString();
}

// A technician runs the frame-timing check on a device whose last assessment was cut off: the
// check reads the bundle and leaves the candidate's folders as they were, to the byte and the
// modification time, and makes no app folder where there was none.
TEST(HostileFolder, TheFrameTimingStageLeavesEveryFolderAsItWas)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    QTemporaryDir interrupted;
    {
        const QString app = interrupted.filePath(QStringLiteral("data/Pinewick"));
        leaveOutOfStep(app);
        hostile::file(app + QStringLiteral("/consent.json"), "{");
        cutOffWrite("app", app, QStringLiteral("consent.json"));
        const QString documents = interrupted.filePath(QStringLiteral("Documents"));
        hostile::folder(documents);
        hostile::file(documents + QStringLiteral("/选拔成绩单-C-260101-1234.csv"), "a,b\n");
        cutOffWrite("documents", documents, QStringLiteral("选拔成绩单-C-260101-1234.csv"));
    }
    QTemporaryDir fresh;
    hostile::folder(fresh.filePath(QStringLiteral("data")));

    for (const QTemporaryDir* home : {&interrupted, &fresh}) {
        SCOPED_TRACE(home == &fresh ? "no app folder yet" : "a cut-off assessment");
        const std::map<std::string, std::string> before = hostile::treeOf(home->path());

        const AppRun run = launch(home->path(), {QStringLiteral("--stage=frametiming")});

        ASSERT_EQ(run.out.size(), 3) << run.err.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(hostile::treeOf(home->path()), before);
    }
}

// A careful user keeps copies of the exports and of the app's files under names of their own, and
// the device lost power as each of the app's files was being replaced: after the next start what
// the cut-off writes left is gone and every one of the user's entries is there with its bytes.
TEST(HostileFolder, AStartRemovesWhatCutOffWritesLeftAndKeepsEveryLookAlike)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    struct Target {
        const char* kind;
        QString folder;
        QString name;
    };
    const std::vector<Target> targets = {
        {"documents", documents, QStringLiteral("测评原始记录-C-261216-1234.json")},
        {"documents", documents, QStringLiteral("选拔成绩单-C-261216-1234.csv")},
        {"documents", documents, QStringLiteral("测评报告-C-261216-1234-20261216-193057.html")},
        {"app", app, QStringLiteral("consent.json")},
        {"app", app, QStringLiteral("scorecard.json")},
        {"app", app, QStringLiteral("captures/run-R-261216-193057-1234.json")},
        {"app", app, QStringLiteral("captures/trials-R-261216-193057-1234.jsonl")},
        {"app", app, QStringLiteral("reports/测评报告-C-261216-1234-20261216-193057.html")},
    };
    // What users and their programs name a copy, beside the original.
    const QStringList copies = {
        QStringLiteral("%1.backup"), QStringLiteral("%1.edited"), QStringLiteral("%1.signed"),
        QStringLiteral("%1.before"), QStringLiteral("%1.Copied"),  // six-letter words
        QStringLiteral("%1.123456"), QStringLiteral("%1.abcde"), QStringLiteral("%1.abcdefg"),
        QStringLiteral("%1.副本一二三四"), QStringLiteral("%1.éèêëàâ"),  // six letters, not ASCII
        QStringLiteral("%1.bak"), QStringLiteral("%1.orig"), QStringLiteral("%1~"), QStringLiteral("%1 (1)"),
        QStringLiteral(".%1.swp"), QStringLiteral(".~lock.%1#"),  // an editor's and an office suite's own
    };
    for (const QString& folder : {documents, app + QStringLiteral("/captures"), app + QStringLiteral("/reports")})
        hostile::folder(folder);

    std::vector<QString> asides;
    // Each file the user has, with its bytes: the earlier versions of the app's files among them.
    std::vector<std::pair<QString, QByteArray>> userFiles;
    const auto userFile = [&](const QString& path, const QByteArray& bytes) {
        hostile::file(path, bytes);
        userFiles.emplace_back(path, bytes);
    };
    for (const Target& target : targets) {
        const QString path = target.folder + QLatin1Char('/') + target.name;
        userFile(path, "earlier " + target.name.toUtf8());
        const QString beside = QFileInfo(path).absolutePath() + QLatin1Char('/');
        for (const QString& copy : copies)
            userFile(beside + copy.arg(QFileInfo(path).fileName()), copy.toUtf8());
        asides.push_back(cutOffWrite(target.kind, target.folder, target.name).aside);
    }
    // In each folder: a folder under a copy's name with a copy in it, a link under one to a file of
    // the user's, and a pipe under one.
    std::vector<QString> userOthers;
    for (const QString& first : {targets[0].name, targets[3].name, targets[5].name, targets[7].name}) {
        const QString path = (first == targets[0].name ? documents : app) + QLatin1Char('/') + first;
        hostile::folder(path + QStringLiteral(".folder"));
        userFile(path + QStringLiteral(".folder/") + QFileInfo(path).fileName() + QStringLiteral(".backup"), "inside");
        const QString mine = QFileInfo(path).absolutePath() + QStringLiteral("/mine.txt");
        userFile(mine, "mine");
        ASSERT_TRUE(QFile::link(mine, path + QStringLiteral(".linked")));
        hostile::pipe(path + QStringLiteral(".piped"));
        userOthers.insert(userOthers.end(),
                          {path + QStringLiteral(".folder"), path + QStringLiteral(".linked"), path + QStringLiteral(".piped")});
    }

    const AppRun run = launch(home.path(), {});
    ASSERT_EQ(run.out.size(), 3) << run.err.join(QLatin1Char('\n')).toStdString();

    for (const QString& aside : asides) {
        EXPECT_FALSE(aside.isEmpty());
        EXPECT_FALSE(hostile::exists(aside)) << aside.toStdString();
    }
    QStringList lost;
    for (const auto& [path, bytes] : userFiles)
        if (!QFileInfo(path).isFile() || contentOf(path) != bytes)
            lost.append(path.mid(home.path().size()));
    for (const QString& path : userOthers) {
        const QFileInfo entry(path);
        if (!(entry.isSymLink() ? entry.symLinkTarget().endsWith(QStringLiteral("/mine.txt")) : entry.exists()))
            lost.append(path.mid(home.path().size()));
    }
    const int userEntries = static_cast<int>(userFiles.size() + userOthers.size());
    EXPECT_EQ(lost.size(), 0) << lost.size() << " of " << userEntries << " user entries lost:\n"
                              << lost.join(QLatin1Char('\n')).toStdString();
}

// The device lost power in the middle of writes, and after the restart the ids in the names of
// what they left aside belong to other programs: the first process of all, a program still
// running. The app folder is the app's alone while it runs, so all of it goes; the Documents
// folder may be the app's on another app folder too, so a running process's export stays there.
TEST(HostileFolder, AfterARestartWhatWritesLeftAsideGoesWhateverProcessNowHasItsId)
{
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted(-1));
    const qint64 other = running.processId();
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    hostile::folder(app + QStringLiteral("/captures"));
    hostile::folder(app + QStringLiteral("/reports"));
    hostile::folder(documents);
    const QStringList leftInApp = {
        QStringLiteral("/.consent.json.pinewick-aside-1-1"),
        QStringLiteral("/.scorecard.json.pinewick-aside-%1-2").arg(other),
        QStringLiteral("/captures/.run-R-261216-193057-1234.json.pinewick-aside-%1-3").arg(other),
        QStringLiteral("/captures/.trials-R-261216-193057-1234.jsonl.pinewick-aside-1-4"),
        QStringLiteral("/reports/.测评报告-C-261216-1234-20261216-193057.html.pinewick-aside-%1-5").arg(other),
    };
    for (const QString& name : leftInApp)
        hostile::file(app + name, "the earlier file, swapped out");
    const QString runningExport = documents + QStringLiteral("/.选拔成绩单-C-261216-1234.csv.pinewick-aside-%1-1").arg(other);
    const QString endedExport =
        documents + QStringLiteral("/.选拔成绩单-C-261216-1234.csv.pinewick-aside-%1-1").arg(hostile::endedProcess());
    hostile::file(runningExport, "another window's export in progress");
    hostile::file(endedExport, "cut off");

    const AppRun run = launch(home.path(), {});
    ASSERT_EQ(run.out.size(), 3) << run.err.join(QLatin1Char('\n')).toStdString();

    for (const QString& name : leftInApp)
        EXPECT_FALSE(hostile::exists(app + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(runningExport).isFile());
    EXPECT_FALSE(hostile::exists(endedExport));
    running.kill();
    running.waitForFinished(-1);
}

// The user keeps the captures and the reports on another disk, each folder a link to one there,
// beside files of their own whose names look like what the app's writes leave aside, and a run
// out of step there: the start removes and mends nothing there, to the byte and the modification
// time, and writes no report into it.
TEST(HostileFolder, TheStartUpSweepAndRepairFollowNoLinkOutOfTheAppFolder)
{
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    const QString elsewhere = home.filePath(QStringLiteral("disk"));
    const pid_t ended = hostile::endedProcess();
    leaveOutOfStep(elsewhere);
    hostile::folder(elsewhere + QStringLiteral("/reports"));
    for (const QString& name : {
             QStringLiteral("/captures/.run-R-260101-090000-1234.json.pinewick-aside-%1-1"),
             QStringLiteral("/captures/.trials-R-260101-090000-1234.jsonl.pinewick-aside-%1-2"),
             QStringLiteral("/reports/.测评报告-C-260101-1234-20260101-090000.html.pinewick-aside-%1-3"),
         })
        hostile::file(elsewhere + name.arg(ended), "the user's own");
    // The scorecard is the app folder's, without its report.
    hostile::folder(app);
    ASSERT_TRUE(QFile::rename(elsewhere + QStringLiteral("/scorecard.json"), app + QStringLiteral("/scorecard.json")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/captures"), app + QStringLiteral("/captures")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/reports"), app + QStringLiteral("/reports")));
    const std::map<std::string, std::string> before = hostile::treeOf(elsewhere);

    const AppRun run = launch(home.path(), {});
    ASSERT_EQ(run.out.size(), 3) << run.err.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(hostile::treeOf(elsewhere), before);
}

} // namespace hostilefolder_test
