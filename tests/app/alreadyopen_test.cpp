// Two starts of the app itself on one app folder: the second tells the candidate that the
// assessment is open already and touches nothing of the first's, whatever the first is doing, and
// a first that crashed keeps no later start off. And the notice, as the second start shows it.
#include "accessibilitytree.h"
#include "capturefixture.h"
#include "capturerecords.h"
#include "cutoffwrite.h"
#include "hostilefiles.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "testfiles.h"
#include "viewharness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

namespace alreadyopen_test {

// What the second start says on standard error, before anything else.
const QString kAlreadyOpen = QStringLiteral("[Instance] already open: ");

// One start of the app with its data and Documents folders inside home, killed with the test
// however the test ends. Under strace, when options are given: the trace goes to a file, and the
// app is killed should strace be.
class App {
public:
    App(const QString& home, const QStringList& arguments, const QStringList& straceOptions = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        const QString app = QStringLiteral(PINEWICK_APP_EXECUTABLE);
        if (straceOptions.isEmpty()) {
            m_process.start(app, arguments);
            return;
        }
        QStringList traced = {QStringLiteral("-qq"), QStringLiteral("-o"), m_traceDir.filePath(QStringLiteral("trace"))};
        traced << straceOptions << QStandardPaths::findExecutable(QStringLiteral("setpriv"))
               << QStringLiteral("--pdeathsig") << QStringLiteral("KILL") << QStringLiteral("--") << app << arguments;
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("strace")), traced);
    }
    ~App() { end(); }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Waits until the three self-check lines are out, or the process has ended; the lines so far.
    QStringList selfCheckLines()
    {
        while (m_out.count('\n') < 3 && m_process.state() != QProcess::NotRunning && m_process.waitForReadyRead(-1))
            m_out += m_process.readAllStandardOutput();
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Ends it as a crash does, and gives what it wrote on standard error.
    QStringList end()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
        m_err += m_process.readAllStandardError();
        return QString::fromUtf8(m_err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits for it to end by itself; its exit status, or -1 when it did not exit.
    int exitStatus()
    {
        m_process.waitForFinished(-1);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    qint64 pid() const { return m_process.processId(); }
    QStringList trace() const
    {
        QFile file(m_traceDir.filePath(QStringLiteral("trace")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_traceDir;
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

bool saysAlreadyOpen(const QStringList& err)
{
    for (const QString& line : err)
        if (line.startsWith(kAlreadyOpen))
            return true;
    return false;
}

// The hidden files in the folder that a write puts its bytes aside under.
QStringList asidesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.pinewick-aside-*")}, QDir::Files | QDir::Hidden);
}

// The process id in an aside file's name.
qint64 writerOf(const QString& aside)
{
    return aside.section(QLatin1Char('-'), -2, -2).toLongLong();
}

// Whether the process is stopped, as a debugger or a stop signal holds it.
bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype name = fields.lastIndexOf(')');
    return name >= 0 && name + 2 < fields.size() && (fields[name + 2] == 't' || fields[name + 2] == 'T');
}

// The candidate double-clicks the launcher again while the first start is writing a file: the
// second start says the assessment is open and leaves the first's write alone, which then goes in
// place; a technician's frame-timing check beside it leaves it alone too.
TEST(AlreadyOpen, ASecondStartLeavesTheFirstsWriteInProgressAlone)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is not installed";
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    const QString captures = app + QStringLiteral("/captures");
    const RunMeta meta = CaptureFixture(app + QStringLiteral("/captures")).runFileBehind();
    const CaptureWriter writer(captures);

    // Stopped once the new run file's bytes are synced aside, before it takes the run file's
    // place: the first sync the start makes.
    App first(home.path(), {},
              {QStringLiteral("-e"), QStringLiteral("trace=fsync,rename,renameat,renameat2"), QStringLiteral("-e"),
               QStringLiteral("inject=fsync:signal=SIGSTOP:when=1")});
    QStringList asides;
    while ((asides = asidesIn(captures)).isEmpty() || !isStopped(writerOf(asides.front())))
        QThread::msleep(20);
    ASSERT_EQ(asides.size(), 1);
    const QString aside = captures + QLatin1Char('/') + asides.front();
    const qint64 firstPid = writerOf(asides.front());

    App second(home.path(), {});
    EXPECT_EQ(second.selfCheckLines().size(), 3);
    const QStringList secondErr = second.end();
    EXPECT_TRUE(saysAlreadyOpen(secondErr)) << secondErr.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(aside)) << "the second start removed the first's write";

    App check(home.path(), {QStringLiteral("--stage=frametiming")});
    const int checkStatus = check.exitStatus();
    EXPECT_TRUE(checkStatus == 0 || checkStatus == 1) << checkStatus;
    EXPECT_FALSE(saysAlreadyOpen(check.end()));
    EXPECT_TRUE(QFileInfo::exists(aside)) << "the frame-timing check removed the first's write";

    ASSERT_EQ(::kill(static_cast<pid_t>(firstPid), SIGCONT), 0);
    EXPECT_EQ(first.selfCheckLines().size(), 3);
    bool putInPlace = false;
    for (const QString& call : first.trace())
        if (call.startsWith(QStringLiteral("rename")) && call.contains(asides.front()))
            putInPlace = call.endsWith(QStringLiteral(" = 0"));
    EXPECT_TRUE(putInPlace) << first.trace().join(QLatin1Char('\n')).toStdString();
    const auto mended = regularfile::read(writer.runPath(meta.runId), regularfile::kMaxRunFileBytes);
    ASSERT_TRUE(mended);
    EXPECT_EQ(fromJson<RunMeta>(Json::parse(mended->toStdString()))->subjectCount, 1);
    EXPECT_EQ(asidesIn(captures), QStringList{});
}

// The candidate erases the data with the app open and double-clicks the launcher again: still
// told. Then the first start crashes in the middle of a write: the next start opens as usual and
// clears what the crash left aside.
TEST(AlreadyOpen, ErasureKeepsASecondStartOffAndACrashKeepsNoneOff)
{
    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("data/Pinewick"));
    auto first = std::make_unique<App>(home.path(), QStringList{});
    ASSERT_EQ(first->selfCheckLines().size(), 3);
    // What the privacy page's erasure does to the folder.
    ASSERT_TRUE(QDir(app).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(app));

    {
        App second(home.path(), {});
        EXPECT_EQ(second.selfCheckLines().size(), 3);
        EXPECT_TRUE(saysAlreadyOpen(second.end()));
    }

    const qint64 firstPid = first->pid();
    first->end();
    first.reset();
    const QString leftAside = app + QStringLiteral("/.consent.json.pinewick-aside-%1-1").arg(firstPid);
    hostile::file(leftAside, "the new consent, cut off by the crash");

    App third(home.path(), {});
    EXPECT_EQ(third.selfCheckLines().size(), 3);
    EXPECT_FALSE(saysAlreadyOpen(third.end()));
    EXPECT_FALSE(QFileInfo::exists(leftAside));
}

// The notice reads whole, in Chinese, and its one button lets it go.
TEST(AlreadyOpen, TheNoticeSaysTheAssessmentIsOpenAndItsButtonClosesIt)
{
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/AlreadyOpenView.qml"), {}, QSize(480, 300)));
    EXPECT_EQ(view.text(QStringLiteral("alreadyOpenTitle")), QStringLiteral("测评已经打开"));
    EXPECT_TRUE(view.text(QStringLiteral("alreadyOpenNote")).contains(QStringLiteral("请回到那个窗口继续")));
    EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    QSignalSpy dismissed(view.root(), SIGNAL(dismissed()));

    view.tap(view.item(QStringLiteral("alreadyOpenClose")));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(accessibility::press(view.item(QStringLiteral("alreadyOpenClose"))));
    EXPECT_EQ(dismissed.count(), 2);
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});
}

} // namespace alreadyopen_test
