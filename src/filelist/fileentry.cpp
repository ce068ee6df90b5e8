/*
 * Column layout, header measuring and the folder-scan driver of the file list. MeasureFileEntry
 * reads a picture's pixel size through ImageCodec::ReadHeader, first asking a process-wide cache
 * keyed by path and stamped with the file's byte length and modification time. FileEntryCells
 * turns an entry into row texts. ScanAndMeasure walks a folder with ScanFolder, measures each
 * picture and hands the entries to its caller in batches.
 */
#include "filelist/fileentry.h"

#include "filelist/folderscan.h"
#include "imaging/codec.h"
#include "program/filesize.h"
#include "program/text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSize>

#include <optional>

#include <sys/stat.h>

namespace quolmir {

QList<FileListColumn> FileListColumns(FileListLayout layout) {
    if (layout == FileListLayout::Wizard)
        return {{Text::tr("   ID "), 50}, {Text::tr("Name"), 250}, {Text::tr("Size"), 60},
                {Text::tr("Remove"), 60}};
    return {{Text::tr("   ID"), 30},
            {Text::tr("Name"), 280},
            {Text::tr("Width*Height"), 80},
            {Text::tr("Size (KB)"), 70},
            {Text::tr("Remove"), 60}};
}

int RemoveColumnOf(FileListLayout layout) {
    // Each layout's Remove heading is its last column: index 3 of the wizard's four, 4 of pro
    // mode's five.
    return layout == FileListLayout::Wizard ? 3 : 4;
}

namespace {

// Sizes measured before, by path, while the file keeps its length and modification time. The wizard saves
// its list each time the user leaves the step and rebuilds it from FileList.txt each time the step comes
// back; without this, every return would read every header again (seconds for thousands of pictures).
class MeasureCache {
public:
    struct Stamp {
        qint64 bytes = -1;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    static std::optional<Stamp> StampOf(const QString& path) {
        struct stat st {};
        // A path that stat cannot read, or that is not a regular file, gets no stamp and is then
        // measured without the cache.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        // Modification time is folded into nanoseconds, so a change within the same second still
        // alters the stamp.
        return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    std::optional<QSize> Find(const QString& path, const Stamp& stamp) {
        QMutexLocker lock(&mutex_);
        const auto found = sizes_.constFind(path);
        // A path found with a different stamp means the file changed, so it counts as a miss.
        if (found == sizes_.cend() || !(found->stamp == stamp))
            return std::nullopt;
        return found->size;
    }

    void Store(const QString& path, const Stamp& stamp, QSize size) {
        QMutexLocker lock(&mutex_);
        // At the limit the whole cache is dropped rather than evicting single entries.
        if (sizes_.size() >= kMaxEntries)
            sizes_.clear();
        sizes_.insert(path, {stamp, size});
    }

private:
    static constexpr qsizetype kMaxEntries = 200000;
    struct Entry {
        Stamp stamp;
        QSize size;
    };
    QMutex mutex_;
    QHash<QString, Entry> sizes_;
};

MeasureCache& Measured() {
    // There is one cache for the process, shared by every thread that measures, hence the mutex in
    // Find and Store.
    static MeasureCache cache;
    return cache;
}

} // namespace

FileEntry MeasureFileEntry(const QString& path, bool withSize) {
    FileEntry entry;
    entry.path = path;
    if (path.isEmpty())
        return entry;
    const std::optional<MeasureCache::Stamp> stamp = MeasureCache::StampOf(path);
    std::optional<QSize> size = stamp ? Measured().Find(path, *stamp) : std::nullopt;
    if (!size) {
        const Result<PictureHeader> header = ImageCodec::ReadHeader(path);
        size = header.ok() ? QSize(header->width, header->height) : QSize(0, 0);
        // Failures are not kept: a helper that ran out of time under load may well succeed next time.
        if (stamp && header.ok())
            Measured().Store(path, *stamp, *size);
    }
    entry.width = size->width();
    entry.height = size->height();
    if (withSize)
        entry.sizeKb = FileSizeKB(path);
    return entry;
}

QStringList FileEntryCells(FileListLayout layout, int displayNumber, const FileEntry& entry) {
    // In the wizard the Size column holds this width-by-height text, since no KB cell is added
    // there.
    QStringList cells{QString::number(displayNumber), entry.path,
                      QStringLiteral("%1X%2").arg(entry.width).arg(entry.height)};
    if (layout == FileListLayout::ProMode)
        cells.append(QString::number(entry.sizeKb));
    cells.append(QString());
    return cells;
}

void ScanAndMeasure(const QString& folder, bool withSize, const std::function<bool()>& cancelled,
                    const std::function<void(QList<FileEntry>)>& deliver,
                    const std::function<void(const QString&)>& onUnkeptName,
                    const std::function<void(const QString&, int)>& onUnreadFolder) {
    QList<FileEntry> chunk;
    QElapsedTimer sinceDelivery;
    sinceDelivery.start();
    bool stopped = false;
    ScanFolder(folder, [&](const QString& path) {
        if (cancelled()) {
            stopped = true;
            // Once cancelled answers true, false goes back to ScanFolder, and stopped keeps the
            // leftover chunk from being delivered.
            return false;
        }
        chunk.append(MeasureFileEntry(path, withSize));
        if (chunk.size() >= kScanChunkRows || sinceDelivery.elapsed() >= kScanChunkMs) {
            deliver(std::exchange(chunk, {}));
            sinceDelivery.restart();
        }
        return true;
    }, {}, onUnkeptName, onUnreadFolder);
    // The leftover chunk goes out only when no cancel was seen during the walk or after it.
    if (!stopped && !chunk.isEmpty() && !cancelled())
        deliver(std::move(chunk));
}

} // namespace quolmir
