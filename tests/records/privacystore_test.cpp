/*
 * Runs PrivacyStore against a real temporary directory: a test saves, writes or erases through the
 * store, then checks the bytes on disk, the entry count or storedScorecard(). The fixture hands
 * out two sibling paths, one for the store and one for exported documents, and neither exists
 * until something creates it. The two sample builders return equal values on every call, so a test
 * can spoil one field and still compare with an untouched sample. The last test turns to the event
 * bus and checks how the erasure handler registers.
 */
#include "privacystore.h"

#include "documentswriter.h"
#include "eventbus.h"
#include "nonfinite.h"
#include "recordjson.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace privacystore_test {

ConsentRecord sampleConsent()
{
    // With revokedAt empty the JSON has no such key at all. The half second is exact in binary, so
    // its text is predictable.
    return ConsentRecord{.candidateId = "C-261215-1234", .guardianVerified = true, .scope = "behaviour",
                         .grantedAt = Date{788000000.5}, .revokedAt = std::nullopt};
}

Scorecard sampleScorecard()
{
    Scorecard card;
    card.candidate = CandidateRef{"C-261215-1234", Date{788000000}};
    // The raw value is the mean of the two rounds, (20.5 + 22.3) / 2 = 21.4, but no test relies on
    // that relation.
    card.rows.push_back(RawScoreRow{.subjectId = "A1", .domain = Domain::VIS, .name = "舒尔特方格", .raw = 21.4,
                                    .unit = "s", .rounds = {20.5, 22.3}, .variance = 0.8,
                                    .validity = ValidityVerdict{true, {}, 2, 2}, .note = ""});
    card.lines.push_back(ReferenceLine{"A1", 25, "s", LineSource::L1, true});
    card.generatedAt = Date{788000100.25};
    return card;
}

class PrivacyStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Two levels are missing below the temporary directory, so whoever creates this folder must
    // create its parent too.
    QString folder() const { return m_dir.path() + "/Application Support/Pinewick"; }
    QString documents() const { return m_dir.path() + "/Documents"; }

    QTemporaryDir m_dir;
};

TEST_F(PrivacyStoreTest, MakingTheStoreCreatesItsFolderWithTheFoldersAboveIt)
{
    PrivacyStore store(folder());
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_EQ(store.baseFolder(), folder());
    EXPECT_EQ(store.fileCount(), 0);
}

// After a completed assessment with consent the privacy page counts four entries.
TEST_F(PrivacyStoreTest, FileCountCountsTopLevelEntriesOnly)
{
    PrivacyStore store(folder());
    store.saveConsent(sampleConsent());
    store.saveScorecard(sampleScorecard());
    // Of these two nested folders only captures lies at the top level. With consent.json,
    // scorecard.json and the empty reports folder that makes 4; what lies inside captures adds
    // nothing.
    QDir(folder()).mkpath("captures/deeper");
    put(folder() + "/captures/run-R-1.json", "{}");
    QDir(folder()).mkpath("reports");
    EXPECT_EQ(store.fileCount(), 4);

    // Hidden entries count as well, so a dot file left behind by an erasure would show in the
    // number.
    put(folder() + "/.hidden", "x");
    EXPECT_EQ(store.fileCount(), 5);
}

TEST_F(PrivacyStoreTest, EraseAllLeavesTheFolderEmptyAndTheDocumentsExportsInPlace)
{
    PrivacyStore store(folder());
    DocumentsWriter documentsWriter(documents());
    store.saveConsent(sampleConsent());
    store.saveScorecard(sampleScorecard());
    QDir(folder()).mkpath("captures");
    put(folder() + "/captures/trials-R-1.jsonl", "{}\n");
    // The export lies beside the store's folder, not in it, so an erasure reaching too far up
    // would be caught here.
    documentsWriter.write("a,b\n", "选拔成绩单-C-261215-1234.csv");

    store.eraseAll();

    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_EQ(store.fileCount(), 0);
    EXPECT_EQ(contentOf(documents() + "/选拔成绩单-C-261215-1234.csv"), "a,b\n");
}

