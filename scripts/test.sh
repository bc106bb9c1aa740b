#!/usr/bin/env bash
# Builds Zaltor (with its bench programs, so that a change that breaks them shows here) with
# warnings as errors, so that they stay at zero, and runs the whole test suite without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZALTOR_BUILD_BENCH=ON -DZALTOR_WERROR=ON
cmake --build build --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
