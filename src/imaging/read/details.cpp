#include "imaging/read/details.h"

#include "imaging/heifpointers.h"
#include "imaging/read/heif.h"
#include "imaging/read/picturefile.h"
#include "program/text.h"

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace quolmir {

struct PictureDetails::Data {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
};

namespace {

// The library is set up once for the process: its XMP toolkit must be, before threads use it, and its
// warnings about odd files must not reach the terminal, where each picture reports for itself.
void SetUpLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

// The EXIF fields an output keeps. Free-text fields (descriptions, comments, keywords, titles) go, however
// harmless their name: they are where people and programs write the place a photo was taken; so do the
// serial numbers and owner names that tell whose camera it was, and the surroundings some cameras record
// (temperature, depth, elevation).
bool KeepsExif(const std::string& key) {
    static const std::set<std::string> kept{
        // Date and time
        "Exif.Image.DateTime", "Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized",
        "Exif.Photo.SubSecTime", "Exif.Photo.SubSecTimeOriginal", "Exif.Photo.SubSecTimeDigitized",
        "Exif.Photo.OffsetTime", "Exif.Photo.OffsetTimeOriginal", "Exif.Photo.OffsetTimeDigitized",
        // Camera and lens
        "Exif.Image.Make", "Exif.Image.Model", "Exif.Photo.LensMake", "Exif.Photo.LensModel",
        "Exif.Photo.LensSpecification", "Exif.Photo.FocalLength", "Exif.Photo.FocalLengthIn35mmFilm",
        "Exif.Photo.MaxApertureValue",
        // Exposure
        "Exif.Photo.ExposureTime", "Exif.Photo.FNumber", "Exif.Photo.ExposureProgram",
        "Exif.Photo.ISOSpeedRatings", "Exif.Photo.SensitivityType", "Exif.Photo.StandardOutputSensitivity",
        "Exif.Photo.RecommendedExposureIndex", "Exif.Photo.ISOSpeed", "Exif.Photo.ISOSpeedLatitudeyyy",
        "Exif.Photo.ISOSpeedLatitudezzz", "Exif.Photo.ShutterSpeedValue", "Exif.Photo.ApertureValue",
        "Exif.Photo.BrightnessValue", "Exif.Photo.ExposureBiasValue", "Exif.Photo.ExposureIndex",
        "Exif.Photo.ExposureMode", "Exif.Photo.MeteringMode", "Exif.Photo.LightSource", "Exif.Photo.Flash",
        "Exif.Photo.FlashEnergy", "Exif.Photo.WhiteBalance", "Exif.Photo.DigitalZoomRatio",
        "Exif.Photo.SceneCaptureType", "Exif.Photo.CustomRendered", "Exif.Photo.GainControl",
        "Exif.Photo.Contrast", "Exif.Photo.Saturation", "Exif.Photo.Sharpness", "Exif.Photo.SubjectDistance",
        "Exif.Photo.SubjectDistanceRange",
        // Artist and copyright
        "Exif.Image.Artist", "Exif.Image.XPAuthor", "Exif.Image.Copyright",
        // How to read the rest and show the picture (the orientation and pixel sizes are set when written)
        "Exif.Photo.ExifVersion", "Exif.Photo.FlashpixVersion", "Exif.Photo.ComponentsConfiguration",
        "Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit",
        "Exif.Image.Orientation", "Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension",
        // Its colour: for a source's own pixels only (see JpegSegments)
        "Exif.Photo.ColorSpace", "Exif.Iop.InteroperabilityIndex", "Exif.Iop.InteroperabilityVersion"};
    return kept.count(key) > 0;
}

bool KeepsXmp(const Exiv2::Xmpdatum& datum) {
    const std::string key = datum.key();
    return key.rfind("Xmp.xmpRights.", 0) == 0 || key == "Xmp.dc.rights";
}

void KeepFrom(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp, PictureDetails::Data& data) {
    for (const Exiv2::Exifdatum& datum : exif)
        if (KeepsExif(datum.key()))
            data.exif.add(datum);
    for (const Exiv2::Xmpdatum& datum : xmp)
        if (KeepsXmp(datum))
            data.xmp.add(datum);
}

QString LibraryError(const std::exception& e) {
    return QString::fromLocal8Bit(e.what()).trimmed();
}

QString ReadError(const QString& reason) {
    return Text::tr("its photo details cannot be read: %1").arg(reason);
}


// Whether the file is a HEIF container (HEIC, AVIF), told from its first bytes.
bool IsHeif(const PictureFile& file) {
    const QByteArray start = file.read(0, 64);
    const heif_filetype_result type =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(start.constData()), int(start.size()));
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

// The EXIF and XMP items of a HEIF container's primary picture, found by the container library, which
// follows the item locations however a writer laid them out (the metadata library reads only some layouts,
// and finds nothing in a file another tool added its EXIF to). An EXIF item starts with the offset of its
// TIFF header from the end of those four bytes.
QString ReadHeif(const std::shared_ptr<const PictureFile>& file, PictureDetails::Data& data) {
    QString why;
    const std::shared_ptr<heif_context> context = ReadHeifContext(file, &why);
    if (!context)
        return ReadError(why);
    heif_image_handle* rawHandle = nullptr;
    heif_error error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok)
        return ReadError(QString::fromUtf8(error.message));
    const heif::HandlePtr handle(rawHandle);

    const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr);
    std::vector<heif_item_id> ids(size_t(std::max(count, 0)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), nullptr, ids.data(), count);
    for (const heif_item_id id : ids) {
        const char* typeText = heif_image_handle_get_metadata_type(handle.get(), id);
        const char* contentText = heif_image_handle_get_metadata_content_type(handle.get(), id);
        const std::string type = typeText ? typeText : "";
        const std::string contentType = contentText ? contentText : "";
        const bool isExif = type == "Exif";
        const bool isXmp = type == "mime" && contentType == "application/rdf+xml";
        if (!isExif && !isXmp)
            continue;
        std::vector<uint8_t> block(heif_image_handle_get_metadata_size(handle.get(), id));
        error = heif_image_handle_get_metadata(handle.get(), id, block.data());
        if (error.code != heif_error_Ok)
            return ReadError(QString::fromUtf8(error.message));
        try {
            if (isXmp) {
                Exiv2::XmpData xmp;
                if (Exiv2::XmpParser::decode(xmp, std::string(block.begin(), block.end())) != 0)
                    return ReadError(Text::tr("the XMP packet is damaged"));
                KeepFrom({}, xmp, data);
                continue;
            }
            if (block.size() < 4)
                return ReadError(Text::tr("the EXIF block is damaged"));
            const size_t offset =
                size_t(block[0]) << 24 | size_t(block[1]) << 16 | size_t(block[2]) << 8 | block[3];
            if (offset > block.size() - 4)
                return ReadError(Text::tr("the EXIF block is damaged"));
            const uint8_t* tiff = block.data() + 4 + offset;
            size_t size = block.size() - 4 - offset;
            // Some writers leave the JPEG segment's "Exif\0\0" before the TIFF header, counted or not.
            if (size >= 6 && std::equal(tiff, tiff + 6, "Exif\0\0")) {
                tiff += 6;
                size -= 6;
            }
            Exiv2::ExifData exif;
            data.byteOrder = Exiv2::ExifParser::decode(exif, tiff, uint32_t(size));
            KeepFrom(exif, {}, data);
        } catch (const std::exception& e) {
            return ReadError(LibraryError(e));
        }
    }
    return {};
}

