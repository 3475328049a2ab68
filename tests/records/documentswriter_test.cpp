/*
 * Drives DocumentsWriter on a path inside a fresh temporary directory for each test and judges it
 * only by what lies on disk afterwards.
 */
#include "documentswriter.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace documentswriter_test {

class DocumentsWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Nothing creates "home" beforehand, so a write that succeeds has had to make both levels.
    QString documents() const { return m_dir.path() + "/home/Documents"; }
    QTemporaryDir m_dir;
};

TEST_F(DocumentsWriterTest, CreatesTheMissingFolderAndKeepsOnlyTheLatestText)
{
    DocumentsWriter writer(documents());
    // Longer than the second text, so an overwrite without truncation would leave a tail after
    // "{}".
    writer.write("{\"first\":true,\"longer\":1}", "测评原始记录-C-261215-1234.json");
    writer.write("{}", "测评原始记录-C-261215-1234.json");
    EXPECT_EQ(contentOf(documents() + "/测评原始记录-C-261215-1234.json"), "{}");
    // Hidden entries count too, so a leftover temporary file would make this 2.
    EXPECT_EQ(QDir(documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(DocumentsWriterTest, ANameThatIsNotAPlainFileNameIsNotWritten)
{
    DocumentsWriter writer(documents());
    for (const char* name : {"", ".", "..", "../escaped.csv", "reports/copy.html", "/tmp/abs.csv"}) {
        SCOPED_TRACE(name);
        writer.write("x", name);
    }
    // "../escaped.csv" taken from home/Documents would land here.
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/home/escaped.csv"));
    EXPECT_TRUE(QDir(documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(DocumentsWriterTest, NoFolderOrAnUnusableOneWritesNothing)
{
    // Braces, because parentheses around QString() would declare a function.
    DocumentsWriter none{QString()};
    none.write("x", "a.csv");

    QDir().mkpath(m_dir.path() + "/home");
    {
        // The scope closes the file, flushing its text before the writer meets it.
        QFile blocker(documents());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("plain file");
    }
    DocumentsWriter blocked(documents());
    blocked.write("x", "a.csv");
    EXPECT_EQ(contentOf(documents()), "plain file");
}

} // namespace documentswriter_test
