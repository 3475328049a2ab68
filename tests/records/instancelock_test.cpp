#include "instancelock.h"

#include "bindmount.h"
#include "fusevolume.h"
#include "hostilefiles.h"
#include "privacystore.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instancelock_test {

using State = InstanceLock::State;
using Problem = InstanceLock::Problem;

// The candidate double-clicks the launcher twice: the second start finds the folder held; once the
// first has gone, the next start has it.
TEST(InstanceLock, OneProcessHoldsAnAppFolderAtATime)
{
    QTemporaryDir dir;
    const QString app = dir.filePath(QStringLiteral("data/Pinewick"));
    auto first = std::make_unique<InstanceLock>(app);
    EXPECT_EQ(first->state(), State::held);
    EXPECT_EQ(InstanceLock(app).state(), State::heldElsewhere);
    EXPECT_EQ(InstanceLock(dir.filePath(QStringLiteral("data/Other"))).state(), State::held);

    first.reset();

    EXPECT_EQ(InstanceLock(app).state(), State::held);
}

// The candidate erases the data while the app is open, then starts it once more: the lock is
// beside the folder that erasure removes and makes anew, so the second start is still kept off.
TEST(InstanceLock, ErasureLeavesTheLockInPlace)
{
    QTemporaryDir dir;
    const QString app = dir.filePath(QStringLiteral("data/Pinewick"));
    const InstanceLock first(app);
    ASSERT_TRUE(first.held());
    EXPECT_TRUE(QFileInfo(app).isDir()) << "the start holds the app folder it made";
    PrivacyStore store(app);
    store.saveConsent(ConsentRecord{.candidateId = "C-261215-1234", .guardianVerified = true, .scope = "behaviour",
                                    .grantedAt = Date{788000000.5}, .revokedAt = std::nullopt});

    store.eraseAll();

    EXPECT_EQ(store.fileCount(), 0);
    EXPECT_EQ(InstanceLock::fileOf(app), dir.filePath(QStringLiteral("data/Pinewick.lock")));
    EXPECT_EQ(InstanceLock(app).state(), State::heldElsewhere);
}

// The entries directly in the folder, hidden ones too, in order and joined by "|".
std::string entriesOf(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char('|'))
        .toStdString();
}

// Where a user may keep the app's data: the test's own disk, and, for a test run by root, volumes
// through FUSE that show one owner for every file, and one that keeps owners. On a one-owner volume
// the owner is nobody, not the test's root, so the lock file the start makes shows another owner.
struct Volume {
    const char* name;
    std::optional<FuseVolume::Kind> kind;
};
const Volume kVolumes[] = {
    {"the test's own disk", std::nullopt},
    {FuseVolume::nameOf(FuseVolume::Kind::exfat), FuseVolume::Kind::exfat},
    {FuseVolume::nameOf(FuseVolume::Kind::fat), FuseVolume::Kind::fat},
    {FuseVolume::nameOf(FuseVolume::Kind::ntfs), FuseVolume::Kind::ntfs},
    {FuseVolume::nameOf(FuseVolume::Kind::bindfsOneOwner), FuseVolume::Kind::bindfsOneOwner},
    {FuseVolume::nameOf(FuseVolume::Kind::bindfs), FuseVolume::Kind::bindfs},
};

