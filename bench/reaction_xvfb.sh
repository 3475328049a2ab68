#!/usr/bin/env bash
# The reaction screen's timing check against the display's framebuffer. Not run by CI: it is a
# benchmark. Needs a build with -DPINEWICK_BENCH=ON and Xvfb.
#
#   bash bench/reaction_xvfb.sh <build folder> [trials] [display number]
#   (PINEWICK_LARGE_BLOCKS=heaps or =mapped sets the allocator the other way than the app does;
#   QT_QUICK_BACKEND=software runs it on the software renderer, QSG_RENDER_LOOP=threaded beside
#   it on that renderer's threaded loop)
set -euo pipefail
build=${1:?build folder}
trials=${2:-110}
display=${3:-97}
source "$(dirname "${BASH_SOURCE[0]}")/xvfbserver.sh"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/reaction_xvfb" "$framebuffer" "$trials"
