#include "storedfile.h"

#include "cutoffwrite.h"
#include "hostilefiles.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storedfile_test {

// Every entry directly in the folder, hidden ones too, joined by "|": a replace leaves nothing
// beside what it wrote.
std::string storedEntriesOf(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char('|'))
        .toStdString();
}

mode_t permissionsOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// What stands under the name decides where the bytes go: the earlier file's place with its
// permissions, the regular file at a link's end with the link kept, or nowhere.
TEST(StoredFile, AReplaceTakesWhatStandsUnderTheName)
{
    struct Case {
        const char* name;
        // Lays out "file" in here (and what it leads to in there).
        std::function<void(const QString& here, const QString& there)> layOut;
        bool written;
        // Where the new bytes are to be found, in there; empty for here/file itself.
        const char* end;
        // What each folder holds afterwards.
        const char* hereAfter;
        const char* thereAfter;
    };
    const Case kCases[] = {
        {"nothing", [](const QString&, const QString&) {}, true, "", "file", ""},
        {"a file of its own permissions",
         [](const QString& here, const QString&) {
             hostile::file(here + QStringLiteral("/file"), "earlier");
             ASSERT_EQ(::chmod(QFile::encodeName(here + QStringLiteral("/file")).constData(), 0640), 0);
         },
         true, "", "file", ""},
        {"a link to a file elsewhere",
         [](const QString& here, const QString& there) {
             hostile::file(there + QStringLiteral("/end"), "earlier");
             ASSERT_TRUE(QFile::link(there + QStringLiteral("/end"), here + QStringLiteral("/file")));
         },
         true, "end", "file", "end"},
        {"two relative links to a file",
         [](const QString& here, const QString& there) {
             hostile::file(there + QStringLiteral("/end"), "earlier");
             ASSERT_EQ(::symlink("../there/end", QFile::encodeName(here + QStringLiteral("/middle")).constData()), 0);
             ASSERT_EQ(::symlink("middle", QFile::encodeName(here + QStringLiteral("/file")).constData()), 0);
         },
         true, "end", "file|middle", "end"},
        {"a link to nothing",
         [](const QString& here, const QString& there) {
             ASSERT_TRUE(QFile::link(there + QStringLiteral("/end"), here + QStringLiteral("/file")));
         },
         false, nullptr, "file", ""},
        {"a link to a folder",
         [](const QString& here, const QString& there) {
             hostile::folder(there + QStringLiteral("/end"));
             ASSERT_TRUE(QFile::link(there + QStringLiteral("/end"), here + QStringLiteral("/file")));
         },
         false, nullptr, "file", "end"},
        {"a link to a pipe",
         [](const QString& here, const QString& there) {
             hostile::pipe(there + QStringLiteral("/end"));
             ASSERT_TRUE(QFile::link(there + QStringLiteral("/end"), here + QStringLiteral("/file")));
         },
         false, nullptr, "file", "end"},
        {"a pipe", [](const QString& here, const QString&) { hostile::pipe(here + QStringLiteral("/file")); }, true, "",
         "file", ""},
        {"a folder",
         [](const QString& here, const QString&) {
             hostile::folder(here + QStringLiteral("/file"));
             hostile::file(here + QStringLiteral("/file/inside"), "mine");
         },
         false, nullptr, "file", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString here = dir.filePath(QStringLiteral("here"));
        const QString there = dir.filePath(QStringLiteral("there"));
        hostile::folder(here);
        hostile::folder(there);
        ASSERT_NO_FATAL_FAILURE(c.layOut(here, there));
        const QString file = here + QStringLiteral("/file");
        const bool wasLink = QFileInfo(file).isSymLink();
        const QString linkTarget = QFileInfo(file).symLinkTarget();
        const mode_t before = QFileInfo(file).isFile() ? permissionsOf(file) : 0;

        EXPECT_EQ(storedfile::replace(file, "new"), c.written);

        EXPECT_EQ(storedEntriesOf(here), c.hereAfter);
        EXPECT_EQ(storedEntriesOf(there), c.thereAfter);
        EXPECT_EQ(QFileInfo(file).isSymLink(), wasLink);
        if (wasLink) {
            EXPECT_EQ(QFileInfo(file).symLinkTarget(), linkTarget);
        }
        if (c.written) {
            const QString end = *c.end ? there + QLatin1Char('/') + QLatin1String(c.end) : file;
            EXPECT_EQ(contentOf(end), "new");
            if (before) {
                EXPECT_EQ(permissionsOf(end), before);
            }
        }
    }
}

// The power goes as the new version is put in place: its bytes were on the disk before the
// rename, and the earlier file is whole.
TEST(StoredFile, TheBytesReachTheDiskBeforeTheRename)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    QTemporaryDir dir;
    put(dir.filePath(QStringLiteral("consent.json")), "earlier");

    const CutOff cut = cutOffWrite("app", dir.path(), QStringLiteral("consent.json"));

    ASSERT_FALSE(cut.aside.isEmpty());
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("consent.json"))), "earlier");
    EXPECT_EQ(contentOf(cut.aside), "the new version, cut off before it took the earlier one's place\n");
    const QString asideName = QFileInfo(cut.aside).fileName();
    QString descriptor;
    bool synced = false;
    bool renamed = false;
    for (const QString& call : cut.trace) {
        if (call.startsWith(QStringLiteral("openat(")) && call.contains(asideName))
            descriptor = call.section(QStringLiteral(" = "), -1);
        else if (!descriptor.isEmpty() &&
                 (call.startsWith(QStringLiteral("fsync(") + descriptor + QStringLiteral(")")) ||
                  call.startsWith(QStringLiteral("fdatasync(") + descriptor + QStringLiteral(")"))))
            synced = call.endsWith(QStringLiteral(" = 0"));
        else if (call.startsWith(QStringLiteral("rename")) && call.contains(asideName)) {
            renamed = true;
            break;
        }
    }
    EXPECT_FALSE(descriptor.isEmpty()) << cut.trace.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(synced) << cut.trace.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(renamed);
}

