#pragma once

#include "batch/picturejob.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace quolmir::cli {

// Standard output, where the report goes. A write that fails (a full disk, a report sent to /dev/full) is
// told once on standard error and makes the exit status 1: a report cut short must not pass for a whole one.
class ReportOutput {
public:
    void put(const QByteArray& text);
    void flush();
    // Whether everything written reached standard output.
    bool end();

private:
    void check(bool ok);
    bool failed_ = false;
};

// The program's one standard output.
ReportOutput& ReportOut();

// Writes text and a line break to standard output.
void PrintOut(const QString& text);

// A picture's report as a JSON object. In a dry run, a picture that would be written is "planned": it has its
// size, but no bytes or level yet.
QJsonObject PictureJson(const PictureJob& job, const PictureOutcome& outcome, bool dryRun);

// A text as the terminal may show it: control characters (a newline, an escape sequence in a file name)
// written as backslash escapes, so that a name can neither split its report line nor drive the terminal.
QString Printable(const QString& text);

// A path in a report line: as it is when it holds no control character, else escaped and quoted.
QString ShownPath(const QString& path);

// A picture's report line.
QString DescribePicture(PictureJob job, PictureOutcome outcome, bool dryRun);

// A JSON text indented by `spaces` more, without its final line break: a part of a larger document.
QByteArray Indented(const QJsonObject& object, int spaces);

} // namespace quolmir::cli
