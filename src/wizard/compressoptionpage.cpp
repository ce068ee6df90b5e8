#include "wizard/compressoptionpage.h"

#include "controls/inputcheck.h"
#include "controls/lookchoice.h"
#include "controls/outputformatchoice.h"
#include "controls/readout.h"
#include "controls/updownbuttons.h"
#include "program/text.h"
#include "settings/profile.h"
#include "wizard/pagecontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace quolmir {

namespace {

constexpr int kLevelMin = 0;
constexpr int kLevelMax = 100;

// Checked in this order when the step is left; a failing box is reset to the last number.
constexpr InputRule kCompressRules[] = {
    {CCompressOptionPage::kLevelRadioId, CCompressOptionPage::kLevelEditId, 0, 100, 100},
    {CCompressOptionPage::kSizeRadioId, CCompressOptionPage::kSizeEditId, 1, 2147483647, 100},
};

} // namespace

CCompressOptionPage::CCompressOptionPage(QWidget* parent)
    : WizardStep(parent), modes_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("compressOptionPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(MakeStepTitle(Text::tr("Step 3 of 3, Compress Options"), this));
    layout->addWidget(BuildModesGroup());
    layout->addWidget(BuildFormatGroup());
    layout->addStretch(1);

    modes_->addButton(levelRadio_);
    modes_->addButton(sizeRadio_);
    modes_->addButton(lookRadio_);
    levelSlider_->setRange(kLevelMin, kLevelMax);
    StepBoxWithArrows(sizeSpin_, sizeEdit_);
    levelSpin_->SetKeyTarget(levelEdit_);
    // The tab chain in reading order: each mode with its own controls, then the format.
    SetTabChain({levelRadio_, levelSlider_, levelEdit_, sizeRadio_, sizeEdit_, scaleDown_, lookRadio_, look_,
                 format_->FormatBox(), format_->EffortBox()});

    // A mode chosen by a click, by the keyboard or without either (through the accessibility interface, or
    // by Automatic taking the level's place) enables its controls.
    for (QRadioButton* radio : {levelRadio_, sizeRadio_, lookRadio_})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnModeChosen();
        });
    connect(format_, &OutputFormatChoice::choiceChanged, this, [this] { OnFormatChosen(); });
    // Every move the user makes writes the position into the box; setting the slider from the box does not.
    connect(levelSlider_, &QSlider::actionTriggered, this,
            [this] { levelEdit_->setText(QString::number(levelSlider_->sliderPosition())); });
    connect(levelEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { OnLevelTextChanged(text); });
    connect(levelSpin_, &UpDownButtons::Stepped, this, [this](int delta) { OnLevelStepped(delta); });
}

