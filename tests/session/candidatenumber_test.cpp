/*
 * Checks that a new candidate gets a number not yet used that day, judged by what is already in
 * three folders. Random draws are scripted and the day is fixed, so each expected id can be worked
 * out beforehand. The tests put ids in file names or file contents, then call freshCandidate() and
 * see whether it kept the first draw or moved on.
 */
#include "candidatenumber.h"

#include "manualscheduler.h"
#include "testwav.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace candidatenumber_test {

const Date kToday = Date::fromUnixSeconds(1797363057);

std::string idOf(int number) { return CandidateRef::make(kToday, number).id; }

QByteArray runFile(const std::string& candidateId)
{
    return QByteArray::fromStdString(R"({"candidateId":")" + candidateId + R"(","runId":"R-261215-193057-4242"})");
}

// root must stay declared before paths, because members are initialised in declaration order and
// paths is built from root. QTemporaryDir makes just the root, so a subfolder exists only once a
// file has been written into it.
struct Folders {
    QTemporaryDir root;
    CandidateFolders paths{root.filePath("captures"), root.filePath("reports"), root.filePath("Documents")};
};

// Two candidates checked in on the same day must never share a number.
TEST(CandidateNumber, ANumberAlreadyOnTheDeviceIsDrawnAgain)
{
    struct Case {
        const char* name;
        const char* folder;
        std::string fileName;
        QByteArray content;
        int expected;
    };
    const Case cases[] = {
        {"nothing there", "captures", "other.txt", "", 1234},
        {"in a run file", "captures", "run-R-261215-193057-4242.json", runFile(idOf(1234)), 5678},
        {"archived report", "reports", "测评报告-" + idOf(1234) + "-20261215-193057.html", "", 5678},
        {"raw-record export", "Documents", "测评原始记录-" + idOf(1234) + ".json", "{}", 5678},
        {"transcript", "Documents", "选拔成绩单-" + idOf(1234) + ".csv", "", 5678},
        {"another day's candidate", "Documents", "选拔成绩单-C-261214-1234.csv", "", 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        testwav::writeFile(f.root.path(), QString(c.folder) + "/" + QString::fromStdString(c.fileName), c.content);
        ScriptedRandom random;
        // The first draw is 1234 and the second 5678, so an expected 5678 means that the file made
        // 1234 count as taken.
        random.ints = {1234, 5678};
        const CandidateRef candidate = freshCandidate(random, f.paths, kToday);
        EXPECT_EQ(candidate.id, idOf(c.expected));
        EXPECT_EQ(candidate.createdAt, kToday);
    }
}

TEST(CandidateNumber, ACrowdedDayStillFindsTheFreeNumberAndAFullOneEnds)
{
    Folders f;
    std::string ids;
    // The range 1000 to 9999 has 9000 numbers; leaving out 7777 gives the 8999 ids counted below.
    // They are written as plain lines, not JSON, so the ids must be picked out of the text itself.
    for (int n = 1000; n <= 9999; ++n)
        if (n != 7777)
            ids += idOf(n) + "\n";
    testwav::writeFile(f.root.path(), "captures/run-many.json", QByteArray::fromStdString(ids));
    EXPECT_EQ(candidateIdsInUse(f.paths).size(), 8999u);

    ScriptedRandom random;  // always draws 1000
    // Every draw gives 1000, which is taken, so drawing again could never end; the one free number
    // has to be reached another way.
    EXPECT_EQ(freshCandidate(random, f.paths, kToday).id, idOf(7777));

    testwav::writeFile(f.root.path(), "reports/测评报告-" + QString::fromStdString(idOf(7777)) + "-20261215-193057.html", "");
    // With 7777 used as well, no number is free. The call must still return, and it gives the
    // drawn 1000 although that id is already in use.
    EXPECT_EQ(freshCandidate(random, f.paths, kToday).id, idOf(1000));
}

TEST(CandidateNumber, MissingFoldersHideNothing)
{
    ScriptedRandom random;
    random.ints = {4321};
    EXPECT_EQ(freshCandidate(random, CandidateFolders{}, kToday).id, idOf(4321));
    EXPECT_TRUE(candidateIdsInUse(CandidateFolders{"/nonexistent/a", "/nonexistent/b", ""}).empty());
}

} // namespace candidatenumber_test
