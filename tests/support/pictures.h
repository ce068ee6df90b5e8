#pragma once

// Small pictures made on the fly, and ways to look at what Quolmir wrote.

#include "imaging/codec.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <vips/vips8>

namespace testpictures {

inline QByteArray fileName(const QString& path) {
    return QFile::encodeName(path);
}

// A smooth colour ramp with some detail, so that scaling and compression have something to work on.
inline vips::VImage ramp(int width, int height) {
    quolmir::ImageCodec::Initialise();
    vips::VImage xy = vips::VImage::xyz(width, height);
    vips::VImage x = xy[0], y = xy[1];
    vips::VImage r = x * (255.0 / std::max(1, width - 1));
    vips::VImage g = y * (255.0 / std::max(1, height - 1));
    vips::VImage b = ((x + y) * 0.2).sin() * 100 + 128;
    return r.bandjoin(g).bandjoin(b).cast(VIPS_FORMAT_UCHAR).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

inline vips::VImage solid(int width, int height, std::vector<double> colour) {
    quolmir::ImageCodec::Initialise();
    vips::VImage black = vips::VImage::black(width, height, vips::VImage::option()->set("bands", int(colour.size())));
    return (black + colour).cast(VIPS_FORMAT_UCHAR).copy(
        vips::VImage::option()->set("interpretation", colour.size() >= 3 ? VIPS_INTERPRETATION_sRGB
                                                                          : VIPS_INTERPRETATION_B_W));
}

inline vips::VImage readJpeg(const QString& path) {
    return vips::VImage::jpegload(fileName(path).constData());
}

// Mean absolute difference per sample of two pictures of the same size.
inline double meanDifference(const vips::VImage& a, const vips::VImage& b) {
    try {
        return (a.cast(VIPS_FORMAT_FLOAT) - b.cast(VIPS_FORMAT_FLOAT)).abs().avg();
    } catch (const vips::VError& e) {
        qWarning("cannot compare %dx%dx%d with %dx%dx%d: %s", a.width(), a.height(), a.bands(), b.width(),
                 b.height(), b.bands(), e.what());
        vips_error_clear();
        return 1e9;
    }
}

inline double psnr(const vips::VImage& a, const vips::VImage& b) {
    vips::VImage d = a.cast(VIPS_FORMAT_FLOAT) - b.cast(VIPS_FORMAT_FLOAT);
    const double mse = (d * d).avg();
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace testpictures
