#include "wizard/compressoptionpage.h"

#include "controls/inputcheck.h"
#include "controls/outputformatchoice.h"
#include "controls/readout.h"
#include "controls/updownbuttons.h"
#include "program/text.h"
#include "settings/profile.h"
#include "wizard/pagecontrols.h"

#include <QButtonGroup>
#include <QGridLayout>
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
    layout->setSpacing(8);
    layout->addWidget(MakeStepTitle(Text::tr("Step 3 of 3, Compress Options"), this));
    layout->addWidget(BuildLevelGroup());
    layout->addWidget(BuildSizeGroup());
    layout->addWidget(BuildFormatGroup());
    layout->addStretch(1);

    modes_->addButton(levelRadio_);
    modes_->addButton(sizeRadio_);
    levelSlider_->setRange(kLevelMin, kLevelMax);
    StepBoxWithArrows(sizeSpin_, sizeEdit_);
    levelSpin_->SetKeyTarget(levelEdit_);

    connect(levelRadio_, &QRadioButton::clicked, this, [this] { OnLevelMode(); });
    connect(sizeRadio_, &QRadioButton::clicked, this, [this] { OnSizeMode(); });
    // A mode chosen without a click (through the accessibility interface, say) enables its boxes too.
    connect(levelRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnLevelMode();
    });
    connect(sizeRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnSizeMode();
    });
    // Every move the user makes writes the position into the box; setting the slider from the box does not.
    connect(levelSlider_, &QSlider::actionTriggered, this,
            [this] { levelEdit_->setText(QString::number(levelSlider_->sliderPosition())); });
    connect(levelEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { OnLevelTextChanged(text); });
    connect(levelSpin_, &UpDownButtons::Stepped, this, [this](int delta) { OnLevelStepped(delta); });
}

QWidget* CCompressOptionPage::BuildLevelGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    levelRadio_ = new QRadioButton(Text::tr("Compress By &level"), group);
    levelRadio_->setObjectName(QStringLiteral("levelRadio"));
    layout->addWidget(levelRadio_, 0, Qt::AlignLeft);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 0, 0, 0);
    grid->setVerticalSpacing(0);
    levelSlider_ = new QSlider(Qt::Horizontal, group);
    levelSlider_->setObjectName(QStringLiteral("levelSlider"));
    levelSlider_->setTickPosition(QSlider::NoTicks);
    levelSlider_->setAccessibleName(Text::tr("Level"));
    levelEdit_ = MakeNumberEdit(QStringLiteral("levelEdit"), group, 3);
    levelEdit_->setAccessibleName(Text::tr("Level"));
    levelSpin_ = new UpDownButtons(group);
    levelSpin_->setObjectName(QStringLiteral("levelSpin"));
    grid->addWidget(new QLabel(Text::tr("Small size"), group), 0, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(Text::tr("High quality"), group), 0, 1, Qt::AlignRight);
    grid->addWidget(levelSlider_, 1, 0, 1, 2);
    auto* box = new QHBoxLayout;
    box->setSpacing(0);
    box->addSpacing(8);
    box->addWidget(levelEdit_);
    box->addWidget(levelSpin_);
    grid->addLayout(box, 1, 2);
    layout->addLayout(grid);
    return group;
}

QWidget* CCompressOptionPage::BuildSizeGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    sizeRadio_ = new QRadioButton(Text::tr("Make  picture file si&ze less than"), group);
    sizeRadio_->setObjectName(QStringLiteral("sizeRadio"));
    NameAsShown(sizeRadio_);
    layout->addWidget(sizeRadio_, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(0);
    sizeEdit_ = MakeNumberEdit(QStringLiteral("sizeEdit"), group, 8);
    sizeEdit_->setAccessibleName(Text::tr("File size in KB"));
    sizeSpin_ = new UpDownButtons(group);
    sizeSpin_->setObjectName(QStringLiteral("sizeSpin"));
    auto* unit = new QLabel(Text::tr("KB(Kilobyte)"), group);
    unit->setObjectName(QStringLiteral("sizeUnit"));
    row->addWidget(sizeEdit_);
    row->addWidget(sizeSpin_);
    row->addSpacing(6);
    row->addWidget(unit);
    row->addStretch(1);
    layout->addLayout(row);
    return group;
}

QWidget* CCompressOptionPage::BuildFormatGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    format_ = new OutputFormatChoice(group);
    layout->addWidget(format_);
    return group;
}

void CCompressOptionPage::OnLevelMode() {
    SetControlsEnabled({levelSlider_, levelEdit_, levelSpin_}, true);
    SetControlsEnabled({sizeEdit_, sizeSpin_}, false);
}

void CCompressOptionPage::OnSizeMode() {
    SetControlsEnabled({levelSlider_, levelEdit_, levelSpin_}, false);
    SetControlsEnabled({sizeEdit_, sizeSpin_}, true);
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

// Both numbers are loaded whatever the mode.
void CCompressOptionPage::LoadCompressSettings() {
    const CompressPageSettings settings = ReadCompressPageSettings();
    if (settings.mode == CompressMode::BySize) {
        sizeRadio_->setChecked(true);
        OnSizeMode();
    } else {
        levelRadio_->setChecked(true);
        OnLevelMode();
    }
    levelEdit_->setText(settings.level);
    sizeEdit_->setText(settings.fileSizeKb);
    format_->Load(settings.format, settings.effort);
}

// In the size mode the level written is the slider's; a failed write has been reported and the step is
// left anyway.
void CCompressOptionPage::SaveCompressSettings() {
    ProfileChanges()
        .SetCompressLevel(levelSlider_->value())
        .SetCompressFileSize(ReadSignedFieldInt(sizeEdit_->text()))
        .SetCompressMode(levelRadio_->isChecked() ? CompressMode::ByLevel : CompressMode::BySize)
        .SetOutputFormat(format_->Format())
        .SetEncodeEffort(format_->Effort())
        .Write();
}

} // namespace quolmir
