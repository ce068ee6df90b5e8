#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace quolmir {

// What a screen reader reads out for a text the window shows: without the mnemonic marks ("&Start" is
// "Start", "&&" one ampersand) and without blanks at either end or doubled inside. The window may show its
// texts with blanks for layout ("   ID", " Remove One"); they are noise when read aloud.
QString ReadOutText(const QString& shown);

// Gives the widget the read-out form of shown as its accessible name when the two differ, so the name is
// the words the user sees; the text on screen stays as it is.
void NameAsShown(QWidget* widget, const QString& shown);

// The same for a button, from its own text.
void NameAsShown(QAbstractButton* button);

} // namespace quolmir
