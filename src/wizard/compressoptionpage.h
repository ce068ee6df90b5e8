#pragma once

#include "wizard/wizardstep.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace quolmir {

class LookTargetCombo;
class OutputFormatChoice;
class UpDownButtons;

// The third step: write each picture at a quality level (slider, box and arrows kept together, 0 to 100),
// or as small as needed to stay under a size in kilobytes (and, when asked, made smaller when no level gets
// under it), or as small as possible while it looks like the original (a named score), in the chosen output
// format, or the one chosen per picture ("Automatic", which never goes with a level), and with the chosen
// encoder effort. Shows the profile's "Compress" settings each time it becomes active; on leaving, in either
// direction, checks the number of the chosen mode (a bad box is reset to 100 and flashes, and the step stays)
// and writes the settings back. User-interface thread only.
class CCompressOptionPage : public WizardStep {
    Q_OBJECT

public:
    static constexpr int kDialogId = 116;
    static constexpr int kLevelRadioId = 1035;
    static constexpr int kSizeRadioId = 1051;
    static constexpr int kLevelSliderId = 1033;
    static constexpr int kLevelEditId = 1036;
    static constexpr int kLevelSpinId = 1063;
    static constexpr int kSizeEditId = 1021;
    static constexpr int kSizeSpinId = 1071;
    static constexpr int kSizeUnitId = 1042;

    explicit CCompressOptionPage(QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

private:
    QWidget* BuildModesGroup();
    QWidget* BuildFormatGroup();
    void OnModeChosen();
    void OnFormatChosen();
    void OnLevelTextChanged(const QString& text);
    void OnLevelStepped(int delta);
    void LoadCompressSettings();
    void SaveCompressSettings();

    QButtonGroup* modes_;
    QRadioButton* levelRadio_ = nullptr;
    QRadioButton* sizeRadio_ = nullptr;
    QRadioButton* lookRadio_ = nullptr;
    QSlider* levelSlider_ = nullptr;
    QLineEdit* levelEdit_ = nullptr;
    UpDownButtons* levelSpin_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    UpDownButtons* sizeSpin_ = nullptr;
    QCheckBox* scaleDown_ = nullptr;
    LookTargetCombo* look_ = nullptr;
    OutputFormatChoice* format_ = nullptr;
};

} // namespace quolmir