// The three modes in one frame, each with its controls indented below it; the level's slider has its ends'
// words at its sides so that the step keeps the wizard's height.
QWidget* CCompressOptionPage::BuildModesGroup() {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("compressModes"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(9, 4, 9, 4);
    layout->setSpacing(2);
    constexpr int kIndent = 20;

    levelRadio_ = new QRadioButton(Text::tr("Compress By &level"), group);
    levelRadio_->setObjectName(QStringLiteral("levelRadio"));
    layout->addWidget(levelRadio_, 0, Qt::AlignLeft);
    levelSlider_ = new QSlider(Qt::Horizontal, group);
    levelSlider_->setObjectName(QStringLiteral("levelSlider"));
    levelSlider_->setTickPosition(QSlider::NoTicks);
    levelSlider_->setAccessibleName(Text::tr("Level"));
    levelEdit_ = MakeNumberEdit(QStringLiteral("levelEdit"), group, 3);
    levelEdit_->setAccessibleName(Text::tr("Level"));
    levelSpin_ = new UpDownButtons(group);
    levelSpin_->setObjectName(QStringLiteral("levelSpin"));
    auto* levelRow = new QHBoxLayout;
    levelRow->setContentsMargins(kIndent, 0, 0, 0);
    levelRow->setSpacing(6);
    levelRow->addWidget(new QLabel(Text::tr("Small size"), group));
    levelRow->addWidget(levelSlider_, 1);
    levelRow->addWidget(new QLabel(Text::tr("High quality"), group));
    auto* levelBox = new QHBoxLayout;
    levelBox->setSpacing(0);
    levelBox->addWidget(levelEdit_);
    levelBox->addWidget(levelSpin_);
    levelRow->addSpacing(2);
    levelRow->addLayout(levelBox);
    layout->addLayout(levelRow);

    sizeRadio_ = new QRadioButton(Text::tr("Make  picture file si&ze less than"), group);
    sizeRadio_->setObjectName(QStringLiteral("sizeRadio"));
    NameAsShown(sizeRadio_);
    sizeEdit_ = MakeNumberEdit(QStringLiteral("sizeEdit"), group, 8);
    sizeEdit_->setAccessibleName(Text::tr("File size in KB"));
    sizeSpin_ = new UpDownButtons(group);
    sizeSpin_->setObjectName(QStringLiteral("sizeSpin"));
    auto* unit = new QLabel(Text::tr("KB(Kilobyte)"), group);
    unit->setObjectName(QStringLiteral("sizeUnit"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(sizeRadio_);
    sizeRow->addSpacing(6);
    sizeRow->addWidget(sizeEdit_);
    sizeRow->addWidget(sizeSpin_);
    sizeRow->addSpacing(6);
    sizeRow->addWidget(unit);
    sizeRow->addStretch(1);
    layout->addLayout(sizeRow);
    scaleDown_ = MakeScaleDownCheck(group);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->setContentsMargins(kIndent, 0, 0, 0);
    scaleRow->addWidget(scaleDown_);
    scaleRow->addStretch(1);
    layout->addLayout(scaleRow);

    lookRadio_ = MakeLookRadio(group);
    layout->addWidget(lookRadio_, 0, Qt::AlignLeft);
    look_ = new LookTargetCombo(group);
    auto* lookRow = new QHBoxLayout;
    lookRow->setContentsMargins(kIndent, 0, 0, 0);
    lookRow->addWidget(look_);
    lookRow->addStretch(1);
    layout->addLayout(lookRow);
    return group;
}

QWidget* CCompressOptionPage::BuildFormatGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(9, 4, 9, 4);
    format_ = new OutputFormatChoice(group);
    layout->addWidget(format_);
    return group;
}

void CCompressOptionPage::OnModeChosen() {
    SetControlsEnabled({levelSlider_, levelEdit_, levelSpin_}, levelRadio_->isChecked());
    SetControlsEnabled({sizeEdit_, sizeSpin_, scaleDown_}, sizeRadio_->isChecked());
    look_->setEnabled(lookRadio_->isChecked());
}

void CCompressOptionPage::OnFormatChosen() {
    KeepLevelFromAutomatic(levelRadio_, lookRadio_, format_->Automatic());
}

// The slider follows the box within its range; the box keeps what was typed until the step is left.
void CCompressOptionPage::OnLevelTextChanged(const QString& text) {
    const QSignalBlocker blocker(levelSlider_);
    levelSlider_->setValue(std::clamp(ReadSignedFieldInt(text), kLevelMin, kLevelMax));
}

void CCompressOptionPage::OnLevelStepped(int delta) {
    const int level = StepWithinRange(ReadSignedFieldInt(levelEdit_->text()), delta, kLevelMin, kLevelMax);
    levelEdit_->setText(QString::number(level));
}

void CCompressOptionPage::OnSetActive() {
    LoadCompressSettings();
}

bool CCompressOptionPage::OnKillActive() {
    DialogInputFields fields;
    fields.AddRadio(kLevelRadioId, levelRadio_)
        .AddRadio(kSizeRadioId, sizeRadio_)
        .AddEdit(kLevelEditId, levelEdit_)
        .AddEdit(kSizeEditId, sizeEdit_);
    if (!CheckInputRules(fields, kCompressRules))
        return false;
    SaveCompressSettings();
    return true;
}

// Both numbers are loaded whatever the mode. A stored level mode with the automatic format (which the
// profile may hold, written by hand) shows as the look mode: the run would refuse it.
void CCompressOptionPage::LoadCompressSettings() {
    const CompressPageSettings settings = ReadCompressPageSettings();
    QRadioButton* mode = settings.mode == CompressMode::BySize   ? sizeRadio_
                         : settings.mode == CompressMode::ByLook ? lookRadio_
                                                                 : levelRadio_;
    mode->setChecked(true);
    OnModeChosen();
    levelEdit_->setText(settings.level);
    sizeEdit_->setText(settings.fileSizeKb);
    scaleDown_->setChecked(settings.scaleDownToFit);
    look_->SetScore(settings.lookScore);
    format_->Load(settings);
    OnFormatChosen();
}

// In the size and look modes the level written is the slider's; a failed write has been reported and the step
// is left anyway.
void CCompressOptionPage::SaveCompressSettings() {
    const CompressMode mode = levelRadio_->isChecked() ? CompressMode::ByLevel
                              : lookRadio_->isChecked() ? CompressMode::ByLook
                                                        : CompressMode::BySize;
    ProfileChanges changes;
    changes.SetCompressLevel(levelSlider_->value())
        .SetCompressFileSize(ReadSignedFieldInt(sizeEdit_->text()))
        .SetCompressMode(mode)
        .SetLookScore(look_->Score())
        .SetScaleDownToFit(scaleDown_->isChecked());
    format_->Store(changes);
    changes.Write();
}

} // namespace quolmir
