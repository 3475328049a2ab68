#include "privatesoundserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/types.h>

namespace privatesoundserver_test {

// Set for the process the kill test starts, to the kind of server to hold: there the holding test
// runs instead of skipping.
constexpr const char* kHoldServer = "PINEWICK_HOLD_SOUND_SERVER";

// The processes whose command line or environment names the folder: the servers, their shells
// and the keeper (a PipeWire server's programs take no arguments; their environment names it).
std::vector<pid_t> processesNamingFolder(const QString& folder)
{
    std::vector<pid_t> found;
    const QByteArray needle = folder.toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        if (!number || pid == ::getpid())
            continue;
        QByteArray line = contentOf(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // A process that has ended but not been reaped still shows; it no longer counts.
        const QByteArray stat = contentOf(QStringLiteral("/proc/%1/stat").arg(entry));
        const qsizetype afterName = stat.lastIndexOf(')');
        if (afterName >= 0 && stat.mid(afterName + 2, 1) == "Z")
            continue;
        line.replace('\0', ' ');
        if (line.contains(needle) || contentOf(QStringLiteral("/proc/%1/environ").arg(entry)).contains(needle))
            found.push_back(pid);
    }
    return found;
}

// Run by the kill test in a process of its own: a sound test that starts its server, records it,
// and is killed while it waits.
TEST(PrivateSoundServer, HoldsItsServerUntilKilled)
{
    if (!qEnvironmentVariableIsSet(kHoldServer))
        GTEST_SKIP() << "run by PrivateSoundServer.AKilledTestLeavesNoServerAndNoFolder";
    PrivateSoundServer server(qgetenv(kHoldServer) == "PipeWire" ? PrivateSoundServer::Kind::pipeWire
                                                                 : PrivateSoundServer::Kind::pulseAudio);
    if (!server.failure().isEmpty()) {
        std::printf("no server: %s\n", qPrintable(server.failure()));
        std::fflush(stdout);
        return;
    }
    EXPECT_TRUE(server.startRecording());
    std::printf("folder=%s\n", qPrintable(server.folder()));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

// A sound test that crashes or runs out of time leaves no sound server running and no folder
// behind, PulseAudio or PipeWire with its bus, session manager and pulse server: killed alone, its
// servers end and the folder goes at once; killed with its whole process tree, as a time-out kills
// it, nothing runs on and the next server of any test removes the folder.
TEST(PrivateSoundServer, AKilledTestLeavesNoServerAndNoFolder)
{
    struct Case {
        const char* name;
        const char* kind;
        bool wholeTree;
    };
    const Case kCases[] = {
        {"PulseAudio, the test process alone", "PulseAudio", false},
        {"PulseAudio, the test with its server, shells and recorder", "PulseAudio", true},
        {"PipeWire, the test process alone", "PipeWire", false},
        {"PipeWire, the test with its servers, shells and recorder", "PipeWire", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QProcess test;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHoldServer), QString::fromLatin1(c.kind));
        test.setProcessEnvironment(env);
        test.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        test.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=PrivateSoundServer.HoldsItsServerUntilKilled")});
        ASSERT_TRUE(test.waitForStarted(5000));
        QString folder;
        QByteArray said;
        const bool told = within(30000, [&] {
            said += test.readAllStandardOutput();
            for (const QByteArray& line : said.split('\n')) {
                if (line.startsWith("no server"))
                    return true;
                if (line.startsWith("folder=") && said.endsWith('\n'))
                    folder = QString::fromLocal8Bit(line.mid(7));
            }
            return !folder.isEmpty() || test.state() == QProcess::NotRunning;
        });
        if (folder.isEmpty()) {
            test.kill();
            test.waitForFinished(5000);
            if (said.contains("no server"))
                GTEST_SKIP() << said.toStdString();
            FAIL() << "the holding test told no folder" << (told ? "" : " in time") << ": " << said.toStdString();
        }
        ASSERT_TRUE(QFileInfo(folder).isDir());
        ASSERT_FALSE(processesNamingFolder(folder).empty()) << "no server found for the folder";

        const std::vector<pid_t> tree = processesNamingFolder(folder);
        ::kill(pid_t(test.processId()), SIGKILL);
        if (c.wholeTree)
            for (pid_t pid : tree)
                ::kill(pid, SIGKILL);
        test.waitForFinished(5000);

        EXPECT_TRUE(within(10000, [&] { return processesNamingFolder(folder).empty(); }))
            << "a process of the killed test's server still runs";
        if (c.wholeTree) {
            // The next sound test starts: its server's folder is new, the killed test's is gone.
            PrivateSoundServer next(PrivateSoundServer::Kind::pulseAudio, false);
            EXPECT_NE(next.folder(), folder);
        }
        EXPECT_TRUE(within(10000, [&] { return !QFileInfo::exists(folder); }))
            << "the killed test's folder is left: " << folder.toStdString();
    }
}

} // namespace privatesoundserver_test
