// Fills a pro mode file list from a folder tree of 10,000 small real pictures (hard links of a few shared
// test pictures, in 20 x 5 subfolders, built under /tmp) on the offscreen platform, then rebuilds it from
// FileList.txt and adds 300 metafiles one by one, and prints:
//   - the time until the first rows show and until the scan has ended;
//   - the longest gap between ticks of a 10 ms timer on the user-interface thread (its longest stall);
//   - the time to sort the 10,000 rows by each column;
//   - the time to save them to FileList.txt (progress window up);
//   - for the rebuild and the metafiles: when the rows show, when they are measured, and the longest stall.
#include "filelist/filelist.h"
#include "filelist/reportctrl.h"
#include "program/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelection>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include <time.h>
#include <unistd.h>

using namespace quolmir;

namespace {

constexpr int kTopFolders = 20;
constexpr int kSubFolders = 5;
constexpr int kPicturesPerFolder = 100;

// root/dNN/eN/pNNN.<ext>: every picture is a hard link (or, across file systems, a copy) of one of four
// sources copied into the tree first.
bool BuildTree(const QString& testdata, const QString& root) {
    const QStringList sources{testdata + "/formats/png/basn0g08.png", testdata + "/formats/gif/2x2.gif",
                              testdata + "/formats/jpeg/pil_hopper_orientation_2.jpg",
                              testdata + "/formats/bmp/g_rgb24.bmp"};
    QDir().mkpath(root + "/sources");
    QStringList local;
    for (const QString& source : sources) {
        const QString copy = root + "/sources/" + QFileInfo(source).fileName();
        if (!QFile::copy(source, copy))
            return false;
        local.append(copy);
    }
    int n = 0;
    for (int d = 0; d < kTopFolders; ++d) {
        for (int e = 0; e < kSubFolders; ++e) {
            const QString folder = QStringLiteral("%1/tree/d%2/e%3").arg(root).arg(d, 2, 10, QChar('0')).arg(e);
            QDir().mkpath(folder);
            for (int p = 0; p < kPicturesPerFolder; ++p, ++n) {
                const QString& source = local.at(n % local.size());
                const QString name = QStringLiteral("%1/p%2.%3")
                                         .arg(folder)
                                         .arg(p, 3, 10, QChar('0'))
                                         .arg(QFileInfo(source).suffix());
                if (::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()) != 0 &&
                    !QFile::copy(source, name))
                    return false;
            }
        }
    }
    return true;
}

qint64 ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The longest gap between ticks of a 10 ms timer, from Start on. On a busy machine a gap also holds time
// the thread waited for a processor, so the processor time the thread itself used between two ticks is
// kept too: that part is the list's own work.
class StallMeter : public QObject {
public:
    void Start() {
        longest_ = 0;
        longestBusy_ = 0;
        cpuAtTick_ = ThreadCpuMicroseconds();
        since_.start();
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 gap = since_.elapsed();
            longest_ = std::max(longest_, gap);
            const qint64 cpu = ThreadCpuMicroseconds();
            longestBusy_ = std::max(longestBusy_, cpu - cpuAtTick_);
            cpuAtTick_ = cpu;
            if (gap >= kReportedStallMs)
                stalls_.append(gap);
            since_.restart();
        });
        timer_.start();
    }
    qint64 Stop() {
        timer_.stop();
        return std::max(longest_, since_.elapsed());
    }
    double LongestBusyMs() const { return double(longestBusy_) / 1000.0; }
    // The gaps of kReportedStallMs or more, in the order they happened.
    QList<qint64> Stalls() const { return stalls_; }
    static constexpr qint64 kReportedStallMs = 50;

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
    qint64 longestBusy_ = 0;
    qint64 cpuAtTick_ = 0;
    QList<qint64> stalls_;
};

class QuietSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override { messages.append(text); }
    QStringList messages;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    QApplication app(argc, argv);
    QuietSink sink;
    SetMessageSink(&sink);
    QTextStream out(stdout);
    const QString testdata = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUOLMIR_TESTDATA);

    QTemporaryDir tree(QDir::tempPath() + "/quolmir-bench-filelist-XXXXXX");
    QElapsedTimer timer;
    timer.start();
    if (!BuildTree(testdata, tree.path())) {
        out << "cannot build the picture tree under " << tree.path() << "\n";
        return 1;
    }
    const int pictures = kTopFolders * kSubFolders * kPicturesPerFolder;
    out << "tree of " << pictures << " pictures built in " << timer.elapsed() << " ms\n";

    QWidget window;
    window.resize(800, 500);
    auto* layout = new QVBoxLayout(&window);
    auto* view = new CReportCtrl(&window);
    layout->addWidget(view);
    PictureFileList list(view, FileListLayout::ProMode, &window);
    window.show();

    StallMeter stalls;
    qint64 firstRows = -1;
    QObject::connect(&list, &PictureFileList::rowsChanged, [&] {
        if (firstRows < 0)
            firstRows = timer.elapsed();
    });
    QObject::connect(&list, &PictureFileList::scanFinished, &app, &QCoreApplication::quit);
    stalls.Start();
    timer.restart();
    list.ScanFolder(tree.path() + "/tree");
    app.exec();
    const qint64 total = timer.elapsed();
    const qint64 longestStall = stalls.Stop();
    out << "scan: first rows after " << firstRows << " ms, " << list.Count() << " rows after " << total
        << " ms, longest stall of the window " << longestStall << " ms, of which at most "
        << QString::number(stalls.LongestBusyMs(), 'f', 1) << " ms of its own processor time\n";
    out << "  stalls of " << StallMeter::kReportedStallMs << " ms or more:";
    for (qint64 gap : stalls.Stalls())
        out << " " << gap;
    out << "\n";
    if (list.Count() != pictures)
        out << "  (expected " << pictures << " rows)\n";

    for (int column = 0; column < view->columnCount(); ++column) {
        if (!view->IsColumnSortable(column))
            continue;
        for (bool ascending : {true, false}) {
            timer.restart();
            view->SortRows(column, ascending);
            out << "sort by \"" << view->headerItem()->text(column).trimmed() << "\" "
                << (ascending ? "ascending " : "descending") << ": " << timer.elapsed() << " ms\n";
        }
    }

    timer.restart();
    FileListSaveResult saved;
    list.SaveToStore([&](const FileListSaveResult& result) {
        saved = result;
        app.quit();
    });
    app.exec();
    out << "save of " << saved.rowsStored << " rows: " << timer.elapsed() << " ms\n";
    // Rebuilding from the store is what the wizard's first step and pro mode do each time they show.
    const auto timedAdding = [&](const char* what, const std::function<void()>& start) {
        QMetaObject::Connection done =
            QObject::connect(&list, &PictureFileList::addingFinished, &app, &QCoreApplication::quit);
        stalls.Start();
        timer.restart();
        start();
        const qint64 shown = timer.elapsed();
        if (list.IsAdding())
            app.exec();
        const qint64 measured = timer.elapsed();
        QObject::disconnect(done);
        out << what << ": " << list.Count() << " rows shown after " << shown << " ms, measured after " << measured
            << " ms, longest stall of the window " << stalls.Stop() << " ms, of which at most "
            << QString::number(stalls.LongestBusyMs(), 'f', 1) << " ms of its own processor time\n";
    };
    timedAdding("reload (sizes known from the scan)", [&] { list.ReloadFromStore(); });

    // Metafiles are measured by a helper process each: 300 of them added one by one, as Add File does.
    QStringList metafiles;
    for (const QString& kind : {QStringLiteral("wmf"), QStringLiteral("emf")}) {
        const QDir dir(testdata + "/formats/" + kind);
        for (const QString& name : dir.entryList({"*." + kind}, QDir::Files))
            if (!name.contains(QStringLiteral("bad")))
                metafiles.append(dir.filePath(name));
    }
    QDir().mkpath(tree.path() + "/metafiles");
    QStringList metaLinks;
    for (int i = 0; i < 300 && !metafiles.isEmpty(); ++i) {
        const QString& source = metafiles.at(i % metafiles.size());
        const QString link = QStringLiteral("%1/metafiles/m%2.%3").arg(tree.path()).arg(i).arg(QFileInfo(source).suffix());
        if (QFile::link(source, link))
            metaLinks.append(link);
    }
    timedAdding("300 metafiles added one by one after them", [&] {
        for (const QString& path : metaLinks)
            list.AddFileEntry(path);
    });

    QItemSelection everyOther;
    for (int row = 1; row < list.Count(); row += 2)
        everyOther.select(view->model()->index(row, 0), view->model()->index(row, view->columnCount() - 1));
    view->selectionModel()->select(everyOther, QItemSelectionModel::ClearAndSelect);
    timer.restart();
    list.RemoveSelectedEntries();
    out << "remove of every other row: " << timer.elapsed() << " ms, " << list.Count() << " left\n";
    if (!sink.messages.isEmpty())
        out << "messages: " << sink.messages.join(" | ") << "\n";
    SetMessageSink(nullptr);
    return 0;
}
