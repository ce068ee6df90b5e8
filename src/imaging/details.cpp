#include "imaging/details.h"

#include "core/text.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <mutex>
#include <set>
#include <string>

namespace quolmir {

struct PictureDetails::Data {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
};

namespace {

// The library is set up once for the process: its XMP toolkit must be, before threads use it, and its
// warnings about odd files must not reach the terminal, where each picture reports for itself.
void SetUpLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        Exiv2::enableBMFF(true); // HEIC and AVIF photos carry EXIF too
#endif
    });
}

// The fields of the first IFD that describe the photo. The rest describe the stored pixels (sizes, strips,
// compression of a TIFF source) or point elsewhere (the GPS block, an ICC profile, embedded XMP or IPTC),
// which the output does not have.
bool KeepsImageTag(const std::string& tag) {
    static const std::set<std::string> kept{
        "Make",     "Model",       "DateTime",         "Artist",         "Copyright",      "Software",
        "HostComputer", "ImageDescription", "XResolution", "YResolution", "ResolutionUnit", "YCbCrPositioning",
        "ProcessingSoftware", "Rating", "RatingPercent", "XPTitle", "XPComment", "XPAuthor", "XPKeywords",
        "XPSubject", "DocumentName"};
    return kept.count(tag) > 0;
}

bool KeepsExif(const Exiv2::Exifdatum& datum) {
    const std::string group = datum.groupName();
    if (group == "Image")
        return KeepsImageTag(datum.tagName());
    if (group == "Photo")
        return datum.tagName() != "MakerNote";
    return group == "Iop";
}

bool KeepsXmp(const Exiv2::Xmpdatum& datum) {
    const std::string key = datum.key();
    return key.rfind("Xmp.xmpRights.", 0) == 0 || key == "Xmp.dc.rights";
}

QString LibraryError(const std::exception& e) {
    return QString::fromLocal8Bit(e.what()).trimmed();
}

} // namespace

Result<PictureDetails> PictureDetails::Read(const QString& path) {
    using R = Result<PictureDetails>;
    SetUpLibrary();
    auto data = std::make_shared<Data>();
    try {
        const auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        for (const Exiv2::Exifdatum& datum : image->exifData())
            if (KeepsExif(datum))
                data->exif.add(datum);
        for (const Exiv2::Xmpdatum& datum : image->xmpData())
            if (KeepsXmp(datum))
                data->xmp.add(datum);
    } catch (const std::exception& e) {
        return R::Failure(Text::tr("its photo details cannot be read: %1").arg(LibraryError(e)));
    }
    PictureDetails details;
    details.data_ = std::move(data);
    return details;
}

bool PictureDetails::IsEmpty() const {
    return !data_ || (data_->exif.empty() && data_->xmp.empty());
}

Result<QByteArray> PictureDetails::WriteInto(const QByteArray& jpeg, int width, int height) const {
    using R = Result<QByteArray>;
    SetUpLibrary();
    try {
        const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                                     long(jpeg.size()));
        image->readMetadata();
        Exiv2::ExifData exif = data_ ? data_->exif : Exiv2::ExifData();
        if (!exif.empty()) {
            exif["Exif.Image.Orientation"] = uint16_t(1);
            exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
            exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
            // The pixels were converted to sRGB, whatever the camera's colour space was.
            if (exif.findKey(Exiv2::ExifKey("Exif.Photo.ColorSpace")) != exif.end())
                exif["Exif.Photo.ColorSpace"] = uint16_t(1);
        }
        image->setExifData(exif);
        image->setXmpData(data_ ? data_->xmp : Exiv2::XmpData());
        image->clearIptcData();
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(io.size());
        return QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
    } catch (const std::exception& e) {
        return R::Failure(Text::tr("the photo details cannot be written: %1").arg(LibraryError(e)));
    }
}

} // namespace quolmir
