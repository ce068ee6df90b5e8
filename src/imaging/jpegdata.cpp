#include "imaging/jpegdata.h"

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

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    JpegDataCheck* check;
    long complaints = 0;
};

QString messageOf(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    cinfo->err->format_message(cinfo, text);
    return QString::fromLocal8Bit(text);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->check->damage = messageOf(cinfo);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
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

JpegDataCheck CheckJpegData(const QByteArray& file) {
    JpegDataCheck check;
    jpeg_decompress_struct cinfo {};
    ErrorManager manager {};
    manager.check = &check;
    cinfo.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = onError;
    manager.pub.emit_message = onMessage;
    if (setjmp(manager.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()), (unsigned long)(file.size()));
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
        check.decoded = true;
    }
    jpeg_destroy_decompress(&cinfo);
    return check;
}

} // namespace quolmir
