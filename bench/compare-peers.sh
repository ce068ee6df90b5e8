#!/usr/bin/env bash
# Times quolmir-batch against the fastest peer tools on the same photos, in one run, and prints the ratios.
#
#   usage: bench/compare-peers.sh [CORPUS]    CORPUS: a folder made by ../shared/bench/make-corpus.sh
#                                             (default ${TMPDIR:-/tmp}/quolmir-corpus)
#   env:   RUNS=3              timed runs of each command; the table gives the median wall time
#          QUOLMIR_BATCH=PATH  the quolmir-batch to time (default: build/src/cli/quolmir-batch)
#          JOBS="1 2"          the --jobs values to time
#          CODEC_FLOOR=PATH    the codec floor tool (default: build/bench/codecfloor/codec_floor)
#          ONLY="J1 J4"        time only these jobs (default: all)
#          BENCH_ENCODE=PATH   bench_encode, which gives J6's saver options (default: build/bench/imaging/bench_encode)
#
# Jobs, each over the whole photos/ folder into an empty folder:
#   J1 fit inside 1600x1200 at quality 85      (vipsthumbnail, one call and two calls at once)
#   J2 fit inside 1920x1920, under 300 KB      (ImageMagick's jpeg:extent, the only peer with a size target)
#   J3 50 % of each side at quality 90          (vips resize, one call per file, two at once)
#   J4 1,000 small pictures with ICC profiles and EXIF, fitted inside 480x480 at quality 80
#                                               (vipsthumbnail converting to sRGB and dropping the metadata as
#                                               Quolmir does, two calls at once; and the codec floor: libjpeg-turbo
#                                               alone decoding at a reduced DCT scale and encoding, two threads).
#                                               The pictures are made once, into CORPUS/small, by
#                                               bench/make-small-pictures.sh
#   J5 J1 on HEIC copies of the photos          (vipsthumbnail, two calls at once); the HEIC copies are made
#                                               once, into CORPUS/heic, by libvips's HEIF saver (x265, Q 50)
#   J6 J1 written in each output format        (--jobs 2 --format F, against vipsthumbnail with libvips's saver
#      (jpeg, webp, avif, jxl, png)             for F, two calls at once, at the encoder settings level 85 and
#                                               the default effort give: `bench_encode --vips-saver F faster 85`)
#   J7 J1 at "looks excellent" (--looks 85)    (--jobs 2, JPEG and --format auto; against J1's time, and the
#                                               bytes against the lowest single level at which every photo
#                                               scores 85, found once with --score by bisection over the level)
# The runs take turns, so a slow spell of the machine hits every command alike. Quality: the mean PSNR of
# the J1 outputs against the original decoded whole and scaled by libvips's Lanczos to the output's size.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
CORPUS=${1:-${TMPDIR:-/tmp}/quolmir-corpus}
PHOTOS=$(cd "$CORPUS/photos" && pwd)
RUNS=${RUNS:-3}
JOBS=${JOBS:-"1 2"}
QB=${QUOLMIR_BATCH:-$root/build/src/cli/quolmir-batch}
FLOOR=${CODEC_FLOOR:-$root/build/bench/codecfloor/codec_floor}
BENCH=${BENCH_ENCODE:-$root/build/bench/imaging/bench_encode}
FORMATS="jpeg webp avif jxl png"
[ -x "$QB" ] || { echo "build quolmir-batch first (scripts/build.sh)" >&2; exit 1; }
[ -x "$FLOOR" ] || { echo "build the codec floor first (cmake --build build --target codec_floor)" >&2; exit 1; }
wanted() { [ -z "${ONLY:-}" ] || [[ " $ONLY " == *" $1 "* ]]; }
if wanted J6; then
  [ -x "$BENCH" ] || { echo "build bench_encode first (cmake --build build --target bench_encode)" >&2; exit 1; }
fi
for tool in vipsthumbnail vips vipsheader mogrify /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install libvips-tools imagemagick time" >&2; exit 1; }
done

