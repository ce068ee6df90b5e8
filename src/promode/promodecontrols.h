#pragma once

#include <QIcon>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace quolmir::promode {

// "control<number>": the objectName of a control of the pro mode window, by which tests find it.
QString ControlObjectName(int id);

// Gives a control its number as its objectName.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(ControlObjectName(id));
    return widget;
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent);
// A field that takes digits only (typing and pasting); a text set by the program is kept as it is.
QLineEdit* MakeNumberEdit(int id, QWidget* parent);

// The program's icon, the window icon of pro mode.
QIcon WindowIcon();

} // namespace quolmir::promode
