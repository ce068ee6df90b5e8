#include "imaging/codec.h"

#include "imaging/read/decodememory.h"
#include "imaging/read/heif.h"
#include "imaging/read/jpegdata.h"
#include "imaging/read/jpegdecode.h"
#include "imaging/read/metafile.h"
#include "imaging/read/modern.h"
#include "imaging/read/picturefile.h"
#include "imaging/write/jpegwriter.h"
#include "program/text.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

Q_LOGGING_CATEGORY(lcCodec, "quolmir.imaging", QtWarningMsg)

namespace quolmir {

using vips::VError;
using vips::VImage;

namespace {

// The loaders a chosen picture may reach. Everything else under VipsForeignLoad is blocked. Pictures are read
// from a source over the file Quolmir opened (PictureFile); each format's loader by name stays open too, for
// the same formats only. HEIC, HEIF and AVIF are read by libheif directly (HeifPicture).
const char* const kAllowedLoaders[] = {
    "VipsForeignLoadJpegSource",
    "VipsForeignLoadJpegFile",
    "VipsForeignLoadPngSource",
    "VipsForeignLoadPngFile",
    "VipsForeignLoadNsgifSource",
    "VipsForeignLoadNsgifFile",
    "VipsForeignLoadTiffSource",
    "VipsForeignLoadTiffFile",
    "VipsForeignLoadMagickBuffer", // BMP, handed over as bytes already known to be a BMP
    "VipsForeignLoadWebpSource",
    "VipsForeignLoadWebpFile",
    // libvips marks its JPEG XL loader untrusted. It is reached only by files that start with a JPEG XL
    // signature, under the same pixel limits and time limit as every other picture.
    "VipsForeignLoadJxlSource",
    "VipsForeignLoadJxlFile",
};

// The largest picture a file may claim before anything of it is decoded: the largest side a JPEG can have,
// and an area of 400 megapixels. The modern formats' headers are read by big parsers that would otherwise
// allocate whatever a damaged header says.
constexpr int kMaxSourceSide = 65500;
constexpr qint64 kMaxSourcePixels = 400LL * 1000 * 1000;

// BMP goes through ImageMagick; a bitmap this large is no photo anyone can mean, and the cap keeps a lying
// header from making ImageMagick allocate gigabytes.
constexpr qint64 kMaxBmpBytes = qint64(1) << 30;

// Throws when the decoder of the picture would hold more memory at once than one picture may use (allowed),
// or when what it would hold cannot be told.
void checkDecodeMemory(PictureFormat format, const QByteArray& head, QIODevice* file, const PixelLayout& layout,
                       qint64 allowed) {
    const DecodeMemory need = EstimateDecodeMemory(format, head, file, layout);
    if (!need.unknown.isEmpty())
        throw VError(need.unknown.toStdString());
    if (need.bytes <= allowed)
        return;
    throw VError(Text::tr("at %1 x %2 pixels its decoder would hold %3 of memory at once (%4), more than "
                          "the %5 one picture may use")
                     .arg(layout.width)
                     .arg(layout.height)
                     .arg(MemoryText(need.bytes), need.held, MemoryText(allowed))
                     .toStdString());
}

int bytesPerSample(VipsBandFormat format) {
    return int(vips_format_sizeof(format));
}

void checkDecodeMemory(PictureFormat format, const PictureFile& file, const PixelLayout& layout, qint64 allowed) {
    const auto device = file.device();
    checkDecodeMemory(format, file.read(0, kSniffBytes), device.get(), layout, allowed);
}

void checkDecodeMemory(PictureFormat format, const PictureFile& file, const VImage& image, qint64 allowed) {
    checkDecodeMemory(format, file,
                      PixelLayout{image.width(), image.height(), image.bands(), bytesPerSample(image.format())},
                      allowed);
}

QString notSupported() {
    return Text::tr(
        "not a picture Quolmir can read (BMP, GIF, JPEG, PNG, TIFF, WMF, EMF, HEIC, AVIF, WebP or JPEG XL)");
}

int orientationOf(PictureFormat format, const VImage& image) {
    // HEIF and AVIF pictures are turned by their irot and imir boxes (HeifPicture), JPEG XL pictures come out
    // of their decoder upright by their codestream's orientation. An EXIF tag they may still carry (often
    // stale) must not turn them a second time.
    if (format == PictureFormat::Heif || format == PictureFormat::Avif || format == PictureFormat::Jxl)
        return 1;
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0)
        return 1;
    const int o = image.get_int(VIPS_META_ORIENTATION);
    return o >= 1 && o <= 8 ? o : 1;
}

// Pictures are read once, top to bottom. A file that ends before its picture does is refused rather than
// written out half grey: passing it off as done would spoil the user's picture without a word.
vips::VOption* loadOptions() {
    return VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

// Decodes the whole file with a buffer loader, from one copy of it in memory. The copy is made only when it
// fits in what one picture may use.
template <class Loader>
VImage fromWholeFile(PictureFormat format, const PictureFile& file, qint64 allowed, Loader load) {
    const qint64 size = file.size();
    if (size > allowed)
        throw VError(Text::tr("the %1 file is %2, and its decoder takes the whole file: more than the %3 of "
                              "memory one picture may use")
                         .arg(PictureFormatName(format), MemoryText(size), MemoryText(allowed))
                         .toStdString());
    void* bytes = g_try_malloc(size_t(std::max<qint64>(size, 1)));
    if (!bytes)
        throw VError(Text::tr("out of memory for the %1 picture").arg(PictureFormatName(format)).toStdString());
    if (!file.readInto(0, static_cast<char*>(bytes), size)) {
        g_free(bytes);
        throw VError(ReadFailureText(file.readError() ? file.readError() : EIO).toStdString());
    }
    VipsBlob* blob = vips_blob_new(reinterpret_cast<VipsCallbackFn>(vips_area_free_cb), bytes, size_t(size));
    try {
        VImage image = load(blob);
        vips_area_unref(VIPS_AREA(blob));
        return image;
    } catch (...) {
        vips_area_unref(VIPS_AREA(blob));
        throw;
    }
}

bool isModern(PictureFormat format) {
    return format == PictureFormat::Heif || format == PictureFormat::Avif || format == PictureFormat::Webp ||
           format == PictureFormat::Jxl;
}

// Throws when the header of a modern picture claims more pixels than any picture Quolmir reads, before a
// single pixel is decoded.
void checkClaimedSize(PictureFormat format, int width, int height) {
    if (!isModern(format))
        return;
    if (width > kMaxSourceSide || height > kMaxSourceSide || qint64(width) * height > kMaxSourcePixels)
        throw VError(Text::tr("the header claims %1 x %2 pixels, more than %3 a side or %4 megapixels")
                         .arg(width)
                         .arg(height)
                         .arg(kMaxSourceSide)
                         .arg(kMaxSourcePixels / 1000000)
                         .toStdString());
}

void checkClaimedSize(PictureFormat format, const VImage& image) {
    checkClaimedSize(format, image.width(), image.height());
}

// The decoders' last complaint (libpng reports why it gives up only as a warning, and leaves the error
// itself without a reason), numbered so that a picture takes only what came after it started.
std::mutex g_lastComplaintMutex;
QString g_lastComplaint;
quint64 g_complaints = 0;
thread_local quint64 t_pictureStart = 0;

void markPictureStart() {
    std::lock_guard lock(g_lastComplaintMutex);
    t_pictureStart = g_complaints;
}

QString complaintSincePictureStart() {
    std::lock_guard lock(g_lastComplaintMutex);
    return g_complaints > t_pictureStart ? g_lastComplaint : QString();
}

// Decoders warn about every oddity of a damaged file; those warnings belong in the debug log, not on the
// user's terminal.
void forwardLibraryLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    if (!message)
        return;
    // libvips's own summaries ("read gave 2 warnings", "error in tile 0 x 64") say nothing of the cause.
    if (std::strncmp(message, "read gave", 9) != 0 && std::strncmp(message, "error in tile", 13) != 0) {
        std::lock_guard lock(g_lastComplaintMutex);
        g_lastComplaint = QString::fromUtf8(message).trimmed();
        ++g_complaints;
    }
    qCDebug(lcCodec) << message;
}

QString decodeError(PictureFormat format, const VError& error) {
    return ImageCodec::DecodeErrorText(format, error);
}

// The picture's pixels, computed on at most `threads` threads. libvips takes the number from the image it
// computes, which inherits it from this one through every step after; the process's own setting stays.
VImage withThreads(const VImage& image, int threads) {
    VImage marked = image.copy();
    marked.set(VIPS_META_CONCURRENCY, std::clamp(threads, 1, 99));
    return marked;
}

} // namespace

