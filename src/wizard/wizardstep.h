#pragma once

#include <QWidget>

#include <functional>

namespace quolmir {

class CQuolmirWizard;

// One step of the wizard. The sheet (CQuolmirWizard) shows one step at a time and calls these hooks as the
// user moves: OnSetActive each time the step becomes the active one (it reloads its values from the profile
// or the file list store), OnWizardNext before Next leaves it, LeaveStep whenever it is left in any
// direction (Back, Next, a menu command that goes to step 0, the switch to pro mode), and OnWizardFinish
// for Start on the last step. A hook that returns false keeps the step. User-interface thread only.
class WizardStep : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void OnSetActive() {}
    // Runs the step's checks and, when they pass, writes its settings. False keeps the step.
    virtual bool OnKillActive() { return true; }
    // Leaving the step: its checks (OnKillActive), and the work that must end before another step shows (the
    // list's save, behind its progress window). then(true) once the step may go, at once or when that work
    // has ended; then(false) when a check keeps the step. then never runs when the wizard goes first.
    virtual void LeaveStep(const std::function<void(bool left)>& then) { then(OnKillActive()); }
    // Asked before OnKillActive when the user presses Next. False keeps the step.
    virtual bool OnWizardNext() { return true; }
    // Start on the last step, after OnKillActive has passed. The sheet stays on the step afterwards.
    virtual void OnWizardFinish() {}
};

} // namespace quolmir
