#!/usr/bin/env bash
# Sets up, checks the formatting, builds with warnings as errors and runs every test through
# CTest; then every test again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), and the run-loop tests built with ThreadSanitizer (build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

echo "== Formatting"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -- src tests benchmarks resources | grep -E '\.(cpp|h)$')
else
  mapfile -t sources < <(find src tests benchmarks resources -name '*.cpp' -o -name '*.h' | sort)
fi
clang-format --dry-run --Werror "${sources[@]}"

echo "== Tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON \
  -DZV_SANITIZE=address,undefined
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== Run-loop tests with ThreadSanitizer"
run_loop_tests=(processing_image_thread mainwindow_main_form_run)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON -DZV_SANITIZE=thread
cmake --build build-tsan -j"$jobs" --target "${run_loop_tests[@]}"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
  -R "^($(IFS='|'; echo "${run_loop_tests[*]}"))\$"