// What an opening of a picture holds between its header and its pixels.
struct OpenedPicture::State {
    std::shared_ptr<PictureFile> file;
    DecodeLimits limits;
    qint64 memory = 0; // limits.Memory()
    PictureHeader header;
    // The full-scale loader the header was read from. Its pixels are not decoded until asked for, so they
    // are the picture's pixels at full scale; let go once handed out, as a loader reads its pixels once.
    std::optional<VImage> whole;
    bool jpegReachesItsEnd = true;
    int orientation = 1; // as the header gives it
    std::optional<HeifPicture> heif;

    HeifPicture& heifPicture() {
        if (!heif)
            heif = HeifPicture::Open(file);
        return *heif;
    }

    // The loader stands for the header, its fields and its metadata, which it reads before the first scan:
    // its pixels are never computed (DecodeJpeg decodes them), so a file that lacks its end marker is read
    // by it as it is.
    VImage loadJpeg(int shrink) {
        return VImage::jpegload_source(file->source(), loadOptions()->set("shrink", shrink));
    }

    // The loader at full scale: the header's, or a new one over the same source once that was handed out.
    VImage fullScale() {
        if (whole) {
            VImage image = *whole;
            whole.reset();
            return image;
        }
        switch (header.format) {
        case PictureFormat::Jpeg:
            return loadJpeg(1);
        case PictureFormat::Png:
            return VImage::pngload_source(file->source(), loadOptions());
        case PictureFormat::Gif:
            return VImage::gifload_source(file->source(), loadOptions());
        case PictureFormat::Tiff:
            return VImage::tiffload_source(file->source(), loadOptions());
        case PictureFormat::Bmp: {
            if (file->size() > kMaxBmpBytes)
                throw VError("the BMP file is too large");
            const QByteArray head = file->read(0, kSniffBytes);
            if (const auto size = BmpHeaderSize(head)) {
                const auto device = file->device();
                checkDecodeMemory(header.format, head, device.get(), PixelLayout{size->width(), size->height(), 4, 1},
                                  memory);
            }
            return fromWholeFile(header.format, *file, memory,
                                 [](VipsBlob* blob) { return VImage::magickload_buffer(blob); });
        }
        case PictureFormat::Heif:
        case PictureFormat::Avif:
            return heifPicture().Pixels();
        case PictureFormat::Webp:
            return VImage::webpload_source(file->source(), loadOptions());
        case PictureFormat::Jxl:
            // For the header; the pixels come from DecodeJxl (Load), which the time limit reaches.
            return VImage::jxlload_source(file->source(), loadOptions());
        case PictureFormat::Wmf:
        case PictureFormat::Emf:
        case PictureFormat::Unknown:
            break;
        }
        throw VError("unsupported format");
    }

