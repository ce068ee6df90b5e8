// libFuzzer target for the path a picture takes through the program: its format told from its first bytes,
// its header read, the memory its decoder would need estimated, then decoded, scaled into a small box and
// encoded as a JPEG. Metafiles are drawn by a helper process and stop after their header here. Besides
// surviving any bytes, a picture that is written must have the size asked for.
#include "imaging/codec.h"
#include "imaging/read/decodememory.h"
#include "imaging/read/format.h"
#include "imaging/read/jpegdata.h"
#include "imaging/read/metafile.h"
#include "imaging/scale/resize.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

using namespace quolmir;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// The codec reads files by path, as the program does: each input is written to a file of its own process.
const QString& InputPath() {
    static const QString path = QStringLiteral("/dev/shm/quolmir-fuzz-%1").arg(::getpid());
    return path;
}

// One thread, and small enough a memory budget that a lying header is refused quickly, large enough for every
// seed picture.
const DecodeLimits kLimits{.memory = qint64(256) << 20, .threads = 1};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    ImageCodec::Initialise();
    SetPictureTimeLimitForTesting(std::chrono::milliseconds(5000));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PictureFormat format = SniffPictureFormat(bytes.left(kSniffBytes));
    if (format == PictureFormat::Unknown)
        return 0;
    {
        QFile file(InputPath());
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    if (format == PictureFormat::Jpeg) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        (void)JpegReachesItsEnd(buffer);
        (void)CheckJpegData(buffer);
        (void)ReadJpegHeaders(buffer);
    }
    if (MetafileRenderer::IsMetafile(format)) {
        (void)MetafileRenderer::HeaderSize(format, bytes.left(kSniffBytes));
        return 0;
    }
    const auto header = ImageCodec::ReadHeader(InputPath(), kLimits);
    if (!header)
        return 0;
    Require(header->width > 0 && header->height > 0);
    ResizeSettings box;
    box.mode = ResizeMode::ByValue;
    box.matchMode = MatchMode::Names().at(0);
    box.width = 48;
    box.height = 48;
    const auto resized = ResizePicture(InputPath(), box, kLimits);
    if (!resized)
        return 0;
    Require(resized->pixels.width() == resized->width && resized->pixels.height() == resized->height);
    Require(resized->pixels.bands() == 3 && resized->pixels.format() == VIPS_FORMAT_UCHAR);
    const auto jpeg = ImageCodec::EncodeJpeg(resized->pixels, 75);
    Require(jpeg.ok() && jpeg->startsWith("\xFF\xD8"));
    return 0;
}
