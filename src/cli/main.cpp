// quolmir-batch: the job of the program's windows, from the command line.

#include "batch/batchrequest.h"
#include "batch/batchrunner.h"
#include "batch/outputpath.h"
#include "batch/picturejob.h"
#include "batch/sourcelist.h"
#include "batch/summarytext.h"
#include "core/allocator.h"
#include "core/messages.h"
#include "imaging/deadline.h"
#include "imaging/decodememory.h"
#include "settings/datafiles.h"
#include "stderrfilter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include <unistd.h>

using namespace quolmir;

namespace {

constexpr int kExitBadArguments = 2;
constexpr int kExitInterrupted = 3; // Ctrl-C or SIGTERM: the rest of the pictures were not done

const char* const kUsage =
    "usage: quolmir-batch [--percent P | --size WxH [--match best|exact|width|height]]\n"
    "                     [--level L | --max-kb N] --output DIR [--json | --json-lines] [--jobs N]\n"
    "                     [--list FILE|- [--null]] [--shard K/N] [--skip-existing] [--dry-run]\n"
    "                     [--memory-limit SIZE] [--keep-details] [--never-bigger]\n"
    "                     [--keep-subfolders] FILE|FOLDER...\n"
    "       quolmir-batch --from-profile [--json | --json-lines] [--jobs N] [--shard K/N] [--skip-existing]\n"
    "                     [--dry-run] [--memory-limit SIZE]\n";

class StderrSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text.trimmed()));
    }
};

// Standard output, where the report goes. A write that fails (a full disk, a report sent to /dev/full) is
// told once on standard error and makes the exit status 1: a report cut short must not pass for a whole one.
class ReportOutput {
public:
    void put(const QByteArray& text) { check(std::fputs(text.constData(), stdout) >= 0); }
    void flush() { check(std::fflush(stdout) == 0); }
    // Whether everything written reached standard output.
    bool end() {
        flush();
        return !failed_ && !std::ferror(stdout);
    }

private:
    void check(bool ok) {
        if (ok || failed_)
            return;
        failed_ = true;
        std::fprintf(stderr, "quolmir-batch: cannot write the report to standard output: %s\n",
                     std::strerror(errno));
    }
    bool failed_ = false;
};

ReportOutput g_out;

void printOut(const QString& text) {
    g_out.put(text.toLocal8Bit() + '\n');
}

[[noreturn]] void badArguments(const QString& why) {
    std::fprintf(stderr, "quolmir-batch: %s\n%s", qPrintable(why), kUsage);
    std::exit(kExitBadArguments);
}

int intOption(const QCommandLineParser& parser, const QString& name, int low, int high) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        badArguments(QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(low).arg(high));
    return value;
}

// How many workers a memory limit leaves room for, each with at least kMinMemoryPerWorker: the --jobs asked
// for, which the limit must then allow, or else up to one per core. `what` names the limit for the message.
int workersWithin(qint64 limit, int jobs, const QString& what) {
    const auto size = [](qint64 bytes) { return QStringLiteral("%1M").arg((bytes + (1 << 20) - 1) >> 20); };
    if (limit < kMinMemoryPerWorker)
        badArguments(QStringLiteral("%1 must be at least %2").arg(what, size(kMinMemoryPerWorker)));
    const qint64 room = limit / kMinMemoryPerWorker;
    if (jobs > 0 && room < jobs)
        badArguments(QStringLiteral("%1 leaves each of the %2 jobs less than %3; give at least %4, or fewer --jobs")
                         .arg(what)
                         .arg(jobs)
                         .arg(size(kMinMemoryPerWorker), size(kMinMemoryPerWorker * jobs)));
    if (jobs > 0)
        return jobs;
    return int(std::clamp<qint64>(room, 1, std::max(1u, std::thread::hardware_concurrency())));
}

struct Options {
    ResizeSettings resize;
    CompressSettings compress;
    QString outputFolder;
    bool json = false;
    bool jsonLines = false;
    bool fromProfile = false;
    int jobs = 0;
    QStringList inputs;
    QString list; // "-": standard input
    bool nullSeparated = false;
    Shard shard;
    bool skipExisting = false;
    bool dryRun = false;
    qint64 memoryLimit = 0; // 0: the profile's for --from-profile, else the program's own share
    OutputOptions output;
};

