# The Debian package: `cpack -G DEB` in a build folder makes quolmir_<version>_<arch>.deb from the same
# install rules as `cmake --install`. Libraries linked in come from dpkg-shlibdeps; the rest are what the
# program loads at run time without linking it: the window-system and image-format plugins of Qt, the SVG
# icon engine, the metafile libraries the helper opens itself, ImageMagick's WMF coder and the fonts that
# WMF drawings name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quolmir)
set(CPACK_PACKAGE_VENDOR "Quolmir developers")
set(CPACK_PACKAGE_CONTACT "Quolmir developers <developers@quolmir.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make batches of pictures smaller")
set(CPACK_PACKAGE_DESCRIPTION
"Quolmir shrinks many pictures at once, for mailing, uploading or archiving
them. Pick pictures one by one or a whole folder tree, choose a new size and
a JPEG quality (or a file size to stay under), and an output folder: Quolmir
writes one JPEG per picture, with progress and cancel.
.
It reads BMP, GIF, JPEG, PNG and TIFF pictures, WMF and EMF drawings, and
HEIC, AVIF, WebP and JPEG XL pictures from phones and the web. A four-step
wizard guides a first batch; pro mode shows the whole job in one window. The
same job runs from the command line as quolmir-batch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, libwmf-0.2-7, libemf2svg1, libmagickcore-6.q16-6-extra, fonts-urw-base35")
# Qt's own texts (the buttons of its dialogs) in German and French.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
