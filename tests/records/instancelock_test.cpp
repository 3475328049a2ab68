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
#include <memory>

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

// Something other than a file of the app's under the lock's name: the start neither waits nor
// makes anything elsewhere, and says it has no lock.
TEST(InstanceLock, AnEntryThatIsNoFileUnderTheLocksNameGivesNoLock)
{
    struct Case { const char* name; std::function<void(const QString& lock, const QString& elsewhere)> plant; };
    const Case kCases[] = {
        {"a pipe", [](const QString& lock, const QString&) { hostile::pipe(lock); }},
        {"a folder", [](const QString& lock, const QString&) { hostile::folder(lock); }},
        {"a link to nothing",
         [](const QString& lock, const QString& elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, lock)); }},
        {"a link to a file",
         [](const QString& lock, const QString& elsewhere) {
             put(elsewhere, "mine");
             ASSERT_TRUE(QFile::link(elsewhere, lock));
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString app = dir.filePath(QStringLiteral("Pinewick"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        ASSERT_NO_FATAL_FAILURE(c.plant(InstanceLock::fileOf(app), elsewhere));
        const bool elsewhereWas = QFileInfo::exists(elsewhere);

        const InstanceLock lock(app);

        EXPECT_EQ(lock.state(), State::unavailable);
        EXPECT_FALSE(lock.reason().empty());
        EXPECT_EQ(QFileInfo::exists(elsewhere), elsewhereWas);
    }
    EXPECT_EQ(InstanceLock(QString()).state(), State::unavailable);
}

} // namespace instancelock_test
