#!/usr/bin/env bash
# Builds every fuzzer of fuzz/ with clang (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ (or $TANDREL_FUZZ_BUILD_DIR) and runs each for a
# bounded time on a fresh copy of its seeds: the document reader on the test documents, the
# pasteboard reader on tests/fixtures/pasteboard/.
# Usage: scripts/fuzz.sh [seconds]    (default 60, for each fuzzer)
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
generator=(-G "Unix Makefiles")
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Line tables are all a sanitizer report needs; full debug information only makes the
# instrumented build slower.
configuration=("${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
    -DTANDREL_BUILD_FUZZERS=ON -DTANDREL_BUILD_TESTS=OFF -DTANDREL_BUILD_BENCHMARKS=OFF)
[[ -n "${TANDREL_PRECOMPILE_HEADERS:-}" ]] && configuration+=("-DTANDREL_PRECOMPILE_HEADERS=$TANDREL_PRECOMPILE_HEADERS")
# A build folder configured otherwise (another compiler or generator, an older version of this
# script) is configured afresh: CMake cannot switch the compiler or generator of a cache, and a
# cache without the fuzzers has no fuzz target.
stamp="$build/fuzz-configuration.txt"
if [[ ! -f "$build/CMakeCache.txt" || "$(cat "$stamp" 2>/dev/null)" != "${configuration[*]}" ]]; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" "$stamp"
    cmake -S "$root" -B "$build" "${configuration[@]}"
    printf '%s' "${configuration[*]}" >"$stamp"
fi
# As in build.sh: moc looks at every header again, so a new QObject header is never missed.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" --parallel "$(nproc)" --target DocumentReaderFuzzer PasteboardReaderFuzzer

artifacts="$build/artifacts"
mkdir -p "$artifacts"
export QT_QPA_PLATFORM=offscreen
# fontconfig keeps process-wide caches that LeakSanitizer would report as ours.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# run <fuzzer> <dictionary> <seed files...>
run() {
    local fuzzer=$1 dictionary=$2
    shift 2
    local corpus="$build/corpus/$fuzzer"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$@" "$corpus/"
    "$build/fuzz/$fuzzer" "$corpus" \
        -dict="$dictionary" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$artifacts/" -print_final_stats=1
}

run DocumentReaderFuzzer "$root/fuzz/DocumentReaderFuzzer.dict" "$root"/tests/fixtures/documents/*.tand
run PasteboardReaderFuzzer "$root/tests/fixtures/pasteboard/PasteboardReaderFuzzer.dict" \
    "$root"/tests/fixtures/pasteboard/*.seed
