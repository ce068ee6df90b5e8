#include "promode/promodecontrols.h"

#include "app/resources.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace quolmir::promode {

QString ControlObjectName(int id) {
    return ControlName(id);
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    return Named(new QPushButton(text, parent), id);
}

QLineEdit* MakeNumberEdit(int id, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(70);
    return edit;
}

QIcon WindowIcon() {
    return ProgramIcon(kProgramIconId);
}

} // namespace quolmir::promode
