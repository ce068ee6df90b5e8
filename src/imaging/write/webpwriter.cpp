#include "imaging/codec.h"
#include "imaging/write/writers.h"
#include "program/text.h"

#include <cstring>
#include <memory>

#include <webp/mux.h>

namespace quolmir::writers {

using vips::VError;
using vips::VImage;

namespace {

struct MuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

// The WebP with the details as its EXIF and XMP chunks and nothing else. libvips 8.14's saver writes an EXIF
// chunk of its own even when told to strip metadata, and would rebuild given EXIF through libexif from its own
// fields, after a JPEG segment's "Exif" header, which WebP readers do not expect. libwebpmux takes its chunks
// out, puts the blobs in as they are, and sets the extended header's flags to match.
Result<QByteArray> withOnly(const QByteArray& webp, const DetailBlobs& details, bool keepProfile = false) {
    using R = Result<QByteArray>;
    const WebPData image{reinterpret_cast<const uint8_t*>(webp.constData()), size_t(webp.size())};
    const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&image, 0));
    const auto failed = [] { return R::Failure(Text::tr("libwebpmux cannot assemble the file")); };
    if (!mux)
        return failed();
    for (const char* name : {"EXIF", "XMP ", "ICCP"}) {
        if (keepProfile && std::strcmp(name, "ICCP") == 0)
            continue;
        const WebPMuxError deleted = WebPMuxDeleteChunk(mux.get(), name);
        if (deleted != WEBP_MUX_OK && deleted != WEBP_MUX_NOT_FOUND)
            return failed();
    }
    for (const auto& [name, blob] : {std::pair{"EXIF", &details.exif}, std::pair{"XMP ", &details.xmp}}) {
        if (blob->isEmpty())
            continue;
        const WebPData chunk{reinterpret_cast<const uint8_t*>(blob->constData()), size_t(blob->size())};
        if (WebPMuxSetChunk(mux.get(), name, &chunk, 1) != WEBP_MUX_OK)
            return failed();
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) {
        WebPDataClear(&assembled);
        return failed();
    }
    QByteArray bytes(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    WebPDataClear(&assembled);
    return bytes;
}

} // namespace

Result<QByteArray> WriteWebp(const VImage& pixels, int quality, int method, const DetailBlobs& details) {
    try {
        const QByteArray webp = BlobBytes(pixels.webpsave_buffer(
            VImage::option()->set("Q", quality)->set("effort", method)->set("strip", true)));
        return withOnly(webp, details);
    } catch (const VError& e) {
        return Result<QByteArray>::Failure(ImageCodec::ErrorText(e));
    }
}

std::optional<QByteArray> RewrapWebp(const QByteArray& webp, const DetailBlobs& details) {
    const WebPData image{reinterpret_cast<const uint8_t*>(webp.constData()), size_t(webp.size())};
    const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&image, 0));
    uint32_t flags = 0;
    if (!mux || WebPMuxGetFeatures(mux.get(), &flags) != WEBP_MUX_OK)
        return std::nullopt;
    if (flags & ANIMATION_FLAG)
        return std::nullopt;
    auto rewrapped = withOnly(webp, details, true);
    return rewrapped ? std::optional<QByteArray>(std::move(rewrapped.value())) : std::nullopt;
}

} // namespace quolmir::writers
