#pragma once

#include "imaging/read/format.h"
#include "imaging/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <vips/vips8>

namespace quolmir {

class PictureFile;

struct MetafileSize {
    int width = 0;
    int height = 0;
};

// WMF and EMF pictures, measured and drawn by the quolmir-metafile helper: one short-lived process per
// call, with a time limit and a memory limit, so that a damaged or pathological metafile fails that one
// picture and nothing else. The helper's answer is checked before it is used; a crash, an overrun or an
// answer that does not add up becomes the picture's error. Thread-safe: every call starts its own process.
class MetafileRenderer {
public:
    // The processor time one measuring or drawing may use: what a pathological picture runs out of, however
    // busy the machine is. The wall-clock limit is for a helper that hangs without working; the memory limit
    // caps its address space.
    static constexpr int kCpuLimitSeconds = 10;
    static constexpr int kTimeLimitMs = 60000;
    static constexpr qint64 kMemoryLimitBytes = qint64(3) << 30;
    // The resolution metafile pictures are measured and written at, in pixels per millimetre (96 dpi).
    static constexpr double kPixelsPerMm = 96.0 / 25.4;

    static bool IsMetafile(PictureFormat format) { return format == PictureFormat::Wmf || format == PictureFormat::Emf; }

    // The natural size at 96 dpi. The helper reads the file by its name, or the opened file handed to it.
    static Result<MetafileSize> Measure(PictureFormat format, const QString& path);
    static Result<MetafileSize> Measure(PictureFormat format, const PictureFile& file);

    // The natural size as the helper would measure it, read from the file's first bytes without starting it:
    // an EMF's header, a placeable WMF's header. Nothing when only the helper can tell (a bare WMF, whose
    // bounds come from its records) or the header is unusable.
    static std::optional<MetafileSize> HeaderSize(PictureFormat format, const QByteArray& head);

    // The whole picture drawn over width x height pixels (fractions allowed) on white: 3-band 8-bit sRGB
    // pixels in memory, floor(width) x floor(height).
    static Result<vips::VImage> Render(PictureFormat format, const QString& path, double width, double height);
    static Result<vips::VImage> Render(PictureFormat format, const PictureFile& file, double width, double height);

    // Tests point the renderer at a stand-in helper and shorten the time limit; an empty path and 0 restore
    // the real helper and limit.
    static void SetHelperForTesting(const QString& helper, int timeLimitMs = 0);

private:
    static Result<MetafileSize> measure(PictureFormat format, const QString& path, int descriptor);
    static Result<vips::VImage> render(PictureFormat format, const QString& path, int descriptor, double width,
                                       double height);
};

} // namespace quolmir
