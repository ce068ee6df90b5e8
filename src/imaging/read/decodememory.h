#pragma once

#include "imaging/read/format.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>


namespace quolmir {

// What a decoder must hold at once to decode a picture, told from the header before any pixel is decoded.
// Decoders that stream (a baseline JPEG, a plain PNG, a TIFF of modest strips) hold a few rows and need no
// more memory for a larger picture; the others hold the whole picture, or the whole of its compressed
// data, at some point: a GIF its full frame, a progressive or multi-scan JPEG its coefficients, an interlaced
// PNG its whole picture, a TIFF its largest strip or a row of tiles, the modern formats their decoded frame.
struct DecodeMemory {
    qint64 bytes = 0; // the largest buffer held at once; 0: only a few rows
    QString held;     // what is held whole, in the user's terms, for the message ("its whole frame")
    // Why the need cannot be told, where the decoder would decide what it holds from the same header (a
    // JPEG's): such a picture is not decoded. Empty when the need is known.
    QString unknown;
};

// The layout of the decoded pixels as the loader's header gives them.
struct PixelLayout {
    qint64 width = 0;
    qint64 height = 0;
    int bands = 0;
    int bytesPerSample = 1;
};

// head: at least the first kSniffBytes of the file. file: the whole file, read only where the format keeps
// what decides (a JPEG's frame and first scan header, a TIFF's first directory); it is left at any position.
// A header this reading cannot make sense of is left to the decoder, which refuses it: estimated as the
// streaming case, never as a failure; but a JPEG's headers are read by libjpeg itself, and one it cannot read
// is `unknown`.
DecodeMemory EstimateDecodeMemory(PictureFormat format, const QByteArray& head, QIODevice* file,
                                  const PixelLayout& layout);

// The share of the machine's memory that the pictures decoded at once may take together, when no limit is
// set: a quarter of the physical memory.
qint64 DefaultDecodeMemoryLimit();

// "1.5 GB", "640 MB": a size of memory as a user reads it.
QString MemoryText(qint64 bytes);

} // namespace quolmir
