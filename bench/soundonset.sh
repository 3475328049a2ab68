#!/usr/bin/env bash
# M1's cue onsets at the output: a private PulseAudio, and a private PipeWire at quanta of 256,
# 1024 and 2048 frames, its null sink driving the graph as a desktop's device does and following
# a separate driver, the PulseAudio stream on PipeWire through pipewire-pulse at the same quanta,
# and each server stopped in the middle of a cue and back; first on a quiet
# machine, then PulseAudio and the driving sink with every core but one kept busy by a shell loop
# of its own, for fewer cues: the machine may be shared.
#   bash bench/soundonset.sh BUILD_DIR [cues] [busy cues]
set -euo pipefail
build="${1:?usage: bench/soundonset.sh BUILD_DIR [cues] [busy cues]}"
cues="${2:-40}"
busyCues="${3:-20}"
program="$build/bench/soundonset"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The figures of each run, and why a run measured nothing.
summary() { grep -E '^[^:]+: ([0-9]+ cues|every onset|no private|the engine found no|the monitor could not|the quantum could not|the server did not|the (left|right) ear sounded)' || true; }

echo "quiet:"
"$program" "$cues" pulseaudio | summary
for quantum in 256 1024 2048; do
    for clocking in drives follows; do
        "$program" "$cues" pipewire "$quantum" "$clocking" | summary
    done
    "$program" "$cues" pipewire "$quantum" drives pulse | summary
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
    "$program" "$busyCues" pipewire "$quantum" drives | summary
    "$program" "$busyCues" pipewire "$quantum" drives pulse | summary
done
