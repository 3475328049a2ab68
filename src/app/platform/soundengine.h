// The sound output the app plays through: every clip mixed into one stereo stream to the sound
// server found at start, PipeWire or PulseAudio, and a timed start's onset read at the output.
#pragma once

#include "soundoutput.h"

#include <memory>
#include <string>

// The server: PIPEWIRE_REMOTE alone names a PipeWire server and PULSE_SERVER alone a PulseAudio
// one, and only that one is asked. Otherwise (both or neither) the PipeWire server is taken when
// it has an audio sink, and else PulseAudio: a desktop may run PipeWire for video only beside the
// PulseAudio that plays its sound. A PulseAudio server that is PipeWire's pulse server is played
// to through PipeWire's own stream where a PipeWire socket leads to that same server (its own
// timing is each cycle's); through its pulse stream only where none does. No server is ever
// started for the app.
//
// Main thread only; no call waits on the server. The connection is made on a thread of the
// engine: at start, and while there is none on the engine's own timer (backing off to every two
// seconds) and at once on a play request. Without a server every sound is silent and a timed
// start's onset is unknown once the attempt has failed. Standard error says once that there is no
// sound and why, and once when it is back.
class SoundEngine final : public SoundOutput {
public:
    enum class Server { none, pipeWire, pulseAudio };

    SoundEngine();
    ~SoundEngine() override;
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    std::unique_ptr<SoundClip> open(const QString& path) override;

    // The server the stream plays to now.
    Server server() const;
    // Why there is none, after a failed attempt; empty while connected.
    std::string whyNone() const;

    // How long a timed start waits for the stream before its onset is reported unknown and the
    // start is dropped: the stream has stalled, or the server went away with the start queued. A
    // start the stream took before then is told by its report instead: never played after its
    // owner was told unknown.
    static constexpr double kOnsetWithin = 1.0;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

const char* nameOf(SoundEngine::Server server);
