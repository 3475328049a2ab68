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
source "$(dirname "${BASH_SOURCE[0]}")/xvfbserver.sh"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/launch_xvfb" "$framebuffer" "$grids" "$reactions"
