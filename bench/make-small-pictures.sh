#!/usr/bin/env bash
# Makes the small pictures of job J4: 1,000 JPEGs of 640 to 1,600 pixels on the long side, as the web and
# phones make them, each with an ICC profile (sRGB or Adobe RGB, taking turns) and EXIF, from the camera
# photos of the corpus. The same corpus gives the same pictures every time.
#
#   usage: bench/make-small-pictures.sh [CORPUS]   CORPUS: a folder made by ../shared/bench/make-corpus.sh
#                                                  (default ${TMPDIR:-/tmp}/quolmir-corpus)
#   env:   COUNT=1000                             how many pictures
# Writes CORPUS/small/ (kept with the corpus; only missing pictures are made). The sRGB profile is the one a
# camera photo of the corpus carries (plasma-Kite.jpg, "sRGB IEC61966-2.1", 3,144 bytes, the profile most
# cameras and phones write); the Adobe RGB one is Ghostscript's (libgs-common). The pixels are converted into
# the profile they carry. Photos without camera EXIF are given a camera's tags, so that every picture has some.
set -euo pipefail
export LC_ALL=C
CORPUS=${1:-${TMPDIR:-/tmp}/quolmir-corpus}
COUNT=${COUNT:-1000}
PHOTOS=$(cd "$CORPUS/photos" && pwd)
ADOBE=/usr/share/color/icc/ghostscript/a98.icc
for tool in vips exiftool; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install libvips-tools libimage-exiftool-perl" >&2; exit 1; }
done
[ -f "$ADOBE" ] || { echo "missing $ADOBE: apt-get install libgs-common" >&2; exit 1; }

OUT="$CORPUS/small"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
SRGB="$OUT/.srgb.icc"
[ -s "$SRGB" ] || { exiftool -b -ICC_Profile "$PHOTOS/plasma-Kite.jpg" >"$SRGB.part" && mv "$SRGB.part" "$SRGB"; }
export PHOTOS OUT SRGB ADOBE

cd "$PHOTOS"
photos=(*.jpg)
# one line a picture: number, source photo, long side, profile
plan() {
  local i side
  for ((i = 0; i < COUNT; i++)); do
    side=$((640 + (i * 397) % 961))
    printf '%04d %s %d %s\n' "$i" "${photos[i % ${#photos[@]}]}" "$side" "$( ((i % 2)) && echo adobe || echo srgb)"
  done
}
make_one() { # number photo side profile
  local name="$OUT/s$1-$4.jpg" profile=$SRGB
  [ -s "$name" ] && return 0
  [ "$4" = adobe ] && profile=$ADOBE
  vips thumbnail "$PHOTOS/$2" "$name.part.jpg[Q=90]" "$3" --height "$3" --size down --export-profile "$profile" \
    2>/dev/null
  mv -f "$name.part.jpg" "$name"
}
export -f make_one
plan | xargs -P 2 -L 1 bash -c 'make_one "$@"' _
# camera tags for the pictures whose photo had none (one exiftool run over all of them)
exiftool -q -q -overwrite_original -if 'not $Make' -Make=Quolmir-bench -Model=Phone -DateTimeOriginal='2026:12:15 12:00:00' \
  -ExposureTime=1/125 -FNumber=2.8 -ISO=100 -ext jpg "$OUT" 2>/dev/null || true
echo "small pictures: $OUT ($(find "$OUT" -name 's*.jpg' | wc -l) files, $(du -sh "$OUT" | cut -f1))"
