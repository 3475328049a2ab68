// Two starts of the app itself on one app folder: the second tells the candidate that the
// assessment is open already and touches nothing of the first's, whatever the first is doing, and
// a first that crashed keeps no later start off. And the notice, as the second start shows it.
#include "accessibilitytree.h"
#include "bindmount.h"
#include "capturefixture.h"
#include "capturerecords.h"
#include "cutoffwrite.h"
#include "fusevolume.h"
#include "hostilefiles.h"
#include "instancelock.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "shell/alreadyopen.h"
#include "testfiles.h"
#include "viewharness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace alreadyopen_test {

// What the second start says on standard error, before anything else.
const QString kAlreadyOpen = QStringLiteral("[Instance] already open: ");

// The user the app is started as where a case needs one other than the test's: nobody, when the
// test runs as root; none otherwise.
std::optional<uid_t> anotherUser()
{
    return ::geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt;
}

// A case that needs another user is left out, and said so, where there is none.
bool leftOut(const char* name, bool needsUser, const std::optional<uid_t>& user)
{
    if (needsUser && !user)
        std::cerr << name << ": not tried, the app runs as root\n";
    return needsUser && !user;
}

// How the app is started: its home, with its data and Documents folders inside, its arguments, and
// optionally under strace (the trace goes to a file, and the app is killed should strace be), as
// another user (the test runs as root), with another data folder, another program of the app's
// entry (the one with a hand on its window), another working folder or further variables.
struct Start {
    QString home;
    QStringList arguments = {};
    QStringList strace = {};
    std::optional<uid_t> user = std::nullopt;
    // home/data when empty.
    QString dataHome = {};
    QString program = QStringLiteral(PINEWICK_APP_EXECUTABLE);
    QString workingFolder = {};
    // Set after the others, so that they replace them.
    std::map<QString, QString> environment = {};
};

// The program of the app's entry with a hand on its window: told so, it closes the window once it
// has shown it, as its user closes it, and prints what the window says: "[Window] <size> | <texts>".
const QString kResizedApp = QStringLiteral(PINEWICK_RESIZED_APP);

// One start of the app, killed with the test however the test ends.
class App {
public:
    App(const QString& home, const QStringList& arguments, const QStringList& straceOptions = {},
        std::optional<uid_t> user = std::nullopt)
        : App(Start{.home = home, .arguments = arguments, .strace = straceOptions, .user = user})
    {
    }
    explicit App(const Start& start)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), start.home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           start.dataHome.isEmpty() ? start.home + QStringLiteral("/data") : start.dataHome);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), start.home + QStringLiteral("/config"));
        if (start.user)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), start.home + QStringLiteral("/runtime"));
        for (const auto& [name, value] : start.environment)
            environment.insert(name, value);
        m_process.setProcessEnvironment(environment);
        if (!start.workingFolder.isEmpty())
            m_process.setWorkingDirectory(start.workingFolder);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        const QString app = start.program;
        if (start.strace.isEmpty() && !start.user) {
            m_process.start(app, start.arguments);
            return;
        }
        QStringList command = {QStandardPaths::findExecutable(QStringLiteral("setpriv"))};
        if (start.user)
            command << QStringLiteral("--reuid=%1").arg(*start.user) << QStringLiteral("--regid=%1").arg(*start.user)
                    << QStringLiteral("--clear-groups");
        command << QStringLiteral("--pdeathsig") << QStringLiteral("KILL") << QStringLiteral("--") << app
                << start.arguments;
        if (start.strace.isEmpty()) {
            m_process.start(command.front(), command.mid(1));
            return;
        }
        const QStringList traced =
            QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), m_traceDir.filePath(QStringLiteral("trace"))} +
            start.strace + command;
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
    // Everything it printed on standard output; once it has ended, all of it.
    QStringList out()
    {
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    qint64 pid() const { return m_process.processId(); }
    // The process strace runs the app in (setpriv becomes the app), once it is stopped; -1 when
    // none is. strace forks short-lived children of its own as it starts, to try what the kernel
    // can do; by the time the app is stopped they are gone.
    qint64 stoppedChild() const;
    // Under strace, once a stop signal has stopped it: strace has let the stop happen, and a SIGCONT
    // from then on goes on. One sent before would be undone by the stop that comes after it.
    void waitUntilStopped() const
    {
        while (trace().filter(QStringLiteral("--- stopped by SIGSTOP ---")).isEmpty() &&
               m_process.state() != QProcess::NotRunning)
            QThread::msleep(10);
    }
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

qint64 App::stoppedChild() const
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid()));
    if (!children.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& id : children.readAll().trimmed().split(' '))
        if (!id.isEmpty() && isStopped(id.toLongLong()))
            return id.toLongLong();
    return -1;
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
    first.waitUntilStopped();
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

