#!/usr/bin/env bash
# Builds the document reader fuzzer with clang (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ (or $TANDREL_FUZZ_BUILD_DIR) and runs it for a
# bounded time on a fresh copy of the test documents.
# Usage: scripts/fuzz.sh [seconds]    (default 60)
# A crash, leak or time-out stops the run with a non-zero status and leaves the input under
# build-fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${TANDREL_FUZZ_BUILD_DIR:-"$root/build-fuzz"}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is not installed; the fuzzer needs clang" >&2
    exit 1
fi
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTANDREL_BUILD_FUZZERS=ON -DTANDREL_BUILD_TESTS=OFF -DTANDREL_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target DocumentReaderFuzzer

corpus="$build/corpus/DocumentReader"
artifacts="$build/artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$root"/tests/fixtures/documents/*.tand "$corpus/"

export QT_QPA_PLATFORM=offscreen
# fontconfig keeps process-wide caches that LeakSanitizer would report as ours.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$build/fuzz/DocumentReaderFuzzer" "$corpus" \
    -dict="$root/fuzz/DocumentReaderFuzzer.dict" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$artifacts/" -print_final_stats=1
