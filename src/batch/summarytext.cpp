#include "batch/summarytext.h"

#include <QStringList>

namespace quolmir {

namespace {

QString Count(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString SummaryHeadline(const BatchSummary& summary) {
    QStringList parts;
    parts << Count(summary.written, "picture written", "pictures written");
    if (summary.skipped > 0)
        parts << QStringLiteral("%1 skipped").arg(summary.skipped);
    if (summary.failed > 0)
        parts << QStringLiteral("%1 failed").arg(summary.failed);
    QString text = parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!summary.stopped.isEmpty())
        text += QStringLiteral(" Stopped: %1; %2 not done.")
                    .arg(summary.stopped, Count(summary.notDone, "picture", "pictures"));
    else if (summary.cancelled)
        text += QStringLiteral(" Cancelled: %1 not done.")
                    .arg(Count(summary.notDone, "picture", "pictures"));
    return text;
}

QString ByteCountText(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    const double kb = bytes / 1024.0;
    if (kb < 1024)
        return QStringLiteral("%1 KB").arg(kb, 0, 'f', 1);
    const double mb = kb / 1024.0;
    if (mb < 1024)
        return QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 2);
}

QString SummarySizesLine(const BatchSummary& summary) {
    const QString seconds = QStringLiteral("%1 s").arg(summary.elapsedMs / 1000.0, 0, 'f', 1);
    if (summary.written == 0)
        return QStringLiteral("Nothing written, %1.").arg(seconds);
    QString ratio;
    if (summary.sourceBytes > 0)
        ratio = QStringLiteral(" (%1 %)").arg(qRound64(summary.outputBytes * 100.0 / summary.sourceBytes));
    return QStringLiteral("%1 in, %2 out%3, %4.")
        .arg(ByteCountText(summary.sourceBytes), ByteCountText(summary.outputBytes), ratio, seconds);
}

QString SummaryLargerLine(const BatchSummary& summary) {
    QStringList parts;
    if (summary.larger > 0)
        parts << QStringLiteral("%1 came out larger than %2.")
                     .arg(Count(summary.larger, "picture", "pictures"),
                          QLatin1String(summary.larger == 1 ? "its original" : "their originals"));
    if (summary.keptOriginal > 0)
        parts << QStringLiteral("%1 kept as %2, as a new JPEG would have been bigger.")
                     .arg(Count(summary.keptOriginal, "original was", "originals were"),
                          QLatin1String(summary.keptOriginal == 1 ? "it was" : "they were"));
    if (summary.written > 0 && summary.outputBytes > summary.sourceBytes && summary.level > 80)
        parts << (summary.level == 100 ? QStringLiteral("Level 100 keeps every detail; a level")
                                       : QStringLiteral("A level")) +
                     QStringLiteral(" near 80 usually halves the size with no visible change.");
    return parts.join(u' ');
}

} // namespace quolmir
