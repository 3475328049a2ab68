// Records a sink's monitor and places every recorded frame on the uptime clock by the sink's own
// timing, so that what a process played can be compared with when it says it came out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A null sink plays at a steady rate on the monotonic clock, so recorded frame i left the sink at
// firstFrameAt + i × secondsPerFrame, and two numbers place the whole recording (each stretch of
// it between two changes of PipeWire's quantum). Every block the
// recorder reads gives an estimate of when its first frame left the sink, from the server's timing
// of that block (libpulse: the read time less the stream's latency, which for a monitor is the
// time since the sink played the block's first frame; PipeWire: the start of the graph cycle whose
// quantum the block is, on the sink's cycle clock); the line through the estimates is taken, and
// their spread around it is kept to show how well they agree. On PipeWire the monitor is recorded
// at the graph's own rate (44.1 kHz in a 44.1 kHz graph), frame for frame as the sink plays it, so
// that the graph's frame count places every block; a recording made at another rate would come
// through a resampler of its own, and its frames would not be the sink's.
class MonitorRecorder {
public:
    enum class Kind { pulseAudio, pipeWire };
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    // A stretch of the recording placed by one line: its first frame, the uptime at which that
    // frame left the sink, and the sink's frame period on the uptime clock.
    struct Segment {
        std::size_t fromFrame = 0;
        double firstFrameAt = 0;
        double secondsPerFrame = 0;
    };
    struct Result {
        std::vector<float> samples;  // interleaved left and right, -1 to 1; NaN where not recorded
        int rate = kRate;            // the recording's frames a second: the graph's own on PipeWire
        double firstFrameAt = 0;     // uptime at which the first recorded frame left the sink
        double secondsPerFrame = 0;  // the sink's frame period on the uptime clock
        // One, or more where the graph's quantum changed: the sink then takes a cycle's frames in
        // a cycle of the old length, and every later frame leaves that much earlier or later.
        std::vector<Segment> segments;
        double spreadMs = 0;         // standard deviation of the blocks' estimates around the line
        int blocks = 0;
        int outliers = 0;            // estimates more than 3 ms off the line, left out
        int missedFrames = 0;        // frames of the sink the recorder was not given
        bool dropped = false;        // the server dropped recorded frames: the times do not hold
    };

    // server: a PulseAudio server address ("unix:/…/native") or a PipeWire socket path; sink:
    // the name of the sink whose monitor is recorded.
    MonitorRecorder(Kind kind, std::string server, std::string sink);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Connects and waits until the first frames have arrived; false, with the reason, otherwise.
    bool start(std::string& why);
    // Seconds recorded so far.
    double recordedSeconds() const;
    // Ends the recording and returns it.
    Result stop();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
