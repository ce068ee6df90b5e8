#pragma once

#include "imaging/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quolmir {

// The photo details of a source that its output may carry: the EXIF of the camera without what gives away
// more than the photo shows (the place it was taken, the maker's private notes, the embedded thumbnail of
// the unshrunk and unrotated picture), and of the XMP only the rights. Read once per picture with the
// metadata library, written into each encoding; a value that any thread may use.
class PictureDetails {
public:
    // The details of the picture at path: the date and time fields, camera, lens, exposure, artist,
    // copyright and the rest of its EXIF but for the GPS block, the maker notes, the thumbnail and the
    // fields that describe the stored pixels; of its XMP, dc:rights and the xmpRights fields. Empty for a
    // picture that has none. Fails, with the library's reason, when they are there but cannot be read.
    static Result<PictureDetails> Read(const QString& path);

    bool IsEmpty() const;

    // The JPEG with these details in place of any it had (its ICC profile and comment stay): orientation 1,
    // as the pixels are upright already, the pixel sizes width x height, the colour space sRGB.
    Result<QByteArray> WriteInto(const QByteArray& jpeg, int width, int height) const;

    struct Data;

private:
    std::shared_ptr<const Data> data_;
};

} // namespace quolmir
