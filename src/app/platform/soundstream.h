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

// PipeWire's pulse server as it tells of itself: the PipeWire it runs on, the pulse socket it was
// reached by, and its sinks, by which a PipeWire socket is known to lead to that same server (a
// sink's node there has the same name, id and serial).
struct PipeWireBehindPulse {
    struct Sink {
        std::string name;
        std::string id;
        std::string serial;
    };
    std::string version;
    // The pulse socket's path; empty when it was reached otherwise.
    std::string pulseSocket;
    std::vector<Sink> sinks;
};

// Connect to the server and open the stream; they block the calling thread (never the main
// thread) for at most a few seconds and never start a server. Null, with the reason in why,
// when there is no server or it does not take the stream.
//
// onPipeWire: for a pulse server on PipeWire, asked before any stream is made whether the sound
// goes through PipeWire's own stream instead; when it says so, null with why empty.
std::unique_ptr<SoundStream> openPulseStream(SoundStreamHooks& hooks, std::string& why,
                                             const std::function<bool(const PipeWireBehindPulse&)>& onPipeWire = {});
// needsSink: a server without any audio sink is taken for none (a desktop where PipeWire runs
// only for video and PulseAudio plays the sound). behind: the PipeWire a pulse server runs on,
// reached by its own socket where one of the places it may be in leads to it; none there is no
// server.
std::unique_ptr<SoundStream> openPipeWireStream(SoundStreamHooks& hooks, bool needsSink, std::string& why,
                                                const PipeWireBehindPulse* behind = nullptr);