TEST_F(PrivacyStoreTest, EraseAllCreatesAMissingFolderEmpty)
{
    PrivacyStore store(folder());
    // The folder vanishes behind the store's back; the erasure must still end in the same state as
    // for a full folder.
    QDir(folder()).removeRecursively();
    store.eraseAll();
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_EQ(store.fileCount(), 0);
}

TEST_F(PrivacyStoreTest, WriteReplacesTheWholeFileAndLeavesNothingAside)
{
    PrivacyStore store(folder());
    store.write("a longer first content", "note.txt");
    // The second text is shorter on purpose: overwriting 22 bytes with 5 without truncating would
    // leave 17 old bytes at the end. The count of 1 shows that no helper file remains, hidden or
    // not.
    store.write("short", "note.txt");
    EXPECT_EQ(contentOf(folder() + "/note.txt"), "short");
    EXPECT_EQ(store.fileCount(), 1);
}

TEST_F(PrivacyStoreTest, ConsentIsCompactJsonInDeclarationOrder)
{
    PrivacyStore store(folder());
    store.saveConsent(sampleConsent());
    // Comparing exact text fixes the key order and the lack of spaces, which a comparison of
    // parsed values could miss.
    EXPECT_EQ(contentOf(folder() + "/consent.json"),
              R"({"candidateId":"C-261215-1234","guardianVerified":true,"scope":"behaviour","grantedAt":788000000.5})");

    ConsentRecord revoked = sampleConsent();
    revoked.revokedAt = Date{788000200};
    store.saveConsent(revoked);
    EXPECT_TRUE(contentOf(folder() + "/consent.json").endsWith(R"("grantedAt":788000000.5,"revokedAt":788000200.0})"));
}

TEST_F(PrivacyStoreTest, AConsentThatCannotBeEncodedLeavesTheEarlierFile)
{
    PrivacyStore store(folder());
    store.saveConsent(sampleConsent());
    const QByteArray before = contentOf(folder() + "/consent.json");

    ConsentRecord broken = sampleConsent();
    // JSON cannot express NaN and grantedAt is not optional, so the whole save is dropped.
    broken.grantedAt = Date{kNaN};
    store.saveConsent(broken);
    ConsentRecord badText = sampleConsent();
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, which makes this a second, separate way
    // to fail.
    badText.candidateId = "C-\xff\xfe";
    store.saveConsent(badText);

    EXPECT_EQ(contentOf(folder() + "/consent.json"), before);
}

TEST_F(PrivacyStoreTest, ScorecardRoundTripsInDeclarationOrder)
{
    PrivacyStore store(folder());
    store.saveScorecard(sampleScorecard());
    const QByteArray bytes = contentOf(folder() + "/scorecard.json");
    EXPECT_TRUE(bytes.startsWith(R"({"candidate":{"id":"C-261215-1234","createdAt":788000000.0},"rows":[{"subjectId":"A1",)"));
    EXPECT_FALSE(bytes.contains('\n'));
    const auto back = fromJson<Scorecard>(Json::parse(bytes.toStdString()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sampleScorecard());
    // The store hands out the file's own bytes, not a new encoding, so a digest of them matches
    // the file.
    EXPECT_EQ(store.storedScorecard(), bytes);
}

TEST_F(PrivacyStoreTest, NoScorecardLeavesTheExistingFileUnchanged)
{
    PrivacyStore store(folder());
    store.saveScorecard(sampleScorecard());
    const QByteArray before = contentOf(folder() + "/scorecard.json");
    // Saving no card is not a failed save: the earlier bytes stay available through
    // storedScorecard().
    store.saveScorecard(std::nullopt);
    EXPECT_EQ(contentOf(folder() + "/scorecard.json"), before);
    EXPECT_EQ(store.storedScorecard(), before);
}

TEST_F(PrivacyStoreTest, ANonFiniteRawValueOrVarianceIsWrittenAsAbsent)
{
    PrivacyStore store(folder());
    Scorecard card = sampleScorecard();
    // Both fields are optional, so a non-finite number costs only itself and the rest of the row
    // survives.
    card.rows[0].raw = kNaN;
    card.rows[0].variance = kInf;
    store.saveScorecard(card);

    const auto back = fromJson<Scorecard>(Json::parse(contentOf(folder() + "/scorecard.json").toStdString()));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->rows[0].raw);
    EXPECT_FALSE(back->rows[0].variance);
    EXPECT_EQ(back->rows[0].rounds, (std::vector<double>{20.5, 22.3}));
}

