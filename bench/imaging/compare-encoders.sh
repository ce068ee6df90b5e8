#!/usr/bin/env bash
# Times one batch worker's run in every output format against libvips's own command line doing the same work:
# each photo decoded, fitted inside 1600x1200 and encoded at the same encoder settings, one photo after the
# other on one thread (VIPS_CONCURRENCY=1, as a worker of a batch). Prints the median wall time of each and
# their ratio; bench_encode --batch also prints bytes and peak memory.
#
#   usage: bench/imaging/compare-encoders.sh [CORPUS] [COUNT]   CORPUS: a folder made by make-corpus.sh
#                                                               (default ${TMPDIR:-/tmp}/quolmir-corpus);
#                                                               COUNT: how many of its photos (default 6)
#   env:   RUNS=3                  timed runs of each command
#          BENCH_ENCODE=PATH       the bench_encode to time (default: build/bench/imaging/bench_encode)
#
# The encoder settings are those of level 80 at the default effort (encode.h): WebP Q 88 method 4, AVIF
# quality 79 at libaom speed 8 (libvips's effort 1), JPEG XL distance 2.17 at effort 5, PNG lossless at zlib
# level 6 with every row filter, PNG palette at quality 80 and quantiser effort 4.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
CORPUS=${1:-${TMPDIR:-/tmp}/quolmir-corpus}
COUNT=${2:-6}
RUNS=${RUNS:-3}
BENCH=${BENCH_ENCODE:-$root/build/bench/imaging/bench_encode}
mapfile -t photos < <(find "$CORPUS/photos" -maxdepth 1 -name '*.jpg' | sort | head -n "$COUNT")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export VIPS_CONCURRENCY=1

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s%N; }

# The peer: one vipsthumbnail call a photo, as a shell loop would run it.
peer() {
  local suffix=$1
  for p in "${photos[@]}"; do
    vipsthumbnail "$p" -s 1600x1200 -o "$scratch/%s.$suffix"
  done
}

printf '%-14s %10s %10s %7s\n' format "ours ms" "vips ms" ratio
for row in "jpeg jpg[Q=80,strip,optimize_coding]" "webp webp[Q=88,effort=4,strip]" \
           "avif avif[Q=79,effort=1,compression=av1,strip]" "jxl jxl[distance=2.17,effort=5,strip]" \
           "png png[compression=6,filter=all,strip]" "png-palette png[palette,Q=80,effort=4,compression=6,strip]"; do
  name=${row%% *}
  suffix=${row#* }
  format=${name%-palette}
  level=80
  [ "$name" = png ] && level=100
  ours=() theirs=()
  for _ in $(seq "$RUNS"); do
    t=$(now)
    "$BENCH" --batch "$format" faster "$level" 1600x1200 "${photos[@]}" >/dev/null
    ours+=($(( ($(now) - t) / 1000000 )))
    t=$(now)
    peer "$suffix"
    theirs+=($(( ($(now) - t) / 1000000 )))
  done
  o=$(printf '%s\n' "${ours[@]}" | median)
  v=$(printf '%s\n' "${theirs[@]}" | median)
  printf '%-14s %10d %10d %7.2f\n' "$name" "$o" "$v" "$(echo "$v / $o" | bc -l)"
done
