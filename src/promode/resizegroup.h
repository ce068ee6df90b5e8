#pragma once

#include "imaging/scale/geometry.h"

#include <QGroupBox>

class QLineEdit;
class QRadioButton;
class QSlider;

namespace quolmir {

class CTooltipComboBox;
class UpDownButtons;
class DialogInputFields;
class ProfileChanges;
struct ResizePageSettings;

// "Resize Setting" of the pro mode window: by percent (slider, field and arrows) or to a width and height
// under a match mode. The controls are the settings: they are loaded from the profile when the window
// opens, handed to the batch at Start and written back when the window closes.
//
// The percent field and its slider follow each other: a text from 1 to 100 moves the slider, any other
// shows "Sorry, percent must between  1 and 100." on every change and leaves the field as typed.
class ResizeSettingGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit ResizeSettingGroup(QWidget* parent = nullptr);

    // Fills the match-mode box with the four modes and their tooltips.
    void InitMatchModes();
    void Load(const ResizePageSettings& stored);
    // Percent mode: the slider's position and the mode. Value mode: width, height, mode and match mode.
    void AddChanges(ProfileChanges& changes) const;
    // The settings the batch runs with, read from the fields as the run reads them.
    ResizeSettings RunSettings() const;
    void AddInputFields(DialogInputFields& fields) const;

    void SelectByPercent(bool byPercent);

Q_SIGNALS:
    void settingsChanged();

private:
    void ApplyEnableGroup();
    void ApplyMatchModeEnabling();
    void OnPercentEdited(const QString& text);
    void Step(QLineEdit* edit, int delta, int low, int high);

    QRadioButton* percentRadio_;
    QSlider* percentSlider_;
    QLineEdit* percentEdit_;
    UpDownButtons* percentSpin_;
    QRadioButton* valueRadio_;
    QLineEdit* widthEdit_;
    UpDownButtons* widthSpin_;
    QLineEdit* heightEdit_;
    UpDownButtons* heightSpin_;
    CTooltipComboBox* matchMode_;
};

} // namespace quolmir
