#pragma once

#include <QString>

#include <functional>

namespace quolmir {

// The program's help pages: its home page, the FAQ and one page per wizard step. They ship inside the
// program, so help works offline.
enum class HelpPage { Home, Faq, SelectFiles, Resize, Compress, Output };

// The file:// address of a page, for AppShell().OpenPage. A browser cannot read the program's own
// resources, so the pages (with their style sheet and picture, which they share and link to) are copied to
// the "help" folder of the data folder first; a copy is rewritten only when it differs from the program's,
// so an update of the program brings its new pages. When a page cannot be copied the address is still
// given (an older copy may be there) or, without a data folder, it is empty: the page then does not open,
// which the shell reports to nobody. User-interface thread.
QString HelpPageUrl(HelpPage page);

// The page's file name inside the help folder ("home.html", ...).
QString HelpPageFileName(HelpPage page);

// F1 in any of the program's windows asks the main window for help: the wizard installs what it opens (the
// page of its active step) for as long as it lives; without one, the home page opens. User-interface thread.
void SetMainWindowHelp(std::function<void()> help);
void ShowProgramHelp();

} // namespace quolmir
