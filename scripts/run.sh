#!/usr/bin/env bash
# Fresh machine to running program: install what is missing, build, start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
exec "$build/src/app/quolmir" "$@"
