#include "assetlocator.h"
#include "fakesoundoutput.h"
#include "soundcueplayer.h"
#include "wavfile.h"

#include <gtest/gtest.h>

namespace bundlesounds_test {

// The sounds the build puts in the app bundle are ones the player will open, so no cue is silent by accident.
TEST(BundleSounds, EveryCueAndTheBedOfTheBuiltBundlePlays)
{
    AssetLocator assets(QStringLiteral(PINEWICK_BUNDLE_DIR));
    FakeSoundOutput output;
    SoundCuePlayer player(assets, output);
    for (SoundCue cue : kAllSoundCues) {
        const QString name = QString::fromUtf8(rawValue(cue));
        SCOPED_TRACE(name.toStdString());
        const auto path = assets.url(name, "wav");
        ASSERT_TRUE(path);
        EXPECT_TRUE(readWavHeader(*path));
        if (cue != SoundCue::bgm) {
            EXPECT_NE(player.player(cue), nullptr);
        }
    }
    player.startBed();
    EXPECT_TRUE(player.hasBed());
}

} // namespace bundlesounds_test
