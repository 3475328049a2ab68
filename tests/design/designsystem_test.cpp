/*
 * Checks how DesignSystem turns the accessibility preferences into palette, fonts, timings and
 * state texts, and how BundleImages turns a picture's name into a file. The DesignSystem tests
 * change an A11yPrefs object and watch the DesignSystem built on it, with signal spies made before
 * the change because a spy records nothing that was emitted earlier. The BundleImages tests need
 * no preferences; they plug in a lookup function and ask for names it does and does not know.
 */
#include "a11yprefs.h"
#include "bundleimages.h"
#include "designsystem.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace designsystem_test {

// A new fixture is built for each test, so the preferences start at their defaults: dark, normal
// text, animations on. prefs belongs to the fixture and so outlives the DesignSystem that each
// test body builds on it.
class DesignSystemTest : public ::testing::Test {
protected:
    A11yPrefs prefs;
};

// The settings sheet flips light appearance: every palette colour follows at once.
TEST_F(DesignSystemTest, LightAppearanceSwitchesThePaletteAndNotifies)
{
    DesignSystem ds(prefs);
    QSignalSpy paletteChanged(ds.palette(), &LivePalette::changed);
    QSignalSpy schemeChanged(&ds, &DesignSystem::schemeChanged);
    EXPECT_TRUE(ds.dark());
    EXPECT_EQ(ds.palette()->ink(), QColor(0xF2, 0xF6, 0xFA));

    prefs.setLightAppearance(true);
    // One signal stands for the whole palette, not one for each colour.
    EXPECT_EQ(paletteChanged.count(), 1);
    EXPECT_EQ(schemeChanged.count(), 1);
    EXPECT_FALSE(ds.dark());
    EXPECT_EQ(ds.palette()->ink(), QColor(0x1B, 0x23, 0x30));
    EXPECT_EQ(ds.palette()->colors(), ds::Palette::forScheme(ds::Scheme::light));

    // Setting the value it already has must stay silent, so the count remains 1.
    prefs.setLightAppearance(true);
    EXPECT_EQ(paletteChanged.count(), 1);
}

TEST_F(DesignSystemTest, AnInstanceMadeAfterTheSwitchStartsInTheLightScheme)
{
    // The switch comes before the DesignSystem exists, so no signal can tell it; it has to take
    // the scheme from the preference when it is built.
    prefs.setLightAppearance(true);
    DesignSystem ds(prefs);
    EXPECT_FALSE(ds.dark());
    EXPECT_EQ(ds.palette()->bg(), QColor(0xF4, 0xF6, 0xF8));
}

TEST_F(DesignSystemTest, LargeTextAndReduceMotionNotify)
{
    DesignSystem ds(prefs);
    QSignalSpy text(&ds, &DesignSystem::textChanged);
    QSignalSpy motion(&ds, &DesignSystem::motionChanged);
    EXPECT_DOUBLE_EQ(ds.textFactor(), 1);
    EXPECT_TRUE(ds.animate());
    EXPECT_EQ(ds.quickMs(), 120);

    prefs.setLargeText(true);
    prefs.setReduceMotion(true);
    // Both preferences have changed by now, so a count of exactly 1 on each spy also shows that
    // neither change sets off the other's signal.
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(motion.count(), 1);
    EXPECT_DOUBLE_EQ(ds.textFactor(), 1.28);
    EXPECT_FALSE(ds.animate());
    EXPECT_EQ(ds.quickMs(), 0);
}

TEST_F(DesignSystemTest, HighContrastChangesNothing)
{
    DesignSystem ds(prefs);
    QSignalSpy palette(ds.palette(), &LivePalette::changed);
    QSignalSpy text(&ds, &DesignSystem::textChanged);
    QSignalSpy motion(&ds, &DesignSystem::motionChanged);
    // Held by value, so the comparison at the end is with the colours as they were before the
    // preference changed.
    const ds::Palette before = ds.palette()->colors();
    prefs.setHighContrast(true);
    // Counts cannot be negative, so a sum of 0 means that none of the three signals fired.
    EXPECT_EQ(palette.count() + text.count() + motion.count(), 0);
    EXPECT_EQ(ds.palette()->colors(), before);
}