// The metadata library's reading of the opened file: each read at a place of its own (PictureFile), so the
// library never opens the file again by its name. Read only. The whole file is mapped only for the formats
// the library reads that way (TIFF), as its own file reading maps it.
class OpenedFileIo : public Exiv2::BasicIo {
public:
    explicit OpenedFileIo(std::shared_ptr<const PictureFile> file) : file_(std::move(file)) {}
    ~OpenedFileIo() override { munmap(); }

    int open() override {
        at_ = 0;
        eof_ = false;
        open_ = true;
        return 0;
    }
    int close() override {
        munmap();
        open_ = false;
        return 0;
    }
    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    void transfer(Exiv2::BasicIo&) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "transfer"); }

    Exiv2::DataBuf read(long count) override {
        // A count taken from a damaged file is not allocated beyond what the file holds.
        if (count < 0 || count > file_->size())
            throw Exiv2::Error(Exiv2::kerInvalidMalloc);
        Exiv2::DataBuf buffer(count);
        buffer.size_ = read(buffer.pData_, count);
        return buffer;
    }
    long read(Exiv2::byte* data, long count) override {
        if (count <= 0)
            return 0;
        const qint64 left = std::max<qint64>(0, file_->size() - at_);
        const qint64 length = std::min<qint64>(count, left);
        eof_ = length < count;
        if (length > 0 && !file_->readInto(at_, reinterpret_cast<char*>(data), length)) {
            error_ = true;
            return 0;
        }
        at_ += length;
        return long(length);
    }
    int getb() override {
        Exiv2::byte byte = 0;
        return read(&byte, 1) == 1 ? byte : EOF;
    }
    int seek(long offset, Position from) override {
        const qint64 base = from == beg ? 0 : from == cur ? at_ : file_->size();
        const qint64 to = base + offset;
        if (to < 0)
            return 1;
        if (to > file_->size()) {
            eof_ = true;
            return 1;
        }
        at_ = to;
        eof_ = false;
        return 0;
    }
    Exiv2::byte* mmap(bool writeable) override {
        if (writeable)
            throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "mmap");
        munmap();
        if (file_->size() <= 0)
            throw Exiv2::Error(Exiv2::kerCallFailed, path(), "mmap", "empty");
        void* mapped = ::mmap(nullptr, size_t(file_->size()), PROT_READ, MAP_PRIVATE, file_->descriptor(), 0);
        if (mapped == MAP_FAILED)
            throw Exiv2::Error(Exiv2::kerCallFailed, path(), std::strerror(errno), "mmap");
        mapped_ = mapped;
        return static_cast<Exiv2::byte*>(mapped);
    }
    int munmap() override {
        if (mapped_)
            ::munmap(mapped_, size_t(file_->size()));
        mapped_ = nullptr;
        return 0;
    }
    long tell() const override { return long(at_); }
    size_t size() const override { return size_t(file_->size()); }
    bool isopen() const override { return open_; }
    int error() const override { return error_ ? 1 : 0; }
    bool eof() const override { return eof_; }
    std::string path() const override { return file_->path().toStdString(); }

