#pragma once

#include "imaging/write/compress.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace quolmir {

class LookTargetCombo;
class OutputFormatChoice;
class UpDownButtons;
class DialogInputFields;
class ProfileChanges;
struct CompressPageSettings;

// "Compress Setting" of the pro mode window: a quality level (slider, field and arrows), a size in kilobytes
// to stay under (with "make the picture smaller" when no level gets under it), or as small as possible while
// it looks like the original (a named score); the output format (or Automatic, which never goes with a
// level) with the encoder's effort; and whether the level and size modes score their outputs too (the look
// mode always does). The level field and its slider follow each other: a text from 0 to 100 moves the slider
// (an empty field reads 0), any other shows "Sorry,Level must between 0 and 100". User-interface thread only.
class CompressSettingGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CompressSettingGroup(QWidget* parent = nullptr);

    void Load(const CompressPageSettings& stored);
    // Level mode: the mode, then the slider's position. Size mode: the mode, then the kilobytes. Look mode:
    // the mode. Any mode: the look's score, the scaling down, the score shown, the format and the effort.
    void AddChanges(ProfileChanges& changes) const;
    CompressSettings RunSettings() const;
    void AddInputFields(DialogInputFields& fields) const;

    void SelectByLevel(bool byLevel);

Q_SIGNALS:
    void settingsChanged();

private:
    void ApplyEnableGroup();
    CompressMode Mode() const;
    void OnLevelEdited(const QString& text);

    QRadioButton* levelRadio_;
    QSlider* levelSlider_;
    QLineEdit* levelEdit_;
    UpDownButtons* levelSpin_;
    QRadioButton* sizeRadio_;
    QLineEdit* sizeEdit_;
    UpDownButtons* sizeSpin_;
    QCheckBox* scaleDown_;
    QRadioButton* lookRadio_;
    LookTargetCombo* look_;
    OutputFormatChoice* format_;
    QCheckBox* showScore_;
};

} // namespace quolmir
