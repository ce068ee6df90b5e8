#pragma once

#include "imaging/compress.h"
#include "imaging/geometry.h"
#include "settings/profile.h"

#include <QString>

namespace quolmir {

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
    qint64 sourceBytes = 0;
    bool keptOriginal = false; // the source's own bytes were copied: re-encoding would have made them bigger
    bool larger = false;       // the written picture has more bytes than its source
};

QString PictureStatusName(PictureStatus status);

inline const QString kCantCreateFolderMessage = QStringLiteral("Can't create folder when resize");
inline const QString kUnknownMatchModeMessage = QStringLiteral("Error Match Mode when calc size");

// Decodes, scales, compresses and writes one picture. With neverBigger, a JPEG source that is upright and
// already of the output's pixel size is copied byte for byte instead (keptOriginal) when the encoding would
// be bigger than it, or in size mode when it is already under the target; any other output bigger than its
// source is written with the warning "larger than the original". The output appears atomically (a temporary file in
// the output folder, renamed over the final name), so an interruption never leaves a truncated JPEG and an
// earlier output stays whole until the new one replaces it. A picture whose output would be its own source
// is skipped. Thread-safe and silent: a folder that cannot be made or an unknown match mode fails the picture
// with kCantCreateFolderMessage or kUnknownMatchModeMessage as its message, which the caller shows.
PictureOutcome ProcessPicture(const PictureJob& job);

// What ProcessPicture would do, from the picture's header alone, writing nothing and making no folder: Ok with
// the output's width and height, or the failure or skip that shows before decoding (a missing or unreadable
// picture, a size no output can have, an output that would overwrite the source).
PictureOutcome PlanPicture(const PictureJob& job);

} // namespace quolmir
