#include "wizard/quolmirwizard.h"

#include "app/appmenu.h"
#include "app/helppages.h"
#include "app/linkstatusbar.h"
#include "app/resources.h"
#include "app/services.h"
#include "batch/progressjob.h"
#include "controls/readout.h"
#include "core/exitprogram.h"
#include "core/messages.h"
#include "core/programinfo.h"
#include "core/text.h"
#include "promode/modeswitch.h"
#include "wizard/compressoptionpage.h"
#include "wizard/outputoptionpage.h"
#include "wizard/resizeoptionpage.h"
#include "wizard/selectfilepage.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quolmir {

namespace {

// The frame's fixed geometry, in the window's own pixels below the menu bar: the steps fill the top, the
// navigation buttons sit at the lower right, the status bar along the bottom.
constexpr int kClientWidth = 500;
constexpr int kClientHeight = 345;
constexpr int kStepsHeight = 272;
constexpr int kBackX = 345;
constexpr int kNextX = 410;
constexpr int kButtonsY = 275;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 48;
constexpr int kStatusBarHeight = 20;
constexpr int kStatusBarBottomGap = 0;
constexpr int kLinkLeft = 120;
constexpr int kLinkRight = 350;

constexpr std::array<HelpPage, 4> kStepHelpPages = {HelpPage::SelectFiles, HelpPage::Resize, HelpPage::Compress,
                                                     HelpPage::Output};

// text carries the button's mnemonic ("&Back"): the button shows only its picture, so the Alt+letter is
// its shortcut and shows in its tooltip, and the name read out is the text without the mark.
QToolButton* MakeNavigationButton(QWidget* parent, int id, int iconId, const QString& text, int x) {
    auto* button = new QToolButton(parent);
    button->setObjectName(ControlName(id));
    button->setIcon(ProgramIcon(iconId));
    button->setIconSize(QSize(kNavigationIconSize, kNavigationIconSize));
    const QString name = ReadOutText(text);
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    button->setShortcut(mnemonic);
    button->setToolTip(mnemonic.isEmpty() ? name
                                          : QStringLiteral("%1 (%2)").arg(
                                                name, mnemonic.toString(QKeySequence::NativeText)));
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setGeometry(x, kButtonsY, kButtonWidth, kButtonHeight);
    return button;
}

} // namespace

