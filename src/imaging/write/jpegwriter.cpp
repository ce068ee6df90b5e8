#include "imaging/write/jpegwriter.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// libjpeg's own builder of an optimal Huffman table from symbol counts (exported since libjpeg 6, declared
// only in its private header): the tables below are made by the very function libjpeg's encoder uses.
extern "C" void jpeg_gen_optimal_table(j_compress_ptr info, JHUFF_TBL* table, long counts[]);

namespace quolmir {

namespace {

[[noreturn]] void throwError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw JpegWriteError(text);
}

void ignoreMessage(j_common_ptr, int) {}

// The public head of libjpeg's entropy coder module (struct jpeg_entropy_encoder of its internal header, the
// same three members since libjpeg 6).
struct EntropyHead {
    void (*start_pass)(j_compress_ptr, boolean);
    boolean (*encode_mcu)(j_compress_ptr, JBLOCKROW*);
    void (*finish_pass)(j_compress_ptr);
};

constexpr int kCoefficients = DCTSIZE2;

// Thrown when an encoding is sure to reach the size its caller said was enough.
struct LargeEnough {};

// Zigzag position k -> index of the coefficient in a block stored row by row, as the JPEG standard fixes it.
constexpr std::array<int, kCoefficients> kNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Turns a mask of a block's non-zero coefficients in row order into the same mask in zigzag order, a byte at a
// time.
struct ZigzagMasks {
    uint64_t byByte[8][256];
    ZigzagMasks() : byByte{} {
        int zigzagOf[kCoefficients];
        for (int k = 0; k < kCoefficients; ++k)
            zigzagOf[kNatural[size_t(k)]] = k;
        for (int part = 0; part < 8; ++part)
            for (int byte = 0; byte < 256; ++byte)
                for (int bit = 0; bit < 8; ++bit)
                    if (byte & (1 << bit))
                        byByte[part][byte] |= uint64_t(1) << zigzagOf[part * 8 + bit];
    }
    uint64_t zigzag(uint64_t rowOrder) const {
        uint64_t mask = 0;
        for (int part = 0; part < 8; ++part)
            mask |= byByte[part][(rowOrder >> (8 * part)) & 0xff];
        return mask;
    }
};

const ZigzagMasks& zigzagMasks() {
    static const ZigzagMasks masks;
    return masks;
}

uint64_t nonZeroInRowOrder(const JCOEF* block) {
#if defined(__SSE2__)
    static_assert(sizeof(JCOEF) == 2);
    const __m128i zero = _mm_setzero_si128();
    uint64_t zeros = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
        const __m128i packed = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        zeros |= uint64_t(uint32_t(_mm_movemask_epi8(packed))) << (16 * i);
    }
    return ~zeros;
#else
    uint64_t mask = 0;
    for (int k = 0; k < kCoefficients; ++k)
        mask |= uint64_t(block[k] != 0) << k;
    return mask;
#endif
}

int bitsOf(int magnitude) {
    return magnitude ? std::bit_width(unsigned(magnitude)) : 0;
}

// libjpeg's first pass for optimised Huffman tables counts the symbols of every block one coefficient at a
// time, and on big pictures that pass costs more than the transform and the coding together. This counts the
// same symbols from a mask of the non-zero coefficients, touching only those, and gives libjpeg the tables
// its own pass would have made. Only for a single baseline scan without restarts, the only kind written here.
struct SymbolCounts {
    long dc[NUM_HUFF_TBLS][257];
    long ac[NUM_HUFF_TBLS][257];
    int lastDc[MAX_COMPS_IN_SCAN];
    qint64 enoughBytes; // 0, or the size at which the caller no longer needs the encoding
    // What the blocks counted so far take at the least: every code is at least one bit long, and a value's bits
    // follow its symbol.
    qint64 leastBits;
    qint64 valueBitsSoFar;
    long mcusSoFar;

