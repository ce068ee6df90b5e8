#pragma once

#include "controls/numberedit.h"

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace quolmir {
class UpDownButtons;
}

namespace quolmir {

// The pieces the option steps share, so the steps look alike.

// The step's title line at the top ("Step 2 of 3, Resize Options").
QLabel* MakeStepTitle(const QString& text, QWidget* parent);

// Arrows that move the number of box by each step, with no bounds of their own (the box may go to 0 and
// below, which the step's checks refuse on leaving). The box's Up and Down keys step too.
void StepBoxWithArrows(UpDownButtons* arrows, QLineEdit* box);

} // namespace quolmir