# HEIC copies of the photos, as a phone would store them; made once and kept with the corpus.
HEICDIR="$CORPUS/heic"
mkdir -p "$HEICDIR"
for f in "$PHOTOS"/*.jpg; do
  h="$HEICDIR/$(basename "${f%.jpg}").heic"
  [ -s "$h" ] || { vips copy "$f" "$h.tmp.heic[Q=50,strip]" && mv "$h.tmp.heic" "$h"; }
done
HEICDIR=$(cd "$HEICDIR" && pwd)
# The small pictures of J4, made once and kept with the corpus.
"$root/bench/make-small-pictures.sh" "$CORPUS" >/dev/null
SMALLDIR=$(cd "$CORPUS/small" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quolmir-compare.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export WORK
cd "$PHOTOS"
files=(*.jpg)
half_a=(); half_b=()
for i in "${!files[@]}"; do if (( i % 2 )); then half_b+=("${files[i]}"); else half_a+=("${files[i]}"); fi; done
export QB PHOTOS
export HALF_A="${half_a[*]}" HALF_B="${half_b[*]}"
heic_a=(); heic_b=()
for i in "${!files[@]}"; do
  h="$HEICDIR/${files[i]%.jpg}.heic"
  if (( i % 2 )); then heic_b+=("$h"); else heic_a+=("$h"); fi
done
export HEICDIR HEIC_A="${heic_a[*]}" HEIC_B="${heic_b[*]}"
small=("$SMALLDIR"/*.jpg)
small_a=(); small_b=()
for i in "${!small[@]}"; do if (( i % 2 )); then small_b+=("${small[i]}"); else small_a+=("${small[i]}"); fi; done
export SMALLDIR FLOOR SMALL_A="${small_a[*]}" SMALL_B="${small_b[*]}"

# name|job|command (run in $PHOTOS with the output folder in $D)
COMMANDS=()
for j in $JOBS; do
  COMMANDS+=("quolmir-j1-$j|J1|\"\$QB\" --jobs $j --size 1600x1200 --level 85 --output \"\$D\" . >/dev/null")
  COMMANDS+=("quolmir-j2-$j|J2|\"\$QB\" --jobs $j --size 1920x1920 --max-kb 300 --output \"\$D\" . >/dev/null")
  COMMANDS+=("quolmir-j3-$j|J3|\"\$QB\" --jobs $j --percent 50 --level 90 --output \"\$D\" . >/dev/null")
  COMMANDS+=("quolmir-j4-$j|J4|\"\$QB\" --jobs $j --size 480x480 --level 80 --output \"\$D\" \"\$SMALLDIR\" >/dev/null")
  COMMANDS+=("quolmir-j5-$j|J5|\"\$QB\" --jobs $j --size 1600x1200 --level 85 --output \"\$D\" \"\$HEICDIR\" >/dev/null")
done
COMMANDS+=(
  "vipsthumbnail-1|J1|vipsthumbnail -s '1600x1200>' -o \"\$D/%s.jpg[Q=85]\" *.jpg"
  "vipsthumbnail-2|J1|\$PEAK_A vipsthumbnail -s '1600x1200>' -o \"\$D/%s.jpg[Q=85]\" \$HALF_A & \$PEAK_B vipsthumbnail -s '1600x1200>' -o \"\$D/%s.jpg[Q=85]\" \$HALF_B; wait"
  "imagemagick-extent|J2|mogrify -path \"\$D\" -define jpeg:size=1920x1920 -resize '1920x1920>' -define jpeg:extent=300KB *.jpg"
  "vipsthumbnail-small-2|J4|\$PEAK_A vipsthumbnail -s '480x480>' -e srgb -o \"\$D/%s.jpg[Q=80,strip]\" \$SMALL_A & \$PEAK_B vipsthumbnail -s '480x480>' -e srgb -o \"\$D/%s.jpg[Q=80,strip]\" \$SMALL_B; wait"
  "codec-floor-2|J4|\"\$FLOOR\" 2 480 480 80 \"\$SMALLDIR\"/*.jpg"
  "vipsthumbnail-heic-2|J5|\$PEAK_A vipsthumbnail -s '1600x1200>' -o \"\$D/%s.jpg[Q=85]\" \$HEIC_A & \$PEAK_B vipsthumbnail -s '1600x1200>' -o \"\$D/%s.jpg[Q=85]\" \$HEIC_B; wait"
  "vips-resize-2|J3|half() { for f in \$1; do \$2 vips resize \"\$f\" \"\$D/\${f%.jpg}.jpg[Q=90]\" 0.5; done; }; half \"\$HALF_A\" \"\$PEAK_A\" & half \"\$HALF_B\" \"\$PEAK_B\"; wait"
)

# J6: each format, ours with two workers and libvips's saver at the same encoder settings in two processes.
if wanted J6; then
  for f in $FORMATS; do
    saver=$("$BENCH" --vips-saver "$f" faster 85)
    COMMANDS+=("quolmir-j6-$f|J6|\"\$QB\" --jobs 2 --size 1600x1200 --level 85 --format $f --output \"\$D\" . >/dev/null")
    COMMANDS+=("vips-j6-$f-2|J6|\$PEAK_A vipsthumbnail -s '1600x1200>' -o \"\$D/%s.$saver\" \$HALF_A & \$PEAK_B vipsthumbnail -s '1600x1200>' -o \"\$D/%s.$saver\" \$HALF_B; wait")
  done
fi

# J7: the lowest level that looks excellent, per picture, as JPEG and in the format chosen per picture; each
# run's JSON totals are kept for the scores.
if wanted J7; then
  COMMANDS+=("quolmir-j7-jpeg|J7|\"\$QB\" --jobs 2 --size 1600x1200 --looks excellent --json --output \"\$D\" . >\"\$WORK/j7-jpeg.json\"")
  COMMANDS+=("quolmir-j7-auto|J7|\"\$QB\" --jobs 2 --size 1600x1200 --looks excellent --format auto --json --output \"\$D\" . >\"\$WORK/j7-auto.json\"")
fi

if [ -n "${ONLY:-}" ]; then
  kept=()
  for entry in "${COMMANDS[@]}"; do
    IFS='|' read -r name job cmd <<<"$entry"
    [[ " $ONLY " == *" $job "* ]] && kept+=("$entry")
  done
  COMMANDS=("${kept[@]}")
fi

run_one() { # name command -> appends "name seconds peak-KB together-KB output-bytes" to $WORK/times
  local name=$1 cmd=$2 D together
  D=$(mktemp -d "$WORK/out.XXXXXX")
  # A peer run as two processes at once records each half's peaks: the two largest added are what the
  # two took together at worst (GNU time alone reports the largest single process).
  export D PEAK_A="/usr/bin/time -f %M -a -o $D.a" PEAK_B="/usr/bin/time -f %M -a -o $D.b"
  rm -f "$D.a" "$D.b"
  /usr/bin/time -f "%e %M" -o "$WORK/t" bash -c "$cmd" 2>/dev/null || true
  together=$(awk '{ print $2 }' "$WORK/t")
  if [ -f "$D.a" ] && [ -f "$D.b" ]; then
    together=$(( $(sort -n "$D.a" | tail -1) + $(sort -n "$D.b" | tail -1) ))
  fi
  rm -f "$D.a" "$D.b"
  echo "$name $(cat "$WORK/t") $together $(find "$D" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')" >>"$WORK/times"
  [ "$name" = quolmir-j1-2 ] && { rm -rf "$WORK/j1-quolmir"; mv "$D" "$WORK/j1-quolmir"; return; }
  [ "$name" = vipsthumbnail-2 ] && { rm -rf "$WORK/j1-vips"; mv "$D" "$WORK/j1-vips"; return; }
  rm -rf "$D"
}

cat -- *.jpg >/dev/null # warm the file cache
for ((r = 1; r <= RUNS; r++)); do
  for entry in "${COMMANDS[@]}"; do
    IFS='|' read -r name job cmd <<<"$entry"
    run_one "$name" "$cmd"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A WALL RSS BOTH BYTES
for entry in "${COMMANDS[@]}"; do
  IFS='|' read -r name job cmd <<<"$entry"
  WALL[$name]=$(awk -v n="$name" '$1 == n { print $2 }' "$WORK/times" | median)
  RSS[$name]=$(awk -v n="$name" '$1 == n { print $3 }' "$WORK/times" | sort -n | tail -1)
  BOTH[$name]=$(awk -v n="$name" '$1 == n { print $4 }' "$WORK/times" | sort -n | tail -1)
  BYTES[$name]=$(awk -v n="$name" '$1 == n { print $5 }' "$WORK/times" | tail -1)
done

psnr_mean() { # folder of outputs -> mean PSNR against a Lanczos reference from the full decode, at the output size
  local dir=$1 f out sum=0 n=0 w h W H p hs vs
  for f in *.jpg; do
    out="$dir/${f%.jpg}.jpg"; [ -f "$out" ] || out="$dir/$(echo "${f%.jpg}" | tr 'A-Z' 'a-z').jpg"
    [ -f "$out" ] || continue
    read -r w h < <(vipsheader "$out" 2>/dev/null | sed -E 's/^.*: ([0-9]+)x([0-9]+) .*/\1 \2/')
    read -r W H < <(vipsheader "$f" 2>/dev/null | sed -E 's/^.*: ([0-9]+)x([0-9]+) .*/\1 \2/')
    hs=$(awk -v a="$w" -v b="$W" 'BEGIN { printf "%.9f", a / b }'); vs=$(awk -v a="$h" -v b="$H" 'BEGIN { printf "%.9f", a / b }')
    vips resize "$f" "$WORK/big.v" "$hs" --vscale "$vs" 2>/dev/null || continue
    vips crop "$WORK/big.v" "$WORK/ref.v" 0 0 "$w" "$h" 2>/dev/null || continue
    vips subtract "$out" "$WORK/ref.v" "$WORK/d.v" 2>/dev/null && vips multiply "$WORK/d.v" "$WORK/d.v" "$WORK/d2.v" 2>/dev/null || continue
    p=$(vips avg "$WORK/d2.v" | awk '{ if ($1 <= 0) print 99; else print 10 * log(255 * 255 / $1) / log(10) }')
    sum=$(awk -v s="$sum" -v p="$p" 'BEGIN { print s + p }'); n=$((n + 1))
  done
  awk -v s="$sum" -v n="$n" 'BEGIN { if (n) printf "%.2f", s / n; else print "-" }'
}