// The bytes the test writer writes.
const QByteArray kNewVersion = "the new version, cut off before it took the earlier one's place\n";

// Where the first call at or after from that the test accepts is, or -1.
int callAt(const std::vector<TracedCall>& calls, size_t from, const std::function<bool(const TracedCall&)>& is)
{
    for (size_t i = from; i < calls.size(); ++i)
        if (is(calls[i]))
            return static_cast<int>(i);
    return -1;
}

std::function<bool(const TracedCall&)> call(const char* name, const QString& path)
{
    return [name, path](const TracedCall& c) { return c.ok && c.name == QLatin1String(name) && c.paths.value(0) == path; };
}

std::function<bool(const TracedCall&)> renamed(const QString& from, const QString& to)
{
    return [from, to](const TracedCall& c) {
        return c.ok && c.name.startsWith(QStringLiteral("rename")) && c.paths == QStringList{from, to};
    };
}

std::string traceText(const TracedWrite& traced)
{
    return traced.trace.join(QLatin1Char('\n')).toStdString();
}

// A candidate exports the transcript, into a Documents folder that is not there yet and into one
// that holds the earlier copy: by the time the write says done, the new folder is in its parent on
// the disk, the bytes are on the disk before they take the name, and the rename is on the disk in
// its folder.
TEST(StoredFile, AReplaceIsOnTheDiskWhenItSaysDone)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "an earlier copy" : "a new folder");
        QTemporaryDir home;
        const QString documents = home.filePath(QStringLiteral("Documents"));
        const QString target = documents + QStringLiteral("/transcript.csv");
        if (folderThere) {
            hostile::folder(documents);
            put(target, "earlier");
        }

        const TracedWrite traced = traceWrite("documents", documents, QStringLiteral("transcript.csv"));

        ASSERT_EQ(traced.exitCode, 0) << traceText(traced);
        EXPECT_EQ(contentOf(target), kNewVersion);
        EXPECT_EQ(storedEntriesOf(documents), "transcript.csv");
        const std::vector<TracedCall> calls = tracedCallsOf(traced.trace);
        size_t from = 0;
        if (!folderThere) {
            const int made = callAt(calls, 0, call("mkdir", documents));
            ASSERT_GE(made, 0) << traceText(traced);
            const int parentSynced = callAt(calls, static_cast<size_t>(made), call("fsync", home.path()));
            ASSERT_GE(parentSynced, 0) << "the new folder is not synced into its parent\n" << traceText(traced);
            from = static_cast<size_t>(parentSynced);
        }
        const int opened = callAt(calls, from, [&](const TracedCall& c) {
            return c.ok && c.name == QStringLiteral("openat") && c.paths.value(0).contains(QStringLiteral("pinewick-aside"));
        });
        ASSERT_GE(opened, 0) << traceText(traced);
        const QString aside = calls[static_cast<size_t>(opened)].paths.front();
        const int bytesSynced = callAt(calls, static_cast<size_t>(opened), call("fsync", aside));
        ASSERT_GE(bytesSynced, 0) << traceText(traced);
        const int inPlace = callAt(calls, static_cast<size_t>(bytesSynced), renamed(aside, target));
        ASSERT_GE(inPlace, 0) << traceText(traced);
        EXPECT_GE(callAt(calls, static_cast<size_t>(inPlace), call("fsync", documents)), 0)
            << "the folder is not synced after the rename\n" << traceText(traced);
    }
}

