#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ (clang
# when the machine has it, else gcc) and runs it; any report fails the test that caused it. With
# clang the fuzz targets are built too and each runs over its seed corpus. Leaks that only the
# tests' own doubles make are listed in scripts/sanitize.supp.
#
#   [JOBS=N] scripts/sanitize.sh [ctest arguments, e.g. -R storage]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=${JOBS:-$(nproc)}
if command -v clang++ >/dev/null; then
    compiler=clang++
    fuzz=ON
else
    compiler=g++
    fuzz=OFF
fi
# Without QT_NO_DEBUG (a Debug build) Qt's headers also check, in our own code, that a slot's
# object is still whole when a signal reaches it.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
    -DZALTOR_BUILD_FUZZ=$fuzz -DZALTOR_SANITIZED_TESTS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-sanitize --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/sanitize.supp:print_suppressions=0
ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" "$@"
