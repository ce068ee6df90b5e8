#include "promode/promodecontrols.h"

#include <QPushButton>

namespace quolmir::promode {

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    return Named(new QPushButton(text, parent), id);
}

QIcon WindowIcon() {
    return ProgramIcon(kProgramIconId);
}

} // namespace quolmir::promode
