#include "soundmixer.h"

#include <algorithm>
#include <iterator>
#include <utility>

SoundMixer::Wanted* SoundMixer::wanted(VoiceId voice)
{
    for (Wanted& w : m_wanted)
        if (w.id == voice)
            return &w;
    return nullptr;
}

void SoundMixer::prepare(std::vector<std::shared_ptr<const Samples>>& toFree)
{
    if (!m_released.empty())
        toFree = std::exchange(m_released, {});
    // Every voice removed is given back at most once.
    if (m_released.capacity() < m_released.size() + m_removed.size())
        m_released.reserve(m_released.size() + m_removed.size());
    const std::size_t voices = m_wanted.size();
    if (m_room.capacity() < voices) {
        // Freed here: the storage the audio thread left in the room when it moved out.
        m_room = std::vector<Voice>();
        if (m_voices.capacity() < voices)
            m_room.reserve(std::max<std::size_t>(2 * voices, 16));
    }
}

SoundMixer::VoiceId SoundMixer::addVoice(std::shared_ptr<const Samples> samples)
{
    std::vector<std::shared_ptr<const Samples>> toFree;
    const std::lock_guard lock(m_lock);
    Wanted w;
    w.id = m_nextId++;
    w.samples = std::move(samples);
    w.changed = true;
    m_wanted.push_back(std::move(w));
    m_changed = true;
    prepare(toFree);
    return m_wanted.back().id;
}

void SoundMixer::removeVoice(VoiceId voice)
{
    // Freed outside the lock, declared before it.
    std::vector<std::shared_ptr<const Samples>> toFree;
    std::shared_ptr<const Samples> last;
    const std::lock_guard lock(m_lock);
    const auto it = std::find_if(m_wanted.begin(), m_wanted.end(), [voice](const Wanted& w) { return w.id == voice; });
    if (it == m_wanted.end())
        return;
    last = std::move(it->samples);
    m_wanted.erase(it);
    m_removed.push_back(voice);
    m_changed = true;
    prepare(toFree);
}

void SoundMixer::start(VoiceId voice, Placement placement, double requestedAt, std::optional<Timed> timed)
{
    std::vector<std::shared_ptr<const Samples>> toFree;
    const std::lock_guard lock(m_lock);
    prepare(toFree);
    Wanted* w = wanted(voice);
    if (!w)
        return;
    w->placement = placement;
    w->playing = true;
    ++w->starts;
    w->requestedAt = requestedAt;
    w->timed = std::move(timed);
    w->changed = m_changed = true;
}

void SoundMixer::stop(VoiceId voice)
{
    std::vector<std::shared_ptr<const Samples>> toFree;
    const std::lock_guard lock(m_lock);
    prepare(toFree);
    if (Wanted* w = wanted(voice)) {
        w->playing = false;
        w->timed.reset();
        w->changed = m_changed = true;
    }
}

void SoundMixer::setVolume(VoiceId voice, float volume)
{
    const std::lock_guard lock(m_lock);
    if (Wanted* w = wanted(voice)) {
        w->volume = std::clamp(volume, 0.0f, 1.0f);
        w->changed = m_changed = true;
    }
}

void SoundMixer::setLooping(VoiceId voice, bool looping)
{
    const std::lock_guard lock(m_lock);
    if (Wanted* w = wanted(voice)) {
        w->looping = looping;
        w->changed = m_changed = true;
    }
}

