#include "controls/outputoptionboxes.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace quolmir {

OutputOptionBoxes::OutputOptionBoxes(QWidget* parent)
    : QWidget(parent), keepDetails_(new QCheckBox(QStringLiteral("Keep date and camera details"), this)),
      neverBigger_(new QCheckBox(QStringLiteral("Never make a picture bigger"), this)),
      keepSubfolders_(new QCheckBox(QStringLiteral("Keep subfolders"), this)) {
    setObjectName(QStringLiteral("outputOptions"));
    keepDetails_->setObjectName(QStringLiteral("keepDetailsCheck"));
    keepDetails_->setToolTip(QStringLiteral("The photo's date, camera, exposure and copyright go with it; the "
                                            "place it was taken does not"));
    neverBigger_->setObjectName(QStringLiteral("neverBiggerCheck"));
    neverBigger_->setToolTip(QStringLiteral("When a new JPEG would be bigger than an upright JPEG of the same "
                                            "size, the original is copied instead"));
    keepSubfolders_->setObjectName(QStringLiteral("keepSubfoldersCheck"));
    keepSubfolders_->setToolTip(QStringLiteral("Each picture goes to the same subfolder of the output folder as "
                                               "it has below the folder common to all the pictures"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(keepDetails_);
    layout->addWidget(neverBigger_);
    layout->addWidget(keepSubfolders_);
    layout->addStretch(1);
    for (QCheckBox* box : {keepDetails_, neverBigger_, keepSubfolders_})
        connect(box, &QCheckBox::toggled, this, &OutputOptionBoxes::optionsChanged);
}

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
