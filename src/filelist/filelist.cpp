#include "filelist/filelist.h"

#include "filelist/removeicon.h"
#include "filelist/reportctrl.h"
#include "jobs/progressview.h"
#include "program/messages.h"
#include "program/text.h"
#include "shell/services.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace quolmir {

namespace {

// Results go to the window in chunks: every this many rows, or after this long.
constexpr int kMeasureChunkRows = 200;
constexpr qint64 kMeasureChunkMs = 50;

} // namespace

// A row whose picture is still being measured on a worker. Rows are deleted in many ways (one, the
// selection, all); each one still waiting takes itself out of the list's waiting rows as it goes, so a
// measurement that comes back late finds nothing to write into.
class PictureFileList::WaitingRow : public QTreeWidgetItem {
public:
    WaitingRow(const QStringList& cells, QHash<quint64, WaitingRow*>* waiting, quint64 key)
        : QTreeWidgetItem(cells), waiting_(waiting), key_(key) {
        waiting_->insert(key_, this);
    }
    ~WaitingRow() override {
        if (waiting_)
            waiting_->remove(key_);
    }
    // The row no longer waits (measured, or the list is going).
    void Release() { waiting_ = nullptr; }

private:
    QHash<quint64, WaitingRow*>* waiting_;
    quint64 key_;
};

namespace {

// Past this many selected rows, the kept rows are lifted out and put back at once: deleting rows one by
// one costs the view work over all rows for each.
constexpr int kRowsToDeleteOneByOne = 64;

} // namespace

QString PictureFileFilter() {
    // The entry for all pictures first, then one entry per format: the classic formats as they always were,
    // then the phone and web formats. The entry for all pictures also lists .tiff, as the folder scan takes it.
    return Text::tr("All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf *.tiff *.heic *.heif "
                    "*.hif *.avif *.webp *.jxl);;"
                    "Windows BMP Files (*.bmp);;TIFF files (*.tif);;JPEG Files (*.jpg);;"
                    "PNG Files (*.png);;WMF Files (*.wmf);;EMF Files (*.emf);;"
                    "Compuserve GIF Files (*.gif);;HEIC/HEIF Files (*.heic *.heif *.hif);;AVIF Files (*.avif);;"
                    "WebP Files (*.webp);;JPEG XL Files (*.jxl)");
}

PictureFileList::PictureFileList(CReportCtrl* view, FileListLayout layout, QWidget* owner)
    : QObject(view), view_(view), layout_(layout), owner_(owner), removeIcon_(RemoveIcon()) {
    // Windows name their controls "control<number>"; an owner that named the list already keeps its name.
    if (view_->objectName().isEmpty())
        view_->setObjectName(QStringLiteral("control%1").arg(kFileListControlId));
    const QList<FileListColumn> columns = FileListColumns(layout_);
    for (int c = 0; c < columns.size(); ++c)
        view_->InsertColumn(c, columns.at(c).heading, columns.at(c).width);
    view_->SetColumnSortable(RemoveColumn(), false);
    connect(view_, &CReportCtrl::cellClicked, this, &PictureFileList::OnCellClicked);
    connect(view_, &CReportCtrl::headingClicked, this, &PictureFileList::OnHeadingClicked);
    connect(view_, &CReportCtrl::deleteKeyPressed, this, &PictureFileList::RemoveSelectedEntries);
    connect(view_, &CReportCtrl::pathsDropped, this, &PictureFileList::OnPathsDropped);
}

PictureFileList::~PictureFileList() {
    queuedFolders_.clear();
    if (scan_) {
        scan_->disconnect(this);
        scan_->Cancel();
    }
    StopMeasuring();
    SetBusyCursor(false);
}

int PictureFileList::Count() const {
    return view_->ItemCount();
}

QStringList PictureFileList::Paths() const {
    QStringList paths;
    paths.reserve(Count());
    for (int row = 0; row < Count(); ++row)
        paths.append(view_->ItemText(row, kPathColumn));
    return paths;
}

