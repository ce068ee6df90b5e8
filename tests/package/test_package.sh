#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as Debian would: its files (all under
# /usr, nothing missing), its dependencies (the linked libraries and the run-time plugins), lintian with no
# errors. As root on a machine without Quolmir installed, it also installs the package with apt-get, uses
# it, and purges it again, checking that nothing of it is left behind.
# Usage: test_package.sh BUILD_DIR TESTDATA_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
testdata=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
deb=$(ls "$work"/quolmir_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for f in /usr/bin/quolmir /usr/bin/quolmir-batch /usr/libexec/quolmir/quolmir-metafile \
         /usr/share/applications/org.quolmir.Quolmir.desktop /usr/share/metainfo/org.quolmir.Quolmir.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/org.quolmir.Quolmir.svg \
         /usr/share/icons/hicolor/48x48/apps/org.quolmir.Quolmir.png \
         /usr/share/man/man1/quolmir.1.gz /usr/share/man/man1/quolmir-batch.1.gz \
         /usr/share/doc/quolmir/copyright /usr/share/doc/quolmir/changelog.gz /usr/share/quolmir/help/home.html; do
  grep -qx "$f" <<<"$files" || { echo "not in the package: $f"; exit 1; }
done
outside=$(grep -v '^/usr/\?' <<<"$files" | grep -vx '/' || true)
[ -z "$outside" ] || { echo "outside /usr: $outside"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for d in libvips42 libqt6widgets6 libqt6network6 libheif1 libjxl0.7 liblcms2-2 libwmf-0.2-7 libemf2svg1 \
         qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6 libmagickcore-6.q16-6-extra fonts-urw-base35; do
  grep -qE "(^|, )$d( |,|$)" <<<"$depends" || { echo "missing dependency: $d"; exit 1; }
done

lintian --fail-on error --suppress-tags no-manual-page "$deb"

if [ "$(id -u)" -ne 0 ] || dpkg-query -W -f='${Status}' quolmir 2>/dev/null | grep -q installed; then
  echo "install check skipped: needs root and no installed quolmir"
  exit 0
fi
# One install at a time on this machine: two checks (two build folders) must not purge each other's package.
exec 9>/tmp/quolmir-package-check.lock
flock 9
dpkg-query -W -f='${Status}' quolmir 2>/dev/null | grep -q installed && { echo "install check skipped: quolmir is installed"; exit 0; }
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "$deb" >/dev/null
trap 'apt-get purge -y -q quolmir >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
installed=$(dpkg -L quolmir)
mkdir -p "$work/use" && cd "$work/use"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen \
  quolmir-batch --percent 50 --level 80 --output out \
  "$testdata/formats/jpeg/exif_Landscape_1.jpg" "$testdata/formats/wmf/2doorvan.wmf" >/dev/null
[ -s out/exif_landscape_1.jpg ] && [ -s out/2doorvan.jpg ] || { echo "the installed quolmir-batch wrote nothing"; exit 1; }
apt-get purge -y -q quolmir >/dev/null
left=$(while read -r f; do [ -f "$f" ] && echo "$f"; done <<<"$installed" || true)
[ -z "$left" ] || { echo "left behind: $left"; exit 1; }
[ ! -e /usr/share/doc/quolmir ] && [ ! -e /usr/libexec/quolmir ] && [ ! -e /usr/share/quolmir ] \
  || { echo "a folder of the package is left"; exit 1; }
echo "installed, used and purged"
