// The audio subject on the real sound engine, for the tests and the benchmark that run it on a
// server of their own: the subject, a frame clock it never needs, and the wait for the connection.
#pragma once

#include "frameonsetclock.h"
#include "soundengine.h"
#include "subject.h"
#include "testfiles.h"

#include <QElapsedTimer>

namespace m1onengine {

// The audio-pan screen times its cue at the sound output: it never asks for a frame.
class NoFrames final : public FrameOnsetClock {
public:
    ScheduledWork schedule(OnPresent) override { return {}; }
    bool windowPresented() const override { return true; }
};

// The catalogue's M1, or null.
inline PluginPtr m1()
{
    for (const PluginPtr& p : SubjectCatalog::plugins())
        if (p->id() == "M1")
            return p;
    return nullptr;
}

// Runs the event loop until the engine has found its server, for up to ten seconds; whether it has.
inline bool connected(const SoundEngine& engine)
{
    QElapsedTimer connecting;
    connecting.start();
    while (engine.server() == SoundEngine::Server::none && connecting.elapsed() < 10000)
        spin(10);
    return engine.server() != SoundEngine::Server::none;
}

} // namespace m1onengine
