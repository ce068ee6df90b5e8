#pragma once

#include <QString>

#include <memory>

#include <vips/vips8>

struct heif_context;

namespace quolmir {

class PictureFile;

// libheif's view of a HEIF or AVIF file, its boxes read through the file Quolmir opened (never by its name)
// and never past its end; null, with why in *error, when libheif cannot read them. No pixel is decoded.
std::shared_ptr<heif_context> ReadHeifContext(std::shared_ptr<const PictureFile> file, QString* error);

// The primary picture of a HEIF or AVIF file, read by libheif through the file Quolmir opened, and never past
// its end: a box that points beyond it is a damaged file, not a seek that failed. Its pixels come as stored,
// cropped to the clean aperture the file gives but not turned or mirrored: libheif 1.15 mirrors pictures of 8
// bits only, and refuses deeper ones. The turn and the mirror are handed over as an EXIF orientation, which
// the caller applies after its conversion to 8 bits, as for a JPEG. A file whose transformations this
// reading does not follow to the size libheif gives is turned by libheif itself. Opened on one thread; its
// pixels may be computed on any, one thread at a time.
class HeifPicture {
public:
    // Reads the file's boxes; no pixel is decoded. Throws vips::VError with a reason in the user's words.
    static HeifPicture Open(std::shared_ptr<const PictureFile> file);

    // The pixels handed over: as stored, cropped.
    int width() const;
    int height() const;
    int bands() const;          // 3, or 4 with transparency
    int bytesPerSample() const; // 1, or 2 for more than 8 bits
    // The picture as the decoder holds it whole, before the crop.
    int storedWidth() const;
    int storedHeight() const;
    // 1..8, as EXIF's: how to turn the pixels upright.
    int orientation() const;

    // The pixels, decoded whole when first computed, as libvips's own loader gives them: 8-bit sRGB, or 16-bit
    // RGB for deeper pictures (10 and 12 bits scaled up to 16), with the colour profile of the file (its ICC
    // profile, or one made from its nclx code points when they do not mean sRGB). Failures surface when
    // the pixels are computed.
    vips::VImage Pixels() const;

    struct State; // what the opening and the decoding share

private:
    explicit HeifPicture(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

} // namespace quolmir
