/*
 * Describes each output format by one row of a table (its command-line name, shown title, file
 * suffix, whether it keeps transparency, its largest side) and answers every lookup from that row.
 * The parsers read the same names back, after trimming blanks and ignoring case, so a name written
 * by OutputFormatName or OutputFormatListName parses to the format it came from.
 */
#include "imaging/write/outputformat.h"

#include <QStringList>

namespace quolmir {

namespace {

struct FormatNames {
    OutputFormat format;
    const char* name;
    const char* title;
    const char* suffix;
    bool transparency;
    int maxSide;
};

// The largest side of an output of any format: the resize refuses anything larger before a picture is decoded.
constexpr int kLargestSide = 65500;

// namesOf falls back to the first row, so the JPEG row must stay first.
constexpr FormatNames kNames[] = {
    {OutputFormat::Jpeg, "jpeg", "JPEG", "jpg", false, kLargestSide},
    {OutputFormat::Webp, "webp", "WebP", "webp", true, 16383},
    // libheif 1.15 refuses to decode a picture wider or taller than 32768 pixels.
    {OutputFormat::Avif, "avif", "AVIF", "avif", true, 32768},
    {OutputFormat::Jxl, "jxl", "JPEG XL", "jxl", true, kLargestSide},
    {OutputFormat::Png, "png", "PNG", "png", true, kLargestSide},
};

const FormatNames& namesOf(OutputFormat format) {
    for (const FormatNames& names : kNames)
        if (names.format == format)
            return names;
    // A value with no row, such as one cast from an integer, is answered as JPEG rather than
    // failing.
    return kNames[0];
}

} // namespace

QString OutputFormatName(OutputFormat format) {
    return QString::fromLatin1(namesOf(format).name);
}

QString OutputFormatTitle(OutputFormat format) {
    return QString::fromLatin1(namesOf(format).title);
}

QString OutputFormatSuffix(OutputFormat format) {
    return QString::fromLatin1(namesOf(format).suffix);
}

std::optional<OutputFormat> ParseOutputFormat(const QString& name) {
    const QString wanted = name.trimmed();
    // Only the row's name is matched, not its title or suffix: " AVIF " gives Avif, but "jpg" or
    // "JPEG XL" give nothing.
    for (const FormatNames& names : kNames)
        if (wanted.compare(QLatin1String(names.name), Qt::CaseInsensitive) == 0)
            return names.format;
    return std::nullopt;
}

std::optional<QList<OutputFormat>> ParseOutputFormatList(const QString& text) {
    QList<OutputFormat> formats;
    // Every piece between commas must parse: empty text, a trailing comma or ",," give an empty
    // piece and so nothing, while " WEBP , jpeg,webp" gives Webp, Jpeg.
    for (const QString& name : text.split(u',')) {
        const auto format = ParseOutputFormat(name);
        if (!format)
            return std::nullopt;
        if (!formats.contains(*format))
            formats.append(*format);
    }
    return formats;
}

QString OutputFormatListName(const QList<OutputFormat>& formats) {
    QStringList names;
    for (OutputFormat format : formats)
        names << OutputFormatName(format);
    return names.join(u',');
}

bool KeepsTransparency(OutputFormat format) {
    return namesOf(format).transparency;
}

int MaxOutputSide(OutputFormat format) {
    return namesOf(format).maxSide;
}

bool IsOutputFormat(PictureFormat sniffed, OutputFormat format) {
    switch (format) {
    case OutputFormat::Jpeg:
        return sniffed == PictureFormat::Jpeg;
    case OutputFormat::Webp:
        return sniffed == PictureFormat::Webp;
    case OutputFormat::Avif:
        return sniffed == PictureFormat::Avif;
    case OutputFormat::Jxl:
        return sniffed == PictureFormat::Jxl;
    case OutputFormat::Png:
        return sniffed == PictureFormat::Png;
    }
    // Reached only for a value outside the enumeration, which matches no sniffed format.
    return false;
}

QString EncodeEffortName(EncodeEffort effort) {
    // Any effort other than Smaller is named "faster".
    return effort == EncodeEffort::Smaller ? QStringLiteral("smaller") : QStringLiteral("faster");
}

std::optional<EncodeEffort> ParseEncodeEffort(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.compare(QLatin1String("faster"), Qt::CaseInsensitive) == 0)
        return EncodeEffort::Faster;
    if (wanted.compare(QLatin1String("smaller"), Qt::CaseInsensitive) == 0)
        return EncodeEffort::Smaller;
    return std::nullopt;
}

} // namespace quolmir