// What a start that has no lock says on standard error, before anything else.
const QString kNoLock = QStringLiteral("[Instance] no lock at ");

// Gives the entry and everything under it to the user, links themselves included.
void giveTo(const QString& root, uid_t user)
{
    ASSERT_EQ(::lchown(QFile::encodeName(root).constData(), user, user), 0) << root.toStdString();
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
    }
}

// Something the app cannot take is under the lock's name (a user, another program or a copy left
// it), or the lock cannot be made or had: the start says what and where on standard error and in
// its window, and opens nothing, so that neither it nor a second start beside it writes the
// folder. The app folder, out of step and with a write's aside left over, stays as it is, to the
// byte and the modification time, for a start that has the lock to mend; nothing the entry leads
// to is changed or locked. The app runs as a user of its own when the test is root, so that root's
// files are another user's to it, as they are to a user on the device.
TEST(AlreadyOpen, AStartThatCanTakeNoLockSaysWhatIsWrongAndTouchesNothing)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is not installed";
    const std::optional<uid_t> user = anotherUser();
    struct Paths {
        QString lock;
        QString elsewhere;
        // The user the app runs as.
        uid_t owner;
        void own(const QString& path) const
        {
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0) << path.toStdString();
        }
    };
    struct Case {
        const char* name;
        std::function<void(const Paths&)> plant;
        // What standard error says is under the name or went wrong.
        const char* says;
        // A file the entry leads to, which must stay unlocked.
        bool leadsElsewhere = false;
        // The lock file is a file that must stay unlocked.
        bool lockIsAFile = false;
        QStringList strace = {};
        // Only where the app does not run as root: permissions and owners mean nothing to root.
        bool needsUser = false;
    };
    const auto rootsFile = [](mode_t mode) {
        return [mode](const Paths& p) {
            hostile::file(p.lock, "");
            ASSERT_EQ(::chmod(QFile::encodeName(p.lock).constData(), mode), 0);
            ASSERT_EQ(::chown(QFile::encodeName(p.lock).constData(), 0, 0), 0);
        };
    };
    const Case kCases[] = {
        {"a link to a file of the user's",
         [](const Paths& p) {
             hostile::file(p.elsewhere, "the user's");
             p.own(p.elsewhere);
             ASSERT_TRUE(QFile::link(p.elsewhere, p.lock));
             p.own(p.lock);
         },
         "a symbolic link", true},
        {"a link to nothing", [](const Paths& p) { ASSERT_TRUE(QFile::link(p.elsewhere, p.lock)); }, "a symbolic link"},
        {"a folder", [](const Paths& p) { hostile::folder(p.lock); }, "a folder"},
        {"a pipe", [](const Paths& p) { hostile::pipe(p.lock); }, "a pipe"},
        {"a second name of another program's file of the user's",
         [](const Paths& p) {
             hostile::file(p.elsewhere, "another program's");
             p.own(p.elsewhere);
             ASSERT_EQ(::link(QFile::encodeName(p.elsewhere).constData(), QFile::encodeName(p.lock).constData()), 0);
         },
         "other names", true},
        {"root's file for root alone", rootsFile(0600), "another user", false, true, {}, true},
        {"root's file that anyone may read", rootsFile(0444), "another user", false, true, {}, true},
        {"a folder above the app folder that cannot be written",
         [](const Paths& p) { ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(p.lock).path()).constData(), 0555), 0); },
         "cannot be made: Permission denied", false, false, {}, true},
        {"the system refusing the lock on the app's own file",
         [](const Paths& p) {
             hostile::file(p.lock, "");
             ASSERT_EQ(::chmod(QFile::encodeName(p.lock).constData(), 0600), 0);
             p.own(p.lock);
         },
         "refuses to lock it: No locks available", false, true,
         {QStringLiteral("-e"), QStringLiteral("trace=flock"), QStringLiteral("-e"),
          QStringLiteral("inject=flock:error=ENOLCK")}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (leftOut(c.name, c.needsUser, user))
            continue;
        QTemporaryDir home;
        const QString app = home.filePath(QStringLiteral("data/Pinewick"));
        const Paths paths{.lock = home.filePath(QStringLiteral("data/Pinewick.lock")),
                          .elsewhere = home.filePath(QStringLiteral("elsewhere")),
                          .owner = user.value_or(::geteuid())};
        CaptureFixture(app + QStringLiteral("/captures")).runFileBehind();
        hostile::file(app + QStringLiteral("/consent.json"), "{}");
        hostile::file(app + QStringLiteral("/.consent.json.pinewick-aside-1-1"), "the earlier consent, swapped out");
        hostile::folder(home.filePath(QStringLiteral("runtime")));
        ASSERT_EQ(::chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700), 0);
        if (user) {
            ASSERT_NO_FATAL_FAILURE(giveTo(home.path(), *user));
        }
        ASSERT_NO_FATAL_FAILURE(c.plant(paths));
        const auto before = hostile::treeOf(home.filePath(QStringLiteral("data")));
        const auto elsewhereBefore = hostile::treeOf(paths.elsewhere);

        App first(home.path(), {}, c.strace, user);
        EXPECT_EQ(first.selfCheckLines().size(), 3);
        App second(home.path(), {}, c.strace, user);
        EXPECT_EQ(second.selfCheckLines().size(), 3);
        if (c.leadsElsewhere) {
            EXPECT_TRUE(hostile::lockable(paths.elsewhere)) << "another program's file is locked";
        }
        if (c.lockIsAFile) {
            EXPECT_TRUE(hostile::lockable(paths.lock)) << "another user's file is locked";
        }
        for (App* start : {&first, &second}) {
            const QStringList err = start->end();
            const QStringList said = err.filter(kNoLock + paths.lock + QStringLiteral(": "));
            EXPECT_EQ(said.size(), 1) << err.join(QLatin1Char('\n')).toStdString();
            if (said.size() != 1)
                continue;
            EXPECT_TRUE(said.front().contains(QLatin1String(c.says))) << said.front().toStdString();
            EXPECT_TRUE(said.front().endsWith(QStringLiteral("; the app does not open ") + app))
                << said.front().toStdString();
            EXPECT_FALSE(saysAlreadyOpen(err));
        }
        EXPECT_EQ(hostile::treeOf(home.filePath(QStringLiteral("data"))), before);
        EXPECT_EQ(hostile::treeOf(paths.elsewhere), elsewhereBefore);
        ::chmod(QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), 0755);
    }
}

