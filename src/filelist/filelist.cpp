#include "filelist/filelist.h"

#include "app/messages.h"
#include "app/services.h"
#include "batch/progressjob.h"
#include "filelist/removeicon.h"
#include "filelist/reportctrl.h"
#include "filelist/savelist.h"
#include "filelist/worker.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace quolmir {

namespace {

// Scans run one at a time on a thread of their own, so they never wait behind a batch in the global pool.
QThreadPool& ScanPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// Past this many selected rows, the kept rows are lifted out and put back at once: deleting rows one by
// one costs the view work over all rows for each.
constexpr int kRowsToDeleteOneByOne = 64;

} // namespace

QString PictureFileFilter() {
    // The entry for all pictures first, then one entry per format: the classic formats as they always were,
    // then the phone and web formats. The entry for all pictures also lists .tiff, as the folder scan takes it.
    return QStringLiteral("All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf *.tiff *.heic *.heif "
                          "*.hif *.avif *.webp *.jxl);;"
                          "Windows BMP Files (*.bmp);;TIFF files (*.tif);;JPEG Files (*.jpg);;"
                          "PNG Files (*.png);;WMF Files (*.wmf);;EMF Files (*.emf);;"
                          "Compuserve GIF Files (*.gif);;HEIC/HEIF Files (*.heic *.heif *.hif);;AVIF Files (*.avif);;"
                          "WebP Files (*.webp);;JPEG XL Files (*.jxl)");
}

CFileList::CFileList(CReportCtrl* view, FileListLayout layout, QWidget* owner)
    : QObject(view), view_(view), layout_(layout), owner_(owner), removeIcon_(RemoveIcon()) {
    // Windows name their controls "control<number>"; an owner that named the list already keeps its name.
    if (view_->objectName().isEmpty())
        view_->setObjectName(QStringLiteral("control%1").arg(kFileListControlId));
    const QList<FileListColumn> columns = FileListColumns(layout_);
    for (int c = 0; c < columns.size(); ++c)
        view_->InsertColumn(c, columns.at(c).heading, columns.at(c).width);
    view_->SetColumnSortable(RemoveColumn(), false);
    connect(view_, &CReportCtrl::cellClicked, this, &CFileList::OnCellClicked);
    connect(view_, &CReportCtrl::headingClicked, this, &CFileList::OnHeadingClicked);
    connect(view_, &CReportCtrl::deleteKeyPressed, this, &CFileList::RemoveSelectedEntries);
    connect(view_, &CReportCtrl::pathsDropped, this, &CFileList::OnPathsDropped);
}

CFileList::~CFileList() {
    queuedFolders_.clear();
    if (scan_) {
        scan_->disconnect(this);
        scan_->cancel();
    }
    SetBusyCursor(false);
}

int CFileList::Count() const {
    return view_->ItemCount();
}

QStringList CFileList::Paths() const {
    QStringList paths;
    paths.reserve(Count());
    for (int row = 0; row < Count(); ++row)
        paths.append(view_->ItemText(row, kPathColumn));
    return paths;
}

void CFileList::AppendEntries(const QList<FileEntry>& entries) {
    if (entries.isEmpty())
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(entries.size());
    int number = Count();
    for (const FileEntry& entry : entries) {
        auto* item = new QTreeWidgetItem(FileEntryCells(layout_, ++number, entry));
        item->setIcon(RemoveColumn(), removeIcon_);
        items.append(item);
    }
    view_->addTopLevelItems(items);
    Q_EMIT rowsChanged();
}

void CFileList::AddFileEntry(const QString& path) {
    AppendEntries({MeasureFileEntry(path, layout_ == FileListLayout::ProMode)});
}

void CFileList::AddPictureFiles() {
    const QStringList chosen = AppDialogs().ChooseFiles(owner_, PictureFileFilter());
    for (const QString& path : chosen)
        AddFileEntry(path);
    ShowLastEntry();
}

void CFileList::AddPictureFolder() {
    const QString folder = AppDialogs().ChooseFolder(owner_, QString::fromLatin1(kChooseFolderTitle), QString());
    if (!folder.isEmpty())
        ScanFolder(folder);
}

void CFileList::ScanFolder(const QString& folder) {
    queuedFolders_.append(folder);
    if (!scan_) {
        addedByScans_ = 0;
        StartNextScan();
    }
}

