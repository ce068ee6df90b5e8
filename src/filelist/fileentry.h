#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quolmir {

// The two shapes of the file list: the wizard's Select Files step and the pro mode window.
enum class FileListLayout { Wizard, ProMode };

// One chosen picture as it was measured when it was added.
struct FileEntry {
    QString path;
    int width = 0;      // 0 when the picture cannot be read
    int height = 0;
    quint64 sizeKb = 0; // FileSizeKB; measured for the pro mode list only
};

struct FileListColumn {
    QString heading;
    int width = 0; // pixels
};

// The columns both layouts share, at the same places: the row's number, the picture's path and its size in
// pixels ("<width>X<height>"). Pro mode adds its size in KB before the Remove column.
inline constexpr int kNumberColumn = 0;
inline constexpr int kPathColumn = 1;
inline constexpr int kPixelSizeColumn = 2;

// The headings and widths of a layout's columns, in order.
QList<FileListColumn> FileListColumns(FileListLayout layout);
// The column whose cell is the row's delete button and whose heading clears the list.
int RemoveColumnOf(FileListLayout layout);

// Reads the picture's header (no pixels are decoded): width and height, 0X0 when the file is missing or no
// picture the program reads; with withSize also its size in KB. Any thread.
FileEntry MeasureFileEntry(const QString& path, bool withSize);

// The cell texts of one row: the number, the path, "<width>X<height>", in pro mode the size in KB, and the
// empty text of the Remove cell.
QStringList FileEntryCells(FileListLayout layout, int displayNumber, const FileEntry& entry);

// The folder scan of "Add Folder", run on a worker thread: walks folder breadth-first (ScanFolder of
// folderscan.h), measures each picture and hands the entries, in walk order, to deliver in chunks: one
// when kScanChunkRows are ready or kScanChunkMs have passed since the last, and the rest at the end.
// cancelled is asked before each picture; once it answers true nothing more is delivered. onUnkeptName, when
// given, is told of each picture or folder whose name the program cannot keep (not valid UTF-8), and
// onUnreadFolder of each folder whose pictures could not be listed (ScanFolder's).
inline constexpr int kScanChunkRows = 256;
inline constexpr int kScanChunkMs = 30;
void ScanAndMeasure(const QString& folder, bool withSize, const std::function<bool()>& cancelled,
                    const std::function<void(QList<FileEntry>)>& deliver,
                    const std::function<void(const QString& path)>& onUnkeptName = {},
                    const std::function<void(const QString& folder, int error)>& onUnreadFolder = {});

} // namespace quolmir
