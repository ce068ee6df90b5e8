#include "promode/compressgroup.h"

#include "controls/inputcheck.h"
#include "controls/numberedit.h"
#include "controls/outputformatchoice.h"
#include "controls/readout.h"
#include "controls/updownbuttons.h"
#include "program/messages.h"
#include "program/text.h"
#include "promode/promodecontrols.h"
#include "promode/promodeids.h"
#include "promode/settingsrules.h"
#include "settings/profile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace quolmir {

using namespace promode;

CompressSettingGroup::CompressSettingGroup(QWidget* parent)
    : QGroupBox(Text::tr("Compress Setting"), parent) {
    setObjectName(QStringLiteral("compressSetting"));
    levelRadio_ = Named(new QRadioButton(Text::tr("Compress By &level"), this), kLevelRadio);
    levelSlider_ = Named(new QSlider(Qt::Horizontal, this), kLevelSlider);
    levelSlider_->setRange(0, 100);
    levelSlider_->setAccessibleName(Text::tr("Level"));
    levelEdit_ = MakeNumberEdit(ControlName(kLevelEdit), this, 7);
    levelEdit_->setAccessibleName(Text::tr("Level"));
    levelSpin_ = Named(new UpDownButtons(this), kLevelSpin);
    sizeRadio_ = Named(new QRadioButton(Text::tr("Make  picture file si&ze less than"), this), kSizeRadio);
    NameAsShown(sizeRadio_);
    sizeEdit_ = MakeNumberEdit(ControlName(kSizeEdit), this, 7);
    sizeEdit_->setAccessibleName(Text::tr("File size in KB"));
    sizeSpin_ = Named(new UpDownButtons(this), kSizeSpin);
    format_ = new OutputFormatChoice(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(levelRadio_, 0, 0, 1, 2);
    grid->addWidget(levelSlider_, 1, 0);
    auto* levelRow = new QHBoxLayout;
    levelRow->setSpacing(0);
    levelRow->addWidget(levelEdit_);
    levelRow->addWidget(levelSpin_);
    levelRow->addStretch();
    grid->addLayout(levelRow, 1, 1);
    grid->addWidget(sizeRadio_, 2, 0, 1, 2);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(sizeEdit_);
    sizeRow->addWidget(sizeSpin_);
    sizeRow->addSpacing(6);
    sizeRow->addWidget(Named(new QLabel(Text::tr("KB"), this), kKbLabel));
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 3, 0, 1, 2);
    grid->addWidget(format_, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);

    levelSpin_->SetKeyTarget(levelEdit_);
    sizeSpin_->SetKeyTarget(sizeEdit_);
    connect(levelSpin_, &UpDownButtons::Stepped, this, [this](int delta) {
        const int value = SteppedFieldValue(levelEdit_->text(), delta, kLevelClamp.low, kLevelClamp.high);
        levelEdit_->setText(QString::number(value));
        const QSignalBlocker quiet(levelSlider_);
        levelSlider_->setValue(value);
    });
    connect(sizeSpin_, &UpDownButtons::Stepped, this, [this](int delta) {
        sizeEdit_->setText(QString::number(SteppedFieldValue(sizeEdit_->text(), delta, kSizeClamp.low, kSizeClamp.high)));
    });

    connect(levelRadio_, &QRadioButton::clicked, this, &CompressSettingGroup::ApplyEnableGroup);
    connect(sizeRadio_, &QRadioButton::clicked, this, &CompressSettingGroup::ApplyEnableGroup);
    // A mode chosen without a click (through the accessibility interface, say) enables its boxes too.
    connect(levelRadio_, &QRadioButton::toggled, this, &CompressSettingGroup::ApplyEnableGroup);
    connect(levelEdit_, &QLineEdit::textChanged, this, &CompressSettingGroup::OnLevelEdited);
    connect(levelSlider_, &QSlider::valueChanged, this,
            [this](int position) { levelEdit_->setText(QString::number(position)); });

    connect(levelRadio_, &QRadioButton::toggled, this, &CompressSettingGroup::settingsChanged);
    connect(levelEdit_, &QLineEdit::textChanged, this, &CompressSettingGroup::settingsChanged);
    connect(sizeEdit_, &QLineEdit::textChanged, this, &CompressSettingGroup::settingsChanged);
    connect(format_, &OutputFormatChoice::choiceChanged, this, &CompressSettingGroup::settingsChanged);
}

void CompressSettingGroup::SelectByLevel(bool byLevel) {
    (byLevel ? levelRadio_ : sizeRadio_)->setChecked(true);
    ApplyEnableGroup();
}

void CompressSettingGroup::Load(const CompressPageSettings& stored) {
    SelectByLevel(stored.mode == CompressMode::ByLevel);
    levelEdit_->setText(stored.level);
    sizeEdit_->setText(stored.fileSizeKb);
    format_->Load(stored.format, stored.effort);
}

void CompressSettingGroup::AddChanges(ProfileChanges& changes) const {
    if (levelRadio_->isChecked())
        changes.SetCompressMode(CompressMode::ByLevel).SetCompressLevel(levelSlider_->value());
    else
        changes.SetCompressMode(CompressMode::BySize).SetCompressFileSize(ReadSignedFieldInt(sizeEdit_->text()));
    changes.SetOutputFormat(format_->Format()).SetEncodeEffort(format_->Effort());
}

CompressSettings CompressSettingGroup::RunSettings() const {
    CompressSettings settings;
    settings.mode = levelRadio_->isChecked() ? CompressMode::ByLevel : CompressMode::BySize;
    settings.level = ReadSignedFieldInt(levelEdit_->text());
    settings.fileSizeKb = ReadSignedFieldInt(sizeEdit_->text());
    settings.format = format_->Format();
    settings.effort = format_->Effort();
    return settings;
}

void CompressSettingGroup::AddInputFields(DialogInputFields& fields) const {
    fields.AddRadio(kLevelRadio, levelRadio_)
        .AddRadio(kSizeRadio, sizeRadio_)
        .AddEdit(kLevelEdit, levelEdit_)
        .AddEdit(kSizeEdit, sizeEdit_);
}

void CompressSettingGroup::ApplyEnableGroup() {
    const bool byLevel = levelRadio_->isChecked();
    SetControlsEnabled({levelSlider_, levelEdit_, levelSpin_}, byLevel);
    SetControlsEnabled({sizeEdit_, sizeSpin_}, !byLevel);
}

void CompressSettingGroup::OnLevelEdited(const QString& text) {
    const auto position = LevelSliderPosition(text);
    if (!position) {
        ShowMessage(Text::tr(kLevelMessage));
        return;
    }
    const QSignalBlocker quiet(levelSlider_);
    levelSlider_->setValue(*position);
}

} // namespace quolmir
