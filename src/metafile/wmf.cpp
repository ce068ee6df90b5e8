#include "metafile/wmf.h"

#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <dlfcn.h>

namespace quolmir::metafile {

using vips::VError;
using vips::VImage;

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kTwipsPerInch = 1440.0;

// libwmf is opened only in runs that draw a WMF, and privately: libemf2svg's libuemf exports symbols of the
// same names (wmf_free among them), and an EMF run must not find libwmf's in the process's global scope.
struct Libwmf {
    decltype(&wmf_api_create) apiCreate = nullptr;
    decltype(&wmf_api_destroy) apiDestroy = nullptr;
    decltype(&wmf_mem_open) memOpen = nullptr;
    decltype(&wmf_scan) scan = nullptr;
    decltype(&wmf_size) size = nullptr;
    decltype(&wmf_play) play = nullptr;
    decltype(&wmf_stream_create) streamCreate = nullptr;
    decltype(&wmf_stream_destroy) streamDestroy = nullptr;
    decltype(&wmf_svg_function) svgFunction = nullptr;
};

template <class F>
void bind(void* library, const char* name, F* function) {
    *function = reinterpret_cast<F>(::dlsym(library, name));
    if (*function == nullptr)
        throw Failure(std::string("libwmf has no ") + name);
}

const Libwmf& libwmf() {
    static const Libwmf functions = [] {
        void* library = ::dlopen("libwmf-0.2.so.7", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            throw Failure("libwmf is not installed");
        Libwmf f;
        bind(library, "wmf_api_create", &f.apiCreate);
        bind(library, "wmf_api_destroy", &f.apiDestroy);
        bind(library, "wmf_mem_open", &f.memOpen);
        bind(library, "wmf_scan", &f.scan);
        bind(library, "wmf_size", &f.size);
        bind(library, "wmf_play", &f.play);
        bind(library, "wmf_stream_create", &f.streamCreate);
        bind(library, "wmf_stream_destroy", &f.streamDestroy);
        bind(library, "wmf_svg_function", &f.svgFunction);
        return f; // the library stays loaded until the run ends
    }();
    return functions;
}

class Api {
public:
    Api() {
        wmfAPI_Options options{};
        options.function = libwmf().svgFunction;
        // libwmf's own messages go nowhere; its errors come back as codes.
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (libwmf().apiCreate(&api_, flags, &options) != wmf_E_None || api_ == nullptr)
            throw Failure("libwmf could not start");
    }
    ~Api() { libwmf().apiDestroy(api_); }
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;
    wmfAPI* get() const { return api_; }

private:
    wmfAPI* api_ = nullptr;
};

// Code page 1252's characters 0x80 to 0x9F; 0 where it has none.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// One byte of text, as XML character data.
void appendText(std::string& out, unsigned char c) {
    switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default: break;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return;
    if (c >= 0x80 && c < 0xA0) {
        if (kCp1252High[c - 0x80] != 0)
            appendUtf8(out, kCp1252High[c - 0x80]);
        return;
    }
    appendUtf8(out, c);
}

} // namespace

std::string WellFormedSvg(const std::string& svg) {
    static const std::string open = "<text", close = "</text>";
    std::string out;
    out.reserve(svg.size() + svg.size() / 8);
    size_t at = 0;
    while (at < svg.size()) {
        const size_t start = svg.find(open, at);
        const size_t tagEnd = start == std::string::npos ? std::string::npos : svg.find('>', start);
        const size_t end = tagEnd == std::string::npos ? std::string::npos : svg.find(close, tagEnd);
        const size_t markupEnd = end == std::string::npos ? svg.size() : tagEnd + 1;
        // Markup: only its bytes past ASCII (font names) need converting.
        for (size_t i = at; i < markupEnd; ++i) {
            const auto c = static_cast<unsigned char>(svg[i]);
            if (c < 0x80)
                out += char(c);
            else
                appendText(out, c);
        }
        if (end == std::string::npos)
            break;
        for (size_t i = markupEnd; i < end; ++i)
            appendText(out, static_cast<unsigned char>(svg[i]));
        out += close;
        at = end + close.size();
    }
    return out;
}

namespace {

// The records read and their bounds found: what measuring and drawing both start from.
struct Scanned {
    Api api;
    wmfD_Rect bbox{};
    float width = 0; // in the metafile's units
    float height = 0;
};

void scan(std::string& bytes, Scanned& scanned) {
    if (libwmf().memOpen(scanned.api.get(), reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) !=
            wmf_E_None ||
        libwmf().scan(scanned.api.get(), 0, &scanned.bbox) != wmf_E_None ||
        libwmf().size(scanned.api.get(), &scanned.width, &scanned.height) != wmf_E_None)
        throw Failure("libwmf cannot read the WMF records");
}

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderBytes = 22;
constexpr uint16_t kMetaTextOut = 0x0521;
constexpr uint16_t kMetaExtTextOut = 0x0A32;
// The records that narrow the clip to a new shape, which ImageMagick then masks every drawing with.
constexpr uint16_t kMetaIntersectClipRect = 0x0416;
constexpr uint16_t kMetaSelectClipRegion = 0x012C;

struct RecordCounts {
    int texts = 0;
    int clips = 0;
};

// The records of a metafile that decide which engine draws it: a count of records, no more, made before
// anything is drawn.
RecordCounts countRecords(const std::string& bytes) {
    const auto u16 = [&bytes](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    const auto u32 = [&u16](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    size_t at = bytes.size() >= 4 && u32(0) == kPlaceableKey ? kPlaceableHeaderBytes : 0;
    if (at + 6 > bytes.size())
        return {};
    at += size_t(u16(at + 2)) * 2; // the header's size in words
    RecordCounts counts;
    while (at + 6 <= bytes.size()) {
        const uint64_t size = uint64_t(u32(at)) * 2; // in words, this one included
        const uint16_t function = u16(at + 4);
        if (size < 6 || function == 0)
            break;
        counts.texts += function == kMetaTextOut || function == kMetaExtTextOut;
        counts.clips += function == kMetaIntersectClipRect || function == kMetaSelectClipRegion;
        at += size;
    }
    return counts;
}

} // namespace

// The "wmf:" prefix names ImageMagick's coder: its content detection does not know the placeable header.
WmfPicture::WmfPicture(int fd, std::string bytes)
    : source_("wmf:/proc/self/fd/" + std::to_string(fd)), bytes_(std::move(bytes)) {
    Scanned scanned;
    scan(bytes_, scanned);
    if (!(scanned.bbox.BR.x > scanned.bbox.TL.x && scanned.bbox.BR.y > scanned.bbox.TL.y))
        throw Failure("the WMF picture has no drawing area");
    // A placeable header gives the size, as the program reads it too; a bare metafile is taken as drawn in
    // points when small and in twips otherwise, over the bounds libwmf found in its records.
    if (const auto placeable =
            PlaceableWmfNaturalSize(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size())) {
        natural_ = *placeable;
    } else {
        const double unitsPerInch =
            scanned.width * scanned.height < 1024.0 * 1024.0 ? kPointsPerInch : kTwipsPerInch;
        const double naturalWidth = std::ceil(scanned.width / unitsPerInch * kNaturalDpi);
        const double naturalHeight = std::ceil(scanned.height / unitsPerInch * kNaturalDpi);
        if (!(naturalWidth >= 1 && naturalHeight >= 1 && naturalWidth <= kMaxNaturalSide &&
              naturalHeight <= kMaxNaturalSide))
            throw Failure("the WMF picture has no drawing area");
        natural_ = {int(naturalWidth), int(naturalHeight)};
    }
    const RecordCounts counts = countRecords(bytes_);
    textRecords_ = counts.texts;
    clipRecords_ = counts.clips;
}

bool WmfPicture::SlowForMagick(double width, double height) const {
    return textRecords_ > kMaxTextsForMagick || clipRecords_ * (width * height / 1e6) > kMaxClipMegapixelsForMagick;
}

NaturalSize WmfPicture::Measure() const {
    return natural_;
}

VImage WmfPicture::RenderSvg(double width, double height) const {
    std::string bytes = bytes_; // libwmf reads from memory it may write to
    Scanned scanned;
    scan(bytes, scanned);
    wmf_svg_t* device = WMF_SVG_GetData(scanned.api.get());
    device->out = libwmf().streamCreate(scanned.api.get(), nullptr);
    device->bbox = scanned.bbox;
    device->width = unsigned(natural_.width);
    device->height = unsigned(natural_.height);
    // Bitmaps go into the document as data, never into files of their own.
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = libwmf().play(scanned.api.get(), 0, &scanned.bbox);
    char* memory = nullptr;
    unsigned long length = 0;
    libwmf().streamDestroy(scanned.api.get(), device->out, &memory, &length);
    // The memory belongs to libwmf, which frees it with the rest of its allocations.
    if (played != wmf_E_None || memory == nullptr || length == 0)
        throw Failure("libwmf cannot draw the WMF records");
    const std::string svg = WellFormedSvg(std::string(memory, length));
    return DrawSvg(svg.data(), svg.size(), std::max(width / natural_.width, height / natural_.height), width, height);
}

// ImageMagick draws the vectors at the density asked for, so a picture drawn larger than its natural size
// stays sharp; the density is set per axis for targets that change the proportions.
VImage WmfPicture::RenderWithMagick(double width, double height) const {
    char density[64];
    std::snprintf(density, sizeof density, "%.6fx%.6f", kNaturalDpi * width / natural_.width,
                  kNaturalDpi * height / natural_.height);
    try {
        return FitOntoWhite(VImage::magickload(source_.c_str(), VImage::option()->set("density", density)), width,
                            height);
    } catch (const VError& e) {
        throw Failure(VipsErrorText(e));
    }
}

} // namespace quolmir::metafile
