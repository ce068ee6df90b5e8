#pragma once

#include "imaging/read/format.h"

#include <QList>
#include <QString>

#include <optional>

namespace quolmir {

// The formats a batch can write its pictures in. JPEG is the default and the only one without transparency.
enum class OutputFormat { Jpeg, Webp, Avif, Jxl, Png };

// The formats in the order they are offered.
inline constexpr OutputFormat kOutputFormats[] = {OutputFormat::Jpeg, OutputFormat::Webp, OutputFormat::Avif,
                                                  OutputFormat::Jxl, OutputFormat::Png};

// The name the profile and the command line use: "jpeg", "webp", "avif", "jxl", "png".
QString OutputFormatName(OutputFormat format);
// The name shown to people: "JPEG", "WebP", "AVIF", "JPEG XL", "PNG".
QString OutputFormatTitle(OutputFormat format);
// The file-name ending of an output, without the dot: "jpg", "webp", "avif", "jxl", "png".
QString OutputFormatSuffix(OutputFormat format);
// The format named by `name` (OutputFormatName, any case, surrounding blanks ignored); nothing for any other
// text.
std::optional<OutputFormat> ParseOutputFormat(const QString& name);

// The formats the automatic choice picks from unless told otherwise: what every browser shows.
inline constexpr OutputFormat kDefaultAutoFormats[] = {OutputFormat::Jpeg, OutputFormat::Webp, OutputFormat::Avif};

// A list of format names separated by commas ("jpeg,webp,avif"; any case, blanks around each name ignored), in
// the order given with repeats dropped; nothing when it names no format or any unknown one.
std::optional<QList<OutputFormat>> ParseOutputFormatList(const QString& text);
// The list as ParseOutputFormatList reads it: "jpeg,webp,avif".
QString OutputFormatListName(const QList<OutputFormat>& formats);

// Whether the format keeps a picture's transparency; a JPEG's is laid onto white.
bool KeepsTransparency(OutputFormat format);

// The largest side the format holds: a JPEG 65,500 pixels (libjpeg's limit), a WebP 16,383 (its header's
// 14 bits), an AVIF 32,768 (what libheif reads back), a JPEG XL or a PNG the largest picture Quolmir makes.
int MaxOutputSide(OutputFormat format);

// Whether a source of the sniffed format is already a file of the output format, so that the source could
// stand for its output (never bigger) when it is upright and of the output's size. AVIF is told from other
// HEIF by the sniffed brands; a HEIC is no AVIF. What the source carries beyond its pixels (its details, its
// colour profile) is not looked at here.
bool IsOutputFormat(PictureFormat sniffed, OutputFormat format);

// How hard the encoders work for a smaller file: one choice for every format, mapped to each encoder's own
// setting (see EncodePicture).
enum class EncodeEffort { Faster, Smaller };

// "faster", "smaller"; the parser takes any case.
QString EncodeEffortName(EncodeEffort effort);
std::optional<EncodeEffort> ParseEncodeEffort(const QString& name);

} // namespace quolmir