    // The loader that decodes at the shrink asked for where the format can (JPEG's DCT scaling, WebP's
    // scale-on-load), else at full scale. *applied: the shrink it decodes at.
    VImage atShrink(int shrink, int* applied) {
        *applied = 1;
        if (header.format == PictureFormat::Jpeg && (shrink == 2 || shrink == 4 || shrink == 8)) {
            whole.reset();
            *applied = shrink;
            return loadJpeg(shrink);
        }
        if (header.format == PictureFormat::Webp && shrink > 1) {
            // The scale rounds the sides, so a picture of a few pixels is shrunk no further than to one pixel
            // a side. An animation gives its first frame.
            const bool turned = orientation >= 5;
            const int storedWidth = turned ? header.height : header.width;
            const int storedHeight = turned ? header.width : header.height;
            int k = std::clamp(shrink, 1, 8);
            while (k > 1 && (storedWidth < k || storedHeight < k))
                k /= 2;
            if (k > 1) {
                whole.reset();
                *applied = k;
                return VImage::webpload_source(file->source(), loadOptions()->set("scale", 1.0 / k));
            }
        }
        return fullScale();
    }
};

namespace {
std::atomic<qint64> g_opens{0};
std::atomic<qint64> g_decodes{0};
} // namespace

PictureReadCounts PictureReadsSoFar() {
    return {g_opens.load(std::memory_order_relaxed), g_decodes.load(std::memory_order_relaxed)};
}