Options parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes pictures smaller: one JPEG per picture."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOptions({
        help,
        {QStringLiteral("percent"), QStringLiteral("Resize to P percent (1-100; default 100)."), QStringLiteral("P")},
        {QStringLiteral("size"), QStringLiteral("Resize to a width and height."), QStringLiteral("WxH")},
        {QStringLiteral("match"),
         QStringLiteral("How --size applies: best (fit inside, keep ratio; default), exact (both sides), "
                        "width or height (that side exactly, keep ratio)."),
         QStringLiteral("mode")},
        {QStringLiteral("level"), QStringLiteral("JPEG quality 0-100 (default 100)."), QStringLiteral("L")},
        {QStringLiteral("max-kb"), QStringLiteral("The highest quality under N kilobytes."), QStringLiteral("N")},
        {QStringLiteral("output"), QStringLiteral("Folder for the JPEG files."), QStringLiteral("DIR")},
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
    if (!parser.parse(arguments))
        badArguments(parser.errorText());
    if (parser.isSet(help)) {
        std::printf("%s\n%s", kUsage, qPrintable(parser.helpText()));
        std::exit(0);
    }

    Options options;
    options.json = parser.isSet(QStringLiteral("json"));
    options.jsonLines = parser.isSet(QStringLiteral("json-lines"));
    if (options.json && options.jsonLines)
        badArguments(QStringLiteral("--json and --json-lines exclude each other"));
    options.skipExisting = parser.isSet(QStringLiteral("skip-existing"));
    options.dryRun = parser.isSet(QStringLiteral("dry-run"));
    options.output.keepDetails = parser.isSet(QStringLiteral("keep-details"));
    options.output.neverBigger = parser.isSet(QStringLiteral("never-bigger"));
    options.output.keepSubfolders = parser.isSet(QStringLiteral("keep-subfolders"));
    if (parser.isSet(QStringLiteral("jobs")))
        options.jobs = intOption(parser, QStringLiteral("jobs"), 1, 256);
    if (parser.isSet(QStringLiteral("memory-limit"))) {
        const auto limit = ParseMemorySize(parser.value(QStringLiteral("memory-limit")));
        if (!limit)
            badArguments(QStringLiteral("--memory-limit must be a size such as 512M or 2G"));
        options.memoryLimit = *limit;
        const QString what = QStringLiteral("--memory-limit ") + parser.value(QStringLiteral("memory-limit"));
        options.jobs = workersWithin(options.memoryLimit, options.jobs, what);
    }
    if (parser.isSet(QStringLiteral("shard"))) {
        const auto shard = ParseShard(parser.value(QStringLiteral("shard")));
        if (!shard)
            badArguments(QStringLiteral("--shard must be K/N with 1 <= K <= N"));
        options.shard = *shard;
    }
    if (parser.isSet(QStringLiteral("null")) && !parser.isSet(QStringLiteral("list")))
        badArguments(QStringLiteral("--null needs --list"));
    options.nullSeparated = parser.isSet(QStringLiteral("null"));
    options.list = parser.value(QStringLiteral("list"));
    if (parser.isSet(QStringLiteral("list")) && options.list.isEmpty())
        badArguments(QStringLiteral("--list needs a file, or - for standard input"));
    if (parser.isSet(QStringLiteral("from-profile"))) {
        for (const char* other : {"percent", "size", "match", "level", "max-kb", "output", "keep-details",
                                  "never-bigger", "keep-subfolders"})
            if (parser.isSet(QLatin1String(other)))
                badArguments(QStringLiteral("--from-profile takes its settings from the profile, not --%1")
                                 .arg(QLatin1String(other)));
        if (!parser.positionalArguments().isEmpty() || parser.isSet(QStringLiteral("list")))
            badArguments(QStringLiteral("--from-profile takes its pictures from the saved file list"));
        options.fromProfile = true;
        return options;
    }
    if (parser.isSet(QStringLiteral("percent")) && parser.isSet(QStringLiteral("size")))
        badArguments(QStringLiteral("--percent and --size exclude each other"));
    if (parser.isSet(QStringLiteral("level")) && parser.isSet(QStringLiteral("max-kb")))
        badArguments(QStringLiteral("--level and --max-kb exclude each other"));
    if (parser.isSet(QStringLiteral("match")) && !parser.isSet(QStringLiteral("size")))
        badArguments(QStringLiteral("--match needs --size"));

    if (parser.isSet(QStringLiteral("size"))) {
        static const QRegularExpression sizePattern(QStringLiteral("^(\\d{1,10})[xX](\\d{1,10})$"));
        const auto match = sizePattern.match(parser.value(QStringLiteral("size")));
        const qint64 w = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        const qint64 h = match.hasMatch() ? match.captured(2).toLongLong() : 0;
        if (w < 1 || h < 1 || w > 2147483647 || h > 2147483647)
            badArguments(QStringLiteral("--size must be WIDTHxHEIGHT, each at least 1"));
        options.resize.mode = ResizeMode::ByValue;
        options.resize.width = int(w);
        options.resize.height = int(h);
        const QString match_ = parser.isSet(QStringLiteral("match")) ? parser.value(QStringLiteral("match"))
                                                                     : QStringLiteral("best");
        const QStringList shortNames{QStringLiteral("best"), QStringLiteral("exact"), QStringLiteral("width"),
                                     QStringLiteral("height")};
        const int index = shortNames.indexOf(match_);
        if (index < 0)
            badArguments(QStringLiteral("--match must be best, exact, width or height"));
        options.resize.matchMode = MatchMode::Names().at(index);
    } else {
        options.resize.mode = ResizeMode::ByPercent;
        options.resize.percent =
            parser.isSet(QStringLiteral("percent")) ? intOption(parser, QStringLiteral("percent"), 1, 100) : 100;
    }
    if (parser.isSet(QStringLiteral("max-kb"))) {
        options.compress.mode = CompressMode::BySize;
        options.compress.fileSizeKb = intOption(parser, QStringLiteral("max-kb"), 1, 2147483647);
    } else {
        options.compress.mode = CompressMode::ByLevel;
        options.compress.level =
            parser.isSet(QStringLiteral("level")) ? intOption(parser, QStringLiteral("level"), 0, 100) : 100;
    }
    options.outputFolder = parser.value(QStringLiteral("output"));
    if (options.outputFolder.isEmpty())
        badArguments(QStringLiteral("--output DIR is required"));
    options.outputFolder = QFileInfo(options.outputFolder).absoluteFilePath();
    options.inputs = parser.positionalArguments();
    if (options.inputs.isEmpty() && options.list.isEmpty())
        badArguments(QStringLiteral("no pictures given"));
    return options;
}

