// Opens the end-of-batch summary of a cancelled batch that names n pictures not done (and a few failures),
// on the offscreen platform, for n of 1,000, 10,000 and 100,000, and prints for each:
//   - the time to make the window and the time until it has been shown and drawn once;
//   - how much the process's resident memory grew while the window was up.
#include "batch/batchwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace quolmir;

namespace {

// The resident set in kilobytes, from /proc/self/status.
qint64 ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    QTextStream in(&status);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
        if (line.startsWith(QLatin1String("VmRSS:")))
            return line.section(u' ', 1, 1, QString::SectionSkipEmpty).toLongLong();
    return -1;
}

BatchSummary Cancelled(int notDone) {
    BatchSummary summary;
    summary.started = summary.cancelled = true;
    summary.total = notDone + 10;
    summary.written = 7;
    summary.failed = 3;
    summary.notDone = notDone;
    for (int i = 0; i < summary.total; ++i) {
        const QString source = QStringLiteral("/home/anna/Pictures/2024 Lisbon/day %1/IMG_%2.JPG")
                                   .arg(i / 500)
                                   .arg(i, 6, 10, QLatin1Char('0'));
        if (i < 3) {
            summary.problems.append({i, source, PictureStatus::Failed, QStringLiteral("the data ends early")});
        } else if (i >= 10) {
            BatchProblem problem{i, source, PictureStatus::Skipped, QString()};
            problem.notDone = true;
            summary.problems.append(problem);
        }
    }
    return summary;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("%10s %12s %12s %14s\n", "not done", "made (ms)", "shown (ms)", "memory (MB)");
    for (int n : {1000, 10000, 100000}) {
        const BatchSummary summary = Cancelled(n);
        const qint64 before = ResidentKb();
        QElapsedTimer timer;
        timer.start();
        auto* window = new CBatchSummaryDlg(summary, nullptr);
        const qint64 made = timer.elapsed();
        window->show();
        QApplication::processEvents();
        window->grab(); // drawn once, as the screen would draw it
        const qint64 shown = timer.elapsed();
        const qint64 grown = ResidentKb() - before;
        std::printf("%10d %12lld %12lld %14.1f\n", n, static_cast<long long>(made), static_cast<long long>(shown),
                    grown / 1024.0);
        delete window;
    }
    return 0;
}
