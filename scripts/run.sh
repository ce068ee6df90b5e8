#!/usr/bin/env bash
# Fresh machine to running program: install what is missing, build, start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only what runs: the program, the command line and the metafile helper; tests and benchmarks come with the
# test command.
"$root/scripts/build.sh" quolmir quolmir-batch quolmir-metafile quolmir_icons
build=${BUILD_DIR:-$root/build}
exec "$build/src/app/quolmir" "$@"
