#include "filelist/removeicon.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quolmir {

namespace {

// The artwork's two strokes on its 16-unit grid: a dark red edge under a bright red line.
QPixmap DrawCross(int pixels) {
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 16.0, pixels / 16.0);
    QPainterPath cross;
    cross.moveTo(4, 4);
    cross.lineTo(12, 12);
    cross.moveTo(12, 4);
    cross.lineTo(4, 12);
    painter.strokePath(cross, QPen(QColor(0x8e, 0x1b, 0x1b), 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(cross, QPen(QColor(0xe5, 0x39, 0x35), 2.0, Qt::SolidLine, Qt::RoundCap));
    return pixmap;
}

} // namespace

QIcon RemoveIcon() {
    if (QImageReader::supportedImageFormats().contains("svg"))
        return QIcon(QStringLiteral(":/icons/remove.svg"));
    QIcon icon;
    for (int pixels : {16, 24, 32, 48})
        icon.addPixmap(DrawCross(pixels));
    return icon;
}

} // namespace quolmir
