#!/usr/bin/env bash
# Photographs the program's windows at 100 % and 200 % scale into OUTDIR/100 and OUTDIR/200.
#   scripts/screenshots.sh OUTDIR [SCENE...]
# Builds the screenshot tool into BUILD_DIR (default: build/) first; runs it on a virtual X display.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 OUTDIR [SCENE...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=$1
shift
mkdir -p "$out"
out=$(cd "$out" && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quolmir-screenshots
tool="$build/tools/screenshots/quolmir-screenshots"

for scale in 100 200; do
  factor=$(awk "BEGIN { print $scale / 100 }")
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$factor QT_AUTO_SCREEN_SCALE_FACTOR=0 \
    xvfb-run -a -s "-screen 0 1920x1200x24" "$tool" "$out/$scale" "$@"
done