// What the batch could not take in, each told on standard error as it is met: folders whose pictures could not
// be listed, and entries of a list that name no path. They make the run incomplete (exit status 1).
struct LeftOut {
    qint64 count = 0;
    void tell(const QString& what) {
        std::fprintf(stderr, "quolmir-batch: %s\n", qPrintable(what));
        ++count;
    }
};

QString shownPath(const QString& path);

QString unreadFolderText(const UnreadFolder& folder) {
    if (folder.error == ENAMETOOLONG)
        return QStringLiteral("paths in the folder %1 are longer than the system allows (%2 bytes); the pictures "
                              "there were left out")
            .arg(shownPath(folder.path))
            .arg(PATH_MAX - 1);
    return QStringLiteral("cannot read the folder %1: %2; the pictures in it were left out")
        .arg(shownPath(folder.path), QString::fromLocal8Bit(std::strerror(folder.error)));
}

// The arguments first, then the list's entries; inShard marks those of the shard, subfolderStarts where each
// one's kept subfolder begins. What could not be taken in (of the shard) goes to leftOut.
QStringList collectSources(const Options& options, QList<bool>* inShard, QList<int>* subfolderStarts,
                           LeftOut* leftOut) {
    QStringList sources;
    QList<UnreadFolder> unread;
    const auto add = [&](const QString& input) {
        AddSources(input, options.shard, &sources, inShard, subfolderStarts, options.outputFolder, &unread);
        for (const UnreadFolder& folder : std::exchange(unread, {}))
            leftOut->tell(unreadFolderText(folder));
    };
    for (const QString& input : options.inputs)
        add(input);
    if (options.list.isEmpty())
        return sources;
    const bool fromStdin = options.list == QStringLiteral("-");
    std::FILE* file = fromStdin ? stdin : std::fopen(QFile::encodeName(options.list).constData(), "rb");
    QString error;
    // A line of one shard, as a path is: by its bytes as given.
    const auto nulLine = [&](qint64 line, const QByteArray& bytes) {
        if (options.shard.count > 1 &&
            ShardHash(bytes) % std::uint64_t(options.shard.count) != std::uint64_t(options.shard.index - 1))
            return;
        leftOut->tell(QStringLiteral("line %1 of the list holds a NUL byte, which no path can hold; it was "
                                     "left out (a list whose paths end in NUL bytes, as find -print0 writes, "
                                     "needs --null)")
                          .arg(line));
    };
    const bool read = file && ReadPathList(file, options.nullSeparated ? '\0' : '\n', add, &error, nulLine);
    if (!file)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (file && !fromStdin)
        std::fclose(file);
    if (!read)
        badArguments(QStringLiteral("cannot read the list %1: %2").arg(options.list, error));
    return sources;
}

