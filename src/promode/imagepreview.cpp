/*
 * Shows one picture file, or its encoded output, on white, decoding the file as a job off the
 * user-interface thread and making the pixmap on that thread. path_ keys everything:
 * SetPreviewPath drops the job under way and both kept pixmaps, and a decoded result is shown only
 * while its path is still path_ and pending_ is still set. freshPixmap_ makes paintEvent emit
 * picturePainted once per decoded file.
 */
#include "promode/imagepreview.h"

#include "imaging/preview.h"
#include "jobs/job.h"
#include "program/text.h"

#include <QImage>
#include <QPainter>

namespace quolmir {

namespace {

// The QImage wraps the shared buffer without copying it; each row is width times 3 bytes of packed
// RGB.
QPixmap pixmapOf(const PreviewPixels& pixels) {
    const QImage image(reinterpret_cast<const uchar*>(pixels.rgb.constData()), pixels.width, pixels.height,
                       qsizetype(pixels.width) * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(image); // copies the pixels out of the shared buffer
}

} // namespace

CImagePreviewStatic::CImagePreviewStatic(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CImagePreviewStatic::~CImagePreviewStatic() = default;

// Until this first call, SetPreviewPath only records the path; the decode starts here when nothing
// is kept or coming.
int CImagePreviewStatic::InitPreview() {
    initialised_ = true;
    if (decodesItself_ && !path_.isEmpty() && pixmap_.isNull() && !pending_)
        requestDecode();
    update();
    return 1;
}

void CImagePreviewStatic::SetPreviewPath(const QString& path) {
    if (path == path_)
        return;
    dropDecode();
    path_ = path;
    pixmap_ = QPixmap();
    outputPixmap_ = QPixmap();
    pending_ = false;
    freshPixmap_ = false;
    sourceWidth_ = sourceHeight_ = 0;
    // An owner that decodes for the control gets pending_ set here, so that its later ShowDecoded
    // is accepted; before InitPreview nothing is requested.
    if (!path_.isEmpty() && !decodesItself_)
        pending_ = true;
    else if (!path_.isEmpty() && initialised_)
        requestDecode();
    update();
}

void CImagePreviewStatic::dropDecode() {
    DropJob(decode_, this);
}

void CImagePreviewStatic::requestDecode() {
    dropDecode();
    pending_ = true;
    const QString path = path_;
    const int boxWidth = width();
    const int boxHeight = height();
    const DecodeLimits limits = limits_;
    using Decoded = Result<PreviewPixels>;
    auto* job = StartJob<Decoded>(
        JobPool::Preview,
        [path, boxWidth, boxHeight, limits](JobContext<Decoded>& context) {
            // A job cancelled before it starts fails without decoding; the cancel flag also
            // reaches DecodePreview.
            if (context.Cancelled())
                return Decoded::Failure(QStringLiteral("stopped"));
            return DecodePreview(path, boxWidth, boxHeight, context.CancelFlag(), limits);
        },
        this);
    decode_ = job;
    // Only the job's last result is shown, and ShowDecoded drops it if the path changed in the
    // meantime.
    connect(job, &JobBase::finished, this, [this, job, path] {
        decode_ = nullptr;
        job->deleteLater();
        if (job->ResultCount() > 0)
            ShowDecoded(path, job->ResultAt(job->ResultCount() - 1));
    });
}

void CImagePreviewStatic::ShowDecoded(const QString& path, const Result<PreviewPixels>& decoded) {
    // Also rejects a result when no decode is pending, such as one arriving after another was
    // already shown.
    if (path != path_ || !pending_)
        return;
    pending_ = false;
    if (!decoded) {
        update();
        Q_EMIT pictureFailed(path, decoded.error());
        return;
    }
    const PreviewPixels& pixels = decoded.value();
    pixmap_ = pixmapOf(pixels);
    sourceWidth_ = pixels.sourceWidth;
    sourceHeight_ = pixels.sourceHeight;
    freshPixmap_ = true;
    update();
}

void CImagePreviewStatic::ShowOutput(const QString& path, const Result<PreviewPixels>& decoded) {
    // Unlike ShowDecoded, this needs no pending decode: the output is taken whenever its path
    // matches.
    if (path != path_ || path_.isEmpty() || !decoded)
        return;
    outputPixmap_ = pixmapOf(decoded.value());
    outputWidth_ = decoded->sourceWidth;
    outputHeight_ = decoded->sourceHeight;
    update();
}

void CImagePreviewStatic::ClearOutput() {
    if (outputPixmap_.isNull())
        return;
    outputPixmap_ = QPixmap();
    update();
}

QRectF CImagePreviewStatic::PictureRect() const {
    if (!HasPicture())
        return {};
    const bool output = ShowsOutput();
    // While an output is on show it is placed by its own size, so an output scaled down is fitted
    // differently from the file.
    const PreviewPlacement placed = PlacePreview(float(output ? outputWidth_ : sourceWidth_),
                                                 float(output ? outputHeight_ : sourceHeight_), 0, 0, width(),
                                                 height());
    if (!placed.visible)
        return {};
    return QRectF(placed.x, placed.y, placed.width, placed.height);
}

void CImagePreviewStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills the whole control white first, because the widget is opaque-painted and draws no
    // background of its own.
    painter.fillRect(rect(), Qt::white);
    if (path_.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, Text::tr(kPlaceholderText));
        return;
    }
    const QRectF target = PictureRect();
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& shown = ShowsOutput() ? outputPixmap_ : pixmap_;
    painter.drawPixmap(target, shown, QRectF(shown.rect()));
    // Only the file's pixmap counts as painted; while an output is on show, freshPixmap_ stays set
    // until the file itself is painted.
    if (freshPixmap_ && !ShowsOutput()) {
        freshPixmap_ = false;
        Q_EMIT picturePainted(path_);
    }
}

} // namespace quolmir