// The disk fails as the export's folder is synced: the export says it failed, and the folder
// holds what it held before, the earlier copy or nothing; a folder it made and could not sync into
// its parent is not left behind either.
TEST(StoredFile, AFolderThatCannotBeSyncedFailsTheWriteAndLeavesTheEarlierState)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    struct Case {
        const char* name;
        bool folderThere;
        const char* earlier;  // nullptr: no earlier copy
        // Which fsync of the write fails: the aside file's is the first of a write into an
        // existing folder, the folder's after the rename the second; the parent's of a new folder
        // comes first of all.
        int failingSync;
    };
    const Case kCases[] = {
        {"the folder after replacing an earlier copy", true, "earlier", 2},
        {"the folder after a first copy", true, nullptr, 2},
        {"the parent of a new folder", false, nullptr, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString documents = home.filePath(QStringLiteral("Documents"));
        const QString target = documents + QStringLiteral("/transcript.csv");
        if (c.folderThere)
            hostile::folder(documents);
        if (c.earlier)
            put(target, c.earlier);
        const std::string before = c.folderThere ? storedEntriesOf(documents) : "";

        const TracedWrite traced =
            traceWrite("documents", documents, QStringLiteral("transcript.csv"),
                       {QStringLiteral("-e"), QStringLiteral("inject=fsync:error=EIO:when=") + QString::number(c.failingSync)});

        EXPECT_EQ(traced.exitCode, 1) << traceText(traced);
        EXPECT_EQ(QFileInfo::exists(documents), c.folderThere);
        if (c.folderThere) {
            EXPECT_EQ(storedEntriesOf(documents), before);
        }
        if (c.earlier) {
            EXPECT_EQ(contentOf(target), c.earlier);
        }
    }
}

// The disk fails as the folder is synced after the new copy took the earlier one's place, and then
// the swap back fails too, or the swap back and the rename back: the export says it failed, and
// the earlier copy is never removed. It is back under its name where a rename could put it there;
// where none could, the new copy stays in place, whole, and the earlier one beside it.
TEST(StoredFile, AFailedSwapBackLosesNeitherCopy)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    struct Case {
        const char* name;
        QStringList injected;
        bool earlierInPlace;
    };
    const QString folderSyncFails = QStringLiteral("inject=fsync:error=EIO:when=2");
    const QString swapBackFails = QStringLiteral("inject=renameat2:error=EIO:when=2");
    const Case kCases[] = {
        {"the swap back fails", {QStringLiteral("-e"), folderSyncFails, QStringLiteral("-e"), swapBackFails}, true},
        {"the swap back and the rename back fail",
         {QStringLiteral("-e"), folderSyncFails, QStringLiteral("-e"), swapBackFails, QStringLiteral("-e"),
          QStringLiteral("inject=rename,renameat:error=EIO")},
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString documents = home.filePath(QStringLiteral("Documents"));
        const QString target = documents + QStringLiteral("/transcript.csv");
        hostile::folder(documents);
        put(target, "earlier");

        const TracedWrite traced = traceWrite("documents", documents, QStringLiteral("transcript.csv"), c.injected);

        EXPECT_EQ(traced.exitCode, 1) << traceText(traced);
        const QStringList entries =
            QDir(documents).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QStringList holdingEarlier;
        for (const QString& entry : entries) {
            if (contentOf(documents + QLatin1Char('/') + entry) == "earlier")
                holdingEarlier.append(entry);
        }
        EXPECT_EQ(holdingEarlier.size(), 1) << "the earlier copy is gone\n" << traceText(traced);
        if (c.earlierInPlace) {
            EXPECT_EQ(storedEntriesOf(documents), "transcript.csv") << traceText(traced);
            EXPECT_EQ(contentOf(target), "earlier");
        } else {
            EXPECT_EQ(entries.size(), 2) << traceText(traced);
            EXPECT_EQ(contentOf(target), kNewVersion);
        }
    }
}