// Drawn on standard error when it is a terminal. Its writes go through the trace filter, which tells at the
// end whether they reached the terminal (EndStderrFilter).
class ProgressBar {
public:
    explicit ProgressBar(qsizetype total) : total_(total), enabled_(StderrIsTerminal()) {}
    void show(qsizetype done) const {
        if (!enabled_ || total_ == 0)
            return;
        constexpr int width = 30;
        const int filled = int(done * width / total_);
        std::fprintf(stderr, "\r[%s%s] %lld/%lld", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, '.').constData(), qlonglong(done), qlonglong(total_));
        if (done == total_)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    // The bar's last state on a line of its own, also when the batch was stopped part-way, so that the summary
    // lines after it start on their own lines.
    void end(qsizetype done) const {
        show(done);
        if (enabled_ && total_ > 0 && done != total_) {
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
    }
    void clearLine() const {
        if (enabled_)
            std::fputs("\r\033[K", stderr);
    }

private:
    qsizetype total_;
    bool enabled_;
};

// In a dry run, a picture that would be written is "planned": it has its size, but no bytes or level yet.
QJsonObject toJson(const PictureJob& job, const PictureOutcome& outcome, bool dryRun) {
    const bool planned = dryRun && outcome.status == PictureStatus::Ok;
    const QString status = planned                ? QStringLiteral("planned")
                           : outcome.keptOriginal ? QStringLiteral("kept original")
                                                  : PictureStatusName(outcome.status);
    QJsonObject o{
        {QStringLiteral("source"), job.source},
        {QStringLiteral("output"), job.output},
        {QStringLiteral("status"), status},
        {QStringLiteral("error"), outcome.error.isEmpty() ? QJsonValue() : QJsonValue(outcome.error)},
        {QStringLiteral("width"), outcome.width},
        {QStringLiteral("height"), outcome.height},
        {QStringLiteral("bytes"), planned ? QJsonValue() : QJsonValue(outcome.bytes)},
        {QStringLiteral("level"),
         outcome.status == PictureStatus::Ok && !planned && !outcome.keptOriginal ? QJsonValue(outcome.level)
                                                                                  : QJsonValue()},
    };
    if (outcome.larger)
        o.insert(QStringLiteral("larger"), true);
    if (!outcome.warning.isEmpty())
        o.insert(QStringLiteral("warning"), outcome.warning);
    return o;
}

// A text as the terminal may show it: control characters (a newline, an escape sequence in a file name)
// written as backslash escapes, so that a name can neither split its report line nor drive the terminal.
QString printable(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0) && u != u'\\') {
            shown += c;
            continue;
        }
        switch (u) {
        case u'\\': shown += QStringLiteral("\\\\"); break;
        case u'\n': shown += QStringLiteral("\\n"); break;
        case u'\t': shown += QStringLiteral("\\t"); break;
        case u'\r': shown += QStringLiteral("\\r"); break;
        default: shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

// A path in a report line: as it is when it holds no control character, else escaped and quoted.
QString shownPath(const QString& path) {
    const QString shown = printable(path);
    return shown == path ? path : QStringLiteral("'%1'").arg(shown);
}

QString describe(PictureJob job, PictureOutcome outcome, bool dryRun) {
    job.source = shownPath(job.source);
    job.output = shownPath(job.output);
    outcome.error = printable(outcome.error);
    outcome.warning = printable(outcome.warning);
    if (outcome.status == PictureStatus::UpToDate)
        return QStringLiteral("%1 -> %2: %3").arg(job.source, job.output, PictureStatusName(outcome.status));
    if (outcome.status != PictureStatus::Ok)
        return QStringLiteral("%1: %2: %3").arg(job.source, PictureStatusName(outcome.status), outcome.error);
    if (dryRun)
        return QStringLiteral("%1 -> %2 (%3x%4)").arg(job.source, job.output).arg(outcome.width).arg(outcome.height);
    if (outcome.keptOriginal)
        return QStringLiteral("%1 -> %2 (%3x%4, %5 bytes, kept original)")
            .arg(job.source, job.output)
            .arg(outcome.width)
            .arg(outcome.height)
            .arg(outcome.bytes);
    QString line = QStringLiteral("%1 -> %2 (%3x%4, %5 bytes, level %6)")
                       .arg(job.source, job.output)
                       .arg(outcome.width)
                       .arg(outcome.height)
                       .arg(outcome.bytes)
                       .arg(outcome.level);
    if (!outcome.warning.isEmpty())
        line += QStringLiteral(": ") + outcome.warning;
    return line;
}


std::atomic<bool> g_cancel{false};

// Ctrl-C: the pictures under way finish, and the batch stops there. SIGTERM, which a scheduler sends a grace
// period (often 30 s) before it kills, also ends their time limits: they stop at their next look at it and
// are not done, so that the report is whole before the kill. A second signal ends the program at once.
void requestCancel(int signal) {
    g_cancel.store(true);
    if (signal == SIGTERM)
        EndAllTimeLimits();
    std::signal(signal, SIG_DFL);
}

// A JSON text indented by `spaces` more, without its final line break: a part of a larger document.
QByteArray indented(const QJsonObject& object, int spaces) {
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented).trimmed();
    const QByteArray indent(spaces, ' ');
    text.replace("\n", "\n" + indent);
    return indent + text;
}