Result<OpenedPicture> OpenedPicture::Open(const QString& path, const DecodeLimits& limits) {
    using R = Result<OpenedPicture>;
    g_opens.fetch_add(1, std::memory_order_relaxed);
    ImageCodec::Initialise();
    auto opened = PictureFile::Open(path);
    if (!opened)
        return R::Failure(opened.error());
    auto state = std::make_shared<State>();
    state->file = std::move(opened.value());
    state->limits = limits;
    state->memory = limits.Memory();
    const QByteArray head = state->file->read(0, kSniffBytes);
    const PictureFormat format = SniffPictureFormat(head);
    if (format == PictureFormat::Unknown)
        return R::Failure(notSupported());
    state->header.format = format;

    if (MetafileRenderer::IsMetafile(format)) {
        // Most metafiles are measured from their header; only a bare WMF needs the helper to find its bounds.
        auto size = MetafileRenderer::HeaderSize(format, head);
        if (!size) {
            const auto measured = MetafileRenderer::Measure(format, *state->file);
            if (!measured)
                return R::Failure(measured.error());
            size = measured.value();
        }
        state->header.width = size->width;
        state->header.height = size->height;
        return OpenedPicture(std::move(state));
    }
    if (format == PictureFormat::Bmp) {
        if (const auto size = BmpHeaderSize(head)) {
            state->header.width = size->width();
            state->header.height = size->height();
            return OpenedPicture(std::move(state));
        }
    }

    vips_error_clear();
    markPictureStart();
    try {
        const VImage image = state->fullScale();
        checkClaimedSize(format, image);
        if (state->heif) {
            // The decoder holds the whole stored picture, before its crop.
            const HeifPicture& heif = *state->heif;
            checkClaimedSize(format, heif.storedWidth(), heif.storedHeight());
            checkDecodeMemory(format, *state->file,
                              PixelLayout{heif.storedWidth(), heif.storedHeight(), heif.bands(), heif.bytesPerSample()},
                              state->memory);
        } else if (format != PictureFormat::Webp) {
            // A WebP is decoded at the scale its output needs, and judged then (Load).
            checkDecodeMemory(format, *state->file, image, state->memory);
        }
        if (format == PictureFormat::Jpeg) {
            const auto device = state->file->device();
            state->jpegReachesItsEnd = JpegReachesItsEnd(*device);
            if (!state->jpegReachesItsEnd) {
                // The file ends before its end-of-image marker: cut short, or whole but for the marker. The
                // data decides, the same way every time; the decoder's warnings are alike for both. The
                // check decodes the picture, and so comes after its memory is judged.
                const JpegDataCheck check = CheckJpegData(*device, state->memory);
                if (!check.decoded)
                    throw VError(check.damage.toStdString());
                if (check.ranOut || check.scansMissing)
                    throw VError("the file ends part-way through its picture: it was cut short");
            }
        }
        state->header.width = image.width();
        state->header.height = image.height();
        state->orientation = state->heif ? state->heif->orientation() : orientationOf(format, image);
        if (state->orientation >= 5)
            std::swap(state->header.width, state->header.height);
        state->whole = image;
        return OpenedPicture(std::move(state));
    } catch (const VError& e) {
        return R::Failure(decodeError(format, e));
    }
}

const QString& OpenedPicture::path() const {
    return state_->file->path();
}

const PictureHeader& OpenedPicture::header() const {
    return state_->header;
}

const DecodeLimits& OpenedPicture::limits() const {
    return state_->limits;
}

std::shared_ptr<const PictureFile> OpenedPicture::file() const {
    return state_->file;
}

