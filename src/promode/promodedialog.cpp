#include "promode/promodedialog.h"

#include "batch/batchrequest.h"
#include "batch/batchwindow.h"
#include "controls/inputcheck.h"
#include "controls/outputoptionboxes.h"
#include "controls/readout.h"
#include "filelist/filelist.h"
#include "filelist/reportctrl.h"
#include "jobs/progressview.h"
#include "program/exitprogram.h"
#include "program/messages.h"
#include "program/programinfo.h"
#include "program/text.h"
#include "promode/compressgroup.h"
#include "promode/imagepreview.h"
#include "promode/outputestimate.h"
#include "promode/promodecontrols.h"
#include "promode/promodeids.h"
#include "promode/resizegroup.h"
#include "promode/settingsrules.h"
#include "settings/datafiles.h"
#include "settings/profile.h"
#include "shell/appmenu.h"
#include "shell/helppages.h"
#include "shell/linkstatusbar.h"
#include "shell/services.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quolmir {

using namespace promode;

namespace {

// The status bar's link covers this stretch of the bar, in its own pixels (both ends excluded).
constexpr int kLinkLeft = 360;
constexpr int kLinkRight = 590;
constexpr int kStatusBarHeight = 20;
constexpr int kEstimateLines = 2;

} // namespace

CProModeDialog::CProModeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog%1").arg(kDialogId));
    setWindowTitle(kCaption);
    // The caption keeps its trailing blank; a screen reader reads the name without it.
    setAccessibleName(ReadOutText(kCaption));
    // A fixed frame with minimize but no maximize; a maximize request that still comes is turned into
    // minimize (changeEvent).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(BuildFileGroup(), 1);
    top->addWidget(BuildPreviewGroup());
    body->addLayout(top);
    body->addWidget(BuildSettingsGroup());
    outer->addLayout(body);

    // Opening, in order: the list from the store, the match modes, the settings from the profile, the
    // preview, the menu, the status bar, the output folder (always the default one) and the icon.
    fileList_->ReloadFromStore();
    resize_->InitMatchModes();
    LoadSettings();
    preview_->InitPreview();
    BuildMenu();
    outer->setMenuBar(menuBar_);
    BuildStatusBar();
    outer->addWidget(statusBar_);
    outputEdit_->setText(GetDefaultOutputFolder());
    setWindowIcon(WindowIcon());

    // F1 asks the main window for help, as in the wizard.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { ShowProgramHelp(); });

    connect(listView_, &QTreeWidget::itemSelectionChanged, this, &CProModeDialog::RefreshPreview);
    connect(fileList_, &PictureFileList::rowsChanged, this, &CProModeDialog::RefreshPreview);
    connect(resize_, &ResizeSettingGroup::settingsChanged, this, &CProModeDialog::RefreshPreview);
    connect(compress_, &CompressSettingGroup::settingsChanged, this, &CProModeDialog::RefreshPreview);
    connect(outputOptions_, &OutputOptionBoxes::optionsChanged, this, &CProModeDialog::RefreshPreview);
    RefreshPreview();
}

CProModeDialog::~CProModeDialog() = default;

