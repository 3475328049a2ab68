#!/usr/bin/env bash
# The reaction screen's timing check against the display's framebuffer. Not run by CI: it is a
# benchmark. Needs a build with -DPINEWICK_BENCH=ON and Xvfb.
#
#   bash bench/reaction_xvfb.sh <build folder> [trials] [display number]
set -euo pipefail
build=${1:?build folder}
trials=${2:-110}
display=${3:-97}
fbdir=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x800x24 -fbdir "$fbdir" -nolisten tcp &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$fbdir"' EXIT
for _ in $(seq 50); do
    [ -e "$fbdir/Xvfb_screen0" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/reaction_xvfb" "$fbdir/Xvfb_screen0" "$trials"
