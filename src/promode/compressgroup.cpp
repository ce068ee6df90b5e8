/*
 * Builds the compress group's controls on one grid and keeps the three mode radios, the level
 * field, its slider and the arrow buttons consistent. The level field is the hub: the slider and
 * the level arrows write its text, and its textChanged moves the slider under a signal blocker, so
 * neither loops back. Every change the user makes ends in settingsChanged, and each radio toggle
 * re-runs ApplyEnableGroup, which enables only the chosen mode's controls. Load restores a
 * profile's page, RunSettings reads the controls for a run, and AddChanges writes them into a
 * profile.
 */
#include "promode/compressgroup.h"

#include "controls/inputcheck.h"
#include "controls/lookchoice.h"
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

#include <QCheckBox>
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
    // The level runs from 0 to 100, the same range the level field accepts.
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
    scaleDown_ = MakeScaleDownCheck(this);
    lookRadio_ = MakeLookRadio(this);
    look_ = new LookTargetCombo(this);
    format_ = new OutputFormatChoice(this);
    showScore_ = new QCheckBox(Text::tr("Displa&y the score"), this);
    showScore_->setObjectName(QStringLiteral("showScoreCheck"));
    showScore_->setToolTip(Text::tr("Scores each output, from 0 to 100, by how much it looks like the resized "
                                    "picture; the look mode always does"));

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(3);
    grid->addWidget(levelRadio_, 0, 0);
    // For the level and the size modes alike: at the head of the group.
    grid->addWidget(showScore_, 0, 1, Qt::AlignRight);
    grid->addWidget(levelSlider_, 1, 0);
    auto* levelRow = new QHBoxLayout;
    levelRow->setSpacing(0);
    levelRow->addWidget(levelEdit_);
    levelRow->addWidget(levelSpin_);
    levelRow->addStretch();
    grid->addLayout(levelRow, 1, 1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(sizeRadio_);
    sizeRow->addSpacing(6);
    sizeRow->addWidget(sizeEdit_);
    sizeRow->addWidget(sizeSpin_);
    sizeRow->addSpacing(6);
    sizeRow->addWidget(Named(new QLabel(Text::tr("KB"), this), kKbLabel));
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 2, 0, 1, 2);
    grid->addWidget(scaleDown_, 3, 0, 1, 2);
    grid->addWidget(lookRadio_, 4, 0, 1, 2);
    auto* lookRow = new QHBoxLayout;
    lookRow->addWidget(look_);
    lookRow->addStretch();
    grid->addLayout(lookRow, 5, 0, 1, 2);
    grid->addWidget(format_, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    // The tab order runs down the group; the arrow buttons and the KB label are not in the chain.
    SetTabChain({levelRadio_, showScore_, levelSlider_, levelEdit_, sizeRadio_, sizeEdit_, scaleDown_, lookRadio_,
                 look_, format_->FormatBox(), format_->EffortBox()});

    levelSpin_->SetKeyTarget(levelEdit_);
    sizeSpin_->SetKeyTarget(sizeEdit_);
    // Steps the field's number by delta within kLevelClamp; writing the text moves the slider
    // through OnLevelEdited, and the blocker keeps the slider from writing the text back.
    connect(levelSpin_, &UpDownButtons::Stepped, this, [this](int delta) {
        const int value = SteppedFieldValue(levelEdit_->text(), delta, kLevelClamp.low, kLevelClamp.high);
        levelEdit_->setText(QString::number(value));
        const QSignalBlocker quiet(levelSlider_);
        levelSlider_->setValue(value);
    });
    connect(sizeSpin_, &UpDownButtons::Stepped, this, [this](int delta) {
        sizeEdit_->setText(QString::number(SteppedFieldValue(sizeEdit_->text(), delta, kSizeClamp.low, kSizeClamp.high)));
    });

    // A mode chosen by a click, by the keyboard or without either (through the accessibility interface, or
    // by Automatic taking the level's place) enables its boxes; the three radios make one group.
    for (QRadioButton* radio : {levelRadio_, sizeRadio_, lookRadio_}) {
        connect(radio, &QRadioButton::toggled, this, &CompressSettingGroup::ApplyEnableGroup);
        // toggled fires both for the radio turning off and for the one turning on; only the latter
        // emits, so a change of mode emits settingsChanged once.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Q_EMIT settingsChanged();
        });
    }
    connect(levelEdit_, &QLineEdit::textChanged, this, &CompressSettingGroup::OnLevelEdited);
    // A slider move writes the field, whose textChanged sets the slider again under a blocker, so
    // the two never loop.
    connect(levelSlider_, &QSlider::valueChanged, this,
            [this](int position) { levelEdit_->setText(QString::number(position)); });
    // Connected before the format's settingsChanged below, so the mode is already settled when
    // listeners hear of the format's change.
    connect(format_, &OutputFormatChoice::choiceChanged, this,
            [this] { KeepLevelFromAutomatic(levelRadio_, lookRadio_, format_->Automatic()); });

    // Emits on each keystroke, even for a level the field rejects.
    connect(levelEdit_, &QLineEdit::textChanged, this, &CompressSettingGroup::settingsChanged);
    connect(sizeEdit_, &QLineEdit::textChanged, this, &CompressSettingGroup::settingsChanged);
    connect(scaleDown_, &QCheckBox::toggled, this, &CompressSettingGroup::settingsChanged);
    connect(look_, &QComboBox::currentIndexChanged, this, &CompressSettingGroup::settingsChanged);
    connect(showScore_, &QCheckBox::toggled, this, &CompressSettingGroup::settingsChanged);
    connect(format_, &OutputFormatChoice::choiceChanged, this, &CompressSettingGroup::settingsChanged);
}

