#include "metafile/emf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quolmir::metafile {

using vips::VError;
using vips::VImage;

namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrComment = 70;
constexpr uint32_t kEmrSetViewportExtEx = 11;
constexpr uint32_t kEmrSetMapMode = 17;
constexpr uint32_t kMmIsotropic = 7;
constexpr uint32_t kMmAnisotropic = 8;
constexpr size_t kHeaderBytesAt = 48;   // the header's count of the file's bytes
constexpr size_t kHeaderRecordsAt = 52; // and of its records
constexpr uint32_t kEmfSignature = 0x464D4520;     // " EMF"
constexpr uint32_t kEmfPlusIdentifier = 0x2B464D45; // "EMF+"
constexpr uint16_t kEmfPlusHeader = 0x4001;
constexpr uint16_t kEmfPlusDualFlag = 0x0001;

uint32_t u32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v; // EMF is little-endian, as is every machine this runs on
}
int32_t i32(const std::string& b, size_t at) { return int32_t(u32(b, at)); }
uint16_t u16(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Calls visit(type, offset, size) for each well-formed record up to the end-of-file record, while it returns
// true.
template <class Visit>
void forEachRecord(const std::string& bytes, Visit visit) {
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = u32(bytes, at);
        const uint32_t size = u32(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at || type == kEmrEof || !visit(type, at, size))
            return;
        at += size;
    }
}

// The most of libemf2svg's account of a picture's records that is read.
constexpr off_t kMaxLogBytes = off_t(16) << 20;

// libemf2svg is opened only in runs that draw an EMF, and privately: its libuemf exports symbols of the same
// names as ImageMagick's libwmf (wmf_free among them), and once both are in one process's global scope the
// WMF coder calls the wrong one and dies of SIGBUS.
Emf2SvgFunction openEmf2Svg() {
    void* library = ::dlopen("libemf2svg.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw Failure("libemf2svg is not installed");
    auto convert = reinterpret_cast<Emf2SvgFunction>(::dlsym(library, "emf2svg"));
    if (convert == nullptr)
        throw Failure("libemf2svg has no emf2svg function");
    return convert; // the library stays loaded until the run ends
}

struct SvgText {
    char* data = nullptr;
    size_t size = 0;
    ~SvgText() { std::free(data); }
};

} // namespace

EmfPicture::EmfPicture(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < kEmfHeaderBytes || u32(bytes_, 0) != kEmrHeader || u32(bytes_, 40) != kEmfSignature)
        throw Failure("not an EMF picture");
    const int64_t w = int64_t(i32(bytes_, 16)) - i32(bytes_, 8);
    const int64_t h = int64_t(i32(bytes_, 20)) - i32(bytes_, 12);
    if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX)
        throw Failure("the EMF picture has no drawing area");
    boundsWidth_ = int(w);
    boundsHeight_ = int(h);
}

NaturalSize EmfPicture::Measure() const {
    const auto size = EmfNaturalSize(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size());
    if (!size)
        throw Failure("the EMF header gives an impossible size");
    return *size;
}

bool EmfPicture::IsEmfPlusOnly() const {
    bool plusOnly = false;
    forEachRecord(bytes_, [&](uint32_t type, size_t at, uint32_t size) {
        // The EMF+ header is the first EMF+ record, in the first comment that carries any.
        if (type == kEmrComment && size >= 20 && u32(bytes_, at + 12) == kEmfPlusIdentifier) {
            plusOnly = u16(bytes_, at + 16) == kEmfPlusHeader && (u16(bytes_, at + 18) & kEmfPlusDualFlag) == 0;
            return false;
        }
        return true;
    });
    return plusOnly;
}

