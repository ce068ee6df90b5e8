#include "filelist/fileentry.h"

#include "app/helpers.h"
#include "filelist/folderscan.h"
#include "imaging/codec.h"

#include <QElapsedTimer>

namespace quolmir {

QList<FileListColumn> FileListColumns(FileListLayout layout) {
    if (layout == FileListLayout::Wizard)
        return {{QStringLiteral("   ID "), 50}, {QStringLiteral("Name"), 250}, {QStringLiteral("Size"), 60},
                {QStringLiteral("Remove"), 60}};
    return {{QStringLiteral("   ID"), 30},
            {QStringLiteral("Name"), 280},
            {QStringLiteral("Width*Height"), 80},
            {QStringLiteral("Size (KB)"), 70},
            {QStringLiteral("Remove"), 60}};
}

int RemoveColumnOf(FileListLayout layout) {
    return layout == FileListLayout::Wizard ? 3 : 4;
}

FileEntry MeasureFileEntry(const QString& path, bool withSize) {
    FileEntry entry;
    entry.path = path;
    if (!path.isEmpty()) {
        const Result<PictureHeader> header = ImageCodec::ReadHeader(path);
        if (header.ok()) {
            entry.width = header->width;
            entry.height = header->height;
        }
        if (withSize)
            entry.sizeKb = FileSizeKB(path);
    }
    return entry;
}

QStringList FileEntryCells(FileListLayout layout, int displayNumber, const FileEntry& entry) {
    QStringList cells{QString::number(displayNumber), entry.path,
                      QStringLiteral("%1X%2").arg(entry.width).arg(entry.height)};
    if (layout == FileListLayout::ProMode)
        cells.append(QString::number(entry.sizeKb));
    cells.append(QString());
    return cells;
}

void ScanAndMeasure(const QString& folder, bool withSize, const std::function<bool()>& cancelled,
                    const std::function<void(QList<FileEntry>)>& deliver) {
    QList<FileEntry> chunk;
    QElapsedTimer sinceDelivery;
    sinceDelivery.start();
    bool stopped = false;
    ScanFolder(folder, [&](const QString& path) {
        if (cancelled()) {
            stopped = true;
            return false;
        }
        chunk.append(MeasureFileEntry(path, withSize));
        if (chunk.size() >= kScanChunkRows || sinceDelivery.elapsed() >= kScanChunkMs) {
            deliver(std::exchange(chunk, {}));
            sinceDelivery.restart();
        }
        return true;
    });
    if (!stopped && !chunk.isEmpty() && !cancelled())
        deliver(std::move(chunk));
}

} // namespace quolmir
