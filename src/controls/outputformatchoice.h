#pragma once

#include "imaging/write/outputformat.h"
#include "settings/profile.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;

namespace quolmir {

class CTooltipComboBox;

// The output format and the encoder's effort, as the wizard's compress step and pro mode's compress group
// both show them: "Format:" with the formats in the order they are offered (JPEG first) and, after a
// separator, "Automatic" (the format chosen per picture among the automatic formats, which its tooltip
// names); and "Effort:" with "Faster" and "Smaller", which is disabled while the only format that can be
// written is JPEG (its encoder has one way to write). A format this system cannot write is listed disabled,
// with why as its tooltip. The combo boxes are named "formatCombo" and "effortCombo". User-interface thread
// only.
class OutputFormatChoice : public QWidget {
    Q_OBJECT

public:
    explicit OutputFormatChoice(QWidget* parent = nullptr);

    // Shows the stored choice (the format, or Automatic with its formats, and the effort), a format that
    // cannot be written here too (the user sees what the profile says and may choose another).
    void Load(const CompressPageSettings& stored);
    // Adds the choice to the profile's changes: the format, or Automatic with its formats, and the effort.
    void Store(ProfileChanges& changes) const;
    // The format chosen; with Automatic, the first of the automatic formats (what the profile names then).
    OutputFormat Format() const;
    EncodeEffort Effort() const;
    bool Automatic() const;
    // The formats Automatic chooses among (by default JPEG, WebP and AVIF), as the profile names them.
    QList<OutputFormat> AutomaticFormats() const { return automaticFormats_; }

    // The combo boxes, for a page that orders its tab chain.
    QComboBox* FormatBox() const;
    QComboBox* EffortBox() const;

Q_SIGNALS:
    // The format or the effort changed, by the user or by Load.
    void choiceChanged();

private:
    void SetAutomaticFormats(const QList<OutputFormat>& formats);
    void ApplyEffortEnabled();

    CTooltipComboBox* format_;
    CTooltipComboBox* effort_;
    QLabel* effortLabel_;
    QList<OutputFormat> automaticFormats_;
};

} // namespace quolmir
