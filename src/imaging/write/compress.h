#pragma once

#include "imaging/result.h"
#include "imaging/write/outputformat.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace quolmir {

enum class CompressMode { ByLevel, BySize };

struct CompressSettings {
    CompressMode mode = CompressMode::ByLevel;
    int level = 100;      // 0..100
    int fileSizeKb = 100; // size mode: the output must stay under this many kilobytes
    OutputFormat format = OutputFormat::Jpeg; // what the pictures are written as
    EncodeEffort effort = EncodeEffort::Faster; // how hard the encoder works for a smaller file (not JPEG)
};

// One finished encoding and the quality it was made at.
struct CompressedPicture {
    QByteArray bytes;
    int level = 100;
    bool fitsTarget = true; // size mode: false when even the lowest quality is not under the target
    QList<int> probes;      // size mode: the levels encoded, in order (the first is always 100)
};

// Whether an encoding of `bytes` counts as under a target of `targetKb` kilobytes: its whole kilobytes
// (bytes / 1024, remainder dropped) must be fewer than the target.
bool IsUnderTarget(qint64 bytes, int targetKb);

// An encoding at level 0..100, in whatever format the caller writes. With `enough` above 0, the caller needs
// only an encoding smaller than that many bytes: the encoder may give up early on one that would reach it and
// return empty bytes instead.
using PictureEncoder = std::function<Result<QByteArray>(int level, qint64 enough)>;
using JpegEncoder = PictureEncoder;

// Size mode. The quality-100 encoding is kept when it is already under the target; otherwise a bisection
// over the levels 0..100 probes 50, then 75 or 24, and so on, accepting a fitting probe as soon as the
// bracket spans at most two levels. When the bisection runs out, the highest level that fitted is kept,
// or the lowest level when none did (fitsTarget false). A probe that is too large only needs to be known
// as such, so the encoder may give up on it early.
Result<CompressedPicture> CompressToSize(const PictureEncoder& encode, int targetKb);

// Either mode, on pixels that any number of encodings can be made from.
Result<CompressedPicture> CompressPicture(const PictureEncoder& encode, const CompressSettings& settings);

} // namespace quolmir
