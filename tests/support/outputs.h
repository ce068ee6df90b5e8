#pragma once

// The outputs of every format as tools that did not write them see them.

#include "imaging/write/outputformat.h"
#include "pictures.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vips/vips8>

namespace testoutputs {

using quolmir::OutputFormat;

struct Run {
    int exitCode = -1;
    QByteArray output;
};

inline Run run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        qFatal("%s did not start (scripts/install-deps.sh installs it)", qPrintable(program));
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// The encoding at `path` decoded by its format's own tools, none of which Quolmir uses to write it: dwebp,
// heif-convert, djxl, and for PNG pngcheck (which checks every chunk and its checksum) and libpng. The
// pixels, as 8-bit bands.
inline vips::VImage decodedIndependently(OutputFormat format, const QString& path, const QString& scratch) {
    const QString png = scratch + "/decoded.png";
    QFile::remove(png);
    Run decoded;
    switch (format) {
    case OutputFormat::Jpeg:
        return testpictures::readJpeg(path);
    case OutputFormat::Webp:
        decoded = run("dwebp", {path, "-o", png});
        break;
    case OutputFormat::Avif:
        decoded = run("heif-convert", {path, png});
        break;
    case OutputFormat::Jxl:
        decoded = run("djxl", {path, png});
        break;
    case OutputFormat::Png:
        decoded = run("pngcheck", {path});
        if (decoded.exitCode == 0 && !QFile::copy(path, png))
            decoded.exitCode = -1;
        break;
    }
    if (decoded.exitCode != 0)
        qWarning("decoding %s: %s", qPrintable(path), decoded.output.constData());
    if (decoded.exitCode != 0 || !QFile::exists(png))
        return {};
    return vips::VImage::pngload(testpictures::fileName(png).constData()).copy_memory();
}

} // namespace testoutputs
