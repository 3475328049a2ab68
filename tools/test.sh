#!/usr/bin/env bash
# Sets the machine up, builds everything with AddressSanitizer and UBSan, every warning an error,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPINEWICK_SANITIZE=ON -DPINEWICK_BENCH=ON -DPINEWICK_UNITY_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure --timeout 600 -j "$(nproc)"
