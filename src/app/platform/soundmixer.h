// The one mix of every sound the app plays: clips as voices, rendered block by block into one
// stereo stream whose every frame has a number.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Main-thread calls change a voice's wanted state under a short lock; the audio thread takes the
// changes at the start of a block, only when it gets the lock at once (try_lock), so it never
// waits on the main thread. Nor does it allocate or free: the main thread reserves the room the
// audio thread's lists grow into, and frees the samples of a voice gone that the audio thread gave
// back to it. So a start, a stop or a level applies from the first frame of the
// next block the stream takes, and a start that came in while the stream ran no blocks (no
// server, the server gone or stalled) is left out once it is older than kStaleStart.
//
// The mix has no clock of its own: the stream it feeds numbers its frames, and a timed start is
// told with the number of the block's first frame, which the stream's timing turns into the time
// that frame leaves the server's output.
class SoundMixer {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // A start that has waited this long for the stream is not played: late, it would mislead more
    // than it helps (a cue heard seconds after its trial), and after a long outage every queued
    // start would sound at once.
    static constexpr double kStaleStart = 1.0;
    // The room a stream reserves for the timed starts of one block: more in one block wait for the
    // next.
    static constexpr std::size_t kMostTimedPerBlock = 32;

    // Interleaved stereo frames at kRate, every sample from -1 to 1.
    using Samples = std::vector<float>;
    using VoiceId = std::uint32_t;

    // Where a voice is heard: as it is, or every channel of it in one ear, the other silent.
    enum class Placement { asItIs, left, right };

    // A timed start, as the main thread asks for it: its number, and a flag that whichever
    // thread decides on the start first sets: the audio thread when it takes the start, the main
    // thread when it gives the start up (its onset reported unknown). So a start given up is never
    // played, and one taken can no longer be given up: its report is on the way.
    struct Timed {
        std::uint64_t token = 0;
        std::shared_ptr<std::atomic_bool> dropped;
    };
    // A timed start that the audio thread took: its first frame is the block's first frame.
    // requestedAt: the uptime of its request.
    struct Started {
        std::uint64_t token = 0;
        double requestedAt = 0;
    };

    SoundMixer() = default;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Main thread. A voice plays one sound at a time; a start cuts what it still plays.
    VoiceId addVoice(std::shared_ptr<const Samples> samples);
    // The voice goes; its samples are freed on the main thread, by a later call of the mixer's once
    // the audio thread has let go of them.
    void removeVoice(VoiceId voice);
    // requestedAt: the uptime of the request, against kStaleStart.
    void start(VoiceId voice, Placement placement, double requestedAt, std::optional<Timed> timed = std::nullopt);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    void setLooping(VoiceId voice, bool looping);

    // Audio thread: the next frames of the mix into out (frames × kChannels samples), at uptime
    // now; the timed starts taken at this block's first frame are appended to started, within the
    // room it has: started never grows here, and a timed start that finds it full waits for the
    // next block. With takeChanges false (a new stream's first blocks) the block is silence,
    // every voice keeps its place and the changes wait for a later block; a start does not age
    // against kStaleStart while the stream holds it back so (a new stream whose server asks for
    // its next blocks only after a while: a start asked for while it connected would otherwise be
    // dropped before the stream ever took changes).
    void render(float* out, int frames, double now, std::vector<Started>& started, bool takeChanges = true);

    // The stream has gone, and no stream renders until the next one is made (the thread that
    // ended the old one calls this before it makes a new one): what was sounding in it is over
    // and is not played on by the next stream; a loop (the bed) plays on in it from where it was.
    void outputLost();

    // Audio thread: the voices sounding after the last block (for tests and diagnostics).
    int sounding() const;
    // Any thread: the blocks rendered so far; a stream that plays nothing leaves it as it is.
    std::uint64_t blocks() const { return m_blocks.load(std::memory_order_relaxed); }

private:
    // What the main thread wants of a voice.
    struct Wanted {
        VoiceId id = 0;
        std::shared_ptr<const Samples> samples;
        Placement placement = Placement::asItIs;
        float volume = 1.0f;
        bool looping = false;
        bool playing = false;
        // Counts the starts: a new number is a new start from the first frame.
        std::uint64_t starts = 0;
        double requestedAt = 0;
        std::optional<Timed> timed;
        bool changed = false;
    };
    // What the audio thread plays.
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const Samples> samples;
        Placement placement = Placement::asItIs;
        float volume = 1.0f;
        bool looping = false;
        bool playing = false;
        std::uint64_t starts = 0;
        std::size_t frame = 0;
    };

    Wanted* wanted(VoiceId voice);
    // Main thread, under the lock: makes the room the audio thread's next changes need, and hands
    // out what it gave back, to be freed after the lock.
    void prepare(std::vector<std::shared_ptr<const Samples>>& toFree);
    void take(double now, std::vector<Started>& started);
    // Audio thread: how long a start asked for at requestedAt has waited at now, less the time
    // the stream held the changes back.
    double waited(double requestedAt, double now) const;

    std::mutex m_lock;
    std::vector<Wanted> m_wanted;
    // Voices gone since the audio thread last took the changes.
    std::vector<VoiceId> m_removed;
    bool m_changed = false;
    VoiceId m_nextId = 1;
    // Under the lock. The samples of voices gone, given back by the audio thread, within the room
    // the main thread reserved for every voice it removed.
    std::vector<std::shared_ptr<const Samples>> m_released;
    // An empty list with room for every voice, for the audio thread to move its voices into when
    // they outgrow theirs; afterwards it holds their old storage until the main thread frees it.
    std::vector<Voice> m_room;
    // The audio thread's own, apart from its storage, which changes only under the lock.
    std::vector<Voice> m_voices;
    // The last run of blocks that held the changes back: the uptimes of its first and last block.
    bool m_holding = false;
    double m_heldFrom = 0;
    double m_heldUntil = 0;
    std::atomic<std::uint64_t> m_blocks{0};
};
