#include "soundmixer.h"

#include <algorithm>

SoundMixer::Wanted* SoundMixer::wanted(VoiceId voice)
{
    for (Wanted& w : m_wanted)
        if (w.id == voice)
            return &w;
    return nullptr;
}

SoundMixer::VoiceId SoundMixer::addVoice(std::shared_ptr<const Samples> samples)
{
    const std::lock_guard lock(m_lock);
    Wanted w;
    w.id = m_nextId++;
    w.samples = std::move(samples);
    w.changed = true;
    m_wanted.push_back(std::move(w));
    m_changed = true;
    return m_wanted.back().id;
}

void SoundMixer::removeVoice(VoiceId voice)
{
    std::shared_ptr<const Samples> last;
    {
        const std::lock_guard lock(m_lock);
        const auto it = std::find_if(m_wanted.begin(), m_wanted.end(), [voice](const Wanted& w) { return w.id == voice; });
        if (it == m_wanted.end())
            return;
        // Freed outside the lock, should this be the last hold on them.
        last = std::move(it->samples);
        m_wanted.erase(it);
        m_removed.push_back(voice);
        m_changed = true;
    }
}

void SoundMixer::start(VoiceId voice, Placement placement, double requestedAt, std::optional<Timed> timed)
{
    const std::lock_guard lock(m_lock);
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
    const std::lock_guard lock(m_lock);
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

void SoundMixer::take(double now, std::vector<Started>& started)
{
    std::unique_lock lock(m_lock, std::try_to_lock);
    // The main thread is changing something: the block plays as before, and the change comes
    // with the next one.
    if (!lock.owns_lock() || !m_changed)
        return;
    for (VoiceId gone : m_removed)
        std::erase_if(m_voices, [gone](const Voice& v) { return v.id == gone; });
    m_removed.clear();
    for (Wanted& w : m_wanted) {
        if (!w.changed)
            continue;
        w.changed = false;
        auto it = std::find_if(m_voices.begin(), m_voices.end(), [&w](const Voice& v) { return v.id == w.id; });
        if (it == m_voices.end()) {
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
        v.starts = w.starts;
        // Too old, or given up by the main thread before this thread could take it.
        if (waited(w.requestedAt, now) > kStaleStart || (w.timed && w.timed->dropped && w.timed->dropped->exchange(true))) {
            // Not played, and not played later either: the voice is silent until its next start.
            v.playing = false;
            w.playing = false;
            w.timed.reset();
            continue;
        }
        v.placement = w.placement;
        v.frame = 0;
        v.playing = true;
        if (w.timed)
            started.push_back(Started{w.timed->token});
        w.timed.reset();
    }
    m_changed = false;
}

double SoundMixer::waited(double requestedAt, double now) const
{
    const double held = std::max(0.0, std::min(now, m_heldUntil) - std::max(requestedAt, m_heldFrom));
    return now - requestedAt - held;
}

void SoundMixer::render(float* out, int frames, double now, std::vector<Started>& started, bool takeChanges)
{
    m_blocks.fetch_add(1, std::memory_order_relaxed);
    if (takeChanges) {
        m_holding = false;
        take(now, started);
    } else {
        if (!m_holding)
            m_heldFrom = now;
        m_holding = true;
        m_heldUntil = now;
    }
    std::fill(out, out + std::size_t(frames) * kChannels, 0.0f);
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

int SoundMixer::sounding() const
{
    return int(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.playing; }));
}
