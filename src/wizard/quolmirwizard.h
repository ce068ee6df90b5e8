#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QMenuBar;
class QStackedWidget;
class QToolButton;

namespace quolmir {

class CHyperLinkStatusBar;
class CSelectFilePage;
class WizardStep;

// Numbers of the sheet's navigation buttons and its status bar panes.
inline constexpr int kWizardBackId = 12323;
inline constexpr int kWizardNextId = 12324;
inline constexpr int kWizardFinishId = 12325;

// The wizard, the program's main window: four steps (select files, resize, compress, output) in one fixed
// frame with the menu, the icon-only Back / Next / Start buttons at the lower right, and the status bar with
// the link to the home page. Moving between steps runs the leaving step's checks in both directions; a
// failing check keeps the step. F1 opens the help page of the active step. The window cannot be maximized;
// a maximize request minimizes it. Closing it by its caption runs no step's leaving checks and saves nothing.
//
// Pro mode (command 32787) opens over the hidden wizard after the active step has been left properly, and
// when it ends the step becomes active again, reloading what pro mode saved. User-interface thread only.
class CQuolmirWizard : public QDialog {
    Q_OBJECT

public:
    explicit CQuolmirWizard(QWidget* parent = nullptr);
    ~CQuolmirWizard() override;

    int GetActiveIndex() const;
    // Makes step index active: the active step is left first (LeaveStep), which may refuse. Leaving the first
    // step saves the list behind its progress window, and the step changes once the save has ended. Returns
    // whether step index is active now.
    bool SetActivePage(int index);
    WizardStep* Step(int index) const { return steps_[size_t(index)]; }
    CSelectFilePage* SelectFilePage() const;
    QMenuBar* MenuBar() const { return menuBar_; }

    // The step's help page (F1).
    void ShowStepHelp();
    // Command 32787: leaves the active step, then hides the wizard and shows pro mode until it ends.
    void OpenProMode();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ArrangeWizardButtons();
    void FocusActiveStep();
    void Back();
    void Next();
    void Finish();
    void ConnectCommands();
    // Leaves the active step (LeaveStep), then then(true) when it went and the wizard is still on it.
    void LeaveActiveStep(const std::function<void(bool left)>& then);
    // The list commands of the menu first go to step 0, whatever the leaving step says.
    void GoToSelectFiles();

    QMenuBar* menuBar_;
    QStackedWidget* stack_;
    std::array<WizardStep*, 4> steps_{};
    QToolButton* backButton_;
    QToolButton* nextButton_;
    QToolButton* finishButton_;
    CHyperLinkStatusBar* statusBar_;
    bool activated_ = false;
    bool leaving_ = false; // a step is being left and waits for its work
};

} // namespace quolmir
