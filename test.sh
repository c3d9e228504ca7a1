#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TANDREL_BUILD_DIR:-"$root/build"}
export QT_QPA_PLATFORM=offscreen

# The whole suite also fuzzes the document reader for a short while, where clang is installed.
# It runs first, so the test summary stays the last thing printed.
if [[ $# -eq 0 ]] && command -v clang++ >/dev/null 2>&1; then
    fuzzBuild=${TANDREL_FUZZ_BUILD_DIR:-"$root/build-fuzz"}
    mkdir -p "$fuzzBuild"
    log="$fuzzBuild/fuzz.log"
    echo "Fuzzing the document reader for 30 seconds (log: $log)"
    if ! TANDREL_FUZZ_BUILD_DIR="$fuzzBuild" "$root/scripts/fuzz.sh" 30 >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "The document reader fuzzer failed; the input is in $fuzzBuild/artifacts/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::(number_of_executed_units|peak_rss_mb))' "$log" || true
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
