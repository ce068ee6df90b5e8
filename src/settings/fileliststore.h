#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quolmir {

// The saved file list, FileList.txt in the data folder: section "FileList" with the paths under "File0",
// "File1", ... in list order, then section "Total" with "Count". UTF-16 little-endian with FF FE once saved.
// It is how the wizard, the pro mode dialog and the batch run hand the list to each other.
// Any thread may call these functions; the file is the only state.

// One row of a list as the save takes it: the full path and the "%dX%d" size text the list shows.
struct FileListRow {
    QString path;
    QString sizeText;
};

// What a save shows while it runs. The save calls it on its own thread, in this order: Begin once, then per
// row ShowPosition (the window turns the position into its bar and percent text) and TakeCancelRequest, and,
// when the row is stored, ShowStatusText with its path; End once at the end, also after a cancel or a
// failure. TakeCancelRequest returns a pending request once and clears it; it must be safe to call while
// another thread records the request.
class FileListSaveProgress {
  public:
    virtual ~FileListSaveProgress() = default;
    virtual void Begin(const QString& caption, int rowCount) = 0;
    virtual void ShowPosition(int position) = 0;
    virtual bool TakeCancelRequest() = 0;
    virtual void ShowStatusText(const QString& text) = 0;
    virtual void End() = 0;
};

struct FileListSaveResult {
    bool written = false; // false: FileList.txt kept its old content ("Can't open file list path" was shown)
    int rowsStored = 0;   // fewer than the rows after a cancel
    int maxWidth = 0;
    int maxHeight = 0;
    int maxFileSizeKb = 0;
};

// FileList.txt holding only FF FE. False, after "Can't open file list path", when it cannot be written.
bool ResetFileListStore();

// Stores path under the next "File%u" key and raises "Count". Failures are not reported.
void AppendFileListPath(const QString& path);

// The stored "Count", read like _wtoi; 0 when it is not positive or the file is missing (after the read
// message). A damaged "Count" far beyond the stored paths is cut to the number of "FileList" keys plus
// kMaxRowsPastStoredPaths, so that it cannot make a reader loop for ages.
inline constexpr int kMaxRowsPastStoredPaths = 1000;
int ReadFileListCount();

// The path stored for the index, or the empty text.
QString ReadFileListPath(int index);

// All ReadFileListCount() paths in one read of the file; a missing key gives an empty path.
QStringList ReadFileListPaths();

// The saved list as a run reads it: the paths of its entries in order, or why it cannot be read.
struct SavedFileList {
    QStringList paths;
    QString error; // not empty: FileList.txt cannot be read, and this is why ("it is a folder", ...)
    qint64 missing = 0; // entries below the stored "Count" that hold no path; they are left out of paths
};
SavedFileList ReadSavedFileList();

// Hands each stored path, in order, to addPath (which measures and adds the row). The caller empties its
// list first.
void LoadFileList(const std::function<void(const QString&)>& addPath);

// Stores the rows in order, then writes the list's largest width, height and file size to the profile.
// The new list is built beside the old file and renamed over it at the end, so FileList.txt always holds
// either the old list or the new one. A cancel stores the rows before it, with "Count" equal to their
// number, and still writes the maxima of those rows. progress may be null.
FileListSaveResult SaveFileList(const QList<FileListRow>& rows, FileListSaveProgress* progress);

// Start-up: when FileList.txt is missing, it is created holding "[FileList]" with no line end.
bool CreateFileListIfMissing();

} // namespace quolmir
