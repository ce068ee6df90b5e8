#pragma once

#include "wizard/wizardstep.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace quolmir {

class CTooltipComboBox;
class UpDownButtons;

// The second step: resize to a percent (slider, box and arrows kept together, 1 to 100), or to a width and
// height under one of the four match modes. Shows the profile's "Resize" settings each time it becomes
// active; on leaving, in either direction, checks the numbers of the chosen mode (a bad box is reset to 100
// and flashes, and the step stays) and writes the settings back. The width and height boxes start from the
// largest picture of the saved list, read once when the step is made. User-interface thread only.
class CResizeOptionPage : public WizardStep {
    Q_OBJECT

public:
    static constexpr int kDialogId = 102;
    static constexpr int kPercentRadioId = 1038;
    static constexpr int kValueRadioId = 1041;
    static constexpr int kPercentSliderId = 1039;
    static constexpr int kPercentEditId = 1040;
    static constexpr int kPercentSpinId = 1060;
    static constexpr int kWidthEditId = 1032;
    static constexpr int kWidthSpinId = 1061;
    static constexpr int kHeightEditId = 1008;
    static constexpr int kHeightSpinId = 1062;
    static constexpr int kMatchModeComboId = 1065;

    explicit CResizeOptionPage(QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

private:
    QWidget* BuildPercentGroup();
    QWidget* BuildValueGroup();
    void OnPercentMode();
    void OnValueMode();
    void OnSliderMoved(int position);
    void OnPercentTextChanged(const QString& text);
    void OnMatchModeChanged();
    void LoadResizeSettings();
    void SaveResizeSettings();

    QButtonGroup* modes_;
    QRadioButton* percentRadio_ = nullptr;
    QRadioButton* valueRadio_ = nullptr;
    QSlider* percentSlider_ = nullptr;
    QLineEdit* percentEdit_ = nullptr;
    UpDownButtons* percentSpin_ = nullptr;
    QLineEdit* widthEdit_ = nullptr;
    UpDownButtons* widthSpin_ = nullptr;
    QLineEdit* heightEdit_ = nullptr;
    UpDownButtons* heightSpin_ = nullptr;
    CTooltipComboBox* matchMode_ = nullptr;
    bool maximaShown_ = false;
};

} // namespace quolmir
