#!/usr/bin/env bash
# A batch of many pictures: memory must stay flat and a cancel must be answered at once.
#
#   usage: bench/scale-batch.sh [COUNT]     COUNT pictures (default 10000), copies of one small photo
#   env:   QUOLMIR_BATCH=PATH               the quolmir-batch to run (default: build/src/cli/quolmir-batch)
# Prints the whole batch's time and peak memory next to those of a batch a tenth the size, then the time
# from Ctrl-C to the end of a second run.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
COUNT=${1:-10000}
QB=${QUOLMIR_BATCH:-$root/build/src/cli/quolmir-batch}
SAMPLE=$root/../shared/testdata/formats/jpeg/pil_flower2.jpg
[ -x "$QB" ] || { echo "build quolmir-batch first (scripts/build.sh)" >&2; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quolmir-scale.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

make_pictures() { # folder count
  mkdir -p "$1"
  for ((i = 0; i < $2; i++)); do cp "$SAMPLE" "$1/p$i.jpg"; done
}
make_pictures "$WORK/small" $((COUNT / 10))
make_pictures "$WORK/large" "$COUNT"

measure() { # folder -> "seconds peakMB"
  rm -rf "$WORK/out"
  /usr/bin/time -f "%e %M" -o "$WORK/t" "$QB" --percent 50 --level 80 --output "$WORK/out" "$1" >/dev/null 2>&1
  awk '{ printf "%.2f s, peak %.0f MB", $1, $2 / 1024 }' "$WORK/t"
}
echo "$((COUNT / 10)) pictures: $(measure "$WORK/small")"
echo "$COUNT pictures: $(measure "$WORK/large")"

rm -rf "$WORK/out"
"$QB" --percent 50 --level 80 --output "$WORK/out" "$WORK/large" >"$WORK/cancel.txt" 2>/dev/null &
pid=$!
sleep 3
start=$(date +%s.%N)
kill -INT "$pid"
wait "$pid" || true
end=$(date +%s.%N)
echo "Ctrl-C after 3 s: ended $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') s later; $(tail -1 "$WORK/cancel.txt")"