// A file system that keeps no modes, such as FAT through FUSE, refuses to set them on the new copy
// of an existing file: the copy is written all the same. A real I/O error as the modes are set
// still fails the write and keeps the earlier copy.
TEST(StoredFile, AFileSystemWithoutModesStillTakesRewrites)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    struct Case {
        const char* error;
        bool written;
    };
    const Case kCases[] = {{"ENOSYS", true}, {"EPERM", true}, {"EOPNOTSUPP", true}, {"EIO", false}, {"ENOSPC", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.error);
        QTemporaryDir home;
        const QString documents = home.filePath(QStringLiteral("Documents"));
        const QString target = documents + QStringLiteral("/transcript.csv");
        hostile::folder(documents);
        put(target, "earlier");

        const TracedWrite traced =
            traceWrite("documents", documents, QStringLiteral("transcript.csv"),
                       {QStringLiteral("-e"), QStringLiteral("inject=fchmod:error=") + QLatin1String(c.error)});

        EXPECT_EQ(traced.exitCode, c.written ? 0 : 1) << traceText(traced);
        EXPECT_EQ(contentOf(target), c.written ? kNewVersion : QByteArray("earlier"));
        EXPECT_EQ(storedEntriesOf(documents), "transcript.csv");
        EXPECT_TRUE(traced.trace.join(QLatin1Char('\n')).contains(QStringLiteral("fchmod("))) << traceText(traced);
    }
}

// A trials file too large to be read back gets a subject's rows in place: they are on the disk
// before the append says done, so the run file that counts them, written next, cannot reach the
// disk first; when the sync fails the append says so and the file is cut back to its rows.
TEST(StoredFile, AnAppendIsOnTheDiskWhenItSaysDoneAndCutBackWhenItIsNot)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    for (const bool syncFails : {false, true}) {
        SCOPED_TRACE(syncFails ? "the sync fails" : "the sync goes through");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trials-R-1.jsonl"));
        put(path, "{\"kind\":\"runStart\"}\n");
        const QStringList options = syncFails ? QStringList{QStringLiteral("-e"), QStringLiteral("inject=fsync:error=EIO")}
                                              : QStringList{};

        const TracedWrite traced = traceWrite("append", dir.path(), QStringLiteral("trials-R-1.jsonl"), options);

        EXPECT_EQ(traced.exitCode, syncFails ? 1 : 0) << traceText(traced);
        EXPECT_EQ(contentOf(path), syncFails ? QByteArray("{\"kind\":\"runStart\"}\n")
                                             : "{\"kind\":\"runStart\"}\n" + kNewVersion);
        const std::vector<TracedCall> calls = tracedCallsOf(traced.trace);
        const int written = callAt(calls, 0, call("write", path));
        ASSERT_GE(written, 0) << traceText(traced);
        const int synced = callAt(calls, static_cast<size_t>(written), [&](const TracedCall& c) {
            return c.name == QStringLiteral("fsync") && c.paths.value(0) == path;
        });
        ASSERT_GE(synced, 0) << "the rows are not synced\n" << traceText(traced);
        EXPECT_GT(callAt(calls, static_cast<size_t>(written), call("close", path)), synced) << traceText(traced);
    }
}

