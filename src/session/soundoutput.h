// The sound output port: opens WAV files as clips that play, stop, loop and take a volume, and
// tells when a timed start's first sample left the output.
#pragma once

#include "scheduler.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The ear a one-sided sound is heard in.
enum class StereoSide { left, right };

// One opened sound file. Destroying a clip stops it.
class SoundClip {
public:
    virtual ~SoundClip() = default;
    // Plays from the beginning; a clip that is still sounding is cut and starts again.
    virtual void playFromStart() = 0;
    virtual void stop() = 0;
    // Linear level from 0 to 1; applies at once, also while playing.
    virtual void setVolume(float volume) = 0;
    // Endless repetition when true; set before playing.
    virtual void setLoopingForever(bool looping) = 0;
    // Plays from the beginning in one ear only, the other channel silent; like playFromStart, a
    // sound still playing is cut. An output that cannot place a sound plays it as it is.
    virtual void playFromStartIn(StereoSide side)
    {
        (void)side;
        playFromStart();
    }

    // The uptime at which a timed start's first sample left the output, or nothing when the
    // output cannot tell (no sound server, the server gone, the start never reached the stream).
    using OnSounded = std::function<void(std::optional<double> uptime)>;
    // playFromStartIn, timed: onSounded is told once, on the main thread, unless the returned
    // claim is cancelled or dropped first or the clip goes. A start whose onset is told unknown
    // may go unheard: the output drops a start it cannot time rather than play it at a time
    // nobody knows. An output that times nothing plays it and tells it unknown during the call.
    [[nodiscard]] virtual ScheduledWork playTimedIn(StereoSide side, OnSounded onSounded)
    {
        playFromStartIn(side);
        if (onSounded)
            onSounded(std::nullopt);
        return {};
    }
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // A clip of the WAV file at path, ready to play, or null when the output cannot open it.
    // Never blocks on the audio device: without one the clip plays silently.
    virtual std::unique_ptr<SoundClip> open(const QString& path) = 0;
};

// Opens nothing: every sound stays silent.
class SilentSoundOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundClip> open(const QString&) override { return nullptr; }
};
