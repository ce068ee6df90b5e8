#pragma once

#include "imaging/write/compress.h"

#include <QGroupBox>

class QLineEdit;
class QRadioButton;
class QSlider;

namespace quolmir {

class OutputFormatChoice;
class UpDownButtons;
class DialogInputFields;
class ProfileChanges;
struct CompressPageSettings;

// "Compress Setting" of the pro mode window: a quality level (slider, field and arrows) or a size in
// kilobytes to stay under, and the output format with the encoder's effort. The level field and its slider follow each other: a text from 0 to 100 moves
// the slider (an empty field reads 0), any other shows "Sorry,Level must between 0 and 100".
class CompressSettingGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CompressSettingGroup(QWidget* parent = nullptr);

    void Load(const CompressPageSettings& stored);
    // Level mode: the mode, then the slider's position. Size mode: the mode, then the kilobytes. Either way
    // the format and the effort.
    void AddChanges(ProfileChanges& changes) const;
    CompressSettings RunSettings() const;
    void AddInputFields(DialogInputFields& fields) const;

    void SelectByLevel(bool byLevel);

Q_SIGNALS:
    void settingsChanged();

private:
    void ApplyEnableGroup();
    void OnLevelEdited(const QString& text);

    QRadioButton* levelRadio_;
    QSlider* levelSlider_;
    QLineEdit* levelEdit_;
    UpDownButtons* levelSpin_;
    QRadioButton* sizeRadio_;
    QLineEdit* sizeEdit_;
    UpDownButtons* sizeSpin_;
    OutputFormatChoice* format_;
};

} // namespace quolmir
