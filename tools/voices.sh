#!/usr/bin/env bash
# Speaks every subject's brief with espeak-ng's Mandarin voice into OUTDIR/vo-<subject id>.wav.
# Usage: voices.sh BRIEFS_PROGRAM OUTDIR
# BRIEFS_PROGRAM prints one line per subject, the id, a tab and the brief text, straight from the
# subject catalogue. The recordings are mono 44.1 kHz 16-bit PCM WAVs.
set -euo pipefail

program="${1:?usage: voices.sh BRIEFS_PROGRAM OUTDIR}"
out="${2:?usage: voices.sh BRIEFS_PROGRAM OUTDIR}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$program" >"$work/briefs.tsv"

count=0
while IFS=$'\t' read -r id brief; do
    # The id becomes part of a file name: only a capital letter and a digit are accepted.
    if ! [[ "$id" =~ ^[A-Z][0-9]$ ]] || [ -z "$brief" ]; then
        echo "voices.sh: unexpected line from $program: $id" >&2
        exit 1
    fi
    # The text goes through a file, never the command line.
    printf '%s\n' "$brief" >"$work/brief.txt"
    # The Mandarin voice that reads Latin letters as pinyin: espeak-ng turns each hanzi into its
    # pinyin first, which the plain "cmn" voice would then spell out with English rules.
    espeak-ng -v cmn-latn-pinyin -s 165 -w "$work/speech.wav" -f "$work/brief.txt"
    # espeak-ng speaks at 22.05 kHz and close to full scale: lower it before resampling, so the
    # resampler cannot clip, then bring the peak to -1 dBFS.
    sox -D "$work/speech.wav" -e signed-integer -b 16 -c 1 "$out/vo-$id.wav" \
        gain -6 rate -v 44100 gain -n -1
    count=$((count + 1))
done <"$work/briefs.tsv"

if [ "$count" -eq 0 ]; then
    echo "voices.sh: $program printed no subjects" >&2
    exit 1
fi
