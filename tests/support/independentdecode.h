#pragma once

// Outputs decoded by their format's own tools, none of which Quolmir uses to write them, so that a fault of
// the writer cannot hide behind the same library reading its work back.

#include "imaging/write/outputformat.h"
#include "pictures.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vips/vips8>

namespace testpictures {

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        qFatal("%s did not start (scripts/install-deps.sh installs it)", qPrintable(program));
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// The encoding at `path` decoded by its format's own tools: dwebp, heif-convert, djxl, and for PNG pngcheck
// (which checks every chunk and its checksum) and libpng; a JPEG by libjpeg. The pixels, as 8-bit bands; an
// empty image when the tool refuses the file. `scratch`: a folder for the decoded copy.
inline vips::VImage decodedIndependently(quolmir::OutputFormat format, const QString& path, const QString& scratch) {
    using quolmir::OutputFormat;
    const QString png = scratch + "/decoded.png";
    QFile::remove(png);
    ToolRun decoded;
    switch (format) {
    case OutputFormat::Jpeg:
        return readJpeg(path);
    case OutputFormat::Webp:
        decoded = runTool("dwebp", {path, "-o", png});
        break;
    case OutputFormat::Avif:
        decoded = runTool("heif-convert", {path, png});
        break;
    case OutputFormat::Jxl:
        decoded = runTool("djxl", {path, png});
        break;
    case OutputFormat::Png:
        decoded = runTool("pngcheck", {path});
        if (decoded.exitCode == 0 && !QFile::copy(path, png))
            decoded.exitCode = -1;
        break;
    }
    if (decoded.exitCode != 0)
        qWarning("decoding %s: %s", qPrintable(path), decoded.output.constData());
    if (decoded.exitCode != 0 || !QFile::exists(png))
        return {};
    return vips::VImage::pngload(fileName(png).constData()).copy_memory();
}

} // namespace testpictures
