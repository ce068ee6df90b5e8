#pragma once

#include "controls/inputrules.h"

#include <QHash>
#include <QString>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace quolmir {

// Draws the user's eye to a control: a 2-pixel frame around its edge is inverted six times, 100 ms apart,
// so it blinks three times and ends as it began. The blinking runs on timers; the call returns at once and
// the window stays live. A second call while a control is still blinking starts its blinking over.
// User-interface thread only.
void FlashControlFrame(QWidget* control);

// How long one inversion of the frame lasts, and how many inversions a flash makes.
inline constexpr int kFlashIntervalMs = 100;
inline constexpr int kFlashInversions = 6;

// The number a dialog's number field holds when read as a signed value: an optional sign and digits, 0 for
// an empty text, any other character, or a number that does not fit in 32 bits.
int ReadSignedFieldInt(const QString& text);

// The fields of a dialog, by control id, for CheckInputRules: a row applies when its radio button is
// checked and its edit box is enabled within its window. A failing box gets the reset value and flashes.
// The widgets belong to the dialog, which must outlive this object.
class DialogInputFields : public InputRuleFields {
public:
    DialogInputFields& AddRadio(int id, QRadioButton* radio);
    DialogInputFields& AddEdit(int id, QLineEdit* edit);

    bool Applies(const InputRule& rule) const override;
    QString Text(int editId) const override;
    void ResetAndFlash(int editId, int value) override;

private:
    QHash<int, QRadioButton*> radios_;
    QHash<int, QLineEdit*> edits_;
};

} // namespace quolmir