    [[noreturn]] static void badCoefficient(j_compress_ptr info) {
        info->err->msg_code = JERR_BAD_DCT_COEF;
        (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
        std::abort(); // error_exit does not come back
    }

    void count(j_compress_ptr info, const JCOEF* block, int& lastDcOfComponent, long* dcCounts, long* acCounts) {
        const int dcBits = bitsOf(std::abs(block[0] - lastDcOfComponent));
        if (dcBits > 11)
            badCoefficient(info);
        ++dcCounts[dcBits];
        lastDcOfComponent = block[0];
        int symbols = 1, valueBits = dcBits;

        uint64_t rest = zigzagMasks().zigzag(nonZeroInRowOrder(block)) & ~uint64_t(1); // bit k: zigzag position k
        int previous = 0;
        while (rest) {
            const int position = std::countr_zero(rest);
            rest &= rest - 1;
            int run = position - previous - 1;
            previous = position;
            if (run > 15) { // a run of 16 zeros has a symbol of its own
                acCounts[0xf0] += run >> 4;
                symbols += run >> 4;
                run &= 15;
            }
            const int bits = bitsOf(std::abs(int(block[kNatural[size_t(position)]])));
            if (bits > 10)
                badCoefficient(info);
            ++acCounts[(run << 4) + bits];
            ++symbols;
            valueBits += bits;
        }
        if (previous < kCoefficients - 1) {
            ++acCounts[0]; // end of block
            ++symbols;
        }
        leastBits += symbols + valueBits;
        valueBitsSoFar += valueBits;
    }

    // No prefix code, the optimal one to be made included, codes symbols in fewer bits than their entropy.
    static double entropyBits(const long* tableCounts) {
        double total = 0, sum = 0;
        for (int s = 0; s < 256; ++s)
            if (const long n = tableCounts[s]) {
                total += double(n);
                sum += double(n) * std::log2(double(n));
            }
        return total > 0 ? total * std::log2(total) - sum : 0;
    }

    // Calls use(ac, table) once for each DC table (ac false) and each AC table (ac true) the scan uses.
    template <typename Use>
    static void forEachTable(j_compress_ptr info, Use&& use) {
        bool dcSeen[NUM_HUFF_TBLS] = {}, acSeen[NUM_HUFF_TBLS] = {};
        for (int c = 0; c < info->comps_in_scan; ++c) {
            const jpeg_component_info* component = info->cur_comp_info[c];
            if (!std::exchange(dcSeen[component->dc_tbl_no], true))
                use(false, component->dc_tbl_no);
            if (!std::exchange(acSeen[component->ac_tbl_no], true))
                use(true, component->ac_tbl_no);
        }
    }

    qint64 entropyBound(j_compress_ptr info) const {
        double bits = 0;
        forEachTable(info, [&](bool isAc, int table) { bits += entropyBits(isAc ? ac[table] : dc[table]); });
        // A hair under, for the rounding of the sums above.
        return valueBitsSoFar + qint64(bits * (1 - 1e-9));
    }

    static SymbolCounts& of(j_compress_ptr info) { return *static_cast<SymbolCounts*>(info->client_data); }

    static boolean countMcu(j_compress_ptr info, JBLOCKROW* blocks) {
        SymbolCounts& counts = of(info);
        for (int b = 0; b < info->blocks_in_MCU; ++b) {
            const int c = info->MCU_membership[b];
            const jpeg_component_info* component = info->cur_comp_info[c];
            counts.count(info, blocks[b][0], counts.lastDc[c], counts.dc[component->dc_tbl_no],
                         counts.ac[component->ac_tbl_no]);
        }
        // A picture far too large is known as such long before all of it is counted; one just too large, from
        // the entropy of what has been counted, now and then.
        if (counts.enoughBytes > 0) {
            if (counts.leastBits / 8 >= counts.enoughBytes)
                throw LargeEnough{};
            if (++counts.mcusSoFar % (8 * long(info->MCUs_per_row)) == 0 &&
                counts.entropyBound(info) / 8 >= counts.enoughBytes)
                throw LargeEnough{};
        }
        return TRUE;
    }

    // The bits a table codes its counted symbols in: each symbol's code plus the bits of the value it announces
    // (a DC symbol is that number of bits; an AC symbol's low four bits are).
    static qint64 codedBits(const JHUFF_TBL& table, const long* symbolCounts, bool ac) {
        qint64 bits = 0;
        int next = 0;
        for (int length = 1; length <= 16; ++length)
            for (int i = 0; i < table.bits[length]; ++i, ++next) {
                const int symbol = table.huffval[next];
                bits += qint64(symbolCounts[symbol]) * (length + (ac ? symbol & 15 : symbol));
            }
        return bits;
    }

    // As libjpeg's own end of the counting pass: one optimal table for each table the scan uses. With a size
    // that is enough, gives up when the coded blocks alone already reach it.
    static void makeTables(j_compress_ptr info) {
        SymbolCounts& counts = of(info);
        qint64 bits = 0;
        forEachTable(info, [&](bool isAc, int n) {
            JHUFF_TBL*& table = isAc ? info->ac_huff_tbl_ptrs[n] : info->dc_huff_tbl_ptrs[n];
            const long* tableCounts = isAc ? counts.ac[n] : counts.dc[n];
            if (!table)
                table = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(info));
            long scratch[257]; // the table maker uses up its counts
            std::memcpy(scratch, tableCounts, sizeof scratch);
            jpeg_gen_optimal_table(info, table, scratch);
            bits += codedBits(*table, tableCounts, isAc);
        });
        if (counts.enoughBytes > 0 && bits / 8 >= counts.enoughBytes)
            throw LargeEnough{};
    }

