#pragma once

#include "app/resources.h"

#include <QIcon>
#include <QString>

class QFont;
class QLabel;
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

// text broken into at most maxLines lines of at most width pixels in font, at blanks where it can and
// anywhere in a long word (a path); when it needs more lines, the last one ends in an ellipsis and whole,
// when given, is set false.
QString FitToLines(const QString& text, const QFont& font, int width, int maxLines, bool* whole = nullptr);

// Makes label a block of maxLines lines, width pixels wide, that shows its texts through ShowFitted: the
// window never grows with a long text and no line is cut at the side.
void MakeFittedLabel(QLabel* label, int width, int maxLines);
// Shows text in a label made by MakeFittedLabel; a screen reader reads the whole text, and when it did not
// fit, the whole text is the label's tooltip.
void ShowFitted(QLabel* label, const QString& text, int maxLines);

} // namespace quolmir::promode