QWidget* CProModeDialog::BuildFileGroup() {
    auto* group = new QGroupBox(Text::tr("Original File Info"), this);
    group->setObjectName(QStringLiteral("originalFileInfo"));
    auto* addPicture = MakeButton(Text::tr("&Add Picture"), kAddPictureButton, group);
    auto* addFolder = MakeButton(Text::tr("Add Fol&der"), kAddFolderButton, group);
    auto* removeOne = MakeButton(Text::tr(" Remove &One"), kRemoveOneButton, group);
    NameAsShown(removeOne);
    removeOne->hide();
    auto* clear = MakeButton(Text::tr("&Clear"), kClearButton, group);
    listView_ = new CReportCtrl(group);
    listView_->setMinimumSize(545, 250);
    fileList_ = new PictureFileList(listView_, FileListLayout::ProMode, this);
    // After PictureFileList, which names the view its own way.
    listView_->setObjectName(ControlName(kFileList));
    listView_->setAccessibleName(Text::tr("Pictures"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addPicture);
    buttons->addWidget(addFolder);
    buttons->addWidget(removeOne);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(buttons);
    layout->addWidget(listView_);

    connect(addPicture, &QPushButton::clicked, fileList_, &PictureFileList::AddPictureFiles);
    connect(addFolder, &QPushButton::clicked, fileList_, &PictureFileList::AddPictureFolder);
    connect(removeOne, &QPushButton::clicked, this, &CProModeDialog::RemoveSelectedRow);
    connect(clear, &QPushButton::clicked, fileList_, &PictureFileList::ClearEntries);
    return group;
}

QWidget* CProModeDialog::BuildPreviewGroup() {
    auto* group = new QGroupBox(Text::tr("Preview"), this);
    group->setObjectName(QStringLiteral("previewGroup"));
    preview_ = new CImagePreviewStatic(group);
    preview_->setFixedSize(330, 262);
    estimateLabel_ = new QLabel(group);
    estimateLabel_->setObjectName(kEstimateLabelName);
    estimateLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Under the preview and as wide: a long text (a failure's reason, a long language) takes a second line
    // and then ends in an ellipsis, but never widens the fixed window or runs off its side.
    MakeFittedLabel(estimateLabel_, preview_->width(), kEstimateLines);
    estimate_ = new PreviewEstimate(this);
    // The estimate's decoding of a selection makes the preview's pixels too: the picture is decoded once.
    preview_->SetDecodesItself(false);
    estimate_->SetPreviewArea(preview_->size());
    connect(estimate_, &PreviewEstimate::previewDecoded, preview_, &CImagePreviewStatic::ShowDecoded);
    // Once an estimate is made, the preview shows its output as it will be written.
    connect(estimate_, &PreviewEstimate::outputDecoded, preview_, &CImagePreviewStatic::ShowOutput);
    connect(estimate_, &PreviewEstimate::outputWithdrawn, preview_, &CImagePreviewStatic::ClearOutput);
    connect(estimate_, &PreviewEstimate::textChanged, estimateLabel_,
            [this](const QString& text) { ShowFitted(estimateLabel_, text, kEstimateLines); });
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(preview_);
    layout->addWidget(estimateLabel_);
    return group;
}

QWidget* CProModeDialog::BuildSettingsGroup() {
    auto* group = new QGroupBox(Text::tr("Settings"), this);
    group->setObjectName(QStringLiteral("settingsGroup"));
    resize_ = new ResizeSettingGroup(group);
    compress_ = new CompressSettingGroup(group);
    outputEdit_ = new QLineEdit(group);
    outputEdit_->setAccessibleName(Text::tr("Output Path"));
    outputEdit_->setObjectName(ControlName(kOutputEdit));
    auto* browse = MakeButton(Text::tr("B&rowse"), kBrowseButton, group);
    auto* view = MakeButton(Text::tr("V&iew"), kViewButton, group);
    auto* start = MakeButton(Text::tr("&Start"), kStartButton, group);

    auto* groups = new QHBoxLayout;
    groups->addWidget(resize_, 1);
    groups->addWidget(compress_, 1);
    auto* output = new QHBoxLayout;
    output->addWidget(new QLabel(Text::tr("Output Path"), group));
    output->addWidget(outputEdit_, 1);
    output->addWidget(browse);
    output->addSpacing(12);
    output->addWidget(view);
    output->addWidget(start);
    outputOptions_ = new OutputOptionBoxes(Qt::Horizontal, group);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(groups);
    layout->addLayout(output);
    layout->addWidget(outputOptions_);

    connect(browse, &QPushButton::clicked, this, &CProModeDialog::ChooseOutputFolder);
    connect(view, &QPushButton::clicked, this, [this] { AppShell().OpenFolder(outputEdit_->text()); });
    connect(start, &QPushButton::clicked, this, &CProModeDialog::StartBatch);
    return group;
}

void CProModeDialog::BuildMenu() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menu%1").arg(kAppMenuId));
    BuildAppMenu(menuBar_);
    ConnectCommonCommands(menuBar_, this);
    connect(MenuAction(menuBar_, kAddPicturesCommand), &QAction::triggered, fileList_,
            &PictureFileList::AddPictureFiles);
    connect(MenuAction(menuBar_, kAddFolderCommand), &QAction::triggered, fileList_,
            &PictureFileList::AddPictureFolder);
    connect(MenuAction(menuBar_, kRemoveCommand), &QAction::triggered, this, &CProModeDialog::RemoveSelectedRow);
    connect(MenuAction(menuBar_, kClearCommand), &QAction::triggered, fileList_,
            &PictureFileList::ClearEntries);
    connect(MenuAction(menuBar_, kProModeCommand), &QAction::triggered, this,
            [] { ShowMessage(Text::tr(kAlreadyProModeMessage)); });
    connect(MenuAction(menuBar_, kWizardModeCommand), &QAction::triggered, this, &CProModeDialog::ToWizardMode);
}

void CProModeDialog::BuildStatusBar() {
    statusBar_ = new CHyperLinkStatusBar(this);
    statusBar_->setObjectName(ControlName(kStatusBar));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setFixedHeight(kStatusBarHeight);
    statusBar_->SetLinkUrl(HelpPageUrl(HelpPage::Home));
    statusBar_->linkLeft = kLinkLeft;
    statusBar_->linkRight = kLinkRight;
    statusBar_->SetPaneText(QString(120, QLatin1Char(' ')) + ProgramNotice());
}

void CProModeDialog::LoadSettings() {
    resize_->Load(ReadResizePageSettings());
    compress_->Load(ReadCompressPageSettings());
    outputOptions_->Load(ReadOutputOptions());
    memoryLimit_ = ReadMemoryLimit();
}

QString CProModeDialog::SelectedPath() const {
    int first = -1;
    for (const QModelIndex& index : listView_->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first < 0 ? QString() : listView_->ItemText(first, kPathColumn);
}

void CProModeDialog::RefreshPreview() {
    const QString path = SelectedPath();
    // The picture is decoded within the memory it would have in the batch Start runs now: its share of the
    // profile's limit among the pictures of the list worked on side by side.
    const DecodeLimits limits{
        .memory = PictureDecodeLimits(memoryLimit_, BatchWorkers(0, listView_->ItemCount())).memory};
    preview_->SetDecodeLimits(limits);
    preview_->SetPreviewPath(path);
    estimate_->Request(path, resize_->RunSettings(), compress_->RunSettings(), outputOptions_->Options(), limits);
}

void CProModeDialog::RemoveSelectedRow() {
    if (listView_->ItemCount() == 0)
        return;
    int row = -1;
    for (const QModelIndex& index : listView_->selectionModel()->selectedRows())
        if (row < 0 || index.row() < row)
            row = index.row();
    if (row < 0) {
        ShowMessage(Text::tr(kSelectItemMessage));
        return;
    }
    fileList_->RemoveEntryAt(row);
    if (listView_->ItemCount() == 0)
        return;
    // The row above takes the selection and the focus; when the first row went, the new first row does.
    const int next = row > 0 ? row - 1 : 0;
    const QModelIndex index = listView_->model()->index(next, 0);
    listView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    listView_->setFocus(Qt::OtherFocusReason);
}

void CProModeDialog::ChooseOutputFolder() {
    const QString folder =
        AppDialogs().ChooseFolder(this, Text::tr(kChooseFolderTitle), outputEdit_->text());
    if (!folder.isEmpty())
        outputEdit_->setText(folder);
}

void CProModeDialog::StartBatch() {
    DialogInputFields fields;
    resize_->AddInputFields(fields);
    compress_->AddInputFields(fields);
    if (!CheckInputRules(fields, RunInputRules()))
        return;
    // The window's controls are its settings; what it has no control for (the memory limit) is the
    // profile's, as for the wizard.
    const BatchRequest request = MakeBatchRequest(fileList_->Paths(), {.resize = resize_->RunSettings(),
                                                                       .compress = compress_->RunSettings(),
                                                                       .outputFolder = outputEdit_->text(),
                                                                       .options = outputOptions_->Options()});
    // The folder is shown whenever the batch ran, also after a cancel.
    RunBatchWithProgress(this, request, [folder = request.outputFolder](const BatchSummary& summary) {
        if (summary.started && !ProgramExiting())
            AppShell().OpenFolder(folder);
    });
}

void CProModeDialog::SaveAll(const std::function<void()>& then) {
    // The settings are written after the list, as the list's save writes its maxima into the profile too.
    fileList_->SaveToStore([this, then](const FileListSaveResult&) {
        ProfileChanges changes;
        resize_->AddChanges(changes);
        compress_->AddChanges(changes);
        changes.SetOutputOptions(outputOptions_->Options());
        changes.Write();
        then();
    });
}

void CProModeDialog::ToWizardMode() {
    toWizard_ = true;
    close();
    toWizard_ = false;
}

void CProModeDialog::closeEvent(QCloseEvent* event) {
    // The close that the save below started, once the save has ended.
    if (saved_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // While a batch or a save runs the window is disabled; a close request from the window manager then
    // must not end the window under the running work.
    if (WorkIsRunning() || !isEnabled() || ProgramExiting())
        return;
    const ProModeEnd end = toWizard_ ? ProModeEnd::ToWizard : ProModeEnd::Closed;
    SaveAll([this, end] {
        if (ProgramExiting())
            return;
        end_ = end;
        saved_ = true;
        close();
    });
}

void CProModeDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // Enter typed in a box (the output path, a number) is the end of what was typed there, not a request
        // to leave: ending the window would throw away every change made to the list.
        if (qobject_cast<QLineEdit*>(focusWidget()) || qobject_cast<QComboBox*>(focusWidget())) {
            event->accept();
            return;
        }
        // A focused push button has taken Enter itself; anywhere else Enter ends the window unsaved.
        end_ = ProModeEnd::WithoutSaving;
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        end_ = ProModeEnd::WithoutSaving;
    QDialog::keyPressEvent(event);
}

void CProModeDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        listView_->clearSelection();
    QDialog::mousePressEvent(event);
}

void CProModeDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(Qt::WindowMinimized); },
            Qt::QueuedConnection);
    }
    QDialog::changeEvent(event);
}

} // namespace quolmir
