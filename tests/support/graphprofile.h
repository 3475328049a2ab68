// What a PipeWire graph's own profiler tells of each cycle: when it began and ended on the
// monotonic clock, and whether a node of the graph had finished its work by the end. A block a
// node finished past its cycle's end is not the block that cycle played, and the graph records
// it so with its own stamps, not the node's reading of them: this is how a test tells a cue whose
// onset a busy machine made unknowable from one the app could have timed.
#pragma once

#include <memory>
#include <string>

class GraphProfile {
public:
    // socket: the PipeWire server's socket path.
    explicit GraphProfile(std::string socket);
    ~GraphProfile();
    GraphProfile(const GraphProfile&) = delete;
    GraphProfile& operator=(const GraphProfile&) = delete;

    // Connects and waits until the first cycle is told; false, with the reason, otherwise.
    bool start(std::string& why);

    // Whether a cycle that began between two uptimes was run late as the graph recorded it: the
    // node of this name finished it after its end, or the graph never completed it (the profiler
    // tells only the cycles it completed).
    bool lateBetween(const std::string& node, double fromUptime, double toUptime) const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
