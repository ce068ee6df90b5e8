/*
 * Writes the report to standard output and builds each picture's text line and JSON object. Every
 * write goes through the one ReportOutput that ReportOut returns, which keeps a failed write in
 * mind so that end() can answer for the whole run. Paths, errors and warnings pass through
 * Printable before a text line is made, and the fields shown follow the outcome's status, the dry
 * run and whether the original was kept.
 */
#include "reporttext.h"

#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quolmir::cli {

void ReportOutput::put(const QByteArray& text) {
    check(std::fputs(text.constData(), stdout) >= 0);
}

void ReportOutput::flush() {
    check(std::fflush(stdout) == 0);
}

bool ReportOutput::end() {
    flush();
    // ferror also catches an error set by an earlier write whose failure the buffer hid.
    return !failed_ && !std::ferror(stdout);
}

void ReportOutput::check(bool ok) {
    if (ok || failed_)
        return;
    failed_ = true;
    std::fprintf(stderr, "quolmir-batch: cannot write the report to standard output: %s\n", std::strerror(errno));
}

ReportOutput& ReportOut() {
    // A function-local static made on first use, so every caller shares the one failure flag.
    static ReportOutput out;
    return out;
}

void PrintOut(const QString& text) {
    ReportOut().put(text.toLocal8Bit() + '\n');
}

QJsonObject PictureJson(const PictureJob& job, const PictureOutcome& outcome, bool dryRun) {
    // Only a picture that would be written is planned; in a dry run, failed, skipped and
    // up-to-date pictures keep their own status.
    const bool planned = dryRun && outcome.status == PictureStatus::Ok;
    const QString status = planned                ? QStringLiteral("planned")
                           : outcome.keptOriginal ? QStringLiteral("kept original")
                                                  : PictureStatusName(outcome.status);
    QJsonObject o{
        {QStringLiteral("source"), job.source},
        {QStringLiteral("output"), outcome.output.isEmpty() ? job.output : outcome.output},
        {QStringLiteral("status"), status},
        {QStringLiteral("error"), outcome.error.isEmpty() ? QJsonValue() : QJsonValue(outcome.error)},
        {QStringLiteral("width"), outcome.width},
        {QStringLiteral("height"), outcome.height},
        {QStringLiteral("bytes"), planned ? QJsonValue() : QJsonValue(outcome.bytes)},
        {QStringLiteral("level"),
         outcome.status == PictureStatus::Ok && !planned && !outcome.keptOriginal ? QJsonValue(outcome.level)
                                                                                  : QJsonValue()},
    };
    // The format it is (or, planned, would be) written as: the batch's, or the one chosen for it; "auto" for a
    // picture whose format was to be chosen but was not.
    const bool chosen = outcome.status == PictureStatus::UpToDate || (outcome.status == PictureStatus::Ok && !planned);
    o.insert(QStringLiteral("format"), !job.compress.autoFormat ? OutputFormatName(job.compress.format)
                                       : chosen                 ? OutputFormatName(outcome.format)
                                                                : QStringLiteral("auto"));
    // In look mode (or asked for, or with the format chosen by it), how much the output looks like its source;
    // null where it was not scored.
    if (job.compress.mode == CompressMode::ByLook || job.compress.scoreOutput || job.compress.autoFormat)
        o.insert(QStringLiteral("score"), outcome.score ? QJsonValue(std::round(*outcome.score * 100) / 100)
                                                        : QJsonValue());
    if (outcome.larger)
        o.insert(QStringLiteral("larger"), true);
    if (outcome.scaledDown)
        o.insert(QStringLiteral("scaledDown"), true);
    if (!outcome.warning.isEmpty())
        o.insert(QStringLiteral("warning"), outcome.warning);
    return o;
}

QString Printable(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Kept as is: everything from a space up except DEL, the C1 controls 0x80 to 0x9f and the
        // backslash, which is doubled so an escape cannot be mistaken for part of the name.
        if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0) && u != u'\\') {
            shown += c;
            continue;
        }
        switch (u) {
        case u'\\': shown += QStringLiteral("\\\\"); break;
        case u'\n': shown += QStringLiteral("\\n"); break;
        case u'\t': shown += QStringLiteral("\\t"); break;
        case u'\r': shown += QStringLiteral("\\r"); break;
        // Every value reaching here is below 0xa0, so two hex digits suffice: an escape character
        // becomes \x1b.
        default: shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

QString ShownPath(const QString& path) {
    const QString shown = Printable(path);
    // Quoted only when escaping changed it: a name holding a newline shows as 'a\nb.png', an
    // ordinary one stays bare.
    return shown == path ? path : QStringLiteral("'%1'").arg(shown);
}

// Takes copies, so the fields can be replaced by their shown forms before the line is built.
QString DescribePicture(PictureJob job, PictureOutcome outcome, bool dryRun) {
    job.source = ShownPath(job.source);
    job.output = ShownPath(outcome.output.isEmpty() ? job.output : outcome.output);
    outcome.error = Printable(outcome.error);
    outcome.warning = Printable(outcome.warning);
    if (outcome.status == PictureStatus::UpToDate)
        return QStringLiteral("%1 -> %2: %3").arg(job.source, job.output, PictureStatusName(outcome.status));
    // Any other status but Ok gives its error in place of an output and size.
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
    if (outcome.score)
        line.insert(line.size() - 1, QStringLiteral(", score %1").arg(*outcome.score, 0, 'f', 1));
    if (outcome.scaledDown)
        line.insert(line.size() - 1, QStringLiteral(", made smaller to fit"));
    if (!outcome.warning.isEmpty())
        line += QStringLiteral(": ") + outcome.warning;
    return line;
}

QByteArray Indented(const QJsonObject& object, int spaces) {
    // toJson ends with a line break, trimmed here; every remaining line then gets the extra
    // indent, and the first gets it as a prefix.
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented).trimmed();
    const QByteArray indent(spaces, ' ');
    text.replace("\n", "\n" + indent);
    return indent + text;
}

} // namespace quolmir::cli
