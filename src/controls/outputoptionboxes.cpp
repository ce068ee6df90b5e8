/*
 * Three check boxes that edit the keep-details, never-bigger and keep-subfolders flags of an
 * OutputOptions. Load copies the flags into the boxes, Options reads them back into a fresh value,
 * and each toggle of any box is forwarded as optionsChanged, so a handler can re-read Options.
 */
#include "controls/outputoptionboxes.h"

#include "core/text.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace quolmir {

OutputOptionBoxes::OutputOptionBoxes(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), keepDetails_(new QCheckBox(Text::tr("&Keep date and camera details"), this)),
      neverBigger_(new QCheckBox(Text::tr("Never make a picture bi&gger"), this)),
      keepSubfolders_(new QCheckBox(Text::tr("Keep s&ubfolders"), this)) {
    setObjectName(QStringLiteral("outputOptions"));
    keepDetails_->setObjectName(QStringLiteral("keepDetailsCheck"));
    keepDetails_->setToolTip(Text::tr("The photo's date, camera, exposure and copyright go with it; the "
                                      "place it was taken does not"));
    neverBigger_->setObjectName(QStringLiteral("neverBiggerCheck"));
    neverBigger_->setToolTip(Text::tr("When a new JPEG would be bigger than an upright JPEG of the same "
                                      "size, the original is copied instead"));
    keepSubfolders_->setObjectName(QStringLiteral("keepSubfoldersCheck"));
    keepSubfolders_->setToolTip(Text::tr("Each picture goes to the same subfolder of the output folder as "
                                         "it has below the folder common to all the pictures"));
    // Horizontal lays the boxes left to right; any other orientation stacks them top to bottom.
    auto* layout = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(keepDetails_);
    layout->addWidget(neverBigger_);
    layout->addWidget(keepSubfolders_);
    // The stretch takes the spare room, so the boxes stay packed at the start instead of spreading
    // out.
    layout->addStretch(1);
    for (QCheckBox* box : {keepDetails_, neverBigger_, keepSubfolders_})
        connect(box, &QCheckBox::toggled, this, &OutputOptionBoxes::optionsChanged);
}

// setChecked emits toggled only when a box's state changes, so Load raises optionsChanged once per
// box that differs, up to three times, and not at all when nothing changes.
void OutputOptionBoxes::Load(const OutputOptions& options) {
    keepDetails_->setChecked(options.keepDetails);
    neverBigger_->setChecked(options.neverBigger);
    keepSubfolders_->setChecked(options.keepSubfolders);
}

OutputOptions OutputOptionBoxes::Options() const {
    OutputOptions options;
    options.keepDetails = keepDetails_->isChecked();
    options.neverBigger = neverBigger_->isChecked();
    options.keepSubfolders = keepSubfolders_->isChecked();
    return options;
}

} // namespace quolmir
