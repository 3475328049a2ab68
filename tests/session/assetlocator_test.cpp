/*
 * Checks, on real files in a temporary folder, which path a locator gives for a name and
 * extension, and which image comes back when none can be loaded. The fixture owns the folder;
 * tests write files through put() and compare url() with the path put() returned. Files come and
 * go between lookups, and a locator remembers its hits, so the order of the steps decides the
 * expected answers.
 */
#include "assetlocator.h"
#include "testwav.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace assetlocator_test {

class AssetLocatorTest : public ::testing::Test {
protected:
    QTemporaryDir bundle;
    QString put(const QString& relative) { return testwav::writeWav(bundle.path(), relative); }
};

// Where a file lies decides which copy wins: the bundle folder itself, then the four subfolders in
// their order, then anything deeper.
TEST_F(AssetLocatorTest, LooksInTheBundleThenItsSubfoldersThenEverywhereBelow)
{
    const QString places[] = {
        "cue.wav", "Sounds/cue.wav", "Images/cue.wav", "Resources/Sounds/cue.wav",
        "Resources/Images/cue.wav", "deep/er/cue.wav",
    };
    std::vector<QString> paths;
    for (const QString& place : places)
        paths.push_back(put(place));
    for (const QString& expected : paths) {
        SCOPED_TRACE(expected.toStdString());
        // A new locator each round keeps a hit remembered from the round before out of the answer.
        // Removing the winner at the end of the round exposes the next place in the list.
        AssetLocator locator(bundle.path());
        EXPECT_EQ(locator.url("cue", "wav"), expected);
        QFile::remove(expected);
    }
    AssetLocator locator(bundle.path());
    EXPECT_EQ(locator.url("cue", "wav"), std::nullopt);
}

TEST_F(AssetLocatorTest, MatchesTheWholeFileName)
{
    put("Sounds/sfx-trial-correct.wav");
    // The name starts with vo-A1.wav but goes on, so a match on the beginning alone would wrongly
    // find it.
    put("Sounds/vo-A1.wav.bak");
    AssetLocator locator(bundle.path());
    EXPECT_EQ(locator.url("sfx-trial", "wav"), std::nullopt);
    EXPECT_EQ(locator.url("sfx-trial-correct", "png"), std::nullopt);
    EXPECT_EQ(locator.url("vo-A1", "wav"), std::nullopt);
    EXPECT_NE(locator.url("sfx-trial-correct", "wav"), std::nullopt);
}

TEST_F(AssetLocatorTest, AMissingOrEmptyRootFindsNothing)
{
    EXPECT_EQ(AssetLocator(bundle.path() + "/absent").url("cue", "wav"), std::nullopt);
    EXPECT_EQ(AssetLocator(QString()).url("cue", "wav"), std::nullopt);
}

// Only hits are remembered: a file added later is found, and a remembered file that has gone is not returned.
TEST_F(AssetLocatorTest, RemembersOnlyFilesThatStillExist)
{
    AssetLocator locator(bundle.path());
    EXPECT_EQ(locator.url("cue", "wav"), std::nullopt);
    const QString deep = put("a/b/cue.wav");
    EXPECT_EQ(locator.url("cue", "wav"), deep);
    const QString top = put("cue.wav");
    // A fresh search would now give the copy at the top, but the remembered deep one still exists
    // and keeps its place until it is removed.
    EXPECT_EQ(locator.url("cue", "wav"), deep);
    QFile::remove(deep);
    EXPECT_EQ(locator.url("cue", "wav"), top);
    QFile::remove(top);
    EXPECT_EQ(locator.url("cue", "wav"), std::nullopt);
}

TEST_F(AssetLocatorTest, ImagesFallBackToThePlaceholder)
{
    QImage red(4, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(bundle.filePath("badge-grade-s.png")));
    // This file is found by its name but cannot be decoded, a different route to the placeholder
    // from the missing "absent".
    testwav::writeFile(bundle.path(), "Images/cine-hero.png", "not a picture");
    AssetLocator locator(bundle.path());

    const QImage loaded = locator.image("badge-grade-s");
    EXPECT_EQ(loaded.size(), QSize(4, 3));
    EXPECT_EQ(loaded.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(locator.image("cine-hero"), AssetLocator::placeholderImage());
    EXPECT_EQ(locator.image("absent"), AssetLocator::placeholderImage());
    EXPECT_FALSE(AssetLocator::placeholderImage().isNull());
}

} // namespace assetlocator_test
