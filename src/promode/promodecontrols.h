#pragma once

#include "app/resources.h"

#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace quolmir::promode {

// Gives a control its number as its objectName (ControlName), by which tests find it.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(ControlName(id));
    return widget;
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent);

// The program's icon, the window icon of pro mode.
QIcon WindowIcon();

} // namespace quolmir::promode
