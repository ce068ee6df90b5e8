#pragma once

#include "wizard/wizardstep.h"

#include <memory>

class QPushButton;

namespace quolmir {

class PictureFileList;
class CReportCtrl;

inline constexpr int kSelectFilePageId = 117;
inline constexpr int kSelectAddFileId = 1014;
inline constexpr int kSelectAddFolderId = 1015;
inline constexpr int kSelectRemoveOneId = 1016;
inline constexpr int kSelectRemoveAllId = 1017;

// The wizard's first step: the list of pictures to make smaller, with Add File, Add Folder, Remove One and
// Remove All. The rows are rebuilt from FileList.txt each time the step becomes active and written back
// (with the progress window) each time it is left, so the later steps, the batch and pro mode see the list
// as the user left it. Next refuses an empty list.
class CSelectFilePage : public WizardStep {
    Q_OBJECT

public:
    explicit CSelectFilePage(QWidget* parent = nullptr);
    ~CSelectFilePage() override;

    void OnSetActive() override;
    void LeaveStep(const std::function<void(bool left)>& then) override;
    bool OnWizardNext() override;

    // The list commands of the wizard's menu.
    void AddPictureFiles();
    void AddPictureFolder();
    void RemoveSelectedEntries();
    void ClearEntries();

    PictureFileList& FileList() const { return *fileList_; }
    CReportCtrl* ListView() const { return listView_; }

private:
    CReportCtrl* listView_;
    std::unique_ptr<PictureFileList> fileList_;
};

} // namespace quolmir
