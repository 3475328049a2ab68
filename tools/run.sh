#!/usr/bin/env bash
# Sets the machine up, builds the app without sanitizers in build-run/ and starts it.
# Usage: bash tools/run.sh [--stage=NAME] [--subject=ID] [--a11y=large|light|reduce|all]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINEWICK_SANITIZE=OFF -DPINEWICK_TESTS=OFF >/dev/null
cmake --build build-run --target pinewick
exec ./build-run/pinewick "$@"