printf '\n%-22s %-4s %9s %9s %11s %14s %11s\n' command job "wall s" "peak MB" "all procs" "x best peer" bytes
# The peer a command is measured against: the job's, and for J6 the one of the command's format.
best() {
  case $1 in
    J1) echo "${WALL[vipsthumbnail-2]}";; J2) echo "${WALL[imagemagick-extent]}";; J3) echo "${WALL[vips-resize-2]}";;
    J4) echo "${WALL[vipsthumbnail-small-2]}";; J5) echo "${WALL[vipsthumbnail-heic-2]}";;
    J6) local f=${2#quolmir-j6-}; f=${f#vips-j6-}; echo "${WALL[vips-j6-${f%-2}-2]}";;
  esac
}
for entry in "${COMMANDS[@]}"; do
  IFS='|' read -r name job cmd <<<"$entry"
  printf '%-22s %-4s %9.2f %9.0f %11.0f %14s %11s\n' "$name" "$job" "${WALL[$name]}" "$(( ${RSS[$name]} / 1024 ))" \
    "$(( ${BOTH[$name]} / 1024 ))" \
    "$(awk -v a="${WALL[$name]}" -v b="$(best "$job" "$name")" 'BEGIN { printf "%.2f", b / a }')" "${BYTES[$name]}"
