// The sound output on QtMultimedia: every clip is its own samples in memory, played through a QAudioSink.
#pragma once

#include "soundoutput.h"

// Main thread only. A clip decodes its file when opened and asks for the device only when it plays:
// without an audio device every clip stays silent and returns at once. A clip keeps its stream
// open between plays, so a play that cuts one still sounding starts once the stream has played
// what it already held, a tenth of a second at most.
class QtSoundOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundClip> open(const QString& path) override;
    // True when the system offers an audio output device now.
    static bool hasAudioDevice();
};
