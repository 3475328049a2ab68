// One playback stream to a sound server, kept open, that takes its blocks from the mix.
#pragma once

#include "soundmixer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a stream tells the engine, from the stream's own threads.
struct SoundStreamHooks {
    SoundMixer& mixer;
    // Audio thread, once per block that took timed starts: the uptime (CLOCK_MONOTONIC seconds)
    // at which the block's first frame leaves the server's output, from the server's own timing;
    // none when the stream cannot tell yet. It neither waits nor allocates.
    std::function<void(std::span<const SoundMixer::Started> started, std::optional<double> firstFrameOut)> timed;
    // The server or the stream has gone; told once, from a thread of the stream, never while the
    // stream is being ended. The stream is then of no use and is ended by whoever made it.
    std::function<void()> lost;
};

class SoundStream {
public:
    virtual ~SoundStream() = default;

    // A new stream plays this much silence before it takes a sound: its first blocks are not
    // played as the later ones are. On PulseAudio the sink, which ran dry until the stream's first
    // data came, rewinds what it had already rendered to play that data sooner; on PipeWire the
    // first cycles of a new stream's thread run late, and their block goes to a later cycle than
    // the one timed. A sound there would come out moved and cut; the mixer keeps the starts asked
    // for meanwhile, and they do not age while they wait.
    static constexpr std::uint64_t kWarmUpFrames = SoundMixer::kRate / 5;
};

// Connect to the server and open the stream; they block the calling thread (never the main
// thread) for at most a few seconds and never start a server. Null, with the reason in why,
// when there is no server or it does not take the stream.
std::unique_ptr<SoundStream> openPulseStream(SoundStreamHooks& hooks, std::string& why);
// needsSink: a server without any audio sink is taken for none (a desktop where PipeWire runs
// only for video and PulseAudio plays the sound).
std::unique_ptr<SoundStream> openPipeWireStream(SoundStreamHooks& hooks, bool needsSink, std::string& why);
