#!/usr/bin/env bash
# Configures and builds into build/ (or $TANDREL_BUILD_DIR): the targets named on the command line
# (`scripts/build.sh tandrel` builds the program and what it needs), else everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TANDREL_BUILD_DIR:-"$root/build"}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# TANDREL_PRECOMPILE_HEADERS=ON or OFF overrides the build's own choice (see CMakeLists.txt).
options=()
[[ -n "${TANDREL_PRECOMPILE_HEADERS:-}" ]] && options+=("-DTANDREL_PRECOMPILE_HEADERS=$TANDREL_PRECOMPILE_HEADERS")
# TANDREL_UNITY_TESTS=ON or OFF likewise for compiling the tests in batches.
[[ -n "${TANDREL_UNITY_TESTS:-}" ]] && options+=("-DTANDREL_UNITY_TESTS=$TANDREL_UNITY_TESTS")
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "${options[@]}"
elif [[ ${#options[@]} -gt 0 ]]; then
    cmake "$build" "${options[@]}" >/dev/null
fi
# Globbed sources: make moc look at every header again, so a new QObject header is never missed
# by an existing build folder.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