Result<LoadedPicture> OpenedPicture::Load(int shrink, std::chrono::milliseconds timeLimit) const {
    using R = Result<LoadedPicture>;
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    State& s = *state_;
    const PictureFormat format = s.header.format;
    if (MetafileRenderer::IsMetafile(format)) {
        // A metafile has no pixels until it is drawn: it is drawn at its natural size. Callers that know the
        // size they need ask MetafileRenderer::Render for it instead, so the vectors are drawn at that size.
        auto pixels = MetafileRenderer::Render(format, *s.file, s.header.width, s.header.height);
        if (!pixels)
            return R::Failure(pixels.error());
        LoadedPicture picture;
        picture.format = format;
        picture.image = pixels.value();
        picture.xres = picture.yres = MetafileRenderer::kPixelsPerMm;
        return picture;
    }
    vips_error_clear();
    markPictureStart();
    try {
        LoadedPicture picture;
        picture.format = format;
        const bool checked = (s.whole.has_value() && format != PictureFormat::Webp) || s.heif;
        picture.image = s.atShrink(shrink, &picture.shrink);
        if (!checked || picture.shrink != 1) {
            checkClaimedSize(format, picture.image);
            checkDecodeMemory(format, *s.file, picture.image, s.memory);
        }
        // A JPEG's pixels come from a libjpeg decoder of the picture's own, which keeps its complaints; the
        // loader stands for the header, its fields and its metadata.
        if (format == PictureFormat::Jpeg) {
            auto log = std::make_shared<JpegDecodeLog>();
            // A whole picture but for its end marker (told when it was opened) is decoded with one added.
            picture.image =
                DecodeJpeg(s.file, !s.jpegReachesItsEnd, picture.image, picture.shrink, log, s.memory);
            picture.jpegLog = log;
        }
        if (format == PictureFormat::Jxl) {
            const auto deadline = timeLimit.count() > 0 ? std::chrono::steady_clock::now() + timeLimit
                                                        : std::chrono::steady_clock::time_point::max();
            const int threads = s.limits.threads > 0 ? s.limits.threads : vips_concurrency_get();
            if (auto decoded = DecodeJxl(*s.file, kMaxSourcePixels, deadline, threads))
                picture.image = *decoded;
        }
        if (s.limits.threads > 0)
            picture.image = withThreads(picture.image, s.limits.threads);
        picture.orientation = s.heif ? s.heif->orientation() : orientationOf(format, picture.image);
        picture.xres = picture.image.xres();
        picture.yres = picture.image.yres();
        return picture;
    } catch (const VError& e) {
        if (timeLimit.count() > 0 && std::strstr(e.what(), "killed")) {
            vips_error_clear();
            return R::Failure(ImageCodec::TimeLimitText(format, timeLimit));
        }
        return R::Failure(decodeError(format, e));
    }
}

Result<VImage> OpenedPicture::Draw(double width, double height) const {
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    return MetafileRenderer::Render(state_->header.format, *state_->file, width, height);
}

QString OpenedPicture::JpegDamage() const {
    const auto device = state_->file->device();
    const JpegDataCheck check = CheckJpegData(*device, state_->memory);
    if (check.damage.isEmpty())
        return {};
    return Text::tr("the JPEG data is damaged (%1); parts of the picture may be wrong").arg(check.damage);
}

// libvips starts by setting an environment variable (VIPSHOME). Done by whichever worker first meets a
// picture, that would race the user-interface thread's own reading of the environment, which can crash a
// program. Every Quolmir program makes its application object on the main thread before it starts any
// worker, so libvips is started there, whatever first needs it later.
static void startLibvipsWithTheApplication() {
    ImageCodec::Initialise();
}
Q_COREAPP_STARTUP_FUNCTION(startLibvipsWithTheApplication)

void ImageCodec::Initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("quolmir"))
            qFatal("libvips could not start: %s", vips_error_buffer());
        g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING,
                          forwardLibraryLog, nullptr);
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const char* loader : kAllowedLoaders)
            vips_operation_block_set(loader, FALSE);
        // Pictures are read once each; the operation cache would only hold memory and could serve stale
        // pixels for a file that changed on disk since it was last read.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
    });
}

qint64 DecodeLimits::Memory() const {
    return memory > 0 ? memory : DefaultDecodeMemoryLimit();
}

