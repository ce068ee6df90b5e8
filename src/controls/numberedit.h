#pragma once

#include <QString>

#include <initializer_list>

class QLineEdit;
class QWidget;

namespace quolmir {

// A box for a whole number, as the wizard's steps and pro mode show them: right-aligned, widthChars digits
// wide, and typing accepts digits only (a pasted text too); the program itself may still put any number in
// it, a negative one included.
QLineEdit* MakeNumberEdit(const QString& objectName, QWidget* parent, int widthChars = 6);

// Makes typing and pasting into the box accept digits only; a text the program sets is kept as it is.
void AcceptDigitsOnly(QLineEdit* box);

// Enables or disables each of the controls, in the order given.
void SetControlsEnabled(std::initializer_list<QWidget*> controls, bool enabled);

} // namespace quolmir
