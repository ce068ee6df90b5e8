#pragma once

#include <QLocale>

namespace quolmir {

// Puts the program's texts in the user's language: its own catalogue (compiled in) and, for the windows,
// Qt's for its standard dialogs and buttons. English is the source language: its catalogue only gives the
// counted texts their singular. A language without a catalogue gets the English texts, and Qt's in English
// too. Returns whether the texts are now in the locale's language. A later call replaces the language.
bool InstallTranslations(const QLocale& locale = QLocale::system());

} // namespace quolmir
