// The candidate-number scan on a capture folder holding entries that are no regular files of the
// app: it finishes at once and reads none of them. Hanging here is caught by the tests' time-out.
#include "candidatenumber.h"

#include "hostilefiles.h"
#include "regularfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hostilefolder_test {

TEST(HostileFolder, CandidateNumbersSkipRunFilesTheyCannotRead)
{
    QTemporaryDir root;
    const CandidateFolders folders{root.filePath("captures"), root.filePath("reports"), root.filePath("Documents")};
    const auto at = [&](const char* name) { return folders.captures + QLatin1Char('/') + QString::fromUtf8(name); };
    hostile::folder(folders.captures);
    hostile::file(at("run-R-1.json"), R"({"candidateId":"C-261215-1111","runId":"R-1"})");
    hostile::pipe(at("run-R-pipe.json"));
    hostile::deviceLink(at("run-R-zero.json"));
    hostile::folder(at("run-R-folder.json"));
    // Holds a candidate id, but past the bound of a run file it is not read.
    hostile::sparse(at("run-R-big.json"), regularfile::kMaxRunFileBytes + 1, R"({"candidateId":"C-261215-2222"})");

    EXPECT_EQ(candidateIdsInUse(folders), (std::set<std::string>{"C-261215-1111"}));
}

} // namespace hostilefolder_test
