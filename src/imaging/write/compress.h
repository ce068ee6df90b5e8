#pragma once

#include "imaging/result.h"
#include "imaging/write/outputformat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <iterator>
#include <optional>

namespace quolmir {

// ByLook: the lowest level whose output still looks like the picture it was made from, by a perceptual score.
enum class CompressMode { ByLevel, BySize, ByLook };

struct CompressSettings {
    CompressMode mode = CompressMode::ByLevel;
    int level = 100;      // 0..100
    int fileSizeKb = 100; // size mode: the output must stay under this many kilobytes
    int lookScore = 85;   // look mode: the SSIMULACRA 2 score the output must reach, 1..100
    bool scoreOutput = false; // the other modes: score the output too, to show what a level does to a picture
    OutputFormat format = OutputFormat::Jpeg; // what the pictures are written as
    EncodeEffort effort = EncodeEffort::Faster; // how hard the encoder works for a smaller file (not JPEG)
    // Each picture in whichever of autoFormats makes the smallest output that looks like the original (look
    // mode) or the best-looking one under the size (size mode); levels of different formats cannot be
    // compared, so it takes one of those modes. `format` then only names the outputs before one is chosen.
    bool autoFormat = false;
    QList<OutputFormat> autoFormats = {std::begin(kDefaultAutoFormats), std::end(kDefaultAutoFormats)};
    // Size mode: a picture that even the lowest level does not get under the size is made smaller until it
    // fits, down to kSmallestSide pixels a side.
    bool scaleDownToFit = false;

    // The formats a picture may be written in: autoFormats when the format is chosen per picture, else format.
    QList<OutputFormat> Candidates() const { return autoFormat ? autoFormats : QList<OutputFormat>{format}; }
};

// The shortest side scaling down to fit goes to.
inline constexpr int kSmallestSide = 16;

// The named scores look mode offers, highest first.
struct LookTarget {
    const char* name; // as the command line and the profile spell it
    int score;
};
inline constexpr LookTarget kLookTargets[] = {
    {"visually-lossless", 90}, {"excellent", 85}, {"very-high", 80}, {"high", 70}};

// A look target as typed: one of kLookTargets' names (any case, blanks around ignored) or a whole score from
// 1 to 100; nothing for anything else.
std::optional<int> ParseLookTarget(const QString& text);

// One finished encoding and the quality it was made at.
struct CompressedPicture {
    QByteArray bytes;
    int level = 100;
    bool fitsTarget = true; // size mode: false when even the lowest quality is not under the target; look
                            // mode: false when even the highest does not reach the score
    QList<int> probes;      // size and look mode: the levels encoded, in order (size mode's first is always 100)
    std::optional<double> score; // look mode: the kept encoding's score; nothing when it cannot be scored
    bool alternative = false;    // look mode: the kept encoding is the alternative encoder's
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

// The perceptual score of an encoding against the pixels it was made from; nothing when it cannot be scored
// (a picture too small to compare, an encoding that cannot be decoded).
using EncodingScorer = std::function<std::optional<double>(const QByteArray& encoded)>;

// The level from which the JPEG writer keeps the chroma whole.
inline constexpr int kWholeChromaLevel = 90;

// Look mode: the lowest level whose encoding scores at least `target`. The search starts at `guess` (below 0:
// LookStartLevel) and aims each further probe where the scores so far say the target is crossed, bisecting a
// bracket that does not shrink fast enough; as size mode's bisection, it accepts a level that reaches the
// target once the levels known to miss and to reach it are at most two apart. When no level reaches it,
// level 100 is kept (fitsTarget false); when the pictures cannot be scored at all (too small to compare),
// level 100 too, without a score. With an `alternative` encoder (chroma whole at every level, where `encode`
// halves it below kWholeChromaLevel), `encode` is searched below that level only, and when nothing there
// reaches the target, the alternative over every level: from that level on the two are one, and the lowest
// level with whole chroma that reaches the target is the smallest such file.
Result<CompressedPicture> CompressToLook(const PictureEncoder& encode, const EncodingScorer& score, double target,
                                         const PictureEncoder& alternative = {}, int guess = -1);

// Where a look search starts when the caller knows no better: the level of the target's number.
int LookStartLevel(double target);

// Any mode, on pixels that any number of encodings can be made from. Look mode needs `score` (and takes the
// alternative encoder when given).
Result<CompressedPicture> CompressPicture(const PictureEncoder& encode, const CompressSettings& settings,
                                          const EncodingScorer& score = {}, const PictureEncoder& alternative = {});

} // namespace quolmir