// Prints each picture's report as the batch hands it over, in list order, and lets it go: text lines, JSON
// lines (flushed at once, for a driver that follows the run), or one JSON document written as it grows.
class Report : public BatchObserver {
public:
    Report(const Options& options, const BatchRequest& request, qsizetype duplicates, qint64 leftOut)
        : options_(options), request_(request), duplicates_(duplicates), leftOut_(leftOut),
          progress_(request.PictureCount()) {}

    void PictureStarted(int, int, const QString&) override { progress_.show(started_++); }

    void PictureFinished(int index, const PictureJob& job, const PictureOutcome& outcome) override {
        progress_.clearLine();
        reportNotDoneBefore(index);
        if (outcome.status == PictureStatus::Failed || outcome.status == PictureStatus::Skipped)
            std::fprintf(stderr, "%s: %s\n", qPrintable(shownPath(job.source)), qPrintable(printable(outcome.error)));
        else if (!outcome.warning.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(shownPath(job.source)), qPrintable(printable(outcome.warning)));
        if (options_.json || options_.jsonLines)
            writePicture(toJson(job, outcome, options_.dryRun));
        else
            printOut(describe(job, outcome, options_.dryRun));
        next_ = index + 1;
    }

    void finish(const BatchSummary& summary) {
        reportNotDoneBefore(int(request_.sources.size()));
        progress_.end(summary.total - summary.notDone);
        const double seconds = summary.elapsedMs / 1000.0;
        if (options_.json || options_.jsonLines) {
            QJsonObject totals{
                {QStringLiteral("pictures"), summary.total},
                {QStringLiteral("written"), options_.dryRun ? 0 : summary.written},
                {QStringLiteral("warnings"), summary.warned},
                {QStringLiteral("duplicates"), qint64(duplicates_)},
                {QStringLiteral("leftOut"), leftOut_},
                {QStringLiteral("failed"), summary.failed},
                {QStringLiteral("skipped"), summary.skipped},
                {QStringLiteral("upToDate"), summary.upToDate},
                {QStringLiteral("notDone"), summary.notDone},
                {QStringLiteral("cancelled"), summary.cancelled},
                {QStringLiteral("sourceBytes"), summary.sourceBytes},
                {QStringLiteral("outputBytes"), summary.outputBytes},
                {QStringLiteral("larger"), summary.larger},
                {QStringLiteral("keptOriginal"), summary.keptOriginal},
                {QStringLiteral("seconds"), seconds},
            };
            if (options_.dryRun)
                totals.insert(QStringLiteral("planned"), summary.written);
            if (options_.jsonLines) {
                writeLine(QJsonObject{{QStringLiteral("totals"), totals}});
                return;
            }
            g_out.put(begun_ ? "\n    ],\n" : "{\n    \"pictures\": [\n    ],\n");
            g_out.put("    \"totals\": ");
            g_out.put(indented(totals, 4).trimmed());
            g_out.put("\n}\n");
            return;
        }
        const QString leftOut = leftOut_ > 0 ? QStringLiteral("; %1 folders or list entries left out").arg(leftOut_)
                                             : QString();
        if (options_.dryRun) {
            printOut(QStringLiteral("dry run: %1 to write, %2 up to date, %3 skipped, %4 failed; nothing written%5")
                         .arg(summary.written)
                         .arg(summary.upToDate)
                         .arg(summary.skipped)
                         .arg(summary.failed)
                         .arg(leftOut));
            return;
        }
        const QString upToDate =
            summary.upToDate > 0 ? QStringLiteral(", %1 up to date").arg(summary.upToDate) : QString();
        const QString warned =
            summary.warned > 0 ? QStringLiteral(" (%1 with warnings)").arg(summary.warned) : QString();
        QString line = QStringLiteral("%1 written%2%3, %4 skipped, %5 failed; %6 bytes -> %7 bytes in %8 s")
                           .arg(summary.written)
                           .arg(warned, upToDate)
                           .arg(summary.skipped)
                           .arg(summary.failed)
                           .arg(summary.sourceBytes)
                           .arg(summary.outputBytes)
                           .arg(seconds, 0, 'f', 2);
        if (summary.larger > 0)
            line += QStringLiteral("; %1 larger than the original").arg(summary.larger);
        if (summary.keptOriginal > 0)
            line += QStringLiteral("; %1 kept original").arg(summary.keptOriginal);
        if (duplicates_ > 0)
            line += QStringLiteral("; %1 duplicates worked once").arg(duplicates_);
        line += leftOut;
        if (!summary.stopped.isEmpty())
            line += QStringLiteral("; stopped: %1, %2 not done").arg(summary.stopped).arg(summary.notDone);
        else if (summary.cancelled)
            line += QStringLiteral("; cancelled, %1 not done").arg(summary.notDone);
        printOut(line);
    }

private:
    // After an interruption the batch hands over only what was finished: the pictures between are not done.
    void reportNotDoneBefore(int index) {
        for (; next_ < index; ++next_) {
            if (!request_.include.isEmpty() && !request_.include[next_])
                continue; // another shard's
            const QString& source = request_.sources[next_];
            const QString output = BuildOutputPath(request_.outputFolder, source);
            if (options_.json || options_.jsonLines) {
                writePicture(QJsonObject{
                    {QStringLiteral("source"), source},
                    {QStringLiteral("output"), output},
                    {QStringLiteral("status"), QStringLiteral("not done")},
                    {QStringLiteral("error"), QJsonValue()},
                    {QStringLiteral("width"), 0},
                    {QStringLiteral("height"), 0},
                    {QStringLiteral("bytes"), 0},
                    {QStringLiteral("level"), QJsonValue()},
                });
            } else {
                printOut(QStringLiteral("%1: not done").arg(shownPath(source)));
            }
        }
    }

