#pragma once

#include "wizard/wizardstep.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quolmir {

class OutputOptionBoxes;

// The last step: the folder the reduced pictures go to, whether it opens when the run ends, and what the
// output keeps (OutputOptionBoxes). Each new wizard shows the default output folder when the step is first
// shown, and the open-folder box ticked, whatever the profile holds; the output options are read from the
// profile each time the step is shown. The "Output" settings are written whenever the step is left and before
// each run; Start runs the batch behind a progress window and the step stays, so the user can change settings
// and start again. User-interface thread only.
class COutputOptionPage : public WizardStep {
    Q_OBJECT

public:
    static constexpr int kDialogId = 118;
    static constexpr int kFolderEditId = 1000;
    static constexpr int kBrowseButtonId = 1001;
    static constexpr int kDefaultButtonId = 1002;
    static constexpr int kViewButtonId = 1017;
    static constexpr int kOpenFolderCheckId = 1037;

    explicit COutputOptionPage(QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnWizardFinish() override;

    void BrowseOutputFolder();
    void ShowDefaultOutputFolder();
    void ViewOutputFolder();

private:
    void SaveOutputSettings();

    QLineEdit* folderEdit_;
    QPushButton* browseButton_;
    QPushButton* defaultButton_;
    QPushButton* viewButton_;
    QCheckBox* openFolderCheck_;
    OutputOptionBoxes* optionBoxes_;
    bool defaultShown_ = false;
};

} // namespace quolmir
