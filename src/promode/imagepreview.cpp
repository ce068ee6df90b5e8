#include "promode/imagepreview.h"

#include "core/text.h"
#include "imaging/preview.h"
#include "promode/backgroundwork.h"

#include <QImage>
#include <QPainter>

namespace quolmir {

CImagePreviewStatic::CImagePreviewStatic(QWidget* parent)
    : QWidget(parent), stop_(std::make_shared<std::atomic<bool>>(true)),
      delivery_(std::make_unique<BackgroundDelivery>(this)) {
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CImagePreviewStatic::~CImagePreviewStatic() {
    stop_->store(true);
    delivery_->Detach();
}

int CImagePreviewStatic::InitPreview() {
    initialised_ = true;
    if (!path_.isEmpty() && pixmap_.isNull() && !pending_)
        requestDecode();
    update();
    return 1;
}

void CImagePreviewStatic::SetPreviewPath(const QString& path) {
    if (path == path_)
        return;
    stop_->store(true);
    path_ = path;
    pixmap_ = QPixmap();
    pending_ = false;
    freshPixmap_ = false;
    sourceWidth_ = sourceHeight_ = 0;
    if (!path_.isEmpty() && initialised_)
        requestDecode();
    update();
}

void CImagePreviewStatic::requestDecode() {
    stop_ = std::make_shared<std::atomic<bool>>(false);
    pending_ = true;
    const QString path = path_;
    const int boxWidth = width();
    const int boxHeight = height();
    const DecodeLimits limits = limits_;
    const std::shared_ptr<std::atomic<bool>> stop = stop_;
    delivery_->Start(
        PreviewDecodePool(), stop,
        [path, boxWidth, boxHeight, limits](const std::atomic<bool>* stopFlag) {
            return DecodePreview(path, boxWidth, boxHeight, stopFlag, limits);
        },
        [this, path, stop](const Result<PreviewPixels>& decoded) {
            if (stop->load() || path != path_)
                return; // the selection moved on
            pending_ = false;
            if (!decoded) {
                update();
                Q_EMIT pictureFailed(path, decoded.error());
                return;
            }
            const PreviewPixels& pixels = decoded.value();
            const QImage image(reinterpret_cast<const uchar*>(pixels.rgb.constData()), pixels.width, pixels.height,
                               qsizetype(pixels.width) * 3, QImage::Format_RGB888);
            pixmap_ = QPixmap::fromImage(image); // copies the pixels out of the shared buffer
            sourceWidth_ = pixels.sourceWidth;
            sourceHeight_ = pixels.sourceHeight;
            freshPixmap_ = true;
            update();
        });
}

QRectF CImagePreviewStatic::PictureRect() const {
    if (pixmap_.isNull())
        return {};
    const PreviewPlacement placed = PlacePreview(float(sourceWidth_), float(sourceHeight_), 0, 0, width(), height());
    if (!placed.visible)
        return {};
    return QRectF(placed.x, placed.y, placed.width, placed.height);
}

void CImagePreviewStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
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
    painter.drawPixmap(target, pixmap_, QRectF(pixmap_.rect()));
    if (freshPixmap_) {
        freshPixmap_ = false;
        Q_EMIT picturePainted(path_);
    }
}

} // namespace quolmir
