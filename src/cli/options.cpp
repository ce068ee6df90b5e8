/*
 * Reads the command line into an Options value and refuses anything it cannot run before a picture
 * is touched. ParseOptions first checks what holds in both modes: output style, jobs and memory,
 * formats, effort, shard and list. It then returns early for --from-profile after refusing the
 * settings the profile supplies. Only after that does it check resize and compression, which
 * belong to a run from the command line alone. Every refusal goes through BadArguments, which adds
 * the usage text, or BadSetting, which does not; both end the process with kExitBadArguments, so
 * no caller sees a half-checked Options.
 */
#include "options.h"

#include "imaging/write/encode.h"
#include "reporttext.h"
#include "settings/profile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quolmir::cli {

namespace {

// Printed after every BadArguments reason, and with --help ahead of the parser's option list.
const char* const kUsage =
    "usage: quolmir-batch [--percent P | --size WxH [--match best|exact|width|height]]\n"
    "                     [--level L | --max-kb N [--scale-down-to-fit] | --looks NAME|SCORE]\n"
    "                     [--format jpeg|webp|avif|jxl|png|auto [--auto-formats LIST]]\n"
    "                     [--effort faster|smaller] [--score]\n"
    "                     --output DIR [--json | --json-lines] [--jobs N]\n"
    "                     [--list FILE|- [--null]] [--shard K/N] [--skip-existing] [--dry-run]\n"
    "                     [--memory-limit SIZE] [--keep-details] [--never-bigger]\n"
    "                     [--keep-subfolders] FILE|FOLDER...\n"
    "       quolmir-batch --from-profile [--format NAME [--auto-formats LIST]] [--effort faster|smaller] [--score]\n"
    "                     [--scale-down-to-fit] [--json | --json-lines]\n"
    "                     [--jobs N] [--shard K/N] [--skip-existing] [--dry-run] [--memory-limit SIZE]\n";

// Reads a whole-number option and checks its range inclusively. A value that is not a number, such
// as "4x", fails toInt and is refused like one out of range. BadArguments never returns, so the
// value returned always lies within low..high.
int IntOption(const QCommandLineParser& parser, const QString& name, int low, int high) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        BadArguments(QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(low).arg(high));
    return value;
}

} // namespace

void BadArguments(const QString& why) {
    // The reason goes first and the usage text follows it, both on standard error.
    std::fprintf(stderr, "quolmir-batch: %s\n%s", qPrintable(Printable(why)), kUsage);
    std::exit(kExitBadArguments);
}

void BadSetting(const QString& why) {
    // Unlike BadArguments, this prints no usage text: the command line was well formed but names a
    // setting that cannot be used.
    std::fprintf(stderr, "quolmir-batch: %s\n", qPrintable(Printable(why)));
    std::exit(kExitBadArguments);
}

int WorkersWithin(qint64 limit, int jobs, const QString& what) {
    // Sizes are shown in whole mebibytes, rounded up so a limit never reads lower than it is. For
    // example, 16 MiB plus 1 byte shows as 17M.
    const auto size = [](qint64 bytes) { return QStringLiteral("%1M").arg((bytes + (1 << 20) - 1) >> 20); };
    if (limit < kMinMemoryPerWorker)
        BadArguments(QStringLiteral("%1 must be at least %2").arg(what, size(kMinMemoryPerWorker)));
    // How many workers the limit can hold at the minimum each. For example, a limit of 5.5 times
    // the minimum gives room 5.
    const qint64 room = limit / kMinMemoryPerWorker;
    // A --jobs count that the limit cannot feed is refused, quoting the smallest limit that would
    // do.
    if (jobs > 0 && room < jobs)
        BadArguments(QStringLiteral("%1 leaves each of the %2 jobs less than %3; give at least %4, or fewer --jobs")
                         .arg(what)
                         .arg(jobs)
                         .arg(size(kMinMemoryPerWorker), size(kMinMemoryPerWorker * jobs)));
    if (jobs > 0)
        return jobs;
    // Without a job count, the result is as many workers as the limit holds, but at least one and
    // no more than the cores. hardware_concurrency may return 0, hence the max with 1.
    return int(std::clamp<qint64>(room, 1, std::max(1u, std::thread::hardware_concurrency())));
}

