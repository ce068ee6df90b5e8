#pragma once

#include "imaging/codec.h"
#include "imaging/scale/resize.h"
#include "imaging/scale/geometry.h"
#include "imaging/write/compress.h"
#include "settings/profile.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace quolmir {

struct ResizedPicture;

// Everything needed to turn one source picture into its output: a value, built where the settings are
// known and handed to whichever thread does the work.
struct PictureJob {
    QString source;
    QString output;
    ResizeSettings resize;
    CompressSettings compress;
    OutputOptions options = {};
    // Set when the output is kept in a subfolder of this output folder: the folders between are checked
    // (SubfolderProblem) and made one by one (EnsureSubfolders), so that an output never leaves it.
    QString outputRoot = {};
    // What the picture may take while it is decoded: its share of the batch's memory, and its threads.
    DecodeLimits limits = {};
};

// UpToDate: not worked on, because its output already exists and is not older than the source.
enum class PictureStatus { Ok, Failed, Skipped, UpToDate };

struct PictureOutcome {
    PictureStatus status = PictureStatus::Failed;
    QString error;     // why the picture failed or was skipped
    QString warning;   // written, but not as asked (size mode could not get under the target) or from a
                       // damaged source
    QString message;   // one of the program's messages that goes with the failure, for the front end to show
    int width = 0;     // of the written picture
    int height = 0;
    qint64 bytes = 0;  // of the written picture
    int level = -1;    // the quality it was written at
    OutputFormat format = OutputFormat::Jpeg; // what it was written as
    QString output; // the file written: the job's output, with the chosen format's ending when it was chosen
    std::optional<double> score; // look mode or scoreOutput: how much it looks like its resized source
                                 // (SSIMULACRA 2)
    bool scaledDown = false;     // made smaller than asked to get under the size (scaleDownToFit)
    qint64 sourceBytes = 0; // of the source; of a picture worked on, as it was opened
    bool keptOriginal = false; // the source's own bytes were copied: re-encoding would have made them bigger
    bool larger = false;       // the written picture has more bytes than its source
};

QString PictureStatusName(PictureStatus status);

// What ProcessPicture writes for a job, made in memory.
struct PictureBytes {
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int level = -1; // the quality it was encoded at; -1 for a kept original
    OutputFormat format = OutputFormat::Jpeg; // the compression settings' format, or the one chosen
    std::optional<double> score; // look mode or scoreOutput: the encoding's score, when it could be scored
    bool metTarget = true;       // size mode: under the size; look mode: reaches the score
    bool scaledDown = false;     // made smaller than asked to get under the size (width and height say how much)
    bool keptOriginal = false;
    qint64 sourceBytes = 0;
    QStringList warnings; // written, but not quite as asked
};

// Decodes, scales and compresses the opened picture under the job's settings and output options, writing
// nothing: the batch's work for one picture, and what pro mode's estimate measures. Everything of the source
// comes from that one opening (its pixels, its size, its details and its own bytes), so a file renamed,
// replaced or deleted since it was opened changes nothing; the job's source and limits are not looked at
// again. An unknown match mode fails it, as does a size no output can have. With keepDetails the source's
// photo details (PictureDetails) go into every encoding, so that size mode counts them; details that cannot
// be read leave a bare output and a warning. The output is in the compression settings' format, with the
// picture's transparency where the format keeps it. With neverBigger, a source already in that format, upright
// and of the output's pixel size, is kept (keptOriginal) when the encoding would be bigger than it, or in size
// mode when it is already under the target: its coded pixels as they are, with its colour profile and, with
// keepDetails, the details an encoding would get, but nothing else of the file (SourceAsOutput), where that
// can be done. Any other output bigger than its source gets the warning "larger than the original". In look
// mode the output's score goes with it. `stop` (may be null) abandons
// the work between encodings, as ending every time limit (EndAllTimeLimits) does.
Result<PictureBytes> MakePictureBytes(const PictureJob& job, const OpenedPicture& picture,
                                      const std::atomic<bool>* stop = nullptr);
// The same for the job's source, opened within the job's limits.
Result<PictureBytes> MakePictureBytes(const PictureJob& job, const std::atomic<bool>* stop = nullptr);
// The same from the opened picture's pixels already decoded and scaled for the job (ResizePicture at the
// CheckedTargetSize of the job's resize settings, with TransparencyFor its compression settings): the part of
// the work the compression settings and the output options play a part in, so that one decoding serves any
// number of them. Thread-safe for one picture at a time: the opened picture's file is read for its details
// and its own bytes.
Result<PictureBytes> MakePictureBytes(const PictureJob& job, const OpenedPicture& picture,
                                      const ResizedPicture& resized, const std::atomic<bool>* stop = nullptr);

// The pixels a job's outputs are made from: with their transparency when any format it may write keeps it.
Transparency TransparencyFor(const CompressSettings& settings);

// Where a job writes its picture in the format: its output, with that format's ending when the format is
// chosen per picture.
QString OutputPathFor(const PictureJob& job, OutputFormat format);

// The formats chosen per picture are compared by how they look or by their size under a limit: a level means
// something different in each, so a level alone cannot choose.
inline constexpr const char* kAutoNeedsTargetText = QT_TRANSLATE_NOOP(
    "Quolmir", "the automatic format needs a look target or a file size: levels of different formats cannot be "
               "compared");

inline constexpr const char* kCantCreateFolderMessage = QT_TRANSLATE_NOOP("Quolmir", "Can't create folder when resize");
inline constexpr const char* kUnknownMatchModeMessage = QT_TRANSLATE_NOOP("Quolmir", "Error Match Mode when calc size");

// Makes one picture's output (MakePictureBytes) and writes it. The source is opened once, within the job's
// limits, after the refusals that need no reading of it and before its output's folder is made, which a picture
// that cannot be read or sized does not get. The output appears atomically (a temporary file in the output
// folder, renamed over the final name), so an interruption never leaves a truncated JPEG and an earlier output
// stays whole until the new one replaces it. A picture whose output would be its own source is skipped.
// Thread-safe and silent: a folder that cannot be made or an unknown match mode fails the picture with
// kCantCreateFolderMessage or kUnknownMatchModeMessage as its message, which the caller shows.
PictureOutcome ProcessPicture(const PictureJob& job);

// What ProcessPicture would do, from the picture's header alone, writing nothing and making no folder: Ok with
// the output's width and height, or the failure or skip that shows before decoding (a missing or unreadable
// picture, a size no output can have, an output that would overwrite the source).
PictureOutcome PlanPicture(const PictureJob& job);

} // namespace quolmir
