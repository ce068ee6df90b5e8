#include "imaging/codec.h"
#include "imaging/jxlrunner.h"
#include "imaging/write/writers.h"
#include "program/text.h"

#include <QList>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

#include <jxl/encode.h>

namespace quolmir::writers {

using vips::VImage;
using vips::VRegion;

namespace {

struct EncoderDeleter {
    void operator()(JxlEncoder* encoder) const { JxlEncoderDestroy(encoder); }
};

QString errorText(JxlEncoder* encoder) {
    switch (JxlEncoderGetError(encoder)) {
    case JXL_ENC_ERR_OOM:
        return Text::tr("libjxl ran out of memory");
    case JXL_ENC_ERR_BAD_INPUT:
        return Text::tr("libjxl refused the pixels");
    case JXL_ENC_ERR_NOT_SUPPORTED:
    case JXL_ENC_ERR_API_USAGE:
        return Text::tr("libjxl does not support these settings");
    default:
        return Text::tr("libjxl failed");
    }
}

} // namespace

// libvips 8.14's JPEG XL saver writes no metadata boxes and cannot be stopped part way; libjxl, which it
// drives, is called here directly with what the saver would set (8-bit sRGB, the distance, the effort) and
// the details as boxes ahead of the picture.
Result<QByteArray> WriteJxl(const VImage& pixels, const JxlSettings& settings, const DetailBlobs& details) {
    using R = Result<QByteArray>;
    const int width = pixels.width();
    const int height = pixels.height();
    const int bands = pixels.bands();
    if ((bands != 3 && bands != 4) || pixels.format() != VIPS_FORMAT_UCHAR)
        return R::Failure(Text::tr("not 8-bit RGB pixels"));
    const std::unique_ptr<JxlEncoder, EncoderDeleter> encoder(JxlEncoderCreate(nullptr));
    if (!encoder)
        return R::Failure(Text::tr("libjxl ran out of memory"));
    JxlEncoder* const enc = encoder.get();
    JxlDeadlineRunner runner(settings.deadline, settings.threads);
    const auto failed = [enc] { return R::Failure(errorText(enc)); };
    if (JxlEncoderSetParallelRunner(enc, &JxlDeadlineRunner::Run, &runner) != JXL_ENC_SUCCESS)
        return failed();
    if (!details.isEmpty() && JxlEncoderUseBoxes(enc) != JXL_ENC_SUCCESS)
        return failed();

    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(width);
    info.ysize = uint32_t(height);
    info.bits_per_sample = 8;
    info.exponent_bits_per_sample = 0;
    info.num_color_channels = 3;
    info.num_extra_channels = bands == 4 ? 1 : 0;
    info.alpha_bits = bands == 4 ? 8 : 0;
    info.alpha_exponent_bits = 0;
    info.uses_original_profile = JXL_FALSE; // lossy, in libjxl's own XYB colours
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    if (JxlEncoderSetBasicInfo(enc, &info) != JXL_ENC_SUCCESS ||
        JxlEncoderSetColorEncoding(enc, &colour) != JXL_ENC_SUCCESS)
        return failed();

    // An Exif box starts with the offset of the TIFF header from the end of those four bytes.
    if (!details.exif.isEmpty()) {
        const QByteArray box = QByteArray(4, '\0') + details.exif;
        if (JxlEncoderAddBox(enc, "Exif", reinterpret_cast<const uint8_t*>(box.constData()), size_t(box.size()),
                             JXL_FALSE) != JXL_ENC_SUCCESS)
            return failed();
    }
    if (!details.xmp.isEmpty() &&
        JxlEncoderAddBox(enc, "xml ", reinterpret_cast<const uint8_t*>(details.xmp.constData()),
                         size_t(details.xmp.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
        return failed();

    JxlEncoderFrameSettings* frame = JxlEncoderFrameSettingsCreate(enc, nullptr);
    if (!frame || JxlEncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT, settings.effort) !=
                      JXL_ENC_SUCCESS ||
        JxlEncoderSetFrameDistance(frame, float(settings.distance)) != JXL_ENC_SUCCESS)
        return failed();

    // libjxl takes the rows packed; the pixels of a picture in memory already are.
    const size_t row = size_t(width) * size_t(bands);
    std::vector<uint8_t> packed;
    const uint8_t* data = nullptr;
    try {
        const VRegion region = VRegion::new_from_image(pixels);
        region.prepare(0, 0, width, height);
        if (size_t(VIPS_REGION_LSKIP(region.get_region())) == row) {
            data = region.addr(0, 0);
        } else {
            packed.resize(row * size_t(height));
            for (int y = 0; y < height; ++y)
                std::memcpy(packed.data() + row * size_t(y), region.addr(0, y), row);
            data = packed.data();
        }
        const JxlPixelFormat format{uint32_t(bands), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        if (JxlEncoderAddImageFrame(frame, &format, data, row * size_t(height)) != JXL_ENC_SUCCESS)
            return failed();
    } catch (const vips::VError& e) {
        return R::Failure(ImageCodec::ErrorText(e));
    }
    JxlEncoderCloseInput(enc);

    QByteArray bytes(qsizetype(64 * 1024), Qt::Uninitialized);
    size_t used = 0;
    for (;;) {
        uint8_t* next = reinterpret_cast<uint8_t*>(bytes.data()) + used;
        size_t available = size_t(bytes.size()) - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(enc, &next, &available);
        used = size_t(bytes.size()) - available;
        if (status == JXL_ENC_SUCCESS)
            break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return failed();
        bytes.resize(bytes.size() * 2);
    }
    bytes.truncate(qsizetype(used));
    return bytes;
}

std::optional<QByteArray> RewrapJxl(const QByteArray& jxl, const DetailBlobs& details) {
    if (!details.isEmpty())
        return std::nullopt;
    // A bare codestream holds the picture alone; a container may hold boxes beside it (EXIF, XMP, JUMBF,
    // compressed ones), and only one with none of them is taken.
    if (jxl.startsWith("\xff\x0a"))
        return jxl;
    static const QList<QByteArray> kPictureBoxes{"JXL ", "ftyp", "jxlc", "jxlp", "jxll", "jxli"};
    qsizetype at = 0;
    while (at + 8 <= jxl.size()) {
        quint64 size = qFromBigEndian<quint32>(jxl.constData() + at);
        qsizetype header = 8;
        if (size == 1 && at + 16 <= jxl.size()) {
            size = qFromBigEndian<quint64>(jxl.constData() + at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(jxl.size() - at); // the last box, to the end of the file
        }
        if (!kPictureBoxes.contains(jxl.mid(at + 4, 4)))
            return std::nullopt;
        if (size < quint64(header) || size > quint64(jxl.size() - at))
            return std::nullopt;
        at += qsizetype(size);
    }
    if (at != jxl.size())
        return std::nullopt;
    return jxl;
}

} // namespace quolmir::writers