done
echo "(peak MB: the largest process; all procs: for a peer run as two processes at once, the two halves' peaks"
echo " added; x best peer: the peer's wall time divided by this command's; above 1 is faster than the peer)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
for j in $JOBS; do
  [ -n "${WALL[quolmir-j4-$j]:-}" ] && printf 'Small pictures (J4), --jobs %s: x vipsthumbnail two at once %s; time / codec floor %s\n' "$j" \
    "$(ratio "$(best J4)" "${WALL[quolmir-j4-$j]}")" "$(ratio "${WALL[quolmir-j4-$j]}" "${WALL[codec-floor-2]}")"
  [ -n "${WALL[quolmir-j2-$j]:-}" ] && [ -n "${WALL[quolmir-j1-$j]:-}" ] && printf 'Size mode (J2), --jobs %s: x ImageMagick %s; time / J1 time %s\n' "$j" \
    "$(ratio "$(best J2)" "${WALL[quolmir-j2-$j]}")" "$(ratio "${WALL[quolmir-j2-$j]}" "${WALL[quolmir-j1-$j]}")"
  [ -n "${WALL[quolmir-j5-$j]:-}" ] && printf 'HEIC against JPEG, --jobs %s: x best peer %s on HEIC (J5), %s on JPEG (J1)\n' "$j" \
    "$(awk -v a="${WALL[quolmir-j5-$j]}" -v b="$(best J5)" 'BEGIN { printf "%.2f", b / a }')" \
    "$(awk -v a="${WALL[quolmir-j1-$j]}" -v b="$(best J1)" 'BEGIN { printf "%.2f", b / a }')"