void CompressSettingGroup::SelectByLevel(bool byLevel) {
    (byLevel ? levelRadio_ : sizeRadio_)->setChecked(true);
    // Called outright because toggled does not fire when the radio was already checked.
    ApplyEnableGroup();
}

// A stored level mode with the automatic format (a profile written by hand) shows as the look mode: the
// batch would refuse it.
void CompressSettingGroup::Load(const CompressPageSettings& stored) {
    // Any mode other than size or look, unknown values included, loads as the level mode.
    QRadioButton* mode = stored.mode == CompressMode::BySize   ? sizeRadio_
                         : stored.mode == CompressMode::ByLook ? lookRadio_
                                                               : levelRadio_;
    mode->setChecked(true);
    ApplyEnableGroup();
    // Setting the text runs OnLevelEdited, so a stored level outside 0 to 100 shows the level
    // message during the load, and the load emits settingsChanged for each control it changes.
    levelEdit_->setText(stored.level);
    sizeEdit_->setText(stored.fileSizeKb);
    scaleDown_->setChecked(stored.scaleDownToFit);
    look_->SetScore(stored.lookScore);
    showScore_->setChecked(stored.showScore);
    format_->Load(stored);
    // Runs after the format is loaded, because it decides from that format whether the level mode
    // may stay.
    KeepLevelFromAutomatic(levelRadio_, lookRadio_, format_->Automatic());
}

CompressMode CompressSettingGroup::Mode() const {
    // With neither the level radio nor the look radio checked, including no radio checked at all,
    // the mode reads as size.
    return levelRadio_->isChecked() ? CompressMode::ByLevel
           : lookRadio_->isChecked() ? CompressMode::ByLook
                                     : CompressMode::BySize;
}

void CompressSettingGroup::AddChanges(ProfileChanges& changes) const {
    const CompressMode mode = Mode();
    changes.SetCompressMode(mode);
    // The level comes from the slider, which keeps its last valid position while the field holds a
    // rejected text; the look mode stores neither a level nor a size.
    if (mode == CompressMode::ByLevel)
        changes.SetCompressLevel(levelSlider_->value());
    else if (mode == CompressMode::BySize)
        changes.SetCompressFileSize(ReadSignedFieldInt(sizeEdit_->text()));
    changes.SetLookScore(look_->Score()).SetScaleDownToFit(scaleDown_->isChecked()).SetShowScore(showScore_->isChecked());
    format_->Store(changes);
}

CompressSettings CompressSettingGroup::RunSettings() const {
    CompressSettings settings;
    settings.mode = Mode();
    // Unlike AddChanges, this reads the level from the field, and it fills both the level and the
    // size whatever the mode.
    settings.level = ReadSignedFieldInt(levelEdit_->text());
    settings.fileSizeKb = ReadSignedFieldInt(sizeEdit_->text());
    settings.lookScore = look_->Score();
    settings.scaleDownToFit = scaleDown_->isChecked();
    settings.scoreOutput = showScore_->isChecked();
    settings.format = format_->Format();
    settings.autoFormat = format_->Automatic();
    settings.autoFormats = format_->AutomaticFormats();
    settings.effort = format_->Effort();
    return settings;
}

void CompressSettingGroup::AddInputFields(DialogInputFields& fields) const {
    // Only the level and size radios and fields are registered; the look radio is not.
    fields.AddRadio(kLevelRadio, levelRadio_)
        .AddRadio(kSizeRadio, sizeRadio_)
        .AddEdit(kLevelEdit, levelEdit_)
        .AddEdit(kSizeEdit, sizeEdit_);
}

void CompressSettingGroup::ApplyEnableGroup() {
    SetControlsEnabled({levelSlider_, levelEdit_, levelSpin_}, levelRadio_->isChecked());
    SetControlsEnabled({sizeEdit_, sizeSpin_, scaleDown_}, sizeRadio_->isChecked());
    look_->setEnabled(lookRadio_->isChecked());
    // The look mode scores every output.
    showScore_->setEnabled(!lookRadio_->isChecked());
}

void CompressSettingGroup::OnLevelEdited(const QString& text) {
    const auto position = LevelSliderPosition(text);
    // A rejected text shows the message again on every edit that leaves it rejected, and the
    // slider keeps its last position.
    if (!position) {
        ShowMessage(Text::tr(kLevelMessage));
        return;
    }
    // Blocked so that the slider's valueChanged does not rewrite the text being typed, for example
    // turning an empty field into 0.
    const QSignalBlocker quiet(levelSlider_);
    levelSlider_->setValue(*position);
}

} // namespace quolmir
