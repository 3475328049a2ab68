// A sound output that plays nothing and records every clip it opened and what each was told. A
// timed start's onset is unknown at once, or, with holdOnsets, told when the test says.
#pragma once

#include "soundoutput.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class FakeSoundOutput final : public SoundOutput {
public:
    // What one clip has been told, kept after the clip itself is gone.
    struct Clip {
        QString path;
        QString name;  // the file's base name ("bgm-focus")
        float volume = 1.0f;
        bool looping = false;
        bool playing = false;
        bool destroyed = false;
        int starts = 0;
        int stops = 0;
        // The ear of the last one-sided start; none when it last started as it is.
        std::optional<StereoSide> side;
    };
    // One start, with the level the clip had when it started.
    struct Play {
        QString name;
        float volume = 0;
        bool looping = false;
        std::optional<StereoSide> side;  // set for a one-sided start
        bool timed = false;
    };

    // From now on timed starts wait for tellOnset instead of being told unknown during the call.
    void holdOnsets(bool hold = true) { m_log->holdOnsets = hold; }

    std::unique_ptr<SoundClip> open(const QString& path) override
    {
        auto state = std::make_shared<Clip>();
        state->path = path;
        state->name = QFileInfo(path).completeBaseName();
        m_log->clips.push_back(state);
        return std::make_unique<Handle>(state, m_log);
    }

    const std::vector<Play>& plays() const { return m_log->plays; }
    // Every clip ever opened, oldest first.
    const std::vector<std::shared_ptr<Clip>>& clips() const { return m_log->clips; }
    // The newest clip of that base name, or null.
    std::shared_ptr<Clip> latest(const QString& name) const
    {
        for (auto it = m_log->clips.rbegin(); it != m_log->clips.rend(); ++it)
            if ((*it)->name == name)
                return *it;
        return nullptr;
    }
    int opened(const QString& name) const
    {
        int n = 0;
        for (const auto& c : m_log->clips)
            n += c->name == name;
        return n;
    }
    void clearPlays() { m_log->plays.clear(); }

    // Tells the newest timed start that waits (its claim still held, its clip still there) that
    // its first sample left the output at uptime, or that this is unknown; false when none waits.
    bool tellOnset(std::optional<double> uptime)
    {
        if (m_log->waiting.empty())
            return false;
        Waiting w = std::move(m_log->waiting.back());
        m_log->waiting.clear();
        if (!*w.wanted || w.clip->destroyed)
            return false;
        *w.wanted = false;
        w.onSounded(uptime);
        return true;
    }
    // A timed start waits for its onset.
    bool onsetWaits() const
    {
        return !m_log->waiting.empty() && *m_log->waiting.back().wanted && !m_log->waiting.back().clip->destroyed;
    }

private:
    struct Waiting {
        std::shared_ptr<Clip> clip;
        std::shared_ptr<bool> wanted;
        SoundClip::OnSounded onSounded;
    };
    struct Log {
        std::vector<std::shared_ptr<Clip>> clips;
        std::vector<Play> plays;
        bool holdOnsets = false;
        // A new timed start ends the one before, as a start of a real clip cuts it.
        std::vector<Waiting> waiting;
    };

    // Shares the log, so a clip kept by a long-lived player may outlive the fake.
    class Handle final : public SoundClip {
    public:
        Handle(std::shared_ptr<Clip> state, std::shared_ptr<Log> log) : m_state(std::move(state)), m_log(std::move(log)) {}
        ~Handle() override
        {
            m_state->playing = false;
            m_state->destroyed = true;
        }
        void playFromStart() override { start(std::nullopt); }
        void playFromStartIn(StereoSide side) override { start(side); }
        void stop() override
        {
            m_state->playing = false;
            ++m_state->stops;
        }
        void setVolume(float volume) override { m_state->volume = volume; }
        void setLoopingForever(bool looping) override { m_state->looping = looping; }
        ScheduledWork playTimedIn(StereoSide side, OnSounded onSounded) override
        {
            start(side);
            m_log->plays.back().timed = true;
            auto wanted = std::make_shared<bool>(true);
            if (m_log->holdOnsets) {
                m_log->waiting = {Waiting{m_state, wanted, std::move(onSounded)}};
                return ScheduledWork(wanted);
            }
            *wanted = false;
            onSounded(std::nullopt);
            return {};
        }

    private:
        void start(std::optional<StereoSide> side)
        {
            m_state->playing = true;
            ++m_state->starts;
            m_state->side = side;
            m_log->plays.push_back(Play{m_state->name, m_state->volume, m_state->looping, side});
        }

        std::shared_ptr<Clip> m_state;
        std::shared_ptr<Log> m_log;
    };

    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};