    void writePicture(const QJsonObject& picture) {
        if (options_.jsonLines) {
            writeLine(picture);
            return;
        }
        g_out.put(begun_ ? ",\n" : "{\n    \"pictures\": [\n");
        begun_ = true;
        g_out.put(indented(picture, 8));
    }

    static void writeLine(const QJsonObject& object) {
        g_out.put(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
        g_out.flush();
    }

    const Options& options_;
    const BatchRequest& request_;
    qsizetype duplicates_ = 0; // sources given again, dropped before the batch
    qint64 leftOut_ = 0;       // folders and list entries that could not be taken in (LeftOut)
    ProgressBar progress_;
    int next_ = 0;       // the list position of the next picture to report
    int started_ = 0;    // pictures begun, for the progress bar
    bool begun_ = false; // the JSON document's list of pictures has been opened
};

} // namespace

int main(int argc, char* argv[]) {
    FilterLibraryTraceFromStderr();
    TuneAllocatorForBatches();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quolmir-batch"));
    const Options options = parseOptions(QCoreApplication::arguments());

    StderrSink sink;
    SetMessageSink(&sink);

    BatchRequest request;
    LeftOut leftOut;
    int jobs = options.jobs;
    qint64 missingEntries = 0;
    if (options.fromProfile) {
        QString listError;
        BatchOverrides overrides;
        if (options.memoryLimit > 0)
            overrides.memoryLimit = options.memoryLimit;
        request = WizardBatchRequest(&listError, &missingEntries, overrides);
        if (!listError.isEmpty()) {
            std::fprintf(stderr, "quolmir-batch: the saved file list cannot be read: %s (%s)\n",
                         qPrintable(printable(listError)), qPrintable(shownPath(GetFileListPath())));
            return 1;
        }
        if (missingEntries > 0)
            std::fprintf(stderr,
                         "quolmir-batch: %lld entries of the saved file list hold no path; they were left out\n",
                         qlonglong(missingEntries));
        leftOut.count += missingEntries;
        if (options.memoryLimit == 0 && request.memoryLimit > 0)
            jobs = workersWithin(
                request.memoryLimit, jobs,
                QStringLiteral("the profile's [Batch] MemoryLimit (%1 bytes)").arg(request.memoryLimit));
        for (const QString& path : request.sources)
            request.include.append(InShard(path, options.shard));
    } else {
        // Every setting from the options: the profile plays no part.
        QList<bool> include;
        QList<int> subfolderStarts;
        QStringList sources = collectSources(options, &include,
                                             options.output.keepSubfolders ? &subfolderStarts : nullptr, &leftOut);
        request = MakeBatchRequest(std::move(sources), {.resize = options.resize,
                                                        .compress = options.compress,
                                                        .outputFolder = options.outputFolder,
                                                        .options = options.output,
                                                        .memoryLimit = options.memoryLimit});
        request.include = std::move(include);
        request.subfolderStarts = std::move(subfolderStarts);
    }
    const qsizetype duplicates = DropDuplicateSources(&request);
    if (duplicates > 0)
        std::fprintf(stderr, "quolmir-batch: %lld pictures were given more than once; each is worked once\n",
                     qlonglong(duplicates));
    // Every shard sees the whole list, so that it names the outputs as one run of the whole list would.
    if (options.shard.count <= 1)
        request.include.clear();
    request.jobs = jobs;
    request.skipExisting = options.skipExisting;
    request.dryRun = options.dryRun;
    request.collectProblems = false; // each picture is reported as it comes

    // A write that meets the file-size limit (ulimit -f) must fail that picture with its reason ("File too
    // large"), not end the whole batch with the signal's default action.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGINT, requestCancel);
    std::signal(SIGTERM, requestCancel);
    Report report(options, request, duplicates, leftOut.count);
    const BatchSummary summary = RunBatch(request, &report, &g_cancel);
    // The batch's own messages, each once, however many pictures raised it.
    for (const RaisedMessage& message : summary.messages)
        ShowMessage(message.count > 1 ? QStringLiteral("%1 (%2 pictures)").arg(message.text.trimmed()).arg(message.count)
                                      : message.text);
    if (!summary.started)
        return 1;
    report.finish(summary);
    // The advice of the windows' summary, where a person reads it rather than a program.
    if (!options.dryRun && summary.written > 0 && summary.outputBytes > summary.sourceBytes)
        std::fprintf(stderr, "%s\n", qPrintable(SummaryLargerLine(summary)));
    const bool reportWritten = g_out.end();
    const bool stderrWritten = EndStderrFilter();
    if (summary.cancelled)
        return kExitInterrupted;
    const bool complete = summary.written + summary.upToDate == summary.total && leftOut.count == 0;
    return complete && reportWritten && stderrWritten ? 0 : 1;
}
