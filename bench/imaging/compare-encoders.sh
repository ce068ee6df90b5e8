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
# The encoder settings are those of level 80 at the default effort (PNG lossless: level 100), as
# `bench_encode --vips-saver` gives them for libvips's savers from the program's own tables (encode.h).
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
for name in jpeg webp avif jxl png png-palette; do
  format=${name%-palette}
  level=80
  [ "$name" = png ] && level=100
  suffix=$("$BENCH" --vips-saver "$format" faster "$level")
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