// Nothing here allocates or frees: what the lists grow into was reserved by the main thread, the
// samples of a voice gone go back to it, and a timed start's flag is let go by its next start.
void SoundMixer::take(double now, std::vector<Started>& started)
{
    std::unique_lock lock(m_lock, std::try_to_lock);
    // The main thread is changing something: the block plays as before, and the change comes
    // with the next one.
    if (!lock.owns_lock() || !m_changed)
        return;
    for (VoiceId gone : m_removed) {
        const auto it = std::find_if(m_voices.begin(), m_voices.end(), [gone](const Voice& v) { return v.id == gone; });
        if (it == m_voices.end())
            continue;
        if (it->samples)
            m_released.push_back(std::move(it->samples));
        m_voices.erase(it);
    }
    m_removed.clear();
    if (m_voices.capacity() < m_wanted.size() && m_room.capacity() >= m_wanted.size()) {
        std::move(m_voices.begin(), m_voices.end(), std::back_inserter(m_room));
        m_voices.swap(m_room);
        m_room.clear();
    }
    // A change that finds no room waits for a later block.
    bool waiting = false;
    for (Wanted& w : m_wanted) {
        if (!w.changed)
            continue;
        w.changed = false;
        auto it = std::find_if(m_voices.begin(), m_voices.end(), [&w](const Voice& v) { return v.id == w.id; });
        if (it == m_voices.end()) {
            if (m_voices.size() == m_voices.capacity()) {
                w.changed = waiting = true;
                continue;
            }
            m_voices.push_back(Voice{.id = w.id, .samples = w.samples});
            it = m_voices.end() - 1;
        }
        Voice& v = *it;
        v.volume = w.volume;
        v.looping = w.looping;
        if (!w.playing) {
            v.playing = false;
            v.starts = w.starts;
            continue;
        }
        if (v.starts == w.starts)
            continue;
        if (w.timed && started.size() == started.capacity()) {
            w.changed = waiting = true;
            continue;
        }
        v.starts = w.starts;
        // Too old, or given up by the main thread before this thread could take it.
        if (waited(w.requestedAt, now) > kStaleStart || (w.timed && w.timed->dropped && w.timed->dropped->exchange(true))) {
            // Not played, and not played later either: the voice is silent until its next start.
            v.playing = false;
            w.playing = false;
            continue;
        }
        v.placement = w.placement;
        v.frame = 0;
        v.playing = true;
        if (w.timed)
            started.push_back(Started{w.timed->token, w.requestedAt});
    }
    m_changed = waiting;
}

double SoundMixer::waited(double requestedAt, double now) const
{
    const double held = std::max(0.0, std::min(now, m_heldUntil) - std::max(requestedAt, m_heldFrom));
    return now - requestedAt - held;
}

void SoundMixer::render(float* out, int frames, double now, std::vector<Started>& started, bool takeChanges)
{
    m_blocks.fetch_add(1, std::memory_order_relaxed);
    std::fill(out, out + std::size_t(frames) * kChannels, 0.0f);
    if (!takeChanges) {
        if (!m_holding)
            m_heldFrom = now;
        m_holding = true;
        m_heldUntil = now;
        return;
    }
    m_holding = false;
    take(now, started);
    for (Voice& v : m_voices) {
        if (!v.playing || !v.samples)
            continue;
        const Samples& s = *v.samples;
        const std::size_t length = s.size() / kChannels;
        if (length == 0) {
            v.playing = false;
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            if (v.frame >= length) {
                if (!v.looping) {
                    v.playing = false;
                    break;
                }
                v.frame = 0;
            }
            const float left = s[v.frame * kChannels] * v.volume;
            const float right = s[v.frame * kChannels + 1] * v.volume;
            ++v.frame;
            float* o = out + std::size_t(f) * kChannels;
            switch (v.placement) {
            case Placement::asItIs:
                o[0] += left;
                o[1] += right;
                break;
            case Placement::left:
                o[0] += (left + right) * 0.5f;
                break;
            case Placement::right:
                o[1] += (left + right) * 0.5f;
                break;
            }
        }
        // A sound that ended exactly with the block is over now, not one block later.
        if (!v.looping && v.frame >= length)
            v.playing = false;
    }
    for (std::size_t i = 0; i < std::size_t(frames) * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SoundMixer::outputLost()
{
    for (Voice& v : m_voices)
        if (!v.looping)
            v.playing = false;
}

int SoundMixer::sounding() const
{
    return int(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.playing; }));
}
