#pragma once

#include "filelist/fileentry.h"
#include "jobs/job.h"
#include "settings/fileliststore.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;

namespace quolmir {

class CProgressDlg;
class CReportCtrl;

// Control numbers and texts of the file list.
inline constexpr int kFileListControlId = 1013;
inline constexpr int kRemoveIconId = 149;
inline constexpr const char* kClearQuestion = QT_TRANSLATE_NOOP("Quolmir", "Do you want to remove all items in the list?");
inline constexpr const char* kClearCaption = QT_TRANSLATE_NOOP("Quolmir", "Please confirm");
inline constexpr const char* kChooseFolderTitle = QT_TRANSLATE_NOOP("Quolmir", "Please select a output folder");
// The open-file dialog's filter: "All Image Files" (every ending the folder scan takes) first, then one entry
// per format.
QString PictureFileFilter();

// The list of chosen pictures over one CReportCtrl: one row per picture with its number, full path and
// measured size (and its size in KB in pro mode), and a red X in the Remove cell. The rows, in the order
// shown, are the list; the wizard's Select Files step and the pro mode window each own one.
//
// Numbers are the row count plus one when a row is added and are never renumbered while the window lives
// (1, 2, 3; remove 2; add: 3 again). Duplicates are allowed.
//
// It wires the view: a left click on a row's Remove cell removes that row, a click on the "Remove" heading
// (which does not sort) asks and clears, Delete removes the selected rows, and dropped files are added
// whatever their names (like the open-file dialog) while dropped folders are scanned like "Add Folder".
//
// Pictures are measured in jobs (StartJob), so the window shows at once and stays usable: rows added one by
// one or from the store appear at once and get their sizes as they are measured. Folder scans walk and
// measure in a job; rows arrive in walk order in chunks while the window
// stays usable, with the busy cursor up. A second scan waits behind the first. Saving finishes the scans
// first; clearing, reloading and destroying the list stop them. User-interface thread only.
class PictureFileList : public QObject {
    Q_OBJECT

public:
    PictureFileList(CReportCtrl* view, FileListLayout layout, QWidget* owner);
    ~PictureFileList() override;

    CReportCtrl* View() const { return view_; }
    FileListLayout Layout() const { return layout_; }
    int Count() const;
    int RemoveColumn() const { return RemoveColumnOf(layout_); }
    // The paths, in the order shown.
    QStringList Paths() const;

    // Appends the picture's row at once and measures it (its header only) on a worker; its size cells fill
    // in when the measurement comes back ("0X0" when it cannot be read).
    void AddFileEntry(const QString& path);
    // The open-file dialog, every chosen file added in the dialog's order, then ShowLastEntry.
    void AddPictureFiles();
    // The folder browser, then ScanFolder on the chosen folder.
    void AddPictureFolder();
    // Adds every picture of the folder tree, breadth-first. Returns at once; scanFinished tells the end.
    void ScanFolder(const QString& folder);
    bool IsScanning() const { return scan_ != nullptr; }
    // Pictures and folders opened from outside (the command line, a file manager's "Open With"): files as
    // Add File adds them, folders as Add Folder scans them, then ShowLastEntry. Paths are made whole.
    void AddOpenedPaths(const QStringList& paths);
    // Scrolls the last row into view and fits the ID column to its numbers and heading.
    void ShowLastEntry();

    void RemoveSelectedEntries();
    void RemoveEntryAt(int row);
    // Asks, then removes all rows and stops the scans; an empty list asks nothing.
    void ClearEntries();

    // Stops the scans and rebuilds the rows from FileList.txt, numbered from 1; the rows show at once and are
    // measured anew on a worker.
    void ReloadFromStore();
    // Finishes adding (FinishAdding), then writes the rows to FileList.txt as a job, with the progress window
    // over the owner, which is disabled meanwhile. Returns at once; then(result) runs once the file is written
    // or the save was cancelled (then only the rows before the cancel are stored) and its messages are shown.
    void SaveToStore(std::function<void(const FileListSaveResult&)> then = {});
    // Whether pictures are still being added: a folder scan, or rows waiting for their sizes.
    bool IsAdding() const;
    // Shows the progress window over the owner until the running and queued folder scans have added all their
    // pictures and every row is measured, so that leaving the list loses nothing, then runs then(true); at once
    // when nothing is being added. When the user cancels the wait, the work stops (a message says how many of
    // a folder's pictures were added) and then(false) runs.
    void FinishAdding(std::function<void(bool complete)> then);

Q_SIGNALS:
    // The last queued folder scan has ended, run to its end or stopped.
    void scanFinished();
    // Rows were added or removed.
    void rowsChanged();
    // The scans and the measuring have all ended.
    void addingFinished();
    // A save's progress window is up; the save starts right after.
    void savingStarted(quolmir::CProgressDlg* dialog);

private:
    class WaitingRow;
    using MeasuredChunk = QList<std::pair<quint64, FileEntry>>;

    void AppendEntries(const QList<FileEntry>& entries);
    void AppendUnmeasured(const QStringList& paths);
    void StartMeasuring();
    void ShowMeasured(const MeasuredChunk& chunk);
    void StopMeasuring();
    void NoteIdle();
    void StartNextScan();
    void StopScans();
    void SetBusyCursor(bool busy);
    void OnCellClicked(int row, int column);
    void OnHeadingClicked(int column);
    void OnPathsDropped(const QStringList& paths);

    CReportCtrl* view_;
    FileListLayout layout_;
    QPointer<QWidget> owner_;
    QIcon removeIcon_;
    QStringList queuedFolders_;
    Job<QList<FileEntry>>* scan_ = nullptr;
    bool busyCursor_ = false;
    int addedByScans_ = 0; // rows the scans added since the first of them started
    int unkeptByScans_ = 0; // pictures and folders those scans could not add, for their names
    int unreadByScans_ = 0; // folders those scans could not list
    Job<MeasuredChunk>* measure_ = nullptr;
    QList<std::pair<quint64, QString>> toMeasure_; // rows not handed to a worker yet
    QHash<quint64, WaitingRow*> waiting_;          // rows whose sizes are still to come
    quint64 nextKey_ = 0;
};

} // namespace quolmir