private:
    std::shared_ptr<const PictureFile> file_;
    qint64 at_ = 0;
    bool open_ = false;
    bool eof_ = false;
    bool error_ = false;
    void* mapped_ = nullptr;
};

// The metadata library's reader of the opened file. Its interface of this version hands the reading over
// as a std::auto_ptr.
Exiv2::Image::AutoPtr OpenImage(const std::shared_ptr<const PictureFile>& file) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(new OpenedFileIo(file)));
#pragma GCC diagnostic pop
}

// An APP1 segment: marker, length, payload. Empty when the payload is more than a segment holds.
QByteArray App1(const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    if (length > 0xFFFF)
        return {};
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return segment;
}

} // namespace

Result<PictureDetails> PictureDetails::Read(const std::shared_ptr<const PictureFile>& file) {
    using R = Result<PictureDetails>;
    SetUpLibrary();
    auto data = std::make_shared<Data>();
    if (IsHeif(*file)) {
        const QString error = ReadHeif(file, *data);
        if (!error.isEmpty())
            return R::Failure(error);
    } else {
        try {
            const auto image = OpenImage(file);
            image->readMetadata();
            KeepFrom(image->exifData(), image->xmpData(), *data);
            if (image->byteOrder() != Exiv2::invalidByteOrder)
                data->byteOrder = image->byteOrder();
        } catch (const std::exception& e) {
            return R::Failure(ReadError(LibraryError(e)));
        }
    }
    PictureDetails details;
    details.data_ = std::move(data);
    return details;
}

