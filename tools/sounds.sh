#!/usr/bin/env bash
# Synthesises the five cue sounds and the looping background bed into the given folder, with sox.
# Usage: sounds.sh OUTDIR
# Every file is a mono 44.1 kHz 16-bit PCM WAV. Dither is off (-D) so a rebuild writes the same bytes.
set -euo pipefail

out="${1:?usage: sounds.sh OUTDIR}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=44100
gen() { sox -D -n -r "$rate" -b 16 -c 1 "$@"; }

# One soft bell-like note: a sine with its octave, a 4 ms rise and a quarter-sine release.
# note FILE FREQ SECONDS [DELAY]
note() {
    local file="$1" freq="$2" len="$3" delay="${4:-0}"
    local octave
    octave="$(awk -v f="$freq" 'BEGIN { printf "%.3f", 2 * f }')"
    gen "$file" synth "$len" sine "$freq" sine "$octave" \
        fade q 0.004 "$len" "$(awk -v l="$len" 'BEGIN { printf "%.3f", 0.8 * l }')" \
        pad "$delay" 0
}

# Mixes the given notes into one cue whose peak is at the given level (dBFS).
# cue FILE LEVEL NOTE...
cue() {
    local file="$1" level="$2"
    shift 2
    if [ $# -eq 1 ]; then
        sox -D "$1" -b 16 "$file" gain -n "$level"
    else
        sox -D -m "$@" -b 16 "$file" gain -n "$level"
    fi
}

# Subject start: a rising fifth, E5 then B5. The audio-direction subject also plays it to one ear,
# so it stays short and clear.
note "$work/s1.wav" 659.255 0.11
note "$work/s2.wav" 987.767 0.20 0.09
cue "$out/sfx-subject-start.wav" -3 "$work/s1.wav" "$work/s2.wav"

# Subject end: the same fifth falling, a little longer.
note "$work/e1.wav" 987.767 0.12
note "$work/e2.wav" 659.255 0.28 0.11
cue "$out/sfx-subject-end.wav" -3 "$work/e1.wav" "$work/e2.wav"

# Correct: one short high tick (A6).
note "$work/c1.wav" 1760 0.07
cue "$out/sfx-trial-correct.wav" -3 "$work/c1.wav"

# Wrong: a low, muffled double buzz. A square wave is dense, so it peaks lower than the others to
# sound about as loud.
gen "$work/w1.wav" synth 0.075 square 185 fade q 0.004 0.075 0.04 lowpass 900
gen "$work/w2.wav" synth 0.11 square 156 fade q 0.004 0.11 0.07 lowpass 900 pad 0.085 0
cue "$out/sfx-trial-wrong.wav" -9 "$work/w1.wav" "$work/w2.wav"

# Report ready: a C major arpeggio up to C6 that rings out.
note "$work/r1.wav" 523.251 0.30
note "$work/r2.wav" 659.255 0.30 0.12
note "$work/r3.wav" 783.991 0.30 0.24
note "$work/r4.wav" 1046.502 0.70 0.36
cue "$out/sfx-report-ready.wav" -3 "$work/r1.wav" "$work/r2.wav" "$work/r3.wav" "$work/r4.wav"

# Background bed: a slow A-minor pad that loops without a click. Every partial and every tremolo
# rate is a whole multiple of 1/period Hz, so the signal repeats exactly after one period. The
# filters and the reverb are applied to three periods and only the last but one is kept: by then
# the reverb has settled into the same state at both ends, so the kept period meets itself.
period=16
length=$((3 * period))
partials=(
    # frequency (Hz), tremolo rate (Hz), tremolo depth (%)
    "55 1 25"
    "110 0.0625 30"
    "164.8125 0.125 40"
    "220 0.1875 35"
    "261.625 0.0625 50"
    "329.625 0.25 45"
    "392 0.125 55"
    "493.875 0.1875 60"
)
layers=()
i=0
for p in "${partials[@]}"; do
    read -r freq lfo depth <<<"$p"
    gen "$work/bed$i.wav" synth "$length" sine "$freq" tremolo "$lfo" "$depth"
    layers+=("$work/bed$i.wav")
    i=$((i + 1))
done
# The cut is its own pass, by sample count: sox warns when it trims a reverb's output directly.
samples=$((period * rate))
sox -D -m "${layers[@]}" -e floating-point -b 32 "$work/bed.wav"
sox -D "$work/bed.wav" -e floating-point -b 32 "$work/wet.wav" lowpass 2500 reverb 60 50 80
sox -D "$work/wet.wav" -e floating-point -b 32 "$work/loop.wav" trim "${samples}s" "${samples}s"
sox -D "$work/loop.wav" -e signed-integer -b 16 "$out/bgm-focus.wav" gain -n -6