// Everything a user, another program or a copy may leave under the lock's name, and what the
// start gets there, on each volume: the lock only on a regular file with no other name, of the
// app's own user or, where the volume shows one owner for every file, of that owner; otherwise no
// lock, nothing elsewhere made, locked or changed, nothing left in the folder, and the reason.
// Another user's files need a test run by root, which may give a file away; an entry a volume
// cannot hold (a link or a pipe on FAT) is not tried there.
TEST(InstanceLock, OnlyAFileOfTheAppsOwnUserUnderOneNameIsLocked)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        // False when the volume cannot hold the entry.
        std::function<bool(const QString& lock, const QString& elsewhere)> plant;
        Problem problem;
        // The file elsewhere that the entry leads to, when there is one; it must stay unlocked.
        bool leadsElsewhere;
        bool needsRoot = false;
        // Another user's file: taken only where every file shows one owner, and can be told from
        // the app's own by nothing.
        bool anotherUsers = false;
    };
    const auto local = [](const QString& path) { return QFile::encodeName(path); };
    const auto made = [&](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // A volume that keeps no modes (exFAT, FAT) refuses the mode: the file has the one it gives all.
    const auto own = [&](mode_t mode) {
        return [&, mode](const QString& lock, const QString&) {
            return made(lock, "") && (::chmod(local(lock).constData(), mode) == 0 || errno == EPERM ||
                                      errno == ENOSYS || errno == EOPNOTSUPP);
        };
    };
    const auto anotherUsers = [&](mode_t mode) {
        return [&, mode](const QString& lock, const QString&) {
            return made(lock, "") && ::chmod(local(lock).constData(), mode) == 0 &&
                   ::chown(local(lock).constData(), 65534, 65534) == 0;
        };
    };
    const auto linkTo = [&](const QString& lock, const QString& elsewhere) {
        return ::symlink(local(elsewhere).constData(), local(lock).constData()) == 0;
    };
    const Case kCases[] = {
        {"nothing yet", [](const QString&, const QString&) { return true; }, Problem::none, false},
        {"the app's own file", own(0600), Problem::none, false},
        {"a file of the app's user that others may read", own(0644), Problem::none, false},
        {"a file of the app's user that only it may read", own(0400), Problem::none, false},
        {"a pipe", [&](const QString& lock, const QString&) { return ::mkfifo(local(lock).constData(), 0600) == 0; },
         Problem::notAFile, false},
        {"a folder", [](const QString& lock, const QString&) { return QDir().mkdir(lock); }, Problem::folder, false},
        {"a link to nothing", linkTo, Problem::link, false},
        {"a link to a file",
         [&](const QString& lock, const QString& elsewhere) { return made(elsewhere, "mine") && linkTo(lock, elsewhere); },
         Problem::link, true},
        {"a link to a folder",
         [&](const QString& lock, const QString& elsewhere) { return QDir().mkdir(elsewhere) && linkTo(lock, elsewhere); },
         Problem::link, false},
        {"a second name of another program's file",
         [&](const QString& lock, const QString& elsewhere) {
             return made(elsewhere, "another program's") && ::chmod(local(elsewhere).constData(), 0600) == 0 &&
                    ::link(local(elsewhere).constData(), local(lock).constData()) == 0;
         },
         Problem::otherNames, true},
        {"another user's file for that user alone", anotherUsers(0600), Problem::otherUser, false, true, true},
        {"another user's file that anyone may read", anotherUsers(0444), Problem::otherUser, false, true, true},
    };
    for (const Volume& v : kVolumes) {
        SCOPED_TRACE(v.name);
        QTemporaryDir mountPoint;
        QTemporaryDir spare;
        std::unique_ptr<FuseVolume> volume;
        if (v.kind) {
            if (!root) {
                std::cerr << v.name << ": not tried, only root mounts a volume\n";
                continue;
            }
            volume = std::make_unique<FuseVolume>(*v.kind, mountPoint.path(), spare.path(), 65534);
            if (!volume->mounted()) {
                std::cerr << v.name << ": not tried, " << volume->reason() << '\n';
                continue;
            }
        }
        const bool oneOwner = v.kind && FuseVolume::oneOwner(*v.kind);
        int count = 0;
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            if (c.needsRoot && !root) {
                std::cerr << c.name << ": not tried, only root can give a file to another user\n";
                continue;
            }
            const QString dir = mountPoint.filePath(QStringLiteral("case-%1").arg(++count));
            ASSERT_TRUE(QDir().mkdir(dir));
            const QString app = dir + QStringLiteral("/Pinewick");
            const QString lockFile = InstanceLock::fileOf(app);
            const QString elsewhere = dir + QStringLiteral("/elsewhere");
            if (!c.plant(lockFile, elsewhere)) {
                std::cerr << v.name << ", " << c.name << ": not tried, the volume holds no such entry\n";
                continue;
            }
            const std::string entriesBefore = entriesOf(dir);
            struct stat before {};
            const bool elsewhereWas = ::stat(local(elsewhere).constData(), &before) == 0;
            struct stat entryBefore {};
            ::lstat(local(lockFile).constData(), &entryBefore);

            const InstanceLock lock(app);

            const Problem expected = c.anotherUsers && oneOwner ? Problem::none : c.problem;
            EXPECT_EQ(lock.problem(), expected) << lock.reason();
            EXPECT_EQ(lock.path(), lockFile);
            if (expected == Problem::none) {
                EXPECT_EQ(lock.state(), State::held);
                EXPECT_TRUE(lock.reason().empty());
                EXPECT_FALSE(hostile::lockable(lockFile));
                // Nothing else is left in the folder: the lock file and the app folder it holds.
                EXPECT_EQ(entriesOf(dir), "Pinewick|Pinewick.lock");
                // The app's user alone may open it from now on, where modes belong to owners.
                if (!oneOwner) {
                    EXPECT_EQ(QFileInfo(lockFile).permissions() &
                                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                    QFile::ExeOwner | QFile::ExeUser),
                              QFileDevice::Permissions());
                }
                continue;
            }
            EXPECT_EQ(lock.state(), State::unavailable);
            EXPECT_FALSE(lock.reason().empty());
            EXPECT_EQ(entriesOf(dir), entriesBefore);
            struct stat entryAfter {};
            ASSERT_EQ(::lstat(local(lockFile).constData(), &entryAfter), 0);
            EXPECT_EQ(entryAfter.st_mode, entryBefore.st_mode) << "the entry was changed";
            EXPECT_EQ(entryAfter.st_uid, entryBefore.st_uid);
            struct stat after {};
            EXPECT_EQ(::stat(local(elsewhere).constData(), &after) == 0, elsewhereWas);
            if (c.leadsElsewhere) {
                EXPECT_TRUE(hostile::lockable(elsewhere)) << "another program's file was locked";
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            }
            if (c.problem == Problem::otherUser) {
                EXPECT_TRUE(hostile::lockable(lockFile)) << "another user's file was locked";
            }
        }
    }
    EXPECT_EQ(InstanceLock(QString()).problem(), Problem::noFolder);
}