// What the window of a start said, without the tag.
QStringList windowLines(const QStringList& out)
{
    const QString tag = QStringLiteral("[Window] ");
    QStringList lines;
    for (const QString& line : out)
        if (line.startsWith(tag))
            lines.append(line.mid(tag.size()));
    return lines;
}

// Whether the window was shown and said the text.
bool saidThroughout(const QStringList& window, const char* text)
{
    return !window.isEmpty() && window.filter(QString::fromUtf8(text)).size() == window.size();
}

// A start as another program of the app's entry, the one that closes its window once shown.
Start resized(Start start)
{
    start.program = kResizedApp;
    start.environment[QStringLiteral("PINEWICK_HAND")] = QStringLiteral("close");
    return start;
}

// The entries directly in the folder, hidden ones too, in order and joined by "|".
std::string entriesOf(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char('|'))
        .toStdString();
}

// The user keeps the app's data on a volume that shows one owner for every file, another than the
// user's: an exFAT, FAT or NTFS disk mounted for every user, or a folder bindfs shows as one user's.
// The first start opens the app there; a second one beside it says that the assessment is open and
// goes, status 3, once its window is closed; after the first has gone, the next start opens again.
// Beside the app folder there is nothing but its lock file. Where a volume through FUSE keeps
// owners, another user's file under the lock's name is still not taken.
TEST(AlreadyOpen, OnAVolumeThatShowsOneOwnerForEveryFileTheAppOpensOncePerFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root mounts a volume and starts the app as a user";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is not installed";
    using Kind = FuseVolume::Kind;
    struct Case {
        Kind kind;
        // The owner the volume shows, and the user the app runs as.
        uid_t owner;
        uid_t user;
    };
    const Case kCases[] = {
        {Kind::exfat, 0, 65534},
        {Kind::fat, 0, 65534},
        {Kind::ntfs, 0, 65534},
        {Kind::bindfsOneOwner, 65534, 4321},
        {Kind::bindfs, 0, 4321},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(FuseVolume::nameOf(c.kind));
        QTemporaryDir home;
        QTemporaryDir spare;
        hostile::folder(home.filePath(QStringLiteral("volume")));
        hostile::folder(home.filePath(QStringLiteral("runtime")));
        ASSERT_EQ(::chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700), 0);
        ASSERT_NO_FATAL_FAILURE(giveTo(home.path(), c.user));
        ASSERT_EQ(::chmod(QFile::encodeName(spare.path()).constData(), 0777), 0);
        FuseVolume volume(c.kind, home.filePath(QStringLiteral("volume")), spare.path(), c.owner);
        if (!volume.mounted()) {
            std::cerr << FuseVolume::nameOf(c.kind) << ": not tried, " << volume.reason() << '\n';
            continue;
        }
        const QString data = home.filePath(QStringLiteral("volume/data"));
        ASSERT_TRUE(QDir().mkdir(data));
        // Writable by every user, as the disks are; they refuse the mode and have it already.
        ::chmod(QFile::encodeName(data).constData(), 0777);
        const Start start{.home = home.path(), .user = c.user, .dataHome = data};
        const QString lock = data + QStringLiteral("/Pinewick.lock");

        if (!FuseVolume::oneOwner(c.kind)) {
            hostile::file(lock, "");
            ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);
            App refused(start);
            EXPECT_EQ(refused.selfCheckLines().size(), 3);
            EXPECT_TRUE(hostile::lockable(lock)) << "another user's file is locked";
            const QStringList said = refused.end().filter(kNoLock + lock + QStringLiteral(": a file of another user"));
            EXPECT_EQ(said.size(), 1);
            EXPECT_EQ(entriesOf(data), "Pinewick.lock");
            continue;
        }

        {
            App first(start);
            EXPECT_EQ(first.selfCheckLines().size(), 3);
            App beside(resized(start));
            EXPECT_EQ(beside.exitStatus(), AlreadyOpen::kExitStatus);
            const QStringList window = windowLines(beside.out());
            EXPECT_TRUE(saidThroughout(window, "测评已经打开")) << window.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(saysAlreadyOpen(beside.end()));
            const QStringList firstErr = first.end();
            EXPECT_TRUE(firstErr.filter(QStringLiteral("[Instance]")).isEmpty()) << firstErr.join(QLatin1Char('\n')).toStdString();
        }
        App next(resized(start));
        EXPECT_EQ(next.exitStatus(), 0);
        const QStringList window = windowLines(next.out());
        EXPECT_FALSE(window.isEmpty());
        EXPECT_TRUE(window.filter(QRegularExpression(QStringLiteral("测评(已经|无法)打开"))).isEmpty())
            << window.join(QLatin1Char('\n')).toStdString();
        const QStringList nextErr = next.end();
        EXPECT_TRUE(nextErr.filter(QStringLiteral("[Instance]")).isEmpty()) << nextErr.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(entriesOf(data), "Pinewick|Pinewick.lock");
    }
}

