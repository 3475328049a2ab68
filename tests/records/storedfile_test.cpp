#include "storedfile.h"

#include "cutoffwrite.h"
#include "hostilefiles.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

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

} // namespace storedfile_test
