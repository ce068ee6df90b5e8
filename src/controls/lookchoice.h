#pragma once

#include "controls/tooltipcombobox.h"

#include <QString>

#include <initializer_list>

class QCheckBox;
class QRadioButton;

namespace quolmir {

// The look mode's target as the wizard's compress step and pro mode's compress group offer it: the named
// scores, highest first ("Visually lossless (90)", "Excellent (85)", "Very high (80)", "High (70)"), each
// with a tooltip saying what it means. A score the profile or the command line stored that is none of them
// (any whole score 1..100) is shown as one more item ("Score 77") so it is kept until another is chosen.
// Named "lookCombo". User-interface thread only.
class LookTargetCombo : public CTooltipComboBox {
    Q_OBJECT

public:
    explicit LookTargetCombo(QWidget* parent = nullptr);

    // Shows score: its named item, or the extra item for any other (replacing an earlier extra one).
    void SetScore(int score);
    int Score() const;
};

// The look mode's radio button, "As small as possible while it looks like the original", named "lookRadio".
QRadioButton* MakeLookRadio(QWidget* parent);
// Size mode's "If no level gets under the size, make the picture smaller", named "scaleDownCheck".
QCheckBox* MakeScaleDownCheck(QWidget* parent);

// Levels of different formats cannot be compared, so the level mode does not go with the format chosen per
// picture: while `automatic`, the level radio is disabled with why as its tooltip, and a checked one gives
// way to the look radio (which emits its toggled signal as a click would). Otherwise the level radio is
// enabled again without a tooltip.
void KeepLevelFromAutomatic(QRadioButton* level, QRadioButton* look, bool automatic);

// Puts the widgets one after the other in the tab chain, in the order given.
void SetTabChain(std::initializer_list<QWidget*> widgets);

// The name of the highest named target a score reaches, for a line that says how an output looks: "looks
// visually lossless: 92", "looks excellent: 87", ..., under the lowest one "looks different: 63". The score
// is shown in whole points, rounded down, so that the number never claims a target the score misses.
QString LooksText(double score);

} // namespace quolmir