// The app folder is reached by a second path, from a second data folder: its "Pinewick" a link to
// the folder, or the folder mounted there too. A start on either path, while a start on the other
// is open, says that the assessment is open and goes, status 3, once its window is closed.
TEST(AlreadyOpen, OneFolderReachedByTwoPathsIsOpenedOnce)
{
    for (const bool bind : {false, true}) {
        SCOPED_TRACE(bind ? "a bind mount" : "a link");
        if (bind && ::geteuid() != 0) {
            std::cerr << "a bind mount: not tried, only root mounts a folder\n";
            continue;
        }
        for (const bool firstOnTheSecondPath : {false, true}) {
            SCOPED_TRACE(firstOnTheSecondPath ? "the second path first" : "the folder's own path first");
            QTemporaryDir home;
            const QString data = home.filePath(QStringLiteral("data"));
            const QString second = home.filePath(QStringLiteral("second"));
            hostile::folder(data + QStringLiteral("/Pinewick"));
            hostile::folder(second);
            std::unique_ptr<BindMount> mounted;
            if (bind) {
                hostile::folder(second + QStringLiteral("/Pinewick"));
                mounted = std::make_unique<BindMount>(data + QStringLiteral("/Pinewick"), second + QStringLiteral("/Pinewick"));
                ASSERT_TRUE(mounted->mounted()) << mounted->reason();
            } else {
                ASSERT_TRUE(QFile::link(data + QStringLiteral("/Pinewick"), second + QStringLiteral("/Pinewick")));
            }
            App first(Start{.home = home.path(), .dataHome = firstOnTheSecondPath ? second : data});
            EXPECT_EQ(first.selfCheckLines().size(), 3);

            App beside(resized(Start{.home = home.path(), .dataHome = firstOnTheSecondPath ? data : second}));
            EXPECT_EQ(beside.exitStatus(), AlreadyOpen::kExitStatus);
            const QStringList window = windowLines(beside.out());
            EXPECT_TRUE(saidThroughout(window, "测评已经打开")) << window.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(saysAlreadyOpen(beside.end()));
            EXPECT_TRUE(first.end().filter(QStringLiteral("[Instance]")).isEmpty());
        }
    }
}

