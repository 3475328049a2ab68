#!/usr/bin/env bash
# M1's cue onsets at the output on a private PulseAudio and a private PipeWire, first on a quiet
# machine, then with every core but one kept busy by a shell loop of its own.
#   bash bench/soundonset.sh BUILD_DIR [cues]
set -euo pipefail
build="${1:?usage: bench/soundonset.sh BUILD_DIR [cues]}"
cues="${2:-200}"
program="$build/bench/soundonset"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

echo "quiet:"
"$program" "$cues" both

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
"$program" "$cues" both
