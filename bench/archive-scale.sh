#!/usr/bin/env bash
# quolmir-batch at archive scale: one list of many paths, most of them files that do not exist.
#
#   usage: bench/archive-scale.sh [PATHS] [REAL]   PATHS in the list (default 1000000), of which REAL are
#                                                  small pictures (default 10000) and the rest missing
#   env:   QUOLMIR_BATCH=PATH                      the quolmir-batch to run (default: build/src/cli/quolmir-batch)
#          JOBS=N                                  --jobs for every run (default: one per core)
# Prints, for each run, the wall time, the paths (or missing paths) handled a second and the peak memory:
# the whole list in one run, shard 1 of 4 of it, the missing paths alone, and --skip-existing over the real
# pictures once they are all written. Every run writes JSON lines to /dev/null.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
PATHS=${1:-1000000}
REAL=${2:-10000}
QB=${QUOLMIR_BATCH:-$root/build/src/cli/quolmir-batch}
SAMPLE=$root/../shared/testdata/formats/jpeg/testorig.jpg
[ -x "$QB" ] || { echo "build quolmir-batch first (scripts/build.sh)" >&2; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quolmir-archive.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The real pictures are spread evenly through the list.
python3 - "$WORK" "$PATHS" "$REAL" "$SAMPLE" <<'PY'
import os, sys
work, paths, real, sample = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
os.makedirs(work + "/pictures")
data = open(sample, "rb").read()
step = max(1, paths // max(1, real))
with open(work + "/list.txt", "w") as everything, open(work + "/missing.txt", "w") as missing, \
        open(work + "/real.txt", "w") as present:
    for i in range(paths):
        if i % step == 0 and i // step < real:
            path = "%s/pictures/p%07d.jpg" % (work, i)
            with open(path, "wb") as f:
                f.write(data)
            present.write(path + "\n")
        else:
            path = "%s/missing/m%07d.jpg" % (work, i)
            missing.write(path + "\n")
        everything.write(path + "\n")
PY
jobs=()
[ -z "${JOBS:-}" ] || jobs=(--jobs "$JOBS")

run() { # label count-for-rate list [options...]
  local label=$1 count=$2 list=$3
  shift 3
  /usr/bin/time -f "%e %M" -o "$WORK/t" "$QB" "${jobs[@]}" --list "$list" --json-lines --percent 50 --level 80 \
    --output "$WORK/out" "$@" >/dev/null 2>&1 || true
  awk -v label="$label" -v n="$count" \
    'END { printf "%-46s %8.2f s  %9.0f a second  peak %5.0f MB\n", label, $1, ($1 > 0 ? n / $1 : 0), $2 / 1024 }' "$WORK/t"
}
missingCount=$(wc -l <"$WORK/missing.txt")
realCount=$(wc -l <"$WORK/real.txt")
rm -rf "$WORK/out"
run "$PATHS paths ($realCount real), one run" "$PATHS" "$WORK/list.txt"
rm -rf "$WORK/out"
run "the same, shard 1 of 4 (paths of the list)" "$PATHS" "$WORK/list.txt" --shard 1/4
run "$missingCount missing paths alone" "$missingCount" "$WORK/missing.txt"
"$QB" --list "$WORK/real.txt" --percent 50 --level 80 --output "$WORK/out" >/dev/null 2>&1 || true
run "--skip-existing over $realCount written pictures" "$realCount" "$WORK/real.txt" --skip-existing