bool PictureDetails::IsEmpty() const {
    return !data_ || (data_->exif.empty() && data_->xmp.empty());
}

namespace {

QString WriteError(const QString& reason) {
    return Text::tr("the photo details cannot be written: %1").arg(reason);
}

} // namespace

Result<QByteArray> JpegSegmentsOf(const DetailBlobs& blobs) {
    using R = Result<QByteArray>;
    QByteArray segments;
    if (!blobs.exif.isEmpty()) {
        const QByteArray segment = App1(QByteArray("Exif\0\0", 6) + blobs.exif);
        if (segment.isEmpty())
            return R::Failure(WriteError(QStringLiteral("EXIF > 64 KB")));
        segments += segment;
    }
    if (!blobs.xmp.isEmpty()) {
        const QByteArray segment = App1(QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + blobs.xmp);
        if (segment.isEmpty())
            return R::Failure(WriteError(QStringLiteral("XMP > 64 KB")));
        segments += segment;
    }
    return segments;
}

Result<QByteArray> PictureDetails::JpegSegments(int width, int height, Pixels pixels) const {
    const auto blobs = Blobs(width, height, pixels);
    if (!blobs)
        return Result<QByteArray>::Failure(blobs.error());
    return JpegSegmentsOf(blobs.value());
}

Result<DetailBlobs> PictureDetails::Blobs(int width, int height, Pixels pixels) const {
    using R = Result<DetailBlobs>;
    if (IsEmpty())
        return DetailBlobs();
    SetUpLibrary();
    try {
        DetailBlobs blobs;
        Exiv2::ExifData exif = data_->exif;
        if (!exif.empty()) {
            // A source's own upright pixels need no fields it did not have: its details then take no more
            // room than they did in it.
            const bool addFields = pixels == Pixels::ConvertedToSrgb;
            auto set = [&](const char* key, auto value) {
                if (addFields || exif.findKey(Exiv2::ExifKey(key)) != exif.end())
                    exif[key] = value;
            };
            set("Exif.Image.Orientation", uint16_t(1));
            set("Exif.Photo.PixelXDimension", uint32_t(width));
            set("Exif.Photo.PixelYDimension", uint32_t(height));
            if (pixels == Pixels::ConvertedToSrgb) {
                // Whatever the camera's colour space was, the pixels are sRGB now.
                if (exif.findKey(Exiv2::ExifKey("Exif.Photo.ColorSpace")) != exif.end())
                    exif["Exif.Photo.ColorSpace"] = uint16_t(1);
                for (auto it = exif.begin(); it != exif.end();)
                    it = it->groupName() == "Iop" ? exif.erase(it) : std::next(it);
            }
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, data_->byteOrder, exif);
            blobs.exif = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        }
        if (!data_->xmp.empty()) {
            std::string packet;
            const auto format = Exiv2::XmpParser::useCompactFormat | Exiv2::XmpParser::omitAllFormatting;
            if (Exiv2::XmpParser::encode(packet, data_->xmp, uint16_t(format)) != 0)
                return R::Failure(WriteError(QStringLiteral("XMP")));
            blobs.xmp = QByteArray(packet.data(), qsizetype(packet.size()));
        }
        return blobs;
    } catch (const std::exception& e) {
        return R::Failure(WriteError(LibraryError(e)));
    }
}

} // namespace quolmir
