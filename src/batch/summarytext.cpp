/*
 * Builds the lines of the end-of-batch summary from a BatchSummary's counts, sizes and scores.
 * Each line leaves out the parts whose count is zero. Texts go through Text::tr and QLocale, so
 * plural forms and numbers follow the user's language and locale.
 */
#include "batch/summarytext.h"

#include "program/text.h"

#include <QLocale>
#include <QStringList>

namespace quolmir {

// Counted texts take their singular and plural from the catalogue of the language, English included.
QString SummaryHeadline(const BatchSummary& summary) {
    QStringList parts;
    // The written count is always shown, even at zero, so the headline is never empty. For
    // example, 3 written, 0 skipped and 2 failed gives "3 pictures written, 2 failed."
    parts << Text::tr("%n pictures written", nullptr, summary.written);
    if (summary.skipped > 0)
        parts << Text::tr("%n skipped", nullptr, summary.skipped);
    if (summary.failed > 0)
        parts << Text::tr("%n failed", nullptr, summary.failed);
    QString text = parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    // A stop reason wins over the cancel flag, so a batch that both stopped and was cancelled
    // reads as stopped.
    if (!summary.stopped.isEmpty())
        text += Text::tr(" Stopped: %1; %n pictures not done.", nullptr, summary.notDone).arg(summary.stopped);
    else if (summary.cancelled)
        text += Text::tr(" Cancelled: %n pictures not done.", nullptr, summary.notDone);
    return text;
}

QString SummaryLookLine(const BatchSummary& summary) {
    QStringList lines;
    if (const auto spread = ScoreSpreadOf(summary.scores))
        lines << Text::tr("Scores: lowest %1, median %2 (how much the pictures look like their originals, out "
                          "of 100).")
                     .arg(QLocale().toString(spread->lowest, 'f', 1), QLocale().toString(spread->median, 'f', 1));
    if (summary.scaledDown > 0)
        lines << Text::tr("%n pictures were made smaller to get under %1 KB.", nullptr, summary.scaledDown)
                     .arg(summary.fileSizeKb);
    return lines.join(u' ');
}

QString ByteCountText(qint64 bytes) {
    const QLocale locale;
    // Each unit is used until the value reaches 1024 of it. For example, 1536 bytes gives 1.5 KB,
    // and 5,242,880 bytes gives 5.0 MB.
    if (bytes < 1024)
        return Text::tr("%1 bytes").arg(locale.toString(bytes));
    const double kb = bytes / 1024.0;
    if (kb < 1024)
        return Text::tr("%1 KB").arg(locale.toString(kb, 'f', 1));
    const double mb = kb / 1024.0;
    if (mb < 1024)
        return Text::tr("%1 MB").arg(locale.toString(mb, 'f', 1));
    return Text::tr("%1 GB").arg(locale.toString(mb / 1024.0, 'f', 2));
}

QString SummarySizesLine(const BatchSummary& summary) {
    const QLocale locale;
    const QString seconds = QStringLiteral("%1 s").arg(locale.toString(summary.elapsedMs / 1000.0, 'f', 1));
    // With nothing written only the elapsed time is given, and no sizes.
    if (summary.written == 0)
        return Text::tr("Nothing written, %1.").arg(seconds);
    QString ratio;
    // The ratio is left out when the sources count zero bytes, which avoids a division by zero.
    // For example, 3.1 MB out of 45.2 MB rounds to 7 %.
    if (summary.sourceBytes > 0)
        ratio = QStringLiteral(" (%1 %)").arg(
            locale.toString(qRound64(summary.outputBytes * 100.0 / summary.sourceBytes)));
    return Text::tr("%1 in, %2 out%3, %4.")
        .arg(ByteCountText(summary.sourceBytes), ByteCountText(summary.outputBytes), ratio, seconds);
}

QString SummaryLargerLine(const BatchSummary& summary) {
    QStringList parts;
    if (summary.larger > 0)
        parts << Text::tr("%n pictures came out larger than their originals.", nullptr, summary.larger);
    if (summary.keptOriginal > 0)
        parts << Text::tr("%n originals were kept as they were, as a new JPEG would have been bigger.", nullptr,
                          summary.keptOriginal);
    // The hint needs the output total to exceed the source total and a level above 80. At exactly
    // 100 it also says that this level keeps every detail.
    if (summary.written > 0 && summary.outputBytes > summary.sourceBytes && summary.level > 80)
        parts << (summary.level == 100
                      ? Text::tr("Level 100 keeps every detail; a level near 80 usually halves the size with no "
                                 "visible change.")
                      : Text::tr("A level near 80 usually halves the size with no visible change."));
    return parts.join(u' ');
}

} // namespace quolmir
