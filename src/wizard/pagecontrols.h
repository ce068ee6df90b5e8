#pragma once

#include <QString>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QWidget;

namespace quolmir {
class CUpDownButtons;
}

namespace quolmir {

// The pieces the option steps share, so the steps look alike.

// A box for a whole number: typing accepts digits only (a pasted text too); the program itself may still put
// any number in it, a negative one included.
QLineEdit* MakeNumberEdit(const QString& objectName, QWidget* parent, int widthChars = 6);

// Makes typing and pasting into the box accept digits only; a text the program sets is kept as it is.
void AcceptDigitsOnly(QLineEdit* box);

// Enables or disables each of the controls, in the order given.
void SetControlsEnabled(std::initializer_list<QWidget*> controls, bool enabled);

// The step's title line at the top ("Step 2 of 3, Resize Options").
QLabel* MakeStepTitle(const QString& text, QWidget* parent);

// Arrows that move the number of box by each step, with no bounds of their own (the box may go to 0 and
// below, which the step's checks refuse on leaving). The box's Up and Down keys step too.
void StepBoxWithArrows(CUpDownButtons* arrows, QLineEdit* box);

} // namespace quolmir
