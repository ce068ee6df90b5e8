#include "filelist/savelist.h"

#include "batch/progressjob.h"
#include "core/text.h"

namespace quolmir {

namespace {

// The save's reports, as the progress window shows them.
class SaveProgress : public FileListSaveProgress {
public:
    explicit SaveProgress(JobProgress& progress) : progress_(progress) {}

    void Begin(const QString& caption, int rowCount) override {
        progress_.SetCaption(caption);
        progress_.SetRange(rowCount);
    }
    void ShowPosition(int position) override { progress_.SetPosition(position); }
    // The save stops at the first request it sees, so reading the window's flag is enough.
    bool TakeCancelRequest() override { return progress_.Cancelled(); }
    void ShowStatusText(const QString& text) override { progress_.SetStatus(text); }
    void End() override {}

private:
    JobProgress& progress_;
};

} // namespace

FileListSaveResult SaveFileListWithProgress(const QList<FileListRow>& rows, QWidget* owner,
                                            const std::function<void(CProgressDlg*)>& shown) {
    return RunWithProgressFor<FileListSaveResult>(
        owner, Text::tr("      Saving File List......"),
        [&rows](JobProgress& progress) {
            SaveProgress relay(progress);
            return SaveFileList(rows, &relay);
        },
        shown);
}

} // namespace quolmir