Options ParseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes pictures smaller: one JPEG (or WebP, AVIF, JPEG XL, PNG) per picture."));
    // Declared as its own variable so that isSet(help) can be asked below. The help printed is the
    // usage text followed by the parser's option list.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOptions({
        help,
        {QStringLiteral("percent"), QStringLiteral("Resize to P percent (1-100; default 100)."), QStringLiteral("P")},
        {QStringLiteral("size"), QStringLiteral("Resize to a width and height."), QStringLiteral("WxH")},
        {QStringLiteral("match"),
         QStringLiteral("How --size applies: best (fit inside, keep ratio; default), exact (both sides), "
                        "width or height (that side exactly, keep ratio)."),
         QStringLiteral("mode")},
        {QStringLiteral("level"), QStringLiteral("Quality 0-100 in the chosen format (default 100)."),
         QStringLiteral("L")},
        {QStringLiteral("max-kb"), QStringLiteral("The highest quality under N kilobytes."), QStringLiteral("N")},
        {QStringLiteral("looks"),
         QStringLiteral("As small as possible while it looks like the original: the lowest quality whose output "
                        "scores at least visually-lossless (90), excellent (85), very-high (80), high (70), or a "
                        "score from 1 to 100 (SSIMULACRA 2, against the resized picture)."),
         QStringLiteral("NAME|SCORE")},
        {QStringLiteral("score"),
         QStringLiteral("Give each picture's score (as --looks measures it) with --level and --max-kb too.")},
        {QStringLiteral("format"),
         QStringLiteral("Write the pictures as jpeg (default; .jpg), webp, avif, jxl or png; auto: each in the "
                        "format that gives the smallest file that looks like the original (--looks) or the "
                        "best-looking one under the size (--max-kb). With --from-profile: in place of the "
                        "profile's format."),
         QStringLiteral("NAME")},
        {QStringLiteral("auto-formats"),
         QStringLiteral("The formats --format auto chooses from, separated by commas (default jpeg,webp,avif; "
                        "jxl and png join when named)."),
         QStringLiteral("LIST")},
        {QStringLiteral("scale-down-to-fit"),
         QStringLiteral("With --max-kb: a picture that even the lowest quality does not get under the size is "
                        "made smaller until it fits (down to 16 pixels a side).")},
        {QStringLiteral("effort"),
         QStringLiteral("How hard the WebP, AVIF, JPEG XL and PNG encoders work: faster (default) or smaller "
                        "(a few percent smaller files, in a few times the time). No effect on JPEG."),
         QStringLiteral("faster|smaller")},
        {QStringLiteral("output"), QStringLiteral("Folder for the output files."), QStringLiteral("DIR")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON report instead of a line per picture.")},
        {QStringLiteral("json-lines"),
         QStringLiteral("Print one JSON object a line for each picture as it is done, then one with the totals.")},
        {QStringLiteral("jobs"), QStringLiteral("Pictures worked on side by side (default: one per core)."),
         QStringLiteral("N")},
        {QStringLiteral("from-profile"),
         QStringLiteral("Run what the wizard's Start runs: the saved file list with the saved settings.")},
        {QStringLiteral("list"),
         QStringLiteral("Also take the pictures (or folders) named in FILE, one path a line; - reads standard "
                        "input."),
         QStringLiteral("FILE")},
        {QStringLiteral("null"), QStringLiteral("The paths of --list are separated by NUL characters, not lines.")},
        {QStringLiteral("shard"),
         QStringLiteral("Work only on shard K of N (1 <= K <= N): the paths whose 64-bit FNV-1a hash of the path "
                        "as given leaves K-1 when divided by N."),
         QStringLiteral("K/N")},
        {QStringLiteral("skip-existing"),
         QStringLiteral("Leave a picture whose output exists and is not older than it; report it as up to date.")},
        {QStringLiteral("memory-limit"),
         QStringLiteral("Memory the pictures decoded side by side may hold together, as 512M, 2G or bytes "
                        "(default: a quarter of the memory), at least 16M for each job. A picture whose decoder "
                        "would need more than its worker's share fails."),
         QStringLiteral("SIZE")},
        {QStringLiteral("dry-run"),
         QStringLiteral("Print what would be written (source, output, size after resizing); write nothing.")},
        {QStringLiteral("keep-details"),
         QStringLiteral("Keep the photo's date, camera, lens, exposure, artist and copyright (EXIF, and the XMP "
                        "rights); leave out its location, maker notes and thumbnail.")},
        {QStringLiteral("never-bigger"),
         QStringLiteral("Copy a JPEG that is upright and already of the output's size when a new JPEG would be "
                        "bigger (or, with --max-kb, when it is already under N); report other outputs bigger "
                        "than their sources.")},
        {QStringLiteral("keep-subfolders"),
         QStringLiteral("Write each picture found in a FOLDER to the same subfolder of DIR as it has below FOLDER.")},
    });
    parser.addPositionalArgument(QStringLiteral("inputs"), QStringLiteral("Picture files and folders."),
                                 QStringLiteral("FILE|FOLDER..."));
    // A parse failure, such as an unknown option or a missing value, is refused with the parser's
    // own message.
    if (!parser.parse(arguments))
        BadArguments(parser.errorText());
    // Checked before any other rule, so --help works even on an otherwise invalid command line,
    // and it ends with status 0.
    if (parser.isSet(help)) {
        std::printf("%s\n%s", kUsage, qPrintable(parser.helpText()));
        std::exit(0);
    }

    Options options;
    options.json = parser.isSet(QStringLiteral("json"));
    options.jsonLines = parser.isSet(QStringLiteral("json-lines"));
    if (options.json && options.jsonLines)
        BadArguments(QStringLiteral("--json and --json-lines exclude each other"));
    options.skipExisting = parser.isSet(QStringLiteral("skip-existing"));
    options.dryRun = parser.isSet(QStringLiteral("dry-run"));
    options.output.keepDetails = parser.isSet(QStringLiteral("keep-details"));
    options.output.neverBigger = parser.isSet(QStringLiteral("never-bigger"));
    options.output.keepSubfolders = parser.isSet(QStringLiteral("keep-subfolders"));
    // Parsed before --memory-limit, which checks the job count against the limit and fills it in
    // when no count was given.
    if (parser.isSet(QStringLiteral("jobs")))
        options.jobs = IntOption(parser, QStringLiteral("jobs"), 1, 256);
    if (parser.isSet(QStringLiteral("memory-limit"))) {
        const auto limit = ParseMemorySize(parser.value(QStringLiteral("memory-limit")));
        if (!limit)
            BadArguments(QStringLiteral("--memory-limit must be a size such as 512M or 2G"));
        options.memoryLimit = *limit;
        const QString what = QStringLiteral("--memory-limit ") + parser.value(QStringLiteral("memory-limit"));
        // The limit is quoted as the user typed it in any refusal, not as its byte count.
        options.jobs = WorkersWithin(options.memoryLimit, options.jobs, what);
    }
    // Every format named must be one this system's libraries can write: refused before any picture is touched.
    const auto refuseUnwritable = [](OutputFormat format, const QString& option) {
        // BadSetting ends the process, so the run stops at the first unwritable format named.
        const QString cannot = CannotWriteReason(format);
        if (!cannot.isEmpty())
            BadSetting(QStringLiteral("%1 %2: %3").arg(option, OutputFormatName(format), cannot));
    };
    // value() is empty when --format is absent, so this is false then. " Auto " and "AUTO" count
    // as auto; any other name goes to ParseOutputFormat below.
    const bool automatic = parser.value(QStringLiteral("format")).trimmed().compare(QLatin1String("auto"),
                                                                                   Qt::CaseInsensitive) == 0;
    if (parser.isSet(QStringLiteral("auto-formats"))) {
        // --auto-formats without --format auto is refused rather than ignored.
        if (!automatic)
            BadSetting(QStringLiteral("--auto-formats needs --format auto"));
        const QString list = parser.value(QStringLiteral("auto-formats"));
        options.autoFormats = ParseOutputFormatList(list);
        if (!options.autoFormats)
            BadSetting(QStringLiteral("--auto-formats must name one or more of jpeg, webp, avif, jxl and png, "
                                      "separated by commas, not '%1'")
                           .arg(list));
        // An explicit list is refused on its first unwritable format.
        for (OutputFormat format : *options.autoFormats)
            refuseUnwritable(format, QStringLiteral("--auto-formats"));
    }
    if (automatic) {
        // The default set leaves out what this system cannot write, rather than refuse the run for it.
        QList<OutputFormat> formats = options.autoFormats.value_or(options.compress.autoFormats);
        if (!options.autoFormats)
            formats.removeIf([](OutputFormat format) { return !CanWrite(format); });
        options.compress.autoFormat = true;
        options.compress.autoFormats = formats;
        // The first candidate becomes compress.format, just as main does with the profile's list.
        options.compress.format = formats.value(0);
    } else if (parser.isSet(QStringLiteral("format"))) {
        const QString name = parser.value(QStringLiteral("format"));
        // options.format is kept apart from compress.format so that main can tell a format given
        // here from the profile's.
        options.format = ParseOutputFormat(name);
        if (!options.format)
            BadSetting(QStringLiteral("--format must be jpeg, webp, avif, jxl, png or auto, not '%1'").arg(name));
        // A format this system's libraries cannot write is refused before any picture is touched.
        refuseUnwritable(*options.format, QStringLiteral("--format"));
        options.compress.format = *options.format;
    }
    if (parser.isSet(QStringLiteral("effort"))) {
        const QString name = parser.value(QStringLiteral("effort"));
        // Also kept in options.effort, so that with --from-profile main replaces the profile's
        // effort only when --effort was given.
        options.effort = ParseEncodeEffort(name);
        if (!options.effort)
            BadSetting(QStringLiteral("--effort must be faster or smaller, not '%1'").arg(name));
        options.compress.effort = *options.effort;
    }
    if (parser.isSet(QStringLiteral("shard"))) {
        // ParseShard refuses anything but K/N with 1 <= K <= N, so 3/2 and 0/4 end the run here.
        const auto shard = ParseShard(parser.value(QStringLiteral("shard")));
        if (!shard)
            BadArguments(QStringLiteral("--shard must be K/N with 1 <= K <= N"));
        options.shard = *shard;
    }
    // --null only changes how --list is read, so without a list it is refused rather than ignored.
    if (parser.isSet(QStringLiteral("null")) && !parser.isSet(QStringLiteral("list")))
        BadArguments(QStringLiteral("--null needs --list"));
    options.nullSeparated = parser.isSet(QStringLiteral("null"));
    options.compress.scoreOutput = parser.isSet(QStringLiteral("score"));
    options.compress.scaleDownToFit = parser.isSet(QStringLiteral("scale-down-to-fit"));
    options.list = parser.value(QStringLiteral("list"));
    // An explicit empty value (--list=) would otherwise be taken below as no list at all.
    if (parser.isSet(QStringLiteral("list")) && options.list.isEmpty())
        BadArguments(QStringLiteral("--list needs a file, or - for standard input"));
    // Options that set what the profile already holds are refused, not silently overridden.
    // Format, effort, score and scale-down-to-fit pass, because main merges them into the
    // profile's settings.
    if (parser.isSet(QStringLiteral("from-profile"))) {
        for (const char* other : {"percent", "size", "match", "level", "max-kb", "looks", "output", "keep-details",
                                  "never-bigger", "keep-subfolders"})
            if (parser.isSet(QLatin1String(other)))
                BadArguments(QStringLiteral("--from-profile takes its settings from the profile, not --%1")
                                 .arg(QLatin1String(other)));
        // Here the pictures come from the saved file list, so inputs and --list are refused. The
        // resize and compression checks below never run in this mode.
        if (!parser.positionalArguments().isEmpty() || parser.isSet(QStringLiteral("list")))
            BadArguments(QStringLiteral("--from-profile takes its pictures from the saved file list"));
        options.fromProfile = true;
        // Returned with resize, compression and output folder left untouched; main takes them from
        // the profile.
        return options;
    }
    if (parser.isSet(QStringLiteral("percent")) && parser.isSet(QStringLiteral("size")))
        BadArguments(QStringLiteral("--percent and --size exclude each other"));
    // Each isSet is a bool counted as 0 or 1, so a sum above 1 means two or three of them were
    // given.
    if (parser.isSet(QStringLiteral("level")) + parser.isSet(QStringLiteral("max-kb")) +
            parser.isSet(QStringLiteral("looks")) >
        1)
        BadArguments(QStringLiteral("--level, --max-kb and --looks exclude each other"));
    if (parser.isSet(QStringLiteral("match")) && !parser.isSet(QStringLiteral("size")))
        BadArguments(QStringLiteral("--match needs --size"));
    // scaleDownToFit was read above for both modes. Outside the profile it needs a size target to
    // shrink towards.
    if (options.compress.scaleDownToFit && !parser.isSet(QStringLiteral("max-kb")))
        BadArguments(QStringLiteral("--scale-down-to-fit needs --max-kb"));
    // Refused here for the command line; with --from-profile, main refuses the same when the
    // profile's mode is by level.
    if (automatic && !parser.isSet(QStringLiteral("max-kb")) && !parser.isSet(QStringLiteral("looks")))
        BadSetting(QStringLiteral("--format auto needs --looks or --max-kb: levels of different formats cannot be "
                                  "compared"));

    if (parser.isSet(QStringLiteral("size"))) {
        // At most ten digits, so toLongLong cannot overflow. The range check below then keeps each
        // side within int: 3000000000x10 is refused, while 1920x1080 passes.
        static const QRegularExpression sizePattern(QStringLiteral("^(\\d{1,10})[xX](\\d{1,10})$"));
        const auto match = sizePattern.match(parser.value(QStringLiteral("size")));
        const qint64 w = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        const qint64 h = match.hasMatch() ? match.captured(2).toLongLong() : 0;
        if (w < 1 || h < 1 || w > 2147483647 || h > 2147483647)
            BadArguments(QStringLiteral("--size must be WIDTHxHEIGHT, each at least 1"));
        options.resize.mode = ResizeMode::ByValue;
        options.resize.width = int(w);
        options.resize.height = int(h);
        const QString match_ = parser.isSet(QStringLiteral("match")) ? parser.value(QStringLiteral("match"))
                                                                     : QStringLiteral("best");
        const QStringList shortNames{QStringLiteral("best"), QStringLiteral("exact"), QStringLiteral("width"),
                                     QStringLiteral("height")};
        // The position in shortNames picks the entry at the same position in MatchMode::Names(),
        // so the two lists must keep the same order. indexOf is case-sensitive, so "Best" is
        // refused.
        const int index = shortNames.indexOf(match_);
        if (index < 0)
            BadArguments(QStringLiteral("--match must be best, exact, width or height"));
        options.resize.matchMode = MatchMode::Names().at(index);
    } else {
        // Without --size the resize is by percent, at 100 when --percent is absent.
        options.resize.mode = ResizeMode::ByPercent;
        options.resize.percent =
            parser.isSet(QStringLiteral("percent")) ? IntOption(parser, QStringLiteral("percent"), 1, 100) : 100;
    }
    // At most one of the three can be set by now. max-kb is tested first, then looks, and the
    // level mode, at 100 unless --level is given, is what remains.
    if (parser.isSet(QStringLiteral("max-kb"))) {
        options.compress.mode = CompressMode::BySize;
        options.compress.fileSizeKb = IntOption(parser, QStringLiteral("max-kb"), 1, 2147483647);
    } else if (parser.isSet(QStringLiteral("looks"))) {
        options.compress.mode = CompressMode::ByLook;
        const auto score = ParseLookTarget(parser.value(QStringLiteral("looks")));
        if (!score)
            BadArguments(QStringLiteral("--looks must be visually-lossless, excellent, very-high, high or a score "
                                        "from 1 to 100"));
        options.compress.lookScore = *score;
    } else {
        options.compress.mode = CompressMode::ByLevel;
        options.compress.level =
            parser.isSet(QStringLiteral("level")) ? IntOption(parser, QStringLiteral("level"), 0, 100) : 100;
    }
    // Checked here rather than declared required, because --from-profile has to run without it.
    options.outputFolder = parser.value(QStringLiteral("output"));
    if (options.outputFolder.isEmpty())
        BadArguments(QStringLiteral("--output DIR is required"));
    // Made absolute against the working folder at the time of parsing.
    options.outputFolder = QFileInfo(options.outputFolder).absoluteFilePath();
    options.inputs = parser.positionalArguments();
    // Pictures may come from the inputs, from --list, or both; only with neither is the run
    // refused. A list file that turns out empty is not caught here.
    if (options.inputs.isEmpty() && options.list.isEmpty())
        BadArguments(QStringLiteral("no pictures given"));
    return options;
}

} // namespace quolmir::cli
