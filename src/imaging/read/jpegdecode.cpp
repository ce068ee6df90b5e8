#include "imaging/read/jpegdecode.h"

#include "imaging/read/jpegdata.h"
#include "imaging/read/picturefile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <stdexcept>

namespace quolmir {

using vips::VError;
using vips::VImage;

void JpegDecodeLog::warn(const char* message) {
    std::lock_guard lock(mutex_);
    if (warnings_++ == 0)
        first_ = QString::fromLocal8Bit(message).trimmed();
}

long JpegDecodeLog::warnings() const {
    std::lock_guard lock(mutex_);
    return warnings_;
}

QString JpegDecodeLog::first() const {
    std::lock_guard lock(mutex_);
    return first_;
}

namespace {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QByteArray messageOf(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    return QByteArray(text);
}

// Reads the opened file a block at a time, from a place of its own.
struct FileSource {
    jpeg_source_mgr pub{};
    std::shared_ptr<PictureFile> file;
    qint64 offset = 0;
    QByteArray block;
    bool endMarkerMissing = false;
};

constexpr qint64 kBlockBytes = 1 << 16;

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<FileSource*>(info->src);
    source->block = source->file->read(source->offset, kBlockBytes);
    source->offset += source->block.size();
    if (source->block.isEmpty()) {
        // As libjpeg's own sources do: warn, and end the data with an end marker. A file known to lack only
        // that marker gets it without a word.
        if (!source->endMarkerMissing)
            WARNMS(info, JWRN_JPEG_EOF);
        source->endMarkerMissing = false;
        source->block = QByteArray("\xFF\xD9", 2);
    }
    source->pub.next_input_byte = reinterpret_cast<const JOCTET*>(source->block.constData());
    source->pub.bytes_in_buffer = size_t(source->block.size());
    return TRUE;
}

void skipData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<FileSource*>(info->src);
    if (count <= 0)
        return;
    if (size_t(count) <= source->pub.bytes_in_buffer) {
        source->pub.next_input_byte += count;
        source->pub.bytes_in_buffer -= size_t(count);
        return;
    }
    source->offset += count - qint64(source->pub.bytes_in_buffer);
    source->pub.bytes_in_buffer = 0;
    fillBuffer(info);
}

// One picture's decoder: lives as long as the image it fills, and is asked for its rows in order.
struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::shared_ptr<JpegDecodeLog> log;
    FileSource source;
    qint64 memoryLimit = 0;
    bool created = false;
    bool started = false;
    bool invert = false;
    int width = 0; // of the image: the decoded rows may be a column wider, and there may be a row more
    int height = 0;
    int nextRow = 0;
    QByteArray row; // one decoded row
    std::mutex mutex;

    ~Decoder() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// libjpeg held to a memory limit and without room for its coefficients asks for a backing store file,
// which this build has none of.
[[noreturn]] void throwError(j_common_ptr info) {
    if (info->err->msg_code == JERR_NO_BACKING_STORE)
        throw DecodeError(JpegOutOfMemoryText(static_cast<Decoder*>(info->client_data)->memoryLimit).toStdString());
    throw DecodeError(messageOf(info).toStdString());
}

void onMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace messages
    // The data ran out before the picture did: libjpeg would go on with grey. Files that lack only their end
    // marker are handed over with one, so this is a picture cut short.
    if (info->err->msg_code == JWRN_JPEG_EOF)
        throw DecodeError("the file ends part-way through its picture: it was cut short");
    auto* decoder = static_cast<Decoder*>(info->client_data);
    // Only the first complaint is worded: a badly damaged file complains about every block.
    if (decoder->log->warnings() == 0)
        decoder->log->warn(messageOf(info).constData());
    else
        decoder->log->warn("");
}

