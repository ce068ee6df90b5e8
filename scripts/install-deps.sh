#!/usr/bin/env bash
# Installs the Debian 12 packages that Quolmir needs to build, run and test. Only missing ones are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-image-formats-plugins libqt6svg6 libgl-dev
  libvips-dev libvips-tools libswscale-dev libjpeg62-turbo-dev
  # HEIC and AVIF: Debian 12's libheif1 carries its HEVC (libde265) and AV1 (dav1d, aom) decoders itself.
  libheif-dev libde265-0 libdav1d6 libjxl-dev liblcms2-dev libwebp-dev
  libemf2svg-dev libmagickcore-6.q16-6-extra librsvg2-common fonts-urw-base35
  libwmf-dev libwmf-0.2-7
  # Photo details kept in the outputs; the tests read them back with exiftool, which did not write them.
  libexiv2-dev libimage-exiftool-perl
  # The WebP, AVIF, JPEG XL and PNG outputs are read back by their formats' own tools, which did not write them.
  webp libheif-examples libjxl-tools pngcheck
  xvfb xauth
  # The installed program's PNG icons are drawn at build time; the tests check the desktop entry and metainfo.
  librsvg2-bin desktop-file-utils appstream
  # The Debian package: built by cpack, checked by lintian; the window-system plugins it depends on.
  lintian qt6-qpa-plugins
  # Translations: lupdate and lrelease with their CMake functions, and Qt's own catalogues for its dialogs.
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # The recipes for many machines: GNU parallel runs one, and the Kubernetes manifest is read as YAML.
  parallel python3-yaml
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}" >&2
apt_install() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}" >&2
}
if ! apt_install; then
  "${sudo[@]}" apt-get update -q >&2
  apt_install
fi