void PictureFileList::AppendEntries(const QList<FileEntry>& entries) {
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

void PictureFileList::AddFileEntry(const QString& path) {
    AppendUnmeasured({path});
}

void PictureFileList::AppendUnmeasured(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(paths.size());
    int number = Count();
    for (const QString& path : paths) {
        QStringList cells = FileEntryCells(layout_, ++number, FileEntry{path});
        // The size cells stay empty until the picture is measured.
        for (int c = kPixelSizeColumn; c < RemoveColumn(); ++c)
            cells[c].clear();
        auto* item = new WaitingRow(cells, &waiting_, nextKey_);
        item->setIcon(RemoveColumn(), removeIcon_);
        items.append(item);
        toMeasure_.append({nextKey_++, path});
    }
    view_->addTopLevelItems(items);
    Q_EMIT rowsChanged();
    if (!measure_)
        StartMeasuring();
}

void PictureFileList::StartMeasuring() {
    const QList<std::pair<quint64, QString>> batch = std::exchange(toMeasure_, {});
    const bool withSize = layout_ == FileListLayout::ProMode;
    auto* job = StartJob<MeasuredChunk>(
        JobPool::Measure,
        [batch, withSize](JobContext<MeasuredChunk>& context) {
            MeasuredChunk chunk;
            QElapsedTimer sinceDelivery;
            sinceDelivery.start();
            for (const auto& [key, path] : batch) {
                if (context.Cancelled())
                    return;
                chunk.append({key, MeasureFileEntry(path, withSize)});
                if (chunk.size() >= kMeasureChunkRows || sinceDelivery.elapsed() >= kMeasureChunkMs) {
                    context.AddResult(std::exchange(chunk, {}));
                    sinceDelivery.restart();
                }
            }
            if (!chunk.isEmpty())
                context.AddResult(std::move(chunk));
        },
        this);
    measure_ = job;
    connect(job, &JobBase::resultsReady, this, [this, job](int begin, int end) {
        for (int i = begin; i < end; ++i)
            ShowMeasured(job->ResultAt(i));
    });
    connect(job, &JobBase::finished, this, [this, job] {
        job->deleteLater();
        measure_ = nullptr;
        if (!toMeasure_.isEmpty())
            StartMeasuring();
        else
            NoteIdle();
    });
}

void PictureFileList::ShowMeasured(const MeasuredChunk& chunk) {
    for (const auto& [key, entry] : chunk) {
        WaitingRow* row = waiting_.take(key);
        if (!row)
            continue; // removed meanwhile
        row->Release();
        const QStringList cells = FileEntryCells(layout_, 0, entry);
        for (int c = kPixelSizeColumn; c < RemoveColumn(); ++c)
            row->setText(c, cells[c]);
    }
}

void PictureFileList::StopMeasuring() {
    toMeasure_.clear();
    for (WaitingRow* row : std::as_const(waiting_))
        row->Release();
    waiting_.clear();
    // Nothing of it reaches the rows any more; the worker stops at its next row.
    DropJob(measure_, this);
}

bool PictureFileList::IsAdding() const {
    return scan_ || measure_ || !toMeasure_.isEmpty();
}

void PictureFileList::NoteIdle() {
    if (!IsAdding())
        Q_EMIT addingFinished();
}

void PictureFileList::AddPictureFiles() {
    const QStringList chosen = AppDialogs().ChooseFiles(owner_, PictureFileFilter());
    for (const QString& path : chosen)
        AddFileEntry(path);
    ShowLastEntry();
}

void PictureFileList::AddPictureFolder() {
    const QString folder = AppDialogs().ChooseFolder(owner_, Text::tr(kChooseFolderTitle), QString());
    if (!folder.isEmpty())
        ScanFolder(folder);
}

void PictureFileList::ScanFolder(const QString& folder) {
    queuedFolders_.append(folder);
    if (!scan_) {
        addedByScans_ = 0;
        unkeptByScans_ = 0;
        unreadByScans_ = 0;
        StartNextScan();
    }
}

void PictureFileList::StartNextScan() {
    const QString folder = queuedFolders_.takeFirst();
    const bool withSize = layout_ == FileListLayout::ProMode;
    auto unkept = std::make_shared<std::atomic<int>>(0);
    auto unread = std::make_shared<std::atomic<int>>(0);
    SetBusyCursor(true);
    auto* job = StartJob<QList<FileEntry>>(
        JobPool::Scan,
        [folder, withSize, unkept, unread](JobContext<QList<FileEntry>>& context) {
            ScanAndMeasure(
                folder, withSize, [&context] { return context.Cancelled(); },
                [&context](QList<FileEntry> chunk) { context.AddResult(std::move(chunk)); },
                [unkept](const QString&) { unkept->fetch_add(1); },
                [unread](const QString&, int) { unread->fetch_add(1); });
        },
        this);
    scan_ = job;
    connect(job, &JobBase::resultsReady, this, [this, job](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const QList<FileEntry> chunk = job->ResultAt(i);
            addedByScans_ += int(chunk.size());
            AppendEntries(chunk);
        }
        ShowLastEntry();
    });
    connect(job, &JobBase::finished, this, [this, job, unkept, unread] {
        job->deleteLater();
        scan_ = nullptr;
        unkeptByScans_ += unkept->load();
        unreadByScans_ += unread->load();
        if (!queuedFolders_.isEmpty()) {
            StartNextScan();
            return;
        }
        SetBusyCursor(false);
        Q_EMIT scanFinished();
        NoteIdle();
        // Such names cannot be kept in the list or in FileList.txt: said once, rather than left out unsaid.
        if (const int unnamed = std::exchange(unkeptByScans_, 0))
            ShowMessage(Text::tr("%n pictures or folders were left out: their names are not valid UTF-8, which "
                                 "Quolmir cannot keep. Rename them, then add them again.",
                                 nullptr, unnamed));
        if (const int folders = std::exchange(unreadByScans_, 0))
            ShowMessage(Text::tr("%n folders could not be read (their permissions, or paths longer than the system "
                                 "allows); the pictures in them were left out.",
                                 nullptr, folders));
    });
}