done
for f in $FORMATS; do
  q=quolmir-j6-$f v=vips-j6-$f-2 j=quolmir-j6-jpeg
  [ -n "${WALL[$q]:-}" ] || continue
  printf 'J6 %-4s: %6.2f s, %9s bytes; libvips two at once %6.2f s, %9s bytes; peer/ours: time %s, bytes %s; peak %s MB (%s x the JPEG run)\n' \
    "$f" "${WALL[$q]}" "${BYTES[$q]}" "${WALL[$v]}" "${BYTES[$v]}" "$(ratio "${WALL[$v]}" "${WALL[$q]}")" \
    "$(ratio "${BYTES[$v]}" "${BYTES[$q]}")" "$(( ${RSS[$q]} / 1024 ))" "$(ratio "${RSS[$q]}" "${RSS[$j]:-${RSS[$q]}}")"
done
total() { grep -o "\"$2\": [0-9.]*" "$1" | tail -1 | awk '{ print $2 }'; } # JSON report, totals key
if [ -n "${WALL[quolmir-j7-jpeg]:-}" ]; then
  # The lowest single level at which every photo scores 85: a bisection over 80..100 with --score.
  low=80 high=100
  while (( low < high )); do
    mid=$(( (low + high) / 2 ))
    "$QB" --jobs 2 --size 1600x1200 --level "$mid" --score --json --output "$WORK/j7-level" . >"$WORK/j7-level.json"
    rm -rf "$WORK/j7-level"
    if awk -v s="$(total "$WORK/j7-level.json" lowestScore)" 'BEGIN { exit !(s >= 85) }'; then high=$mid; else low=$((mid + 1)); fi
  done
  "$QB" --jobs 2 --size 1600x1200 --level "$low" --score --json --output "$WORK/j7-level" . >"$WORK/j7-level.json"
  lb=$(total "$WORK/j7-level.json" outputBytes)
  printf '\nJ7 at looks excellent (85), --jobs 2 (goals: JPEG time <= 3 x J1, bytes <= 0.8 x the single level; auto bytes <= 0.6 x JPEG):\n'
  printf '  lowest single level at which all reach 85: %s, %s bytes, scores lowest %s, median %s\n' "$low" "$lb" \
    "$(total "$WORK/j7-level.json" lowestScore)" "$(total "$WORK/j7-level.json" medianScore)"
  for v in jpeg auto; do
    n=quolmir-j7-$v f=$WORK/j7-$v.json
    [ -n "${WALL[$n]:-}" ] || continue
    printf '  %-4s: %6.2f s (%s x J1), %9s bytes (%s x the single level%s), scores lowest %s, median %s\n' "$v" "${WALL[$n]}" \
      "$(ratio "${WALL[$n]}" "${WALL[quolmir-j1-2]:-${WALL[$n]}}")" "$(total "$f" outputBytes)" \
      "$(ratio "$(total "$f" outputBytes)" "$lb")" \
      "$([ "$v" = auto ] && echo ", $(ratio "$(total "$f" outputBytes)" "$(total "$WORK/j7-jpeg.json" outputBytes)") x JPEG")" \
      "$(total "$f" lowestScore)" "$(total "$f" medianScore)"
  done
fi
if [ -d "$WORK/j1-quolmir" ] && [ -d "$WORK/j1-vips" ]; then
  printf '\nJ1 quality, mean PSNR against a Lanczos reference: quolmir %s dB (%s bytes), vipsthumbnail %s dB (%s bytes)\n' \
    "$(psnr_mean "$WORK/j1-quolmir")" "$(du -sb "$WORK/j1-quolmir" | cut -f1)" \
    "$(psnr_mean "$WORK/j1-vips")" "$(du -sb "$WORK/j1-vips" | cut -f1)"
fi