// Between the start's look at the lock file, the app's own, and its opening, something else is
// put under the name: a link to a file of the user's, a second name of another program's file, or
// root's file. The start takes none of them and locks nothing: it says what it found, as it does
// when the entry was there from the first.
TEST(AlreadyOpen, AnEntrySwappedInBetweenTheLookAndTheOpenIsNotTaken)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "strace or setpriv is not installed";
    const std::optional<uid_t> user = anotherUser();
    struct Case {
        const char* name;
        std::function<void(const QString& lock, const QString& elsewhere, uid_t owner)> swapIn;
        const char* says;
        bool needsUser = false;
    };
    const auto own = [](const QString& path, uid_t owner) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0);
    };
    const Case kCases[] = {
        {"a link to a file of the user's",
         [&](const QString& lock, const QString& elsewhere, uid_t owner) {
             hostile::file(elsewhere, "the user's");
             own(elsewhere, owner);
             ASSERT_TRUE(QFile::remove(lock));
             ASSERT_TRUE(QFile::link(elsewhere, lock));
             own(lock, owner);
         },
         "a symbolic link"},
        {"a second name of another program's file of the user's",
         [&](const QString& lock, const QString& elsewhere, uid_t owner) {
             hostile::file(elsewhere, "another program's");
             own(elsewhere, owner);
             ASSERT_TRUE(QFile::remove(lock));
             ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(lock).constData()), 0);
         },
         "other names"},
        {"root's file",
         [&](const QString& lock, const QString& elsewhere, uid_t) {
             hostile::file(elsewhere, "");
             ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
             own(elsewhere, 0);
             ASSERT_EQ(::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(lock).constData()), 0);
         },
         "another user", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (leftOut(c.name, c.needsUser, user))
            continue;
        QTemporaryDir home;
        const QString lock = home.filePath(QStringLiteral("data/Pinewick.lock"));
        const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
        hostile::folder(home.filePath(QStringLiteral("data")));
        hostile::folder(home.filePath(QStringLiteral("runtime")));
        ASSERT_EQ(::chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700), 0);
        hostile::file(lock, "");
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
        const uid_t owner = user.value_or(::geteuid());
        ASSERT_NO_FATAL_FAILURE(giveTo(home.path(), owner));

        // Stopped once it has looked at the name, before it opens what is there.
        App app(Start{.home = home.path(),
                      .strace = {QStringLiteral("-P"), lock, QStringLiteral("-e"), QStringLiteral("trace=newfstatat"),
                                 QStringLiteral("-e"), QStringLiteral("inject=newfstatat:signal=SIGSTOP:when=1")},
                      .user = user});
        app.waitUntilStopped();
        const qint64 pid = app.stoppedChild();
        ASSERT_GT(pid, 0) << app.trace().join(QLatin1Char('\n')).toStdString();
        ASSERT_NO_FATAL_FAILURE(c.swapIn(lock, elsewhere, owner));
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);

        EXPECT_EQ(app.selfCheckLines().size(), 3);
        // The file put in, under the lock's name or where the link leads, is not locked.
        for (const QString& path : {lock, elsewhere})
            if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) {
                EXPECT_TRUE(hostile::lockable(path)) << path.toStdString() << " is locked";
            }
        const QStringList err = app.end();
        const QStringList said = err.filter(kNoLock + lock + QStringLiteral(": "));
        EXPECT_EQ(said.size(), 1) << err.join(QLatin1Char('\n')).toStdString();
        if (said.size() == 1) {
            EXPECT_TRUE(said.front().contains(QLatin1String(c.says))) << said.front().toStdString();
        }
        EXPECT_FALSE(app.trace().filter(QStringLiteral("SIGSTOP")).isEmpty()) << "the start was not stopped after its look";
    }
}

