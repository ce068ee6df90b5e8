#pragma once

#include "jobs/jobprogress.h"
#include "program/messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quolmir {

// The saved file list, FileList.txt in the data folder: section "FileList" with the paths under "File0",
// "File1", ... in list order, then section "Total" with "Count". UTF-16 little-endian with FF FE once saved.
// It is how the wizard, the pro mode dialog and the batch run hand the list to each other.
// Any thread may call these functions; the file is the only state. They show their messages (see
// datafiles.h), but for SaveFileList, which returns them.

// One row of a list as the save takes it: the full path and the "%dX%d" size text the list shows.
struct FileListRow {
    QString path;
    QString sizeText;
};

struct FileListSaveResult {
    bool written = false; // false: FileList.txt kept its old content (and messages say "Can't open file list path")
    int rowsStored = 0;   // fewer than the rows after a cancel
    int maxWidth = 0;
    int maxHeight = 0;
    int maxFileSizeKb = 0;
    // The program's messages the save met, for its caller to show ("Can't open file list path", ...).
    QList<RaisedMessage> messages;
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
// either the old list or the new one. Once the new file is open, progress (may be null) is told the caption
// and a range of the rows, and per row its position (before the row) and, once stored, its path as the
// status; a cancel (progress->Cancelled(), asked before each row) stores the rows before it, with "Count"
// equal to their number, and still writes the maxima of those rows. Shows nothing: its messages come back
// in the result. Any thread; the save job runs it off the user-interface thread.
FileListSaveResult SaveFileList(const QList<FileListRow>& rows, JobProgress* progress);

// Start-up: when FileList.txt is missing, it is created holding "[FileList]" with no line end.
bool CreateFileListIfMissing();

} // namespace quolmir
