#include "imaging/jpegdata.h"

#include "core/text.h"
#include "imaging/decodememory.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace quolmir {

namespace {

// Reads a file a block at a time, for the walk over its markers and scan data.
class ByteReader {
public:
    explicit ByteReader(QIODevice* file) : file_(file) {}
    // The next byte, or -1 at the end of the file.
    int next() {
        if (at_ == buffer_.size()) {
            buffer_ = file_->read(1 << 16);
            at_ = 0;
            if (buffer_.isEmpty())
                return -1;
        }
        return uchar(buffer_[at_++]);
    }
    bool skip(qint64 count) {
        const qint64 inBuffer = std::min<qint64>(count, buffer_.size() - at_);
        at_ += inBuffer;
        count -= inBuffer;
        return count == 0 || (file_->seek(file_->pos() + count) && file_->pos() <= file_->size());
    }
    // Moves past the entropy-coded data of a scan: to the first marker that is not a restart marker.
    // Returns its code, or -1 at the end of the file.
    int skipScanData() {
        for (;;) {
            const char* begin = buffer_.constData() + at_;
            const void* ff = std::memchr(begin, 0xFF, size_t(buffer_.size() - at_));
            if (!ff) {
                at_ = buffer_.size();
                if (next() < 0)
                    return -1;
                --at_;
                continue;
            }
            at_ += static_cast<const char*>(ff) - begin + 1;
            int code = next();
            while (code == 0xFF)
                code = next();
            if (code < 0)
                return -1;
            if (code != 0x00 && !(code >= 0xD0 && code <= 0xD7))
                return code;
        }
    }

private:
    QIODevice* file_;
    QByteArray buffer_;
    qsizetype at_ = 0;
};

// Hands libjpeg the file a block at a time from its start. At the end of the file it gives an end marker,
// as libjpeg's own sources do, and notes where the decoder was: which row of blocks of its scan it needed
// more data for.
struct StreamSource {
    jpeg_source_mgr pub{};
    QIODevice* file = nullptr;
    QByteArray block;
    bool ended = false;
    bool endedInScan = false; // the end came while the decoder still had rows of blocks of its scan to read
};

constexpr qint64 kBlockBytes = 1 << 16;

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillBuffer(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
    source->block = source->file->read(kBlockBytes);
    if (source->block.isEmpty()) {
        if (!source->ended) {
            source->ended = true;
            // In a scan the decoder counts its rows of blocks up to total_iMCU_rows; between scans, and
            // before the first, the count is at its end or has not started.
            source->endedInScan = cinfo->comps_in_scan > 0 &&
                                  cinfo->input_iMCU_row + 1 < cinfo->total_iMCU_rows;
        }
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->block = QByteArray("\xFF\xD9", 2);
    }
    source->pub.next_input_byte = reinterpret_cast<const JOCTET*>(source->block.constData());
    source->pub.bytes_in_buffer = size_t(source->block.size());
    return TRUE;
}

void skipData(j_decompress_ptr cinfo, long count) {
    auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
    if (count <= 0)
        return;
    if (size_t(count) <= source->pub.bytes_in_buffer) {
        source->pub.next_input_byte += count;
        source->pub.bytes_in_buffer -= size_t(count);
        return;
    }
    const qint64 beyond = count - qint64(source->pub.bytes_in_buffer);
    source->pub.bytes_in_buffer = 0;
    if (!source->file->seek(std::min(source->file->pos() + beyond, source->file->size())))
        source->file->seek(source->file->size());
}

void streamFrom(j_decompress_ptr cinfo, StreamSource* source, QIODevice* file) {
    source->file = file;
    source->pub.init_source = initSource;
    source->pub.fill_input_buffer = fillBuffer;
    source->pub.skip_input_data = skipData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = termSource;
    cinfo->src = &source->pub;
}

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    JpegDataCheck* check = nullptr;
    QString error;
    qint64 memoryLimit = 0;
    long complaints = 0;
};

QString messageOf(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    cinfo->err->format_message(cinfo, text);
    return QString::fromLocal8Bit(text);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    // libjpeg held to a memory limit and without room for its coefficients asks for a backing store file,
    // which this build has none of.
    manager->error = manager->pub.msg_code == JERR_NO_BACKING_STORE ? JpegOutOfMemoryText(manager->memoryLimit)
                                                                     : messageOf(cinfo);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (!manager->check)
        return; // reading headers only: the decoder reports damage
    const int code = manager->pub.msg_code;
    if (code == JWRN_JPEG_EOF)
        return; // the end marker is missing: CheckJpegData's caller knows, and decides with the rest
    if (code == JWRN_HIT_MARKER)
        manager->check->ranOut = true;
    if (manager->check->damage.isEmpty())
        manager->check->damage = messageOf(cinfo);
    // A badly damaged file complains about every block; what matters is known by now.
    if (++manager->complaints > 10000)
        std::longjmp(manager->jump, 2);
}

} // namespace

