#!/usr/bin/env bash
# M1's cue onsets at the output: a private PulseAudio, and a private PipeWire at quanta of 256,
# 1024 and 2048 frames, its null sink driving the graph as a desktop's device does and following
# a separate driver, the app pointed at PipeWire's pulse server alone (PULSE_SERVER) with PipeWire's
# own socket beside it and from a sandbox that has the pulse socket alone, at the same quanta; the
# quantum changed while the subject plays and a graph at 44.1 kHz, by each of the three ways in;
# and each server stopped in the middle of a cue and back; first on a quiet machine, then with every
# core but one kept busy by a shell loop of its own, for fewer cues: the machine may be shared.
#   bash bench/soundonset.sh BUILD_DIR [cues] [busy cues]
set -euo pipefail
build="${1:?usage: bench/soundonset.sh BUILD_DIR [cues] [busy cues]}"
cues="${2:-40}"
busyCues="${3:-20}"
program="$build/bench/soundonset"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The figures of each run, and why a run measured nothing.
summary() { grep -E '^[^:]+: ([0-9]+ cues|every onset|the engine plays to|the quantum changed|no private|the engine found no|the monitor could not|the quantum could not|the server did not|the (left|right) ear sounded)' || true; }

echo "quiet ($(cut -d' ' -f1-3 /proc/loadavg)):"
"$program" "$cues" pulseaudio | summary
for quantum in 256 1024 2048; do
    for clocking in drives follows; do
        "$program" "$cues" pipewire "$quantum" "$clocking" | summary
    done
    "$program" "$cues" pipewire "$quantum" drives pulse | summary
    "$program" "$cues" pipewire "$quantum" drives sandbox | summary
done
for graph in change "1024 44.1k"; do
    for way in "" pulse sandbox; do
        # shellcheck disable=SC2086
        "$program" "$cues" pipewire drives $graph $way | summary
    done
done
"$program" "$cues" pipewire 256 desktop reconnect | summary
"$program" "$cues" pulseaudio reconnect | summary

busy=()
stop() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop EXIT
for ((i = 1; i < $(nproc); i++)); do
    bash -c 'while :; do :; done' &
    busy+=("$!")
done
echo "every core but one busy ($(( $(nproc) - 1 )) loops):"
"$program" "$busyCues" pulseaudio | summary
for quantum in 256 1024 2048; do
    for way in "" pulse sandbox; do
        # shellcheck disable=SC2086
        "$program" "$busyCues" pipewire "$quantum" drives $way | summary
    done
done
for graph in change "1024 44.1k"; do
    for way in "" pulse sandbox; do
        # shellcheck disable=SC2086
        "$program" "$busyCues" pipewire drives $graph $way | summary
    done
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