// A link under the app's name, or the file itself, has the setuid, setgid or sticky bit: the
// replaced file keeps the permission bits alone, since the app's user owns it now.
TEST(StoredFile, AReplaceKeepsOnlyThePermissionBits)
{
    const mode_t kModes[] = {04755, 02750, 01644, 06777, 0640};
    for (const bool throughLink : {false, true}) {
        for (const mode_t mode : kModes) {
            SCOPED_TRACE((throughLink ? "through a link, mode " : "mode ") + std::to_string(mode));
            QTemporaryDir dir;
            const QString end = dir.filePath(QStringLiteral("end"));
            put(end, "earlier");
            ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), mode), 0);
            if (permissionsOf(end) != mode)
                GTEST_SKIP() << "this file system or user does not keep mode " << mode;
            const QString name = throughLink ? dir.filePath(QStringLiteral("scorecard.json")) : end;
            if (throughLink) {
                ASSERT_TRUE(QFile::link(end, name));
            }

            ASSERT_TRUE(storedfile::replace(name, "new"));

            EXPECT_EQ(contentOf(end), "new");
            EXPECT_EQ(permissionsOf(end), mode & 0777);
        }
    }
}

// Another writer's file, or a link to a file elsewhere, stands under the very name the next write
// puts its bytes aside under: the write takes a name of its own and leaves both alone.
TEST(StoredFile, AWriteNeverTakesAnEntryAlreadyUnderItsAsideName)
{
    if (const auto reason = cutOffUnavailable())
        GTEST_SKIP() << reason->toStdString();
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link planted there" : "another writer's file there");
        QTemporaryDir dir;
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
        hostile::folder(documents);
        put(documents + QStringLiteral("/transcript.csv"), "earlier");
        put(elsewhere, "someone else's");
        QProcess child;
        child.start(QStringLiteral(PINEWICK_CUTOFF_WRITER), {QStringLiteral("documents"), documents,
                                                            QStringLiteral("transcript.csv"), QStringLiteral("wait")});
        ASSERT_TRUE(child.waitForStarted(-1));
        // The first name a fresh process puts a file of that target aside under: its id, count 1.
        const QString planted = documents + QStringLiteral("/.transcript.csv.pinewick-aside-") +
                                QString::number(child.processId()) + QStringLiteral("-1");
        if (link) {
            ASSERT_TRUE(QFile::link(elsewhere, planted));
        } else {
            put(planted, "another writer's bytes");
        }
        child.write("go\n");
        child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(-1));

        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo(documents + QStringLiteral("/transcript.csv")).isSymLink());
        EXPECT_EQ(contentOf(documents + QStringLiteral("/transcript.csv")), kNewVersion);
        EXPECT_EQ(contentOf(elsewhere), "someone else's");
        EXPECT_EQ(QFileInfo(planted).isSymLink(), link);
        if (!link) {
            EXPECT_EQ(contentOf(planted), "another writer's bytes");
        }
        EXPECT_EQ(storedEntriesOf(documents), QFileInfo(planted).fileName().toStdString() + "|transcript.csv");
    }
}

// The app on another app folder is writing its export aside in a Documents folder both share as
// this one starts: the sweep takes what a process no longer running, or an earlier process of
// this one's id, left, and leaves a running process's write alone. In a folder this process holds
// the lock of, a running process of that id is no writer of the app's (ids are used again after a
// restart): everything aside goes.
TEST(StoredFile, TheSweepLeavesARunningProcessesWriteAloneOnlyWhereOthersMayWrite)
{
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted(-1));
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    struct Case { const char* name; long long pid; bool staysInShared; };
    const Case kCases[] = {
        {"a running process", running.processId(), true},
        {"the first process of all", 1, true},
        {"a process that has ended", gone, false},
        {"this process's id, an earlier process's", ::getpid(), false},
        {"a number no process has", static_cast<long long>(INT_MAX) + 1, false},
    };
    for (const storedfile::Writers writers : {storedfile::Writers::anyProcess, storedfile::Writers::thisProcess}) {
        const bool shared = writers == storedfile::Writers::anyProcess;
        SCOPED_TRACE(shared ? "a shared folder" : "a folder of this process's own");
        QTemporaryDir dir;
        for (const Case& c : kCases)
            put(dir.filePath(QStringLiteral(".transcript.csv.pinewick-aside-%1-7").arg(c.pid)), c.name);

        storedfile::removeLeftAside(
            dir.path(), {}, [](const QString& target) { return target == QStringLiteral("transcript.csv"); }, writers);

        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral(".transcript.csv.pinewick-aside-%1-7").arg(c.pid))),
                      shared && c.staysInShared);
        }
    }
    running.kill();
    running.waitForFinished(-1);
}

} // namespace storedfile_test
