#pragma once

#include "imaging/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quolmir {

class PictureFile;

// The details as the other containers hold them: the EXIF as a TIFF structure (byte-order mark first, as a
// WebP EXIF chunk, a PNG eXIf chunk, a HEIF Exif item and a JPEG XL Exif box carry it) and the XMP packet.
// Either is empty when there is none.
struct DetailBlobs {
    QByteArray exif;
    QByteArray xmp;
    bool isEmpty() const { return exif.isEmpty() && xmp.isEmpty(); }
};

// The blobs as JPEG marker segments, an APP1 EXIF and an APP1 XMP, to go in with RebuildJpeg. Fails when one
// is larger than a segment holds.
Result<QByteArray> JpegSegmentsOf(const DetailBlobs& blobs);

// The photo details of a source that its output may carry, and only those: of its EXIF the date and time,
// the camera and lens, the exposure, the artist and the copyright; of its XMP the rights. Whatever else the
// source holds stays behind, named here or not: the place it was taken (the GPS block, place names in its
// free-text fields), the maker's private notes, the embedded thumbnail of the picture as it was before any
// edit. Read once per picture, written into each encoding; a value that any thread may use.
class PictureDetails {
public:
    // The details of the picture in the opened file, read through it (never by its name, which may lead to
    // another file by now): JPEG, TIFF, PNG and WebP through the metadata library, HEIF and AVIF from their
    // EXIF and XMP items as the container library finds them. Empty for a picture that has none. Fails, with
    // the reason, when they are there but cannot be read.
    static Result<PictureDetails> Read(const std::shared_ptr<const PictureFile>& file);

    bool IsEmpty() const;

    // The pixels that the details go with: newly encoded ones, converted to sRGB; or the source's own coded
    // data, handed on with its colour profile, whose colour fields then stay as they were.
    enum class Pixels { ConvertedToSrgb, AsInSource };

    // The details as JPEG marker segments, an APP1 EXIF and an APP1 XMP, to go in with RebuildJpeg: the
    // orientation 1, as the pixels are upright already, the pixel sizes width x height, and for converted
    // pixels the colour space sRGB. A source's own pixels get those fields only where it had them, so that
    // its details take no more room than they did in it. Empty when there are none.
    Result<QByteArray> JpegSegments(int width, int height, Pixels pixels) const;

    // The same EXIF and XMP as JpegSegments writes, as blobs for the other formats.
    Result<DetailBlobs> Blobs(int width, int height, Pixels pixels) const;

    struct Data;

private:
    std::shared_ptr<const Data> data_;
};

} // namespace quolmir
