#pragma once

#include <QWidget>

namespace quolmir {

class CQuolmirWizard;

// One step of the wizard. The sheet (CQuolmirWizard) shows one step at a time and calls these hooks as the
// user moves: OnSetActive each time the step becomes the active one (it reloads its values from the profile
// or the file list store), OnWizardNext before Next leaves it, OnKillActive whenever it is left in any
// direction (Back, Next, a menu command that goes to step 0, the switch to pro mode), and OnWizardFinish
// for Start on the last step. A hook that returns false keeps the step. User-interface thread only.
class CWizardStep : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void OnSetActive() {}
    // Runs the step's checks and, when they pass, writes its settings. False keeps the step.
    virtual bool OnKillActive() { return true; }
    // Asked before OnKillActive when the user presses Next. False keeps the step.
    virtual bool OnWizardNext() { return true; }
    // Start on the last step, after OnKillActive has passed. The sheet stays on the step afterwards.
    virtual void OnWizardFinish() {}
};

} // namespace quolmir
