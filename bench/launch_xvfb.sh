#!/usr/bin/env bash
# The first round of a freshly launched screen against the display's framebuffer: the grid (A1)
# and the reaction screen (B2), one process per launch. Not run by CI: it is a benchmark. Needs a
# build with -DPINEWICK_BENCH=ON and Xvfb.
#
#   bash bench/launch_xvfb.sh <build folder> [grid launches] [reaction launches] [display number]
set -euo pipefail
build=${1:?build folder}
grids=${2:-4}
reactions=${3:-8}
display=${4:-96}
fbdir=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x800x24 -fbdir "$fbdir" -nolisten tcp &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$fbdir"' EXIT
for _ in $(seq 50); do
    [ -e "$fbdir/Xvfb_screen0" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/launch_xvfb" "$fbdir/Xvfb_screen0" "$grids" "$reactions"