    // Takes over the counting pass libjpeg has just begun.
    void takeOver(j_compress_ptr info, qint64 enough) {
        std::memset(this, 0, sizeof *this);
        enoughBytes = enough;
        info->client_data = this;
        auto* entropy = reinterpret_cast<EntropyHead*>(info->entropy);
        entropy->encode_mcu = countMcu;
        entropy->finish_pass = makeTables;
    }
};

// One compression into memory; frees everything however it ends.
class Compressor {
public:
    Compressor() {
        info.err = jpeg_std_error(&errors_);
        errors_.error_exit = throwError;
        errors_.emit_message = ignoreMessage;
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &out_, &size_);
    }
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(out_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(out_), qsizetype(size_)); }

    jpeg_compress_struct info{};

private:
    jpeg_error_mgr errors_{};
    unsigned char* out_ = nullptr;
    unsigned long size_ = 0;
};

// Encodes width x height RGB pixels, rowOf(y) giving row y, at quality 1..100 with the settings described at
// WriteJpeg.
// With fastCounting and enough above 0, gives up and returns nothing as soon as the result is known to reach
// `enough` bytes.
template <typename Rows>
QByteArray compress(int width, int height, int quality, bool fastCounting, qint64 enough, const Rows& rowOf,
                    bool wholeChroma = false) {
    Compressor c;
    c.info.image_width = JDIMENSION(width);
    c.info.image_height = JDIMENSION(height);
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    c.info.optimize_coding = TRUE;
    c.info.write_JFIF_header = FALSE;
    if (quality >= 90 || wholeChroma)
        for (int i = 0; i < c.info.num_components; ++i)
            c.info.comp_info[i].h_samp_factor = c.info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c.info, TRUE);
    SymbolCounts counts;
    if (fastCounting)
        counts.takeOver(&c.info, enough);
    try {
        while (c.info.next_scanline < c.info.image_height) {
            JSAMPROW row = rowOf(int(c.info.next_scanline));
            jpeg_write_scanlines(&c.info, &row, 1);
        }
        jpeg_finish_compress(&c.info);
    } catch (const LargeEnough&) {
        return {};
    }
    return c.bytes();
}

// Whether the counting above gives this process's libjpeg the very tables of its own pass: checked once, on a
// small picture with flat parts, edges and noise, of a size that leaves part-filled blocks both ways, at levels
// with and without halved chroma. When it does not, libjpeg counts for itself.
bool fastCountingWorks() {
    static const bool works = [] {
        constexpr int width = 45, height = 27;
        std::vector<JSAMPLE> pixels(size_t(width) * height * 3);
        uint32_t noise = 12345;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    noise = noise * 1103515245u + 12345u;
                    const int edge = (x + 2 * y > 40) ? 200 : 30;
                    const int value = c == 0 ? edge : c == 1 ? int(noise >> 24) : (x * 7 + y * 3) % 256;
                    pixels[(size_t(y) * width + size_t(x)) * 3 + size_t(c)] = JSAMPLE(value);
                }
        const auto rowOf = [&](int y) { return pixels.data() + size_t(y) * width * 3; };
        try {
            for (const int quality : {1, 20, 50, 75, 89, 90, 97, 100})
                if (compress(width, height, quality, true, 0, rowOf) != compress(width, height, quality, false, 0, rowOf))
                    return false;
            return true;
        } catch (const JpegWriteError&) {
            return false;
        }
    }();
    return works;
}

} // namespace

QByteArray WriteJpeg(const vips::VImage& pixels, int quality, qint64 enough, JpegChroma chroma) {
    const int width = pixels.width();
    const int height = pixels.height();
    if (pixels.bands() != 3 || pixels.format() != VIPS_FORMAT_UCHAR)
        throw JpegWriteError("not 8-bit RGB pixels");
    const vips::VRegion region = vips::VRegion::new_from_image(pixels);
    region.prepare(0, 0, width, height);
    return compress(
        width, height, quality, fastCountingWorks(), enough,
        [&region](int y) { return static_cast<JSAMPROW>(region.addr(0, y)); }, chroma == JpegChroma::Whole);
}

bool JpegCountingIsOurs() {
    return fastCountingWorks();
}

} // namespace quolmir
