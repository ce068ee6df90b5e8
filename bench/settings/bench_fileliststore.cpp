// Prints how long the file list store takes to save and load lists of 1,000 and 10,000 paths (the store
// alone: the paths name no files, so nothing is measured). Runs in a temporary data folder.
#include "program/messages.h"
#include "settings/fileliststore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace quolmir;

namespace {

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // XDG_DATA_HOME is pointed at the temporary folder before the first save. QTemporaryDir
    // removes the folder when main returns.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QTextStream out(stdout);
    out << "paths   save ms   load ms   (best of 5)\n";
    for (int count : {1000, 10000}) {
        QList<FileListRow> rows;
        // The paths are all distinct. For example, i = 1234 gives "/home/user/Pictures/Holiday
        // 12/IMG_01234.JPG" with size "4002X2996", from 4000 + 1234 % 7 = 4002 and 3000 - 1234 % 5
        // = 2996.
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("/home/user/Pictures/Holiday %1/IMG_%2.JPG")
                             .arg(i / 100)
                             .arg(i, 5, 10, QChar(u'0')),
                         QStringLiteral("%1X%2").arg(4000 + i % 7).arg(3000 - i % 5)});
        // Starting this high means the first run always becomes the best.
        double bestSave = 1e300;
        double bestLoad = 1e300;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const FileListSaveResult saved = SaveFileList(rows, nullptr);
            bestSave = std::min(bestSave, Milliseconds(timer));
            timer.restart();
            int loaded = 0;
            // The callback runs once per path read back, so loaded must equal count.
            LoadFileList([&](const QString&) { ++loaded; });
            bestLoad = std::min(bestLoad, Milliseconds(timer));
            // The check comes after both timings, so it is not measured; any failed run ends the
            // benchmark with status 1.
            if (!saved.written || loaded != count) {
                out << "store failed at " << count << " paths\n";
                return 1;
            }
        }
        // Field width 10 pads both numbers. It is reset to 0 so the newline is not padded.
        out << qSetFieldWidth(5) << count << qSetFieldWidth(10) << QString::number(bestSave, 'f', 1)
            << QString::number(bestLoad, 'f', 1) << qSetFieldWidth(0) << "\n";
    }
    return 0;
}