void CFileList::StartNextScan() {
    const QString folder = queuedFolders_.takeFirst();
    const bool withSize = layout_ == FileListLayout::ProMode;
    auto* watcher = new QFutureWatcher<QList<FileEntry>>(this);
    scan_ = watcher;
    SetBusyCursor(true);
    connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, watcher](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const QList<FileEntry> chunk = watcher->resultAt(i);
            addedByScans_ += int(chunk.size());
            AppendEntries(chunk);
        }
        ShowLastEntry();
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this] {
        scan_ = nullptr;
        if (!queuedFolders_.isEmpty()) {
            StartNextScan();
            return;
        }
        SetBusyCursor(false);
        Q_EMIT scanFinished();
    });
    watcher->setFuture(RunWithPromise<QList<FileEntry>>(ScanPool(), [folder, withSize](QPromise<QList<FileEntry>>& promise) {
        ScanAndMeasure(
            folder, withSize, [&promise] { return promise.isCanceled(); },
            [&promise](QList<FileEntry> chunk) { promise.addResult(std::move(chunk)); });
    }));
}

void CFileList::StopScans() {
    queuedFolders_.clear();
    if (!scan_)
        return;
    // The worker notices the cancel before its next picture; its watcher deletes itself when it ends, and
    // nothing of it reaches the rows any more.
    scan_->disconnect(this);
    scan_->cancel();
    scan_ = nullptr;
    SetBusyCursor(false);
    Q_EMIT scanFinished();
}

void CFileList::SetBusyCursor(bool busy) {
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void CFileList::ShowLastEntry() {
    if (Count() > 0)
        view_->scrollToItem(view_->topLevelItem(Count() - 1));
    // Qt's fit takes the wider of the numbers and the heading.
    view_->resizeColumnToContents(kNumberColumn);
}

void CFileList::RemoveSelectedEntries() {
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    if (selected.isEmpty())
        return;
    if (selected.size() == Count()) {
        view_->DeleteAllItems();
    } else if (selected.size() <= kRowsToDeleteOneByOne) {
        qDeleteAll(selected);
    } else {
        // Rows lifted out of the view are no longer selected, so the selection is noted first.
        const QSet<QTreeWidgetItem*> doomed(selected.cbegin(), selected.cend());
        QList<QTreeWidgetItem*> rows = view_->invisibleRootItem()->takeChildren();
        QList<QTreeWidgetItem*> kept;
        kept.reserve(rows.size() - selected.size());
        for (QTreeWidgetItem* row : rows) {
            if (doomed.contains(row))
                delete row;
            else
                kept.append(row);
        }
        view_->addTopLevelItems(kept);
    }
    Q_EMIT rowsChanged();
}

void CFileList::RemoveEntryAt(int row) {
    if (view_->DeleteItem(row))
        Q_EMIT rowsChanged();
}

void CFileList::ClearEntries() {
    if (Count() == 0)
        return;
    if (!AppDialogs().Confirm(owner_, QString::fromLatin1(kClearQuestion), QString::fromLatin1(kClearCaption)))
        return;
    StopScans();
    view_->DeleteAllItems();
    Q_EMIT rowsChanged();
}

void CFileList::ReloadFromStore() {
    StopScans();
    view_->DeleteAllItems();
    const bool withSize = layout_ == FileListLayout::ProMode;
    QList<FileEntry> entries;
    LoadFileList([&](const QString& path) { entries.append(MeasureFileEntry(path, withSize)); });
    AppendEntries(entries);
    Q_EMIT rowsChanged();
}

bool CFileList::FinishScans() {
    if (!scan_)
        return true;
    // The job only waits: the scan's rows keep arriving on this thread, whose event loop runs meanwhile.
    auto idle = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection done =
        connect(this, &CFileList::scanFinished, this, [idle] { idle->store(true); });
    RunWithProgress(owner_, QStringLiteral("Adding the pictures of the folder"), [idle](JobProgress& progress) {
        while (!idle->load() && !progress.Cancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    disconnect(done);
    if (!scan_)
        return true;
    const int added = addedByScans_;
    StopScans();
    ShowMessage(QStringLiteral("%1 of the folder's pictures were added before the wait was cancelled; the rest of "
                               "the folder was left out.")
                    .arg(added));
    return false;
}

FileListSaveResult CFileList::SaveToStore() {
    FinishScans();
    QList<FileListRow> rows;
    rows.reserve(Count());
    for (int row = 0; row < Count(); ++row)
        rows.append({view_->ItemText(row, kPathColumn), view_->ItemText(row, kPixelSizeColumn)});
    return SaveFileListWithProgress(rows, owner_, [this](CProgressDlg* dialog) { Q_EMIT savingStarted(dialog); });
}

void CFileList::OnCellClicked(int row, int column) {
    if (column == RemoveColumn() && Count() > 0)
        RemoveEntryAt(row);
}

void CFileList::OnHeadingClicked(int column) {
    if (column == RemoveColumn() && Count() > 0)
        ClearEntries();
}

void CFileList::OnPathsDropped(const QStringList& paths) {
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            ScanFolder(path);
        else
            AddFileEntry(path);
    }
    ShowLastEntry();
}

} // namespace quolmir