// A card that cannot be stored keeps the earlier file, which must not stand in for it at run end.
TEST_F(PrivacyStoreTest, AnUnwritableScorecardKeepsTheEarlierFileButGivesNoBytesForIt)
{
    PrivacyStore store(folder());
    store.saveScorecard(sampleScorecard());
    const QByteArray before = contentOf(folder() + "/scorecard.json");

    Scorecard broken = sampleScorecard();
    broken.lines[0].value = kNaN;
    store.saveScorecard(broken);
    EXPECT_FALSE(store.storedScorecard());
    // The second call makes sure that asking once does not reset the refusal; only a later
    // successful save does.
    EXPECT_FALSE(store.storedScorecard());
    EXPECT_EQ(contentOf(folder() + "/scorecard.json"), before);

    store.saveScorecard(sampleScorecard());
    EXPECT_EQ(store.storedScorecard(), before);
}

// Storage that refuses every write: nothing crashes and nothing is reported.
TEST_F(PrivacyStoreTest, AFolderPathTakenByAPlainFileMakesEveryOperationANoOp)
{
    QDir().mkpath(m_dir.path() + "/Application Support");
    // A plain file at this path means the folder cannot be created and nothing below it can be
    // opened.
    put(folder(), "not a folder");

    PrivacyStore store(folder());
    store.write("x", "note.txt");
    store.saveConsent(sampleConsent());
    store.saveScorecard(sampleScorecard());
    EXPECT_FALSE(store.storedScorecard());
    EXPECT_EQ(store.fileCount(), 0);
    store.eraseAll();
    EXPECT_EQ(store.fileCount(), 0);
    // The erasure must not remove the file that stands in the folder's place.
    EXPECT_EQ(contentOf(folder()), "not a folder");
}

TEST_F(PrivacyStoreTest, AStoreWithoutAFolderDoesNothing)
{
    PrivacyStore store{QString()};
    store.saveConsent(sampleConsent());
    store.saveScorecard(sampleScorecard());
    store.eraseAll();
    EXPECT_FALSE(store.storedScorecard());
    EXPECT_EQ(store.fileCount(), 0);
}

TEST_F(PrivacyStoreTest, TheStoreTakesItsFolderAtCreation)
{
    // Only the ending is checked, because the front of the path depends on the platform and the
    // user.
    EXPECT_TRUE(PrivacyStore::defaultFolder().endsWith("/Pinewick"));
    const PrivacyStore store(folder());
    EXPECT_EQ(store.baseFolder(), folder());
    EXPECT_TRUE(QDir(folder()).exists());
}

TEST_F(PrivacyStoreTest, TheErasureSideEffectRegistersOnce)
{
    DomainEventBus bus;
    ErasureSideEffect effect(bus);
    EXPECT_FALSE(effect.token());
    effect.install();
    const auto token = effect.token();
    // A second install must keep the first token and add no handler, or one request would be
    // handled twice.
    effect.install();
    EXPECT_TRUE(token);
    EXPECT_EQ(effect.token(), token);
    EXPECT_EQ(bus.handlerCount(), 1u);
    bus.publish(event::DataErasureRequested{"C-261215-1234"});
}

} // namespace privacystore_test
