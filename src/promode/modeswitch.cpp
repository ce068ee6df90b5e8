/*
 * Runs the pro mode dialog modally and reports how it ended.
 */
#include "promode/modeswitch.h"

namespace quolmir {

ProModeEnd RunProModeDialog(QWidget* wizard) {
    CProModeDialog dialog(wizard);
    dialog.exec();
    return dialog.End();
}

} // namespace quolmir
