#include "wizard/outputoptionpage.h"

#include "app/services.h"
#include "batch/batchrunner.h"
#include "batch/batchwindow.h"
#include "controls/outputoptionboxes.h"
#include "core/exitprogram.h"
#include "core/text.h"
#include "settings/datafiles.h"
#include "settings/profile.h"
#include "wizard/pagecontrols.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quolmir {

COutputOptionPage::COutputOptionPage(QWidget* parent)
    : CWizardStep(parent), folderEdit_(new QLineEdit(this)),
      browseButton_(new QPushButton(Text::tr("B&rowse"), this)),
      defaultButton_(new QPushButton(Text::tr("&Default"), this)),
      viewButton_(new QPushButton(Text::tr("V&iew"), this)),
      openFolderCheck_(new QCheckBox(Text::tr("&Open output folder after process completion"), this)),
      optionBoxes_(new OutputOptionBoxes(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("outputOptionPage"));
    folderEdit_->setObjectName(QStringLiteral("folderEdit"));
    folderEdit_->setAccessibleName(Text::tr("Output"));
    folderEdit_->setMinimumWidth(120);
    browseButton_->setObjectName(QStringLiteral("browseButton"));
    defaultButton_->setObjectName(QStringLiteral("defaultButton"));
    viewButton_->setObjectName(QStringLiteral("viewButton"));
    openFolderCheck_->setObjectName(QStringLiteral("openFolderCheck"));
    for (QPushButton* button : {browseButton_, defaultButton_, viewButton_})
        button->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(MakeStepTitle(Text::tr("Final Step, Please Click \"Start\" to Start Work"), this));

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(16, 20, 16, 16);
    grid->setVerticalSpacing(14);
    grid->addWidget(new QLabel(Text::tr("Output"), group), 0, 0);
    grid->addWidget(folderEdit_, 0, 1, 1, 2);
    grid->addWidget(browseButton_, 0, 3);
    grid->addWidget(defaultButton_, 1, 1, Qt::AlignLeft);
    grid->addWidget(viewButton_, 1, 2, Qt::AlignRight);
    grid->addWidget(openFolderCheck_, 2, 0, 1, 4, Qt::AlignCenter);
    grid->addWidget(optionBoxes_, 3, 0, 1, 4, Qt::AlignCenter);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(browseButton_, &QPushButton::clicked, this, [this] { BrowseOutputFolder(); });
    connect(defaultButton_, &QPushButton::clicked, this, [this] { ShowDefaultOutputFolder(); });
    connect(viewButton_, &QPushButton::clicked, this, [this] { ViewOutputFolder(); });

    openFolderCheck_->setChecked(true);
}

// The default folder is made (when missing) and shown the first time the step is shown, not when the
// program starts: a user who never reaches this step gets no new folder.
void COutputOptionPage::OnSetActive() {
    if (!defaultShown_) {
        defaultShown_ = true;
        ShowDefaultOutputFolder();
    }
    // Read at each showing, as pro mode may have changed them meanwhile; the step writes them when left.
    optionBoxes_->Load(ReadOutputOptions());
}

void COutputOptionPage::BrowseOutputFolder() {
    const QString chosen =
        AppDialogs().ChooseFolder(this, Text::tr("Please select a output folder"), folderEdit_->text());
    if (!chosen.isEmpty())
        folderEdit_->setText(chosen);
}

void COutputOptionPage::ShowDefaultOutputFolder() {
    folderEdit_->setText(GetDefaultOutputFolder());
}

void COutputOptionPage::ViewOutputFolder() {
    AppShell().OpenFolder(folderEdit_->text());
}

// A failed write has been reported; the step is left anyway.
bool COutputOptionPage::OnKillActive() {
    SaveOutputSettings();
    return true;
}

void COutputOptionPage::SaveOutputSettings() {
    ProfileChanges()
        .SetOutputFolder(folderEdit_->text())
        .SetOpenFolderAfterDone(openFolderCheck_->isChecked())
        .SetOutputOptions(optionBoxes_->Options())
        .Write();
}

// The run reads the folder back from the profile, so the keys are written first.
void COutputOptionPage::OnWizardFinish() {
    OnKillActive();
    const BatchRequest request = WizardBatchRequest();
    const BatchSummary summary = RunBatchWithProgress(this, request);
    // Opened only when there is something to see: not after a batch that wrote nothing or was refused.
    if (openFolderCheck_->isChecked() && summary.written > 0 && !ProgramExiting())
        AppShell().OpenFolder(request.outputFolder);
}

} // namespace quolmir
