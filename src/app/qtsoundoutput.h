// The sound output on QtMultimedia: one QSoundEffect per opened WAV file.
#pragma once

#include "soundoutput.h"

// Main thread only. Without an audio device every clip stays silent and returns at once.
class QtSoundOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundClip> open(const QString& path) override;
    // True when the system offers an audio output device now.
    static bool hasAudioDevice();
};
