#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tandrel.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TANDREL_BUILD_DIR:-"$root/build"}
if [[ -x "$build/app/tandrel" ]]; then
    exec "$build/app/tandrel" "$@"
fi
echo "run.sh: the framework is built; the Tandrel application is not built yet, so there is nothing to start."
