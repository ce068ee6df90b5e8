#include "promode/promodecontrols.h"

#include "app/resources.h"
#include "wizard/pagecontrols.h"

#include <QLineEdit>
#include <QPushButton>

namespace quolmir::promode {

QString ControlObjectName(int id) {
    return ControlName(id);
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    return Named(new QPushButton(text, parent), id);
}

QLineEdit* MakeNumberEdit(int id, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), id);
    AcceptDigitsOnly(edit);
    edit->setMaximumWidth(70);
    return edit;
}

QIcon WindowIcon() {
    return ProgramIcon(kProgramIconId);
}

} // namespace quolmir::promode