std::string WithViewportExtent(const std::string& bytes) {
    size_t mapModeEnd = 0;
    bool viewportSet = false;
    forEachRecord(bytes, [&](uint32_t type, size_t at, uint32_t size) {
        if (type == kEmrSetMapMode && size >= 12 && mapModeEnd == 0 &&
            (u32(bytes, at + 8) == kMmIsotropic || u32(bytes, at + 8) == kMmAnisotropic))
            mapModeEnd = at + size;
        viewportSet = viewportSet || type == kEmrSetViewportExtEx;
        return true;
    });
    if (mapModeEnd == 0 || viewportSet)
        return bytes;
    // GDI keeps the extents it had when the mode changes: one to one, as in the default mode.
    std::string record(16, '\0');
    const uint32_t fields[4] = {kEmrSetViewportExtEx, 16, 1, 1};
    std::memcpy(record.data(), fields, sizeof fields);
    std::string patched = bytes.substr(0, mapModeEnd) + record + bytes.substr(mapModeEnd);
    const uint32_t totalBytes = uint32_t(patched.size());
    const uint32_t records = u32(patched, kHeaderRecordsAt) + 1;
    std::memcpy(patched.data() + kHeaderBytesAt, &totalBytes, 4);
    std::memcpy(patched.data() + kHeaderRecordsAt, &records, 4);
    return patched;
}

VImage EmfPicture::Render(double width, double height) const {
    if (IsEmfPlusOnly())
        throw EmfPlusOnly();
    // No namespace prefix: libemf2svg 1.1 closes prefixed clip-path definitions without their prefix.
    static char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.emfplus = false; // dual pictures are drawn from their EMF records
    SvgText svg;
    const Emf2SvgFunction convert = openEmf2Svg();
    std::string bytes = WithViewportExtent(bytes_);
    const int converted = convert(bytes.data(), bytes.size(), &svg.data, &svg.size, &options);
    if (converted != 1 || svg.data == nullptr || svg.size == 0)
        throw Failure("the EMF records cannot be read");

    // Drawn at one scale for both sides, the larger, then brought to the exact proportions: the vectors are
    // drawn at least as large as needed and never scaled up afterwards.
    const double scale = std::max(width / boundsWidth_, height / boundsHeight_);
    VImage image = DrawSvg(svg.data, svg.size, scale, width, height);
    if (image.min() >= 255)
        throw Failure("its drawing came out blank: " + BlankReason(convert, bytes));
    return image;
}

std::string EmfPicture::BlankReason(Emf2SvgFunction convert, std::string bytes) {
    // libemf2svg's account of each record goes to the standard output, which leads nowhere in the helper:
    // it is caught in memory for this one conversion.
    const int log = ::memfd_create("emf2svg-records", 0);
    const int saved = ::dup(STDOUT_FILENO);
    if (log < 0 || saved < 0)
        return "libemf2svg drew nothing";
    std::fflush(stdout);
    ::dup2(log, STDOUT_FILENO);
    static char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.verbose = true;
    SvgText svg;
    convert(bytes.data(), bytes.size(), &svg.data, &svg.size, &options);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    // "U_EMR_NAME record: ..." opens each record's account; its first "Status:" line says whether it was drawn.
    std::map<std::string, int> notDrawn;
    std::string text(size_t(std::min<off_t>(::lseek(log, 0, SEEK_END), kMaxLogBytes)), '\0');
    const ssize_t got = ::pread(log, text.data(), text.size(), 0);
    ::close(log);
    text.resize(got > 0 ? size_t(got) : 0);
    std::string record;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        if (line.rfind("U_EMR_", 0) == 0) {
            record = std::string(line.substr(2, line.find(' ') - 2));
        } else if (!record.empty() && line.find("Status:") != std::string_view::npos) {
            if ((line.find("UNSUPPORTED") != std::string_view::npos || line.find("IGNORED") != std::string_view::npos) &&
                record != "EMR_COMMENT")
                ++notDrawn[record];
            record.clear();
        }
        at = end + 1;
    }
    std::vector<std::pair<int, std::string>> counted;
    for (const auto& [name, count] : notDrawn)
        counted.emplace_back(count, name);
    std::sort(counted.rbegin(), counted.rend());
    std::string reason;
    for (size_t i = 0; i < counted.size() && i < 4; ++i)
        reason += (reason.empty() ? "" : ", ") + counted[i].second + " (" + std::to_string(counted[i].first) + ")";
    if (!reason.empty())
        return "libemf2svg does not draw its records " + reason;
    return "libemf2svg read every record but drew nothing on the page";
}

} // namespace quolmir::metafile
