#include "instancelock.h"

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

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instancelock_test {

using State = InstanceLock::State;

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
    EXPECT_FALSE(QFileInfo::exists(app)) << "taking the lock touches no app folder";
    PrivacyStore store(app);
    store.saveConsent(ConsentRecord{.candidateId = "C-261215-1234", .guardianVerified = true, .scope = "behaviour",
                                    .grantedAt = Date{788000000.5}, .revokedAt = std::nullopt});

    store.eraseAll();

    EXPECT_EQ(store.fileCount(), 0);
    EXPECT_EQ(InstanceLock::fileOf(app), dir.filePath(QStringLiteral("data/Pinewick.lock")));
    EXPECT_EQ(InstanceLock(app).state(), State::heldElsewhere);
}

// Everything a user, another program or a copy may leave under the lock's name, and what the
// start gets there: the lock only on a file of the app's own user with no other name; otherwise
// no lock, nothing elsewhere made, locked or changed, and the reason. Another user's files need
// a test run by root, which may give a file away.
TEST(InstanceLock, OnlyAFileOfTheAppsOwnUserUnderOneNameIsLocked)
{
    const bool root = ::geteuid() == 0;
    using Problem = InstanceLock::Problem;
    struct Case {
        const char* name;
        std::function<void(const QString& lock, const QString& elsewhere)> plant;
        Problem problem;
        // The file elsewhere that the entry leads to, when there is one; it must stay unlocked.
        bool leadsElsewhere;
        bool needsRoot = false;
    };
    const auto own = [](mode_t mode) {
        return [mode](const QString& lock, const QString&) {
            put(lock, "");
            ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), mode), 0);
        };
    };
    const auto anotherUsers = [](mode_t mode) {
        return [mode](const QString& lock, const QString&) {
            put(lock, "");
            ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), mode), 0);
            ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
        };
    };
    const Case kCases[] = {
        {"nothing yet", [](const QString&, const QString&) {}, Problem::none, false},
        {"the app's own file", own(0600), Problem::none, false},
        {"a file of the app's user that others may read", own(0644), Problem::none, false},
        {"a file of the app's user that only it may read", own(0400), Problem::none, false},
        {"a pipe", [](const QString& lock, const QString&) { hostile::pipe(lock); }, Problem::notAFile, false},
        {"a folder", [](const QString& lock, const QString&) { hostile::folder(lock); }, Problem::folder, false},
        {"a link to nothing",
         [](const QString& lock, const QString& elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, lock)); },
         Problem::link, false},
        {"a link to a file",
         [](const QString& lock, const QString& elsewhere) {
             put(elsewhere, "mine");
             ASSERT_TRUE(QFile::link(elsewhere, lock));
         },
         Problem::link, true},
        {"a link to a folder",
         [](const QString& lock, const QString& elsewhere) {
             hostile::folder(elsewhere);
             ASSERT_TRUE(QFile::link(elsewhere, lock));
         },
         Problem::link, false},
        {"a second name of another program's file",
         [](const QString& lock, const QString& elsewhere) {
             put(elsewhere, "another program's");
             ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0600), 0);
             ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(lock).constData()), 0);
         },
         Problem::otherNames, true},
        {"another user's file for that user alone", anotherUsers(0600), Problem::otherUser, false, true},
        {"another user's file that anyone may read", anotherUsers(0444), Problem::otherUser, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::cerr << c.name << ": not tried, only root can give a file to another user\n";
            continue;
        }
        QTemporaryDir dir;
        const QString app = dir.filePath(QStringLiteral("Pinewick"));
        const QString lockFile = InstanceLock::fileOf(app);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        ASSERT_NO_FATAL_FAILURE(c.plant(lockFile, elsewhere));
        struct stat before {};
        const bool elsewhereWas = ::stat(QFile::encodeName(elsewhere).constData(), &before) == 0;
        struct stat entryBefore {};
        ::lstat(QFile::encodeName(lockFile).constData(), &entryBefore);

        const InstanceLock lock(app);

        EXPECT_EQ(lock.problem(), c.problem) << lock.reason();
        if (c.problem == Problem::none) {
            EXPECT_EQ(lock.state(), State::held);
            EXPECT_TRUE(lock.reason().empty());
            EXPECT_FALSE(hostile::lockable(lockFile));
            // The app's user alone may open it from now on.
            EXPECT_EQ(QFileInfo(lockFile).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                           QFile::WriteUser | QFile::ExeOwner | QFile::ExeUser),
                      QFileDevice::Permissions());
            continue;
        }
        EXPECT_EQ(lock.state(), State::unavailable);
        EXPECT_FALSE(lock.reason().empty());
        struct stat entryAfter {};
        ASSERT_EQ(::lstat(QFile::encodeName(lockFile).constData(), &entryAfter), 0);
        EXPECT_EQ(entryAfter.st_mode, entryBefore.st_mode) << "the entry was changed";
        EXPECT_EQ(entryAfter.st_uid, entryBefore.st_uid);
        struct stat after {};
        EXPECT_EQ(::stat(QFile::encodeName(elsewhere).constData(), &after) == 0, elsewhereWas);
        if (c.leadsElsewhere) {
            EXPECT_TRUE(hostile::lockable(elsewhere)) << "another program's file was locked";
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        if (c.problem == Problem::otherUser) {
            EXPECT_TRUE(hostile::lockable(lockFile)) << "another user's file was locked";
        }
    }
    EXPECT_EQ(InstanceLock(QString()).problem(), Problem::noFolder);
}

} // namespace instancelock_test
