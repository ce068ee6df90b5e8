#pragma once

#include "imaging/write/outputformat.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace quolmir {

class CTooltipComboBox;

// The output format and the encoder's effort, as the wizard's compress step and pro mode's compress group
// both show them: "Format:" with the formats in the order they are offered (JPEG first), and "Effort:" with
// "Faster" and "Smaller", which is disabled while JPEG is chosen (its encoder has one way to write). A format
// this system cannot write is listed disabled, with why as its tooltip. The combo boxes are named
// "formatCombo" and "effortCombo". User-interface thread only.
class OutputFormatChoice : public QWidget {
    Q_OBJECT

public:
    explicit OutputFormatChoice(QWidget* parent = nullptr);

    // Shows the stored choice, a format that cannot be written here too (the user sees what the profile says
    // and may choose another).
    void Load(OutputFormat format, EncodeEffort effort);
    OutputFormat Format() const;
    EncodeEffort Effort() const;

    // The combo boxes, for a page that orders its tab chain.
    QComboBox* FormatBox() const;
    QComboBox* EffortBox() const;

Q_SIGNALS:
    // The format or the effort changed, by the user or by Load.
    void choiceChanged();

private:
    void ApplyEffortEnabled();

    CTooltipComboBox* format_;
    CTooltipComboBox* effort_;
    QLabel* effortLabel_;
};

} // namespace quolmir
