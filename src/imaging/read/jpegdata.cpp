#include "imaging/read/jpegdata.h"

#include "imaging/read/decodememory.h"
#include "program/text.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <QByteArrayView>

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

namespace {

enum class SegmentUse { Keep, Leave, Refuse };

// What a rebuilt JPEG does with a segment, by its marker code and the identifier its payload starts with.
SegmentUse UseOfSegment(int code, QByteArrayView payload) {
    switch (code) {
    case 0xC4: // DHT
    case 0xCC: // DAC
    case 0xDB: // DQT
    case 0xDC: // DNL
    case 0xDD: // DRI
        return SegmentUse::Keep;
    case 0xE2: // APP2: the ICC profile's chunks; FlashPix and multi-picture indexes are not the picture
        return payload.startsWith(QByteArrayView("ICC_PROFILE\0", 12)) ? SegmentUse::Keep : SegmentUse::Leave;
    case 0xEE: // APP14: Adobe's says whether three or four components are YCbCr, YCCK, RGB or CMYK
        return payload.startsWith(QByteArrayView("Adobe")) ? SegmentUse::Keep : SegmentUse::Leave;
    case 0xFE: // COM
        return SegmentUse::Leave;
    default:
        break;
    }
    if (code >= 0xC0 && code <= 0xCF && code != 0xC8)
        return SegmentUse::Keep; // the frame headers (SOF0-SOF15)
    if (code >= 0xE0 && code <= 0xEF)
        return SegmentUse::Leave;
    return SegmentUse::Refuse; // hierarchical or extension markers, a start marker: not one plain picture
}

void appendSegment(QByteArray& out, int code, QByteArrayView payload) {
    const qsizetype length = payload.size() + 2;
    out.append(char(0xFF)).append(char(code)).append(char(length >> 8)).append(char(length & 0xFF));
    out.append(payload.data(), payload.size());
}

} // namespace

QByteArray RebuildJpeg(const QByteArray& jpeg, const QByteArray& inserted) {
    const auto* bytes = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return {};
    QByteArray out;
    out.reserve(size + inserted.size());
    out.append("\xFF\xD8", 2);
    bool insertedYet = false;
    bool sawJfif = false;
    bool sawFrame = false;
    bool sawScan = false;
    auto insert = [&] {
        if (!insertedYet)
            out.append(inserted);
        insertedYet = true;
    };
    qsizetype at = 2;
    for (;;) {
        // A marker: 0xFF, any fill bytes, its code.
        if (at >= size) // ran out between segments, or (after a scan) right after its data
            break;
        if (bytes[at] != 0xFF)
            return {};
        while (at < size && bytes[at] == 0xFF)
            ++at;
        if (at >= size)
            return {};
        const int code = bytes[at++];
        if (code == 0xD9)
            break;
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            return {}; // no stand-alone marker belongs between segments
        if (size - at < 2)
            return {};
        const int length = bytes[at] << 8 | bytes[at + 1];
        if (length < 2 || length > size - at)
            return {};
        const QByteArrayView payload(bytes + at + 2, length - 2);
        at += length;

        // The JFIF header stays first, as its readers expect, with what comes in after it; its thumbnail
        // (of the picture as it was when the header was written) goes.
        const bool jfif =
            code == 0xE0 && payload.size() >= 14 && payload.startsWith(QByteArrayView("JFIF\0", 5));
        if (jfif && !sawJfif) {
            sawJfif = true;
            QByteArray header(payload.first(12).data(), 12);
            header.append(char(0)).append(char(0));
            appendSegment(out, code, header);
            insert();
            continue;
        }
        insert();
        if (code == 0xDA) {
            if (!sawFrame)
                return {};
            sawScan = true;
            appendSegment(out, code, payload);
            // The entropy-coded data, with its stuffed bytes and restart markers, up to the next marker's
            // first 0xFF; a file that ends inside it lacks only its end marker (the decoder said the picture
            // was whole).
            const qsizetype dataStart = at;
            for (;;) {
                const void* ff = std::memchr(bytes + at, 0xFF, size_t(size - at));
                if (!ff) {
                    at = size;
                    break;
                }
                const qsizetype markerStart = static_cast<const uchar*>(ff) - bytes;
                qsizetype next = markerStart + 1;
                while (next < size && bytes[next] == 0xFF)
                    ++next;
                if (next >= size) {
                    at = markerStart;
                    break;
                }
                if (bytes[next] == 0x00 || (bytes[next] >= 0xD0 && bytes[next] <= 0xD7)) {
                    at = next + 1;
                    continue;
                }
                at = markerStart;
                break;
            }
            out.append(jpeg.constData() + dataStart, at - dataStart);
            if (at >= size)
                break;
            continue;
        }
        switch (UseOfSegment(code, payload)) {
        case SegmentUse::Keep:
            sawFrame = sawFrame || (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xCC);
            appendSegment(out, code, payload);
            break;
        case SegmentUse::Leave:
            break;
        case SegmentUse::Refuse:
            return {};
        }
    }
    if (!sawScan)
        return {};
    out.append("\xFF\xD9", 2);
    return out;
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
