#pragma once

#include "imaging/scale/geometry.h"
#include "imaging/write/compress.h"
#include "program/messages.h"

#include <QString>

#include <optional>

namespace quolmir {

// Typed access to the sections and keys of Profile.txt. Every section name, key name, stored mode text and
// default lives here; the windows and the batch run call these functions and never spell a key.
// Each reader loads the profile once (one "Can not open file ... for read" message when it is missing) and
// each ProfileChanges::Write replaces it once. Any thread may call them, but the readers show their messages
// (see datafiles.h), so work off the front end's thread writes through Write(said) and reads nothing.

// What the resize page and the pro mode dialog show, by their rules: a stored mode of "Percent" or nothing
// is the percent mode; an empty percent is "100"; width and height are the stored texts as they are; the
// match mode is the first of the four names that begins with the stored text (any letter case), else the
// first name.
struct ResizePageSettings {
    ResizeMode mode = ResizeMode::ByPercent;
    QString percent;
    QString width;
    QString height;
    QString matchMode;
};
ResizePageSettings ReadResizePageSettings();

// The run's reading: only exactly "Percent" is the percent mode; numbers read like _wtoi (empty is 0); the
// match mode is the stored text, compared exactly later.
ResizeSettings ReadResizeSettingsForRun();

// The compress page: "Level" or nothing is the level mode, "Look" the look mode, anything else the size mode;
// an empty level or size is "100". The rest as the run reads them (ReadCompressSettingsForRun).
struct CompressPageSettings {
    CompressMode mode = CompressMode::ByLevel;
    QString level;
    QString fileSizeKb;
    OutputFormat format = OutputFormat::Jpeg;
    EncodeEffort effort = EncodeEffort::Faster;
    int lookScore = 85;
    bool autoFormat = false;
    QList<OutputFormat> autoFormats = {std::begin(kDefaultAutoFormats), std::end(kDefaultAutoFormats)};
    bool scaleDownToFit = false;
    bool showScore = false; // the other modes score their outputs too (CompressSettings::scoreOutput)
};
CompressPageSettings ReadCompressPageSettings();

// The run's reading: only exactly "Level" is the level mode, only exactly "Look" the look mode. "Format" names
// the output format (jpeg, webp, avif, jxl, png, or auto for the choice per picture; any letter case) and
// "Effort" the encoder's effort (faster, smaller); "LookScore" is the look mode's target (a score 1..100 or
// one of kLookTargets' names), "AutoFormats" the formats the choice is made from ("jpeg,webp,avif");
// "ScaleDownToFit" and "ShowScore" are "1" for on. Missing, each is its default (JPEG, faster, 85, JPEG WebP
// and AVIF, off); any other text is the default too, with its message, shown once for each text however often
// the profile is read. Profiles written before these keys existed read as they always did.
CompressSettings ReadCompressSettingsForRun();

inline constexpr const char* kUnknownFormatMessage =
    QT_TRANSLATE_NOOP("Quolmir", "The profile names an output format this program does not know: \"%1\". "
                                 "The pictures are written as JPEG.");
inline constexpr const char* kUnknownLookMessage =
    QT_TRANSLATE_NOOP("Quolmir", "The profile names a look this program does not know: \"%1\". "
                                 "\"Excellent\" (85) is used.");
inline constexpr const char* kUnknownAutoFormatsMessage =
    QT_TRANSLATE_NOOP("Quolmir", "The profile names formats to choose from that this program does not know: "
                                 "\"%1\". JPEG, WebP and AVIF are used.");
inline constexpr const char* kUnknownEffortMessage =
    QT_TRANSLATE_NOOP("Quolmir", "The profile names an encoder effort this program does not know: \"%1\". "
                                 "\"faster\" is used.");

// The folder the run writes to, as the output page stored it.
QString ReadOutputFolder();

// "512M", "2G", "1500000K", "300000000": a memory size as a user may type it (K, M, G, T are powers of 1024;
// the letter may be lower case and followed by "B"). Nothing for anything else or for 0.
std::optional<qint64> ParseMemorySize(const QString& text);

// The memory the pictures of a run may hold while they are decoded, in bytes ([Batch] MemoryLimit, "512M",
// "2G" or a number of bytes); 0 when it is not set or not a size: the program's own share of the memory.
qint64 ReadMemoryLimit();

// What the output keeps of its source, beyond the pixels: the [Output] keys, each "1" for on and anything
// else (a missing key too) for off. All off is the plain output: a bare JPEG per picture in one folder.
struct OutputOptions {
    bool neverBigger = false; // a JPEG source that re-encoding would only make bigger is copied instead
    bool keepSubfolders = false; // outputs keep the sources' folder tree below their common folder
    bool keepDetails = false;    // outputs carry the photo's date, camera and rights, not its location
};
OutputOptions ReadOutputOptions();

// Largest width and height of the last saved file list, as stored: the resize page's starting texts.
struct ListMaximaTexts {
    QString width;
    QString height;
};
ListMaximaTexts ReadListMaximaTexts();

// Which first name of MatchMode::Names() begins with text, without regard to case; the first name if none.
QString FindMatchModeName(const QString& text);

// A set of profile changes made in the order given and written at once by Write. Numbers are stored "%d".
// A value object; Write may be called from any thread.
class ProfileChanges {
  public:
    ProfileChanges& SetResizeMode(ResizeMode mode);
    ProfileChanges& SetResizePercent(int percent);
    ProfileChanges& SetResizeWidth(int width);
    ProfileChanges& SetResizeHeight(int height);
    ProfileChanges& SetMatchMode(const QString& name);
    ProfileChanges& SetCompressMode(CompressMode mode);
    ProfileChanges& SetCompressLevel(int level);
    ProfileChanges& SetCompressFileSize(int kilobytes);
    // "Format" (OutputFormatName) and "Effort" (EncodeEffortName).
    ProfileChanges& SetOutputFormat(OutputFormat format);
    ProfileChanges& SetEncodeEffort(EncodeEffort effort);
    // "Format=auto": the format chosen per picture from the "AutoFormats".
    ProfileChanges& SetAutomaticFormat(const QList<OutputFormat>& formats);
    ProfileChanges& SetLookScore(int score);
    ProfileChanges& SetScaleDownToFit(bool on);
    ProfileChanges& SetShowScore(bool on);
    ProfileChanges& SetOutputFolder(const QString& folder);
    ProfileChanges& SetOpenFolderAfterDone(bool open);
    ProfileChanges& SetOutputOptions(const OutputOptions& options);
    // The statistics of the saved file list: "MaxWidth", "MaxHeight", "MaxFileSize".
    ProfileChanges& SetListMaxima(int width, int height, int fileSizeKb);

    // False, after "Can't write file ", when the profile could not be written; then none of the changes is.
    // The form without `said` shows the messages at once (see datafiles.h).
    bool Write(QList<RaisedMessage>& said) const;
    bool Write() const;

  private:
    struct Change {
        QString section;
        QString key;
        QString value;
    };
    ProfileChanges& Add(const QString& section, const QString& key, const QString& value);
    QList<Change> changes_;
};

} // namespace quolmir