QString ImageCodec::ErrorText(const VError& error) {
    // libvips keeps one error log for the whole process and never empties it by itself: take this error's
    // first line, then empty the log so the next failure does not report this one.
    const QStringList lines = QString::fromUtf8(error.what()).trimmed().split(u'\n');
    vips_error_clear();
    const QString text = WithoutLibraryDetails(lines.first());
    // libvips's sources say only that a seek or a read failed: the file's structure points past its end, or
    // the system could not read it (the cause on the next line).
    static const QRegularExpression badSeek(QStringLiteral("^bad seek to -?\\d+$"));
    if (badSeek.match(text).hasMatch())
        return PastTheEndText();
    static const QString systemError = QStringLiteral("system error: ");
    if (text == u"read error" && lines.size() > 1 && lines[1].startsWith(systemError))
        return Text::tr("cannot read the file: %1").arg(lines[1].mid(systemError.size()).trimmed());
    return text;
}

QString WithoutLibraryDetails(QString text) {
    // ImageMagick quotes the file it read (for a metafile, a descriptor of the helper's) and appends the
    // place in its own sources ("@ error/wmf.c/ReadWMFImage/2663"): of no use to anyone choosing pictures.
    const int location = text.indexOf(QStringLiteral(" @ "));
    if (location >= 0)
        text.truncate(location);
    static const QRegularExpression quoted(QStringLiteral(" ?`[^']*'"));
    text.remove(quoted);
    // libvips names the source it read pictures from ("source: bad seek", "jxlload_source: ..."), a word
    // that means nothing to the user, and the HEIF decoder's failures are named after it.
    static const QRegularExpression source(QStringLiteral("^source: |(?<=load)_source(?=:)|^heif: "));
    text.remove(source);
    return text.trimmed();
}

QString ImageCodec::TimeLimitText(PictureFormat format, std::chrono::milliseconds limit) {
    return Text::tr("the %1 picture took longer than %2 seconds to decode and was stopped")
        .arg(PictureFormatName(format))
        .arg(double(limit.count()) / 1000.0);
}

QString ImageCodec::DecodeErrorText(PictureFormat format, const VError& error) {
    QString detail = ErrorText(error);
    if (detail.isEmpty())
        detail = complaintSincePictureStart().left(200);
    const QString text = Text::tr("cannot decode the %1 picture").arg(PictureFormatName(format));
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}

Result<PictureHeader> ImageCodec::ReadHeader(const QString& path, const DecodeLimits& limits) {
    const auto opened = OpenedPicture::Open(path, limits);
    if (!opened)
        return Result<PictureHeader>::Failure(opened.error());
    return opened->header();
}

Result<LoadedPicture> ImageCodec::Load(const QString& path, int shrink, const DecodeLimits& limits) {
    const auto opened = OpenedPicture::Open(path, limits);
    if (!opened)
        return Result<LoadedPicture>::Failure(opened.error());
    return opened->Load(shrink);
}

Result<QByteArray> ImageCodec::EncodeJpeg(const VImage& image, int level, qint64 enough, bool wholeChroma) {
    Initialise();
    // libjpeg's quality scale treats 0 as 1; libvips refuses 0 outright.
    const int q = std::clamp(level, 1, 100);
    const auto failure = [](const QString& detail) {
        return Result<QByteArray>::Failure(detail.isEmpty() ? Text::tr("cannot encode the JPEG")
                                                            : Text::tr("cannot encode the JPEG: ") + detail);
    };
    try {
        // The pictures of a batch go straight to libjpeg, which writes the bytes libvips would.
        if (image.format() == VIPS_FORMAT_UCHAR && image.bands() == 3 &&
            image.interpretation() == VIPS_INTERPRETATION_sRGB)
            return WriteJpeg(image, q, enough, wholeChroma ? JpegChroma::Whole : JpegChroma::ByQuality);
        VipsBlob* blob = image.jpegsave_buffer(
            VImage::option()
                ->set("Q", q)
                ->set("optimize_coding", true)
                ->set("strip", true)
                ->set("subsample_mode", wholeChroma ? VIPS_FOREIGN_SUBSAMPLE_OFF : VIPS_FOREIGN_SUBSAMPLE_AUTO));
        size_t size = 0;
        const void* data = vips_blob_get(blob, &size);
        QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
        vips_area_unref(VIPS_AREA(blob));
        return bytes;
    } catch (const JpegWriteError& e) {
        return failure(QString::fromUtf8(e.what()));
    } catch (const VError& e) {
        return failure(ErrorText(e));
    }
}

} // namespace quolmir
