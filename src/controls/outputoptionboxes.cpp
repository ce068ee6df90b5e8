#include "controls/outputoptionboxes.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace quolmir {

OutputOptionBoxes::OutputOptionBoxes(QWidget* parent)
    : QWidget(parent), neverBigger_(new QCheckBox(QStringLiteral("Never make a picture bigger"), this)) {
    setObjectName(QStringLiteral("outputOptions"));
    neverBigger_->setObjectName(QStringLiteral("neverBiggerCheck"));
    neverBigger_->setToolTip(QStringLiteral("When a new JPEG would be bigger than an upright JPEG of the same "
                                            "size, the original is copied instead"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(neverBigger_);
    layout->addStretch(1);
}

void OutputOptionBoxes::Load(const OutputOptions& options) {
    neverBigger_->setChecked(options.neverBigger);
}

OutputOptions OutputOptionBoxes::Options() const {
    OutputOptions options;
    options.neverBigger = neverBigger_->isChecked();
    return options;
}

} // namespace quolmir
