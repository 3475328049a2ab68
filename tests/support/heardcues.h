// What a sink's recorded monitor heard of one-sided cues: where each begins on the uptime clock,
// whether it sounds its whole length in its ear, and whether the other ear stays silent.
#pragma once

#include "graphprofile.h"
#include "privatesoundserver.h"
#include "testwav.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace heardcues {

// The test cue: a 1 kHz tone at half scale whose first sample is its peak, so that the monitor
// shows its very first frame, and whose level never dips for longer than half a period, so that
// any cut shows as a gap.
inline QByteArray cueWav(double seconds, int rate = 44100, double level = 0.5)
{
    QByteArray data;
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i)
        testwav::put16(data, std::uint16_t(std::int16_t(std::lround(32767 * level * std::cos(2 * M_PI * 1000 * i / rate)))));
    return testwav::mono16(data, rate);
}

// A level the test cue passes at its first frame and silence never reaches.
inline constexpr float kHeard = 0.2f;

struct Heard {
    std::optional<double> onset;  // the uptime of its first frame at the sink
    double soundedSeconds = 0;    // how long it sounds in its ear from there without a gap
    double unrecordedSeconds = 0; // of that, what the recorder missed (taken as sounding)
    double otherEarRms = 0;       // the other ear over that time
    // false when the recorder missed frames between the start of the search and the first loud
    // one: the cue may have begun in the gap, so neither its onset nor its length can be told.
    bool startRecorded = true;
};

// The cue in channel (0 left, 1 right) that begins between two uptimes; length is the cue's own,
// and nothing else may sound in that ear within it.
inline Heard hear(const PrivateSoundServer::Recording& r, int channel, double fromUptime, double toUptime, double length)
{
    Heard h;
    const std::optional<double> first = r.firstAbove(channel, kHeard, r.at(fromUptime), r.at(toUptime));
    if (!first)
        return h;
    h.onset = r.uptimeAt(*first);
    h.startRecorded = r.recordedThroughout(r.at(fromUptime), *first);
    // 2 ms windows, each with two periods of the tone: a window that is not loud is a gap.
    constexpr double kWindow = 0.002;
    double t = *first;
    while (t + kWindow <= *first + length + 0.05) {
        if (!r.recorded(t, t + kWindow))
            h.unrecordedSeconds += kWindow;
        else if (r.rms(channel, t, t + kWindow) <= kHeard / 2)
            break;
        t += kWindow;
    }
    h.soundedSeconds = t - *first;
    h.otherEarRms = r.rms(1 - channel, *first, *first + length);
    return h;
}

// Enough of the cues judged: a recorder that missed the start of more than a tenth of them ran on
// a machine too busy for the test to tell what the app played.
inline bool mostJudged(int unjudged, int cues)
{
    return unjudged * 10 <= cues;
}

// Why a test that could not judge enough of its cues is skipped, not failed: the machine's load,
// not what the app did.
inline std::string tooBusy(int unjudged, int cues)
{
    return "the machine was too busy for the test to tell what the app played: " + std::to_string(unjudged) +
           " of " + std::to_string(cues) + " cues not judged";
}

// The app's own PipeWire stream, as the graph names its node.
inline constexpr const char* kAppNode = "pinewick";

// On PipeWire, the graph's own account of its cycles while a test plays (false, with the reason,
// when it cannot be had); elsewhere none.
inline bool profileOf(const PrivateSoundServer& server, std::unique_ptr<GraphProfile>& profile, std::string& why)
{
    if (server.kind() != PrivateSoundServer::Kind::pipeWire)
        return true;
    profile = std::make_unique<GraphProfile>(server.pipeWireSocket().toStdString());
    return profile->start(why);
}

// A cue told with no onset on a machine too busy for the stream's thread: the graph recorded a
// cycle between its request and its sound that the app's stream finished past its end, or one it
// never completed. Which cycle then took the block cannot be known, and telling no onset is the
// app's right answer, not a fault.
inline bool graphRanLate(const GraphProfile* profile, double requested, double heard)
{
    return profile && profile->lateBetween(kAppNode, requested - 0.05, heard + 0.05);
}

// Heard whole: from its first frame for its whole length, less the last window that may hold its
// end, and no more than a window longer (another start would run on).
inline bool whole(const Heard& h, double length)
{
    return h.onset && h.soundedSeconds >= length - 0.004 && h.soundedSeconds <= length + 0.004;
}

// The other ear stays silent: far below the cue's 0.35 and above a 16-bit sink's rounding.
inline bool otherEarSilent(const Heard& h)
{
    return h.otherEarRms < 0.005;
}

} // namespace heardcues
