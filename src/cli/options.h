#pragma once

#include "batch/batchrequest.h"
#include "batch/sourcelist.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quolmir::cli {

// The exit status of a run refused for its arguments before any picture was touched, and of one stopped by
// Ctrl-C or SIGTERM (the rest of the pictures were not done).
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitInterrupted = 3;

// What the command line asks for: the pictures, their settings and how the run is reported.
struct Options {
    ResizeSettings resize;
    // Its format and effort: the options' or, when not given, the defaults; autoFormat for --format auto,
    // scaleDownToFit and scoreOutput for their options, with --from-profile too.
    CompressSettings compress;
    // --format, --effort and --auto-formats as given: with --from-profile they take the place of the profile's.
    std::optional<OutputFormat> format;
    std::optional<EncodeEffort> effort;
    std::optional<QList<OutputFormat>> autoFormats;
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

// The options the arguments (the program's name first) give. --help prints the usage and ends the program
// with 0; arguments that cannot be run are told, with the usage, on standard error (BadArguments).
Options ParseOptions(const QStringList& arguments);

// Tells why the arguments cannot be run, with the usage, on standard error, and ends the program with
// kExitBadArguments.
[[noreturn]] void BadArguments(const QString& why);
// Tells why a setting cannot be run, in one line on standard error that says what can (a format name that
// is none of the formats, one this system cannot write), without the usage, which would add nothing; ends
// the program with kExitBadArguments.
[[noreturn]] void BadSetting(const QString& why);

// How many workers a memory limit leaves room for, each with at least kMinMemoryPerWorker: the --jobs asked
// for, which the limit must then allow, or else up to one per core. `what` names the limit for the message.
int WorkersWithin(qint64 limit, int jobs, const QString& what);

} // namespace quolmir::cli
