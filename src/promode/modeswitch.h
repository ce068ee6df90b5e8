#pragma once

#include "promode/promodedialog.h"

class QWidget;

namespace quolmir {

// The wizard's "Pro Mode" command: shows the pro mode window modally over the wizard (which the caller
// has hidden) and returns how it ended: ToWizard after "Wizard Mode", Closed after the close command
// (both saved the list and the settings), WithoutSaving after Escape or Enter. After "Exit" the program is
// ending (ProgramExiting()) and the answer means nothing.
ProModeEnd RunProModeDialog(QWidget* wizard);

} // namespace quolmir
