#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests and benchmarks), and starts Tandrel.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" tandrel
build=${TANDREL_BUILD_DIR:-"$root/build"}
if [[ -x "$build/app/tandrel" ]]; then
    exec "$build/app/tandrel" "$@"
fi
echo "run.sh: the program was not built ($build/app/tandrel is missing)." >&2
exit 1
