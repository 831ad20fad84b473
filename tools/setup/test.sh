#!/usr/bin/env bash
# Installs what is missing, builds a normal and a sanitizer configuration
# (ASan + UBSan, with the libFuzzer targets when clang is there) and runs every
# test in both, the fuzz targets for a few seconds each.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup/install-deps.sh

jobs=${POMU_JOBS:-$(nproc)}
status=0

# Both trees are built with clang when it is there: it compiles the project
# in about half the time GCC takes, and the fuzz targets need it anyway.
clang_args=()
if command -v clang++ >/dev/null 2>&1; then
  clang_args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

echo "== normal build"
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=Release "${clang_args[@]}" >/dev/null
cmake --build build/normal -j "$jobs"
ctest --test-dir build/normal --output-on-failure -j "$jobs" || status=1

echo "== sanitizer build"
san_args=(-DPOMU_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "${clang_args[@]}")
if [ ${#clang_args[@]} -gt 0 ]; then
  san_args+=(-DPOMU_FUZZ=ON)
fi
cmake -S . -B build/sanitize -G Ninja "${san_args[@]}" >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" || status=1

exit $status