// The app folder is reached by a second path: a data folder of its own whose "Pinewick" is a link
// to it, a link to its data folder, a path relative to the working folder or through "..", and a
// bind mount of it elsewhere. A start on either path, while a start on the other holds the folder,
// finds it held, whichever path came first; a link leads to the one lock beside the folder itself.
TEST(InstanceLock, OneFolderHasOneLockHoweverItIsReached)
{
    struct Case {
        const char* name;
        // Makes the second path to the app folder at data/Pinewick in the folder dir, and gives it.
        std::function<QString(const QString& dir)> alias;
        // The second path finds the lock file beside the folder itself.
        bool sameLockFile;
        bool needsRoot = false;
    };
    std::unique_ptr<BindMount> bind;
    const Case kCases[] = {
        {"a second data folder whose app folder is a link to it",
         [](const QString& dir) {
             QDir().mkpath(dir + QStringLiteral("/second"));
             QFile::link(dir + QStringLiteral("/data/Pinewick"), dir + QStringLiteral("/second/Pinewick"));
             return dir + QStringLiteral("/second/Pinewick");
         },
         true},
        {"a link to the data folder",
         [](const QString& dir) {
             QFile::link(dir + QStringLiteral("/data"), dir + QStringLiteral("/linked"));
             return dir + QStringLiteral("/linked/Pinewick");
         },
         true},
        {"a path relative to the working folder",
         [](const QString& dir) {
             QDir::setCurrent(dir);
             return QStringLiteral("data/Pinewick");
         },
         true},
        {"a path through a link and back up out of where it leads",
         [](const QString& dir) {
             QDir().mkpath(dir + QStringLiteral("/data/inner/deeper"));
             QFile::link(dir + QStringLiteral("/data/inner/deeper"), dir + QStringLiteral("/down"));
             return dir + QStringLiteral("/down/../../Pinewick");
         },
         true},
        {"a bind mount of the app folder in a second data folder",
         [&bind](const QString& dir) {
             QDir().mkpath(dir + QStringLiteral("/second/Pinewick"));
             bind = std::make_unique<BindMount>(dir + QStringLiteral("/data/Pinewick"), dir + QStringLiteral("/second/Pinewick"));
             return bind->mounted() ? dir + QStringLiteral("/second/Pinewick") : QString();
         },
         false, true},
    };
    const QString workingFolder = QDir::currentPath();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cerr << c.name << ": not tried, only root mounts a folder\n";
            continue;
        }
        for (const bool realPathFirst : {true, false}) {
            SCOPED_TRACE(realPathFirst ? "the folder's own path first" : "the second path first");
            QTemporaryDir dir;
            const QString app = dir.filePath(QStringLiteral("data/Pinewick"));
            ASSERT_TRUE(QDir().mkpath(app));
            const QString alias = c.alias(dir.path());
            if (alias.isEmpty()) {
                std::cerr << c.name << ": not tried, " << bind->reason() << '\n';
                break;
            }
            {
                const InstanceLock first(realPathFirst ? app : alias);
                ASSERT_TRUE(first.held());
                const InstanceLock second(realPathFirst ? alias : app);
                EXPECT_EQ(second.state(), State::heldElsewhere) << second.reason();
                if (c.sameLockFile) {
                    EXPECT_EQ(InstanceLock::fileOf(alias), app + QStringLiteral(".lock"));
                }
            }
            EXPECT_TRUE(InstanceLock(alias).held()) << "the lock outlived its process";
            bind.reset();
            QDir::setCurrent(workingFolder);
        }
    }
}

} // namespace instancelock_test
