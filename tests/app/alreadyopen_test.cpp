// Two starts of the app itself on one app folder: the second tells the candidate that the
// assessment is open already and touches nothing of the first's, whatever the first is doing, and
// a first that crashed keeps no later start off. And the notice, as the second start shows it.
#include "accessibilitytree.h"
#include "alreadyopen.h"
#include "capturefixture.h"
#include "capturerecords.h"
#include "cutoffwrite.h"
#include "hostilefiles.h"
#include "instancelock.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "testfiles.h"
#include "viewharness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace alreadyopen_test {

// What the second start says on standard error, before anything else.
const QString kAlreadyOpen = QStringLiteral("[Instance] already open: ");

// One start of the app with its data and Documents folders inside home, killed with the test
// however the test ends. Under strace, when options are given: the trace goes to a file, and the
// app is killed should strace be. As another user, when one is given (the test runs as root).
class App {
public:
    App(const QString& home, const QStringList& arguments, const QStringList& straceOptions = {},
        std::optional<uid_t> user = std::nullopt)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        if (user)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        const QString app = QStringLiteral(PINEWICK_APP_EXECUTABLE);
        if (straceOptions.isEmpty() && !user) {
            m_process.start(app, arguments);
            return;
        }
        QStringList command = {QStandardPaths::findExecutable(QStringLiteral("setpriv"))};
        if (user)
            command << QStringLiteral("--reuid=%1").arg(*user) << QStringLiteral("--regid=%1").arg(*user)
                    << QStringLiteral("--clear-groups");
        command << QStringLiteral("--pdeathsig") << QStringLiteral("KILL") << QStringLiteral("--") << app << arguments;
        if (straceOptions.isEmpty()) {
            m_process.start(command.front(), command.mid(1));
            return;
        }
        const QStringList traced =
            QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), m_traceDir.filePath(QStringLiteral("trace"))} +
            straceOptions + command;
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
    const std::optional<uid_t> user = ::geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt;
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
        if (c.needsUser && !user) {
            std::cerr << c.name << ": not tried, the app runs as root\n";
            continue;
        }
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
    const QString app = QStringLiteral("/home/candidate/.local/share/Pinewick");
    const AlreadyOpen::NoLockNotice notice = AlreadyOpen::noLockNotice(app, InstanceLock::Problem::link);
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
    EXPECT_EQ(view.text(QStringLiteral("alreadyOpenPlace")), app + QStringLiteral(".lock"));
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
        notes.append(AlreadyOpen::noLockNotice(app, problem).note);
    notes.removeDuplicates();
    EXPECT_EQ(notes.size(), 8);
}

} // namespace alreadyopen_test