void PictureFileList::StopScans() {
    queuedFolders_.clear();
    if (!scan_)
        return;
    // The worker notices the cancel before its next picture, and nothing of it reaches the rows any more.
    DropJob(scan_, this);
    SetBusyCursor(false);
    Q_EMIT scanFinished();
    NoteIdle();
}

void PictureFileList::SetBusyCursor(bool busy) {
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void PictureFileList::AddOpenedPaths(const QStringList& paths) {
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            ScanFolder(info.absoluteFilePath());
        else
            AddFileEntry(info.absoluteFilePath());
    }
    ShowLastEntry();
}

void PictureFileList::ShowLastEntry() {
    if (Count() > 0)
        view_->scrollToItem(view_->topLevelItem(Count() - 1));
    // Qt's fit takes the wider of the numbers and the heading.
    view_->resizeColumnToContents(kNumberColumn);
}

void PictureFileList::RemoveSelectedEntries() {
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

void PictureFileList::RemoveEntryAt(int row) {
    if (view_->DeleteItem(row))
        Q_EMIT rowsChanged();
}

void PictureFileList::ClearEntries() {
    if (Count() == 0)
        return;
    if (!AppDialogs().Confirm(owner_, Text::tr(kClearQuestion), Text::tr(kClearCaption)))
        return;
    StopScans();
    StopMeasuring();
    view_->DeleteAllItems();
    Q_EMIT rowsChanged();
}

void PictureFileList::ReloadFromStore() {
    StopScans();
    StopMeasuring();
    view_->DeleteAllItems();
    QStringList paths;
    LoadFileList([&](const QString& path) { paths.append(path); });
    AppendUnmeasured(paths);
    Q_EMIT rowsChanged();
}

void PictureFileList::FinishAdding(std::function<void(bool complete)> then) {
    if (!IsAdding()) {
        then(true);
        return;
    }
    // The window is a view of the scans and the measuring, whose rows and sizes keep arriving on this thread.
    auto* view = new CProgressView(owner_, Text::tr("Adding pictures"), this);
    connect(this, &PictureFileList::addingFinished, view, [view, then] {
        if (view->Close())
            then(true);
    });
    connect(view, &CProgressView::cancelRequested, this, [this, view, then] {
        if (!view->Close())
            return;
        const bool scanCut = scan_ != nullptr;
        const int added = addedByScans_;
        StopScans();
        StopMeasuring(); // rows not measured yet keep empty size cells
        if (scanCut)
            ShowMessage(Text::tr("%n of the folder's pictures were added before the wait was cancelled; the rest "
                                 "of the folder was left out.",
                                 nullptr, added));
        then(false);
    });
}

void PictureFileList::SaveToStore(std::function<void(const FileListSaveResult&)> then) {
    FinishAdding([this, then = std::move(then)](bool) {
        QList<FileListRow> rows;
        rows.reserve(Count());
        for (int row = 0; row < Count(); ++row)
            rows.append({view_->ItemText(row, kPathColumn), view_->ItemText(row, kPixelSizeColumn)});
        RunWithProgress<FileListSaveResult>(
            owner_, Text::tr("      Saving File List......"),
            [rows](JobContext<FileListSaveResult>& job) {
                FileListSaveResult saved = SaveFileList(rows, &job);
                job.Say(saved.messages);
                return saved;
            },
            [then](const FileListSaveResult& saved) {
                if (then)
                    then(saved);
            },
            [this](CProgressDlg* dialog) { Q_EMIT savingStarted(dialog); });
    });
}

void PictureFileList::OnCellClicked(int row, int column) {
    if (column == RemoveColumn() && Count() > 0)
        RemoveEntryAt(row);
}

void PictureFileList::OnHeadingClicked(int column) {
    if (column == RemoveColumn() && Count() > 0)
        ClearEntries();
}

void PictureFileList::OnPathsDropped(const QStringList& paths) {
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            ScanFolder(path);
        else
            AddFileEntry(path);
    }
    ShowLastEntry();
}

} // namespace quolmir