CQuolmirWizard::CQuolmirWizard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("quolmirWizard"));
    setWindowTitle(QStringLiteral("Quolmir"));
    setWindowIcon(ProgramIcon(kProgramIconId));
    // A main window with a taskbar entry, minimize and close, and no maximize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    BuildAppMenu(menuBar_);
    layout->setMenuBar(menuBar_);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("wizardClient"));
    client->setFixedSize(kClientWidth, kClientHeight);
    layout->addWidget(client);

    stack_ = new QStackedWidget(client);
    stack_->setGeometry(0, 0, kClientWidth, kStepsHeight);
    auto* selectPage = new CSelectFilePage(stack_);
    steps_[0] = selectPage;
    steps_[1] = new CResizeOptionPage(stack_);
    steps_[2] = new CCompressOptionPage(stack_);
    steps_[3] = new COutputOptionPage(stack_);
    for (CWizardStep* step : steps_)
        stack_->addWidget(step);

    backButton_ = MakeNavigationButton(client, kWizardBackId, kBackIconId, Text::tr("&Back"), kBackX);
    nextButton_ = MakeNavigationButton(client, kWizardNextId, kNextIconId, Text::tr("&Next"), kNextX);
    finishButton_ = MakeNavigationButton(client, kWizardFinishId, kStartIconId, Text::tr("&Start"), kNextX);
    connect(backButton_, &QToolButton::clicked, this, &CQuolmirWizard::Back);
    connect(nextButton_, &QToolButton::clicked, this, &CQuolmirWizard::Next);
    connect(finishButton_, &QToolButton::clicked, this, &CQuolmirWizard::Finish);

    statusBar_ = new CHpyerLinkStatusBar(client);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight - kStatusBarBottomGap, kClientWidth,
                            kStatusBarHeight);
    statusBar_->SetLinkUrl(HelpPageUrl(HelpPage::Home));
    statusBar_->linkLeft = kLinkLeft;
    statusBar_->linkRight = kLinkRight;
    statusBar_->SetPaneText(QString(40, QLatin1Char(' ')) + ProgramNotice());

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &CQuolmirWizard::ShowStepHelp);

    ConnectCommands();
    SetMainWindowHelp([this] { ShowStepHelp(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ArrangeWizardButtons();
}

CQuolmirWizard::~CQuolmirWizard() {
    SetMainWindowHelp({});
}

CSelectFilePage* CQuolmirWizard::SelectFilePage() const {
    return static_cast<CSelectFilePage*>(steps_[0]);
}

int CQuolmirWizard::GetActiveIndex() const {
    return stack_->currentIndex();
}

void CQuolmirWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first step becomes active when the window first shows, as it loads the saved list.
    if (!activated_) {
        activated_ = true;
        ArrangeWizardButtons();
        steps_[0]->OnSetActive();
    }
}

bool CQuolmirWizard::SetActivePage(int index) {
    if (index < 0 || index >= int(steps_.size()))
        return false;
    if (index == GetActiveIndex())
        return true;
    if (!steps_[size_t(GetActiveIndex())]->OnKillActive())
        return false;
    stack_->setCurrentIndex(index);
    ArrangeWizardButtons();
    steps_[size_t(index)]->OnSetActive();
    FocusActiveStep();
    return true;
}

void CQuolmirWizard::FocusActiveStep() {
    // Keys go to the step the user now sees: the focus moves to its first control unless it is already on a
    // visible control of the frame (a navigation button the user just pressed).
    QWidget* focus = focusWidget();
    if (focus && focus->isVisible() && !stack_->isAncestorOf(focus))
        return;
    CWizardStep* step = steps_[size_t(GetActiveIndex())];
    for (QWidget* w = step->nextInFocusChain(); w && w != step; w = w->nextInFocusChain()) {
        if (step->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void CQuolmirWizard::ArrangeWizardButtons() {
    const int active = GetActiveIndex();
    const struct {
        QToolButton* button;
        bool shown;
    } plan[] = {{backButton_, active > 0}, {nextButton_, active < 3}, {finishButton_, active == 3}};
    for (const auto& entry : plan) {
        if (!entry.button) {
            ShowMessage(Text::tr("Can't find button"));
            continue;
        }
        entry.button->setVisible(entry.shown);
        entry.button->setEnabled(entry.shown);
    }
}

void CQuolmirWizard::Back() {
    SetActivePage(GetActiveIndex() - 1);
}

void CQuolmirWizard::Next() {
    const int active = GetActiveIndex();
    if (active >= 3 || !steps_[size_t(active)]->OnWizardNext())
        return;
    SetActivePage(active + 1);
}

void CQuolmirWizard::Finish() {
    CWizardStep* step = steps_[size_t(GetActiveIndex())];
    if (GetActiveIndex() != 3 || !step->OnKillActive())
        return;
    step->OnWizardFinish();
}

void CQuolmirWizard::GoToSelectFiles() {
    SetActivePage(0);
}

void CQuolmirWizard::ConnectCommands() {
    ConnectCommonCommands(menuBar_, this);
    const auto on = [this](int command, auto handler) {
        if (QAction* action = MenuAction(menuBar_, command))
            connect(action, &QAction::triggered, this, handler);
    };
    // The list's commands first bring back the step that shows the list.
    const auto onList = [&on, this](int command, void (CSelectFilePage::*listCommand)()) {
        on(command, [this, listCommand] {
            GoToSelectFiles();
            (SelectFilePage()->*listCommand)();
        });
    };
    onList(kAddPicturesCommand, &CSelectFilePage::AddPictureFiles);
    onList(kAddFolderCommand, &CSelectFilePage::AddPictureFolder);
    onList(kRemoveCommand, &CSelectFilePage::RemoveSelectedEntries);
    onList(kClearCommand, &CSelectFilePage::ClearEntries);
    on(kProModeCommand, [this] { OpenProMode(); });
    on(kWizardModeCommand, [] { ShowMessage(Text::tr("Sorry, you are already in wizard mode.")); });
}

void CQuolmirWizard::ShowStepHelp() {
    AppShell().OpenPage(HelpPageUrl(kStepHelpPages[size_t(GetActiveIndex())]));
}

void CQuolmirWizard::OpenProMode() {
    // A wizard that pro mode opened hands control back to it.
    if (parentWidget()) {
        done(0);
        return;
    }
    if (!steps_[size_t(GetActiveIndex())]->OnKillActive())
        return;
    hide();
    RunProModeDialog(this);
    if (ProgramExiting())
        return;
    // Pro mode may have changed the list and the settings: the step shows what it saved.
    ArrangeWizardButtons();
    steps_[size_t(GetActiveIndex())]->OnSetActive();
    show();
}

void CQuolmirWizard::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The frame has a fixed size: a maximize request from the window manager minimizes instead.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
}

void CQuolmirWizard::closeEvent(QCloseEvent* event) {
    // While a batch or a list save runs behind the progress window, the user may only watch or cancel: a
    // close request from the window manager (its close button, Alt+F4) must not end the program under it.
    if (WorkIsRunning() || !isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CQuolmirWizard::keyPressEvent(QKeyEvent* event) {
    // The sheet has no Cancel button: Escape must not close the main window and lose the user's place.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quolmir
