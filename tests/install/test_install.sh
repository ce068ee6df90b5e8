#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and uses it from there, as someone who installed Quolmir would:
# the files land where a desktop looks for them, the desktop entry and the metainfo pass their validators,
# and the installed programs run from another folder with the build folder out of sight.
# Usage: test_install.sh BUILD_DIR TESTDATA_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
testdata=$(cd "$2" && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
for f in bin/quolmir bin/quolmir-batch libexec/quolmir/quolmir-metafile \
         share/applications/org.quolmir.Quolmir.desktop share/metainfo/org.quolmir.Quolmir.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.quolmir.Quolmir.svg \
         share/icons/hicolor/48x48/apps/org.quolmir.Quolmir.png \
         share/icons/hicolor/256x256/apps/org.quolmir.Quolmir.png \
         share/man/man1/quolmir.1.gz share/man/man1/quolmir-batch.1.gz share/doc/quolmir/copyright share/quolmir/help/home.html; do
  [ -s "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$root/share/applications/org.quolmir.Quolmir.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.quolmir.Quolmir.metainfo.xml" >/dev/null
grep -q '^Exec=quolmir %F$' "$root/share/applications/org.quolmir.Quolmir.desktop"
for type in image/jpeg image/png image/heic image/webp image/x-wmf; do
  grep -q "^MimeType=.*$type;" "$root/share/applications/org.quolmir.Quolmir.desktop" || { echo "no $type"; exit 1; }
done

# The installed programs, run from an unrelated folder on a photo and a drawing (the drawing needs the
# installed metafile helper).
cat > "$dest/use.sh" <<USE
set -euo pipefail
mkdir -p "$dest/work" && cd "$dest/work"
export HOME="$dest/home" XDG_DATA_HOME="$dest/home/data" QT_QPA_PLATFORM=offscreen
"$root/bin/quolmir-batch" --percent 50 --level 80 --output out \
  "$testdata/formats/jpeg/exif_Landscape_1.jpg" "$testdata/formats/wmf/2doorvan.wmf" >/dev/null
[ -s out/exif_landscape_1.jpg ] && [ -s out/2doorvan.jpg ]
# The window program starts and stays up until it is stopped.
set +e
timeout 5 "$root/bin/quolmir" "$testdata/formats/png/basn2c08.png"
status=\$?
set -e
[ \$status -eq 124 ] || { echo "the installed program ended by itself (status \$status)"; exit 1; }
USE
# With the build folder hidden (a private mount over it), nothing can be taken from there.
if unshare -m --propagation private true 2>/dev/null; then
  unshare -m --propagation private bash -c "mount -t tmpfs none '$build' && bash '$dest/use.sh'"
else
  echo "note: cannot hide the build folder here (no private mounts); the installed programs run beside it"
  bash "$dest/use.sh"
fi
echo "installed and used from $dest"
