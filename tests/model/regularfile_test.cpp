/*
 * Real files in temporary directories check which paths can be read and how the byte bound is
 * kept. A read in one call and a reader held open face the same obstacles, and a last case lets a
 * file grow between opening and reading.
 */
#include "regularfile.h"

#include "hostilefiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace regularfile_test {

TEST(RegularFile, ReadsARegularFileOrALinkToOneWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run-R-1.json"));
    hostile::file(path, "{\"runId\":\"R-1\"}");
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("link.json"))));
    hostile::file(dir.filePath(QStringLiteral("empty.json")), "");

    EXPECT_EQ(regularfile::read(path, 64), QByteArray("{\"runId\":\"R-1\"}"));
    EXPECT_EQ(regularfile::read(dir.filePath(QStringLiteral("link.json")), 64), QByteArray("{\"runId\":\"R-1\"}"));
    // An empty file is a successful read of no bytes, distinct from a failed read, which tests as
    // false.
    EXPECT_EQ(regularfile::read(dir.filePath(QStringLiteral("empty.json")), 64), QByteArray(""));
    // Exactly at the bound is still within it.
    EXPECT_EQ(regularfile::read(path, 15), QByteArray("{\"runId\":\"R-1\"}"));
    EXPECT_TRUE(regularfile::isRegular(dir.filePath(QStringLiteral("link.json"))));
}

// Whatever stands under a file's name, reading it ends at once and finds nothing to read.
TEST(RegularFile, WhatIsNotARegularFileWithinItsBoundIsNotRead)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    hostile::pipe(at("pipe"));
    hostile::deviceLink(at("device"));
    hostile::folder(at("folder"));
    // One byte over the bound is the smallest size that must be refused.
    hostile::sparse(at("large"), regularfile::kMaxTrialsFileBytes + 1);
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));
    ASSERT_TRUE(QFile::link(at("large"), at("link-to-large")));

    // Being regular is a matter of kind, not size: the large file and the link to it count as
    // regular although neither can be read.
    struct Case { const char* name; bool regular; };
    const Case cases[] = {
        {"missing", false}, {"pipe", false}, {"device", false}, {"folder", false},
        {"dangling", false}, {"large", true}, {"link-to-large", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(regularfile::read(at(c.name), regularfile::kMaxTrialsFileBytes));
        EXPECT_FALSE(regularfile::Reader(at(c.name), regularfile::kMaxTrialsFileBytes).isOpen());
        EXPECT_EQ(regularfile::isRegular(at(c.name)), c.regular);
    }
}

TEST(RegularFile, AFileThatGrowsPastItsBoundWhileReadIsNotTaken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trials-R-1.jsonl"));
    // Ten bytes fit the bound of 16, so opening succeeds; the append makes 20. The 64-byte buffer
    // could hold them all, so the refusal comes from the bound and not from a lack of room.
    hostile::file(path, QByteArray(10, 'a'));
    regularfile::Reader reader(path, 16);
    ASSERT_TRUE(reader.isOpen());
    QFile grow(path);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write(QByteArray(10, 'b'));
    // Closing flushes the appended bytes to the file before the reader looks.
    grow.close();

    char buffer[64];
    EXPECT_FALSE(reader.read(buffer, sizeof buffer));
}

} // namespace regularfile_test