int generate(VipsRegion* region, void*, void* a, void*, gboolean*) {
    auto* decoder = static_cast<Decoder*>(a);
    const VipsRect& rect = region->valid;
    std::lock_guard lock(decoder->mutex);
    try {
        jpeg_decompress_struct& info = decoder->info;
        if (rect.left != 0 || rect.width != decoder->width || rect.top != decoder->nextRow)
            throw DecodeError("the JPEG rows were asked for out of order");
        if (!decoder->started) {
            jpeg_start_decompress(&info);
            decoder->row.resize(qsizetype(info.output_width) * info.output_components);
            decoder->started = true;
        }
        const auto readRow = [&] {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(decoder->row.data());
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                throw DecodeError("libjpeg gave no more rows");
        };
        const int rowBytes = decoder->width * info.output_components;
        for (int y = 0; y < rect.height; ++y) {
            readRow();
            const auto* from = reinterpret_cast<const JSAMPLE*>(decoder->row.constData());
            JSAMPLE* to = VIPS_REGION_ADDR(region, 0, rect.top + y);
            if (decoder->invert)
                for (int i = 0; i < rowBytes; ++i)
                    to[i] = JSAMPLE(255 - from[i]);
            else
                std::memcpy(to, from, size_t(rowBytes));
        }
        decoder->nextRow += rect.height;
        // Reading on to the end marker tells of damage after the last row too (data left over).
        if (decoder->nextRow == decoder->height) {
            while (info.output_scanline < info.output_height)
                readRow();
            jpeg_finish_decompress(&info);
        }
        return 0;
    } catch (const DecodeError& e) {
        vips_error("VipsJpeg", "%s", e.what());
        return -1;
    }
}

void freeDecoder(VipsImage*, gpointer decoder) {
    delete static_cast<Decoder*>(decoder);
}

} // namespace

VImage DecodeJpeg(const std::shared_ptr<PictureFile>& file, bool endMarkerMissing, const VImage& header,
                  int shrink, const std::shared_ptr<JpegDecodeLog>& log, qint64 memoryLimit) {
    auto decoder = std::make_unique<Decoder>();
    decoder->log = log;
    decoder->memoryLimit = memoryLimit;
    jpeg_decompress_struct& info = decoder->info;
    info.err = jpeg_std_error(&decoder->errors);
    decoder->errors.error_exit = throwError;
    decoder->errors.emit_message = onMessage;
    info.client_data = decoder.get();
    try {
        jpeg_create_decompress(&info);
        decoder->created = true;
        if (memoryLimit > 0)
            info.mem->max_memory_to_use = long(std::min<qint64>(memoryLimit, LONG_MAX));
        FileSource& source = decoder->source;
        source.file = file;
        source.endMarkerMissing = endMarkerMissing;
        source.pub.init_source = initSource;
        source.pub.fill_input_buffer = fillBuffer;
        source.pub.skip_input_data = skipData;
        source.pub.resync_to_restart = jpeg_resync_to_restart;
        source.pub.term_source = termSource;
        info.src = &source.pub;
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = unsigned(shrink);
        jpeg_calc_output_dimensions(&info);
    } catch (const DecodeError& e) {
        throw VError(e.what());
    }
    // libvips rounds a shrunk side down, where libjpeg rounds it up: the extra column and row are dropped.
    const auto within = [](JDIMENSION decoded, int wanted) {
        return int(decoded) == wanted || int(decoded) == wanted + 1;
    };
    if (!within(info.output_width, header.width()) || !within(info.output_height, header.height()) ||
        info.output_components != header.bands() || header.format() != VIPS_FORMAT_UCHAR)
        throw VError("libjpeg and libvips disagree about the size of the picture");
    decoder->width = header.width();
    decoder->height = header.height();
    // Photoshop writes CMYK inverted, and marks such files with its Adobe marker.
    decoder->invert = info.out_color_space == JCS_CMYK && info.saw_Adobe_marker;

    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_FATSTRIP, header.get_image(), nullptr)) {
        g_object_unref(out);
        throw VError();
    }
    Decoder* owned = decoder.release();
    g_signal_connect(out, "close", G_CALLBACK(freeDecoder), owned);
    if (vips_image_generate(out, nullptr, generate, nullptr, owned, nullptr)) {
        g_object_unref(out);
        throw VError();
    }
    // The rows come in order, through a small cache for the steps that read a few rows back.
    return VImage(out).sequential(VImage::option()->set("tile_height", 8));
}

} // namespace quolmir