// The app's data is on NFS, which locks a file only when it is open for writing and refuses a lock
// on one open for reading alone: the app still opens, once.
TEST(AlreadyOpen, AFileSystemThatLocksOnlyFilesOpenForWritingKeepsASecondStartOff)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "strace or setpriv is not installed";
    QTemporaryDir home;
    const QString lock = home.filePath(QStringLiteral("data/Pinewick.lock"));
    hostile::folder(home.filePath(QStringLiteral("data")));
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "a lock file the start makes" : "the lock file of an earlier start");
        // The lock on the file as it is first opened, for reading, is refused as NFS refuses it.
        App first(Start{.home = home.path(),
                        .strace = {QStringLiteral("-P"), lock, QStringLiteral("-e"), QStringLiteral("trace=flock,openat"),
                                   QStringLiteral("-e"), QStringLiteral("inject=flock:error=EBADF:when=1")}});
        EXPECT_EQ(first.selfCheckLines().size(), 3);
        App second(home.path(), {});
        EXPECT_EQ(second.selfCheckLines().size(), 3);
        const QStringList secondErr = second.end();
        EXPECT_TRUE(saysAlreadyOpen(secondErr)) << secondErr.join(QLatin1Char('\n')).toStdString();
        const QStringList firstErr = first.end();
        EXPECT_TRUE(firstErr.filter(QStringLiteral("[Instance]")).isEmpty()) << firstErr.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(first.trace().filter(QStringLiteral("EBADF (Bad file descriptor) (INJECTED)")).size(), 1)
            << first.trace().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(contentOf(lock), "") << "the lock file was written";
    }
}

// Which system call the thread is in, by its number: -1 when it is in none, or cannot be read.
long syscallOf(pid_t thread)
{
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long number = file.readAll().split(' ').front().toLong(&ok);
    return ok ? number : -1;
}

// A pipe is under the lock's name, and a program waits to write into it: the start tells the pipe
// from the entry itself and never opens it, so that the writer is never let through.
TEST(AlreadyOpen, APipeUnderTheLocksNameIsNeverOpened)
{
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is not installed";
    const std::optional<uid_t> user = anotherUser();
    QTemporaryDir home;
    const QString lock = home.filePath(QStringLiteral("data/Pinewick.lock"));
    hostile::folder(home.filePath(QStringLiteral("data")));
    hostile::folder(home.filePath(QStringLiteral("runtime")));
    ASSERT_EQ(::chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700), 0);
    hostile::pipe(lock);
    ASSERT_NO_FATAL_FAILURE(giveTo(home.path(), user.value_or(::geteuid())));
    std::atomic<pid_t> writerThread{0};
    std::atomic<bool> letThrough{false};
    std::thread writer([&] {
        writerThread = ::gettid();
        const int fd = ::open(QFile::encodeName(lock).constData(), O_WRONLY | O_CLOEXEC);
        letThrough = true;
        if (fd >= 0)
            ::close(fd);
    });
    // Waiting in its open.
    while (writerThread == 0 || syscallOf(writerThread) != SYS_openat)
        QThread::msleep(10);

    App app(Start{.home = home.path(), .user = user});
    EXPECT_EQ(app.selfCheckLines().size(), 3);
    const QStringList err = app.end();
    EXPECT_EQ(err.filter(kNoLock + lock + QStringLiteral(": a pipe")).size(), 1) << err.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(letThrough) << "the start opened the pipe";

    // The writer goes now that a reader came.
    const int reader = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0)
        ::close(reader);
}