QString JpegOutOfMemoryText(qint64 memoryLimit) {
    return Text::tr("its decoder would need more than the %1 of memory one picture may use")
        .arg(MemoryText(memoryLimit));
}

bool JpegReachesItsEnd(QIODevice& file) {
    if (!file.seek(0))
        return true; // the decoder reports it
    ByteReader reader(&file);
    if (reader.next() != 0xFF || reader.next() != 0xD8)
        return true;
    int code = -1; // a marker code already read, else -1
    for (;;) {
        if (code < 0) {
            const int byte = reader.next();
            if (byte != 0xFF)
                return byte >= 0; // not a marker: damage the decoder names
            do
                code = reader.next();
            while (code == 0xFF);
            if (code < 0)
                return false;
        }
        if (code == 0xD9)
            return true;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            code = -1;
            continue;
        }
        const int high = reader.next();
        const int low = reader.next();
        if (high < 0 || low < 0)
            return false;
        const int length = high << 8 | low;
        if (length < 2 || !reader.skip(length - 2))
            return false;
        // After a scan header comes its entropy-coded data, up to the next marker.
        if (code == 0xDA) {
            code = reader.skipScanData();
            if (code < 0)
                return false;
        } else {
            code = -1;
        }
    }
}

JpegDataCheck CheckJpegData(QIODevice& file, qint64 memoryLimit) {
    JpegDataCheck check;
    if (!file.seek(0)) {
        check.damage = Text::tr("the file cannot be read");
        return check;
    }
    jpeg_decompress_struct cinfo {};
    ErrorManager manager {};
    manager.check = &check;
    manager.memoryLimit = memoryLimit;
    StreamSource source;
    cinfo.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = onError;
    manager.pub.emit_message = onMessage;
    if (setjmp(manager.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        if (memoryLimit > 0)
            cinfo.mem->max_memory_to_use = long(std::min<qint64>(memoryLimit, LONG_MAX));
        streamFrom(&cinfo, &source, &file);
        jpeg_read_header(&cinfo, TRUE);
        // Every scan is read as at full scale; the eighth scale only spares the inverse transforms.
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.do_block_smoothing = FALSE;
        jpeg_start_decompress(&cinfo);
        // From libjpeg's own pool: a longjmp out of the decoder leaves nothing of ours to free.
        JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                     cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
        while (cinfo.output_scanline < cinfo.output_height)
            if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
                break;
        // A progressive picture is gathered whole before its first row: by now every scan has been read.
        // Each coefficient's bits arrive in successive scans, down to bit 0; one that stopped short lacks
        // the scans that were to bring the rest.
        if (cinfo.progressive_mode && cinfo.coef_bits) {
            for (int c = 0; c < cinfo.num_components; ++c)
                for (int k = 0; k < DCTSIZE2; ++k)
                    check.scansMissing = check.scansMissing || cinfo.coef_bits[c][k] != 0;
        }
        // Arithmetic-coded data meets the end of the file without a word from libjpeg.
        if (cinfo.arith_code && source.endedInScan)
            check.ranOut = true;
        check.decoded = true;
    } else if (!manager.error.isEmpty()) {
        check.damage = manager.error;
    }
    jpeg_destroy_decompress(&cinfo);
    return check;
}

JpegHeaders ReadJpegHeaders(QIODevice& file) {
    JpegHeaders headers;
    if (!file.seek(0)) {
        headers.error = Text::tr("the file cannot be read");
        return headers;
    }
    jpeg_decompress_struct cinfo {};
    ErrorManager manager {};
    StreamSource source;
    cinfo.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = onError;
    manager.pub.emit_message = onMessage;
    if (setjmp(manager.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        streamFrom(&cinfo, &source, &file);
        if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
            headers.error = QStringLiteral("JPEG datastream contains no image");
        } else if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) {
            // As libjpeg's coefficient controller requests its arrays: whole sampling units of blocks, of
            // one JBLOCK (64 coefficients of two bytes) each.
            for (int c = 0; c < cinfo.num_components; ++c) {
                const jpeg_component_info& component = cinfo.comp_info[c];
                const auto roundUp = [](qint64 a, qint64 b) { return b > 0 ? (a + b - 1) / b * b : a; };
                const qint64 wide = roundUp(component.width_in_blocks, component.h_samp_factor);
                const qint64 high = roundUp(component.height_in_blocks, component.v_samp_factor);
                headers.coefficientBytes += wide * high * qint64(sizeof(JBLOCK));
            }
        }
    } else {
        headers.error = manager.error;
    }
    jpeg_destroy_decompress(&cinfo);
    return headers;
}

} // namespace quolmir