TEST_F(DesignSystemTest, TokenFontsBySizeWeightDesignAndTracking)
{
    DesignSystem ds(prefs);
    // The arguments are scale, weight, monospaced, large text and, optionally, a letter spacing.
    // An empty weight leaves the choice to the scale, which for caption is normal.
    const QFont caption = ds.font("caption", "", false, true);
    EXPECT_EQ(caption.pixelSize(), 14);
    EXPECT_EQ(caption.weight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(caption.letterSpacing(), 0);
    EXPECT_EQ(caption.family(), ds.fontFamily());

    const QFont title3 = ds.font("title3", "bold", true, true);
    // title3 is 17 pixels at normal size. Large text makes it 17 × 1.28 = 21.76, and as a font's
    // pixel size is a whole number, it becomes 22.
    EXPECT_EQ(title3.pixelSize(), 22);
    EXPECT_EQ(title3.weight(), QFont::Bold);
    EXPECT_EQ(title3.family(), ds.monoFamily());
    // QFont keeps spacing in 1/64 pixel steps.
    EXPECT_NEAR(title3.letterSpacing(), 0.2, 1.0 / 64);

    // With no weight given each scale brings its own: bold for title1, medium for callout,
    // semibold for title2.
    EXPECT_EQ(ds.font("title1", "", false, false).pixelSize(), 28);
    EXPECT_EQ(ds.font("title1", "", false, false).weight(), QFont::Bold);
    EXPECT_EQ(ds.font("callout", "", false, false).weight(), QFont::Medium);
    EXPECT_EQ(ds.font("title2", "", false, false).weight(), QFont::DemiBold);
    // The kicker's own kerning replaces the scale's.
    EXPECT_NEAR(ds.font("caption", "bold", false, false, 1.2).letterSpacing(), 1.2, 1.0 / 64);
    // An unknown scale is body.
    EXPECT_EQ(ds.font("huge", "", false, false).pixelSize(), 14);
    // textSize and scaled return the unrounded size: 28 × 1.28 = 35.84 and 15 × 1.28 = 19.2.
    EXPECT_NEAR(ds.textSize("title1", true), 35.84, 1e-9);
    EXPECT_NEAR(ds.scaled(15, true), 19.2, 1e-9);
}

TEST_F(DesignSystemTest, FitFontShrinksALongTextToTwoLinesButNoFurtherThanTheMinimum)
{
    DesignSystem ds(prefs);
    const QFont full = ds.font("title3", "semibold", false, false);
    EXPECT_EQ(ds.fitFont(full, "60 Hz", 300, 2, 0.7).pixelSize(), 17);
    // Nine characters four times make 36. At 17 pixels, with each about as wide as it is high,
    // they need some 612 pixels, just over the 600 that two lines of 300 offer, so the font has to
    // shrink a little.
    const QString middling = QString("这是一个较长的数值").repeated(4);
    const int shrunk = ds.fitFont(full, middling, 300, 2, 0.7).pixelSize();
    EXPECT_LT(shrunk, 17);
    EXPECT_GE(shrunk, 12);
    // 400 characters fit at no allowed size, so the result is the minimum: 0.7 × 17 = 11.9, which
    // gives 12.
    EXPECT_EQ(ds.fitFont(full, QString("长").repeated(400), 300, 2, 0.7).pixelSize(), 12);
    // A width of 0 leaves nothing to fit into, and the font keeps its full size instead of
    // dropping to the minimum.
    EXPECT_EQ(ds.fitFont(full, middling, 0, 2, 0.7).pixelSize(), 17);
}

TEST_F(DesignSystemTest, PageStateTextsByRawValue)
{
    DesignSystem ds(prefs);
    EXPECT_EQ(ds.pageStateMessage("end"), "全部科目已完成");
    EXPECT_EQ(ds.pageStateAction("end"), "查看成绩单");
    EXPECT_EQ(ds.pageStateAction("zero"), "重测本项");
    // Raw values are matched by exact case, so "End" is unknown, and an unknown state gives an
    // empty text.
    EXPECT_EQ(ds.pageStateMessage("End"), "");
    EXPECT_EQ(ds.controlStateLabel("loading"), "加载中");
    EXPECT_EQ(ds.pageStates().size(), 9);
    EXPECT_EQ(ds.pageStates().first(), "normal");
}

TEST(BundleImagesTest, AFileThatIsNoImageIsNotReadable)
{
    QTemporaryDir dir;
    // The pixels are never set and do not matter; the test relies on the 6 × 4 size and on a valid
    // PNG header.
    QImage(6, 4, QImage::Format_RGB32).save(dir.filePath("ok.png"));
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    // Closing writes the buffered text to disk before the images are asked about the file.
    broken.close();
    BundleImages images;
    // The lookup holds dir by reference, which works because dir is declared before images and is
    // destroyed after it.
    images.setLookup([&dir](const QString& name) -> std::optional<QString> {
        const QString file = dir.filePath(name + ".png");
        return QFile::exists(file) ? std::optional<QString>(file) : std::nullopt;
    });
    EXPECT_TRUE(images.readable("ok"));
    // has is true as soon as the lookup finds a file; readable also needs a decoder to accept it.
    // The broken file tells the two apart.
    EXPECT_TRUE(images.has("broken"));
    EXPECT_FALSE(images.readable("broken"));
    EXPECT_FALSE(images.readable("missing"));
    // The size comes from the file's header, and only from a file a decoder can read.
    EXPECT_EQ(images.size("ok"), QSize(6, 4));
    EXPECT_TRUE(images.size("broken").isEmpty());
    EXPECT_TRUE(images.size("missing").isEmpty());
}

TEST(BundleImagesTest, MissingLookupOrFileGivesNoUrl)
{
    BundleImages images;
    // With no lookup set, a name gives an empty URL. The same object answers the same name once a
    // lookup is set, so an earlier miss must not be remembered.
    EXPECT_TRUE(images.url("cine-arena").isEmpty());

    images.setLookup([](const QString& name) -> std::optional<QString> {
        if (name == "cine-arena")
            return QString("/bundle/Images/cine-arena.png");
        return std::nullopt;
    });
    // The test creates no file at this path: the URL is built from the lookup's answer.
    EXPECT_EQ(images.url("cine-arena"), QUrl::fromLocalFile("/bundle/Images/cine-arena.png"));
    EXPECT_TRUE(images.has("cine-arena"));
    EXPECT_FALSE(images.has("cine-hud"));
    EXPECT_FALSE(images.has(""));
}

} // namespace designsystem_test