// The user's session sets a base folder to a relative path, which the XDG rule says to ignore:
// XDG_DATA_HOME with XDG_CONFIG_HOME, or the Documents folder in the user's folder settings. The app
// keeps its folder, its lock and its Documents folder where they are without them, whichever folder
// it is started from: nothing is made in the working folder, the start-up clears what a cut-off
// export left in the Documents folder and nothing in the one the relative value names, and a second
// start from another folder finds the first open. A data folder that is a file is not a folder.
TEST(AlreadyOpen, RelativeBaseFoldersAreIgnoredAndAFileIsNoFolder)
{
    struct Case {
        const char* name;
        // XDG_DATA_HOME and XDG_CONFIG_HOME, relative or not, and the Documents folder the user's
        // folder settings there name.
        QString dataHome;
        QString configHome;
        QString documents;
        // Where the Documents folder is taken from the settings, relative to the working folder.
        QString namedDocuments;
    };
    const Case kCases[] = {
        {"relative data and settings folders", QStringLiteral("data"), QStringLiteral("config"),
         QStringLiteral("$HOME/named"), QStringLiteral("%home/named")},
        {"a relative Documents folder", QString(), QStringLiteral("%home/config"), QStringLiteral("docs"),
         QStringLiteral("%work/docs")},
    };
    const QString exportAside = QStringLiteral("/.选拔成绩单-C-260101-1234.csv.pinewick-aside-%1-1").arg(hostile::endedProcess());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const auto at = [&](QString path, const QString& work) {
            return path.replace(QStringLiteral("%home"), home.path()).replace(QStringLiteral("%work"), work);
        };
        QStringList works;
        for (const char* name : {"first", "second"}) {
            const QString work = home.filePath(QString::fromUtf8(name));
            works.append(work);
            hostile::folder(work + QStringLiteral("/data"));
            const QString config = at(c.configHome.startsWith(QLatin1Char('%')) ? c.configHome : work + QLatin1Char('/') + c.configHome, work);
            hostile::folder(config);
            hostile::file(config + QStringLiteral("/user-dirs.dirs"),
                          QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(c.documents).toUtf8());
            hostile::folder(at(c.namedDocuments, work));
            hostile::file(at(c.namedDocuments, work) + exportAside, "the user's look-alike");
        }
        hostile::folder(home.filePath(QStringLiteral("Documents")));
        hostile::file(home.filePath(QStringLiteral("Documents")) + exportAside, "cut off");
        const std::map<std::string, std::string> firstBefore = hostile::treeOf(works[0]);
        std::map<QString, QString> environment = {{QStringLiteral("XDG_CONFIG_HOME"), at(c.configHome, works[0])}};
        if (!c.dataHome.isEmpty())
            environment[QStringLiteral("XDG_DATA_HOME")] = c.dataHome;
        else
            environment[QStringLiteral("XDG_DATA_HOME")] = home.filePath(QStringLiteral(".local/share"));
        const Start first{.home = home.path(), .workingFolder = works[0], .environment = environment};

        App app(first);
        EXPECT_EQ(app.selfCheckLines().size(), 3);
        EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral(".local/share/Pinewick"))).isDir());
        EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral(".local/share/Pinewick.lock"))).isFile());
        EXPECT_FALSE(hostile::exists(home.filePath(QStringLiteral("Documents")) + exportAside));
        EXPECT_EQ(contentOf(at(c.namedDocuments, works[0]) + exportAside), "the user's look-alike");
        EXPECT_EQ(hostile::treeOf(works[0]), firstBefore);

        Start fromElsewhere = resized(first);
        fromElsewhere.workingFolder = works[1];
        App beside(fromElsewhere);
        EXPECT_EQ(beside.exitStatus(), AlreadyOpen::kExitStatus);
        EXPECT_TRUE(saidThroughout(windowLines(beside.out()), "测评已经打开"));
        EXPECT_TRUE(app.end().filter(QStringLiteral("[Instance]")).isEmpty());
    }

    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("data"));
    hostile::file(file, "not a folder");
    App app(Start{.home = home.path(), .dataHome = file});
    EXPECT_EQ(app.selfCheckLines().size(), 3);
    const QStringList err = app.end();
    EXPECT_EQ(err.filter(kNoLock + file + QStringLiteral("/Pinewick.lock: the folder it goes in cannot be made: Not a "
                                                        "directory; the app does not open ") +
                         file + QStringLiteral("/Pinewick"))
                  .size(),
              1)
        << err.join(QLatin1Char('\n')).toStdString();
}

