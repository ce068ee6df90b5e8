/*
 * Holds the wizard's first step: a bold title, the picture list view with the CFileList that fills
 * it, and a row of four buttons wired straight to that list. The rows are reloaded from the store
 * each time the step becomes active and saved back each time it is left. Next is refused while the
 * list is empty. The menu commands go through the same CFileList as the buttons.
 */
#include "wizard/selectfilepage.h"

#include "controls/inputcheck.h"
#include "controls/readout.h"
#include "core/messages.h"
#include "core/text.h"
#include "filelist/filelist.h"
#include "filelist/reportctrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quolmir {

namespace {

// Names the button "control<id>" so it can be found by its numeric id, and keeps autoDefault off
// so that a focused button does not become the one Return presses.
QPushButton* AddButton(QHBoxLayout* row, int id, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

CSelectFilePage::CSelectFilePage(QWidget* parent) : CWizardStep(parent) {
    setObjectName(QStringLiteral("selectFilePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 4);
    auto* title = new QLabel(Text::tr("Step 1 of 3, Select Files"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    listView_ = new CReportCtrl(this);
    // Named by the same "control<id>" pattern as the buttons.
    listView_->setObjectName(QStringLiteral("control%1").arg(kFileListControlId));
    listView_->setAccessibleName(Text::tr("Pictures"));
    layout->addWidget(listView_, 1);
    // The CFileList is given the view it fills, so the view has to be made first.
    fileList_ = std::make_unique<CFileList>(listView_, FileListLayout::Wizard, this);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton* addFile = AddButton(buttons, kSelectAddFileId, Text::tr("&Add File"), this);
    QPushButton* addFolder = AddButton(buttons, kSelectAddFolderId, Text::tr("Add Fol&der"), this);
    buttons->addStretch(1);
    QPushButton* removeOne = AddButton(buttons, kSelectRemoveOneId, Text::tr(" Remove &One"), this);
    NameAsShown(removeOne);
    QPushButton* removeAll = AddButton(buttons, kSelectRemoveAllId, Text::tr("&Remove All"), this);
    layout->addLayout(buttons);

    // The list is the receiver, so these connections end when the list is destroyed.
    CFileList* list = fileList_.get();
    connect(addFile, &QPushButton::clicked, list, &CFileList::AddPictureFiles);
    connect(addFolder, &QPushButton::clicked, list, &CFileList::AddPictureFolder);
    connect(removeOne, &QPushButton::clicked, list, &CFileList::RemoveSelectedEntries);
    connect(removeAll, &QPushButton::clicked, list, &CFileList::ClearEntries);
}

CSelectFilePage::~CSelectFilePage() = default;

void CSelectFilePage::OnSetActive() {
    fileList_->ReloadFromStore();
}

bool CSelectFilePage::OnKillActive() {
    fileList_->SaveToStore();
    // The save's progress window took the activation with it; the wizard gets it back.
    window()->activateWindow();
    // Leaving always succeeds; only Next checks the list.
    return true;
}

void CSelectFilePage::AddPictureFiles() {
    fileList_->AddPictureFiles();
}

void CSelectFilePage::AddPictureFolder() {
    fileList_->AddPictureFolder();
}

void CSelectFilePage::RemoveSelectedEntries() {
    fileList_->RemoveSelectedEntries();
}

void CSelectFilePage::ClearEntries() {
    fileList_->ClearEntries();
}

// With no rows, Next shows a message, flashes the list's frame and keeps the step.
bool CSelectFilePage::OnWizardNext() {
    if (fileList_->Count() > 0)
        return true;
    ShowMessage(Text::tr("Please select some files."));
    FlashControlFrame(listView_);
    return false;
}

} // namespace quolmir