// The notice reads whole, in Chinese, and its one button lets it go.
TEST(AlreadyOpen, TheNoticeSaysTheAssessmentIsOpenAndItsButtonClosesIt)
{
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/AlreadyOpenView.qml"), {}, QSize(480, 300)));
    EXPECT_EQ(view.text(QStringLiteral("alreadyOpenTitle")), QStringLiteral("测评已经打开"));
    EXPECT_TRUE(view.text(QStringLiteral("alreadyOpenNote")).contains(QStringLiteral("请回到那个窗口继续")));
    EXPECT_FALSE(view.item(QStringLiteral("alreadyOpenPlace"))->isVisible());
    EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    QSignalSpy dismissed(view.root(), SIGNAL(dismissed()));

    view.tap(view.item(QStringLiteral("alreadyOpenClose")));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(accessibility::press(view.item(QStringLiteral("alreadyOpenClose"))));
    EXPECT_EQ(dismissed.count(), 2);
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});
}

// The notice of a start that has no lock: what is under the lock's name or what went wrong, that
// the assessment did not open and the data stay as they are, what to do, and the lock's path.
TEST(AlreadyOpen, TheNoticeWithoutALockSaysWhatIsWrongAndWhere)
{
    const QString lock = QStringLiteral("/home/candidate/.local/share/Pinewick.lock");
    const AlreadyOpen::NoLockNotice notice = AlreadyOpen::noLockNotice(lock, InstanceLock::Problem::link);
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/AlreadyOpenView.qml"),
                          {{QStringLiteral("heading"), notice.heading},
                           {QStringLiteral("note"), notice.note},
                           {QStringLiteral("place"), notice.place}},
                          QSize(480, 420)));
    EXPECT_EQ(view.text(QStringLiteral("alreadyOpenTitle")), QStringLiteral("测评无法打开"));
    const QString note = view.text(QStringLiteral("alreadyOpenNote"));
    for (const char* part : {"是一个链接", "测评没有打开，本机数据保持原样", "移走"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(part))) << part << " in " << note.toStdString();
    EXPECT_EQ(view.text(QStringLiteral("alreadyOpenPlace")), lock);
    EXPECT_TRUE(view.item(QStringLiteral("alreadyOpenPlace"))->isVisible());
    EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    QSignalSpy dismissed(view.root(), SIGNAL(dismissed()));
    view.tap(view.item(QStringLiteral("alreadyOpenClose")));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});

    // Each problem says its own.
    using Problem = InstanceLock::Problem;
    QStringList notes;
    for (const Problem problem : {Problem::link, Problem::folder, Problem::notAFile, Problem::otherUser,
                                  Problem::otherNames, Problem::cannotMake, Problem::cannotOpen, Problem::cannotLock})
        notes.append(AlreadyOpen::noLockNotice(lock, problem).note);
    notes.removeDuplicates();
    EXPECT_EQ(notes.size(), 8);
}

} // namespace alreadyopen_test
