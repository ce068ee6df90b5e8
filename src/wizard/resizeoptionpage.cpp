#include "wizard/resizeoptionpage.h"

#include "controls/inputcheck.h"
#include "controls/tooltipcombobox.h"
#include "controls/updownbuttons.h"
#include "core/text.h"
#include "imaging/geometry.h"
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

constexpr int kPercentMin = 1;
constexpr int kPercentMax = 100;

// Checked in this order when the step is left; a failing box is reset to the last number.
constexpr InputRule kResizeRules[] = {
    {CResizeOptionPage::kPercentRadioId, CResizeOptionPage::kPercentEditId, 1, 100, 100},
    {CResizeOptionPage::kValueRadioId, CResizeOptionPage::kWidthEditId, 1, 2147483647, 100},
    {CResizeOptionPage::kValueRadioId, CResizeOptionPage::kHeightEditId, 1, 2147483647, 100},
};

CUpDownButtons* MakeArrows(const QString& objectName, QWidget* parent) {
    auto* arrows = new CUpDownButtons(parent);
    arrows->setObjectName(objectName);
    return arrows;
}

} // namespace

CResizeOptionPage::CResizeOptionPage(QWidget* parent) : CWizardStep(parent), modes_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("resizeOptionPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(MakeStepTitle(Text::tr("Step 2 of 3, Resize Options"), this));
    layout->addWidget(BuildPercentGroup());
    layout->addWidget(BuildValueGroup());
    layout->addStretch(1);

    modes_->addButton(percentRadio_);
    modes_->addButton(valueRadio_);
    percentRadio_->setChecked(true);
    percentSlider_->setRange(kPercentMin, kPercentMax);
    percentSlider_->setValue(kPercentMax);
    percentSpin_->SetRange(kPercentMin, kPercentMax);
    percentSpin_->SetPosition(kPercentMax);
    percentSpin_->SetBuddy(percentEdit_);
    widthSpin_->SetAccel(kSizeSpinAccel);
    heightSpin_->SetAccel(kSizeSpinAccel);
    StepBoxWithArrows(widthSpin_, widthEdit_);
    StepBoxWithArrows(heightSpin_, heightEdit_);

    const QStringList names = MatchMode::Names();
    for (int i = 0; i < names.size(); ++i)
        matchMode_->insertItem(i, MatchMode::DisplayName(names[i]));
    matchMode_->SetTooltipText(Text::tr("Select Resize Width Height Match Mode"));
    for (int i = 0; i < names.size(); ++i)
        matchMode_->SetItemTip(i, MatchMode::Tooltip(names[i]));
    matchMode_->setCurrentIndex(0);

    OnPercentMode();
    percentEdit_->setText(QString::number(percentSlider_->value()));

    percentEdit_->setToolTip(Text::tr("Please Input value between 1 and 100"));
    widthEdit_->setToolTip(Text::tr("Width must be positive value"));
    heightEdit_->setToolTip(Text::tr("Height must be positive value"));

    connect(percentRadio_, &QRadioButton::clicked, this, [this] { OnPercentMode(); });
    connect(valueRadio_, &QRadioButton::clicked, this, [this] { OnValueMode(); });
    // A mode chosen without a click (through the accessibility interface, say) enables its boxes too.
    connect(percentRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnPercentMode();
    });
    connect(valueRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnValueMode();
    });
    // Every move the user makes, also one that leaves the position as it was (End at 100 after 150 was
    // typed), writes the position into the box; setting the slider from the box does not.
    connect(percentSlider_, &QSlider::actionTriggered, this, [this] { OnSliderMoved(percentSlider_->sliderPosition()); });
    connect(percentEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { OnPercentTextChanged(text); });
    connect(matchMode_, &QComboBox::activated, this, [this] { OnMatchModeChanged(); });
}

QWidget* CResizeOptionPage::BuildPercentGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    percentRadio_ = new QRadioButton(Text::tr("Resize to &percent"), group);
    percentRadio_->setObjectName(QStringLiteral("percentRadio"));
    layout->addWidget(percentRadio_, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    percentSlider_ = new QSlider(Qt::Horizontal, group);
    percentSlider_->setObjectName(QStringLiteral("percentSlider"));
    percentSlider_->setTickPosition(QSlider::NoTicks);
    percentSlider_->setAccessibleName(Text::tr("Percent"));
    percentEdit_ = MakeNumberEdit(QStringLiteral("percentEdit"), group, 3);
    percentEdit_->setAccessibleName(Text::tr("Percent"));
    percentSpin_ = MakeArrows(QStringLiteral("percentSpin"), group);
    row->addWidget(percentSlider_, 1);
    row->addSpacing(8);
    row->addWidget(percentEdit_);
    row->addWidget(percentSpin_);
    row->addWidget(new QLabel(QStringLiteral("%"), group));
    layout->addLayout(row);
    return group;
}

QWidget* CResizeOptionPage::BuildValueGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    valueRadio_ = new QRadioButton(Text::tr("Resize to &value"), group);
    valueRadio_->setObjectName(QStringLiteral("valueRadio"));
    layout->addWidget(valueRadio_, 0, Qt::AlignLeft);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    widthEdit_ = MakeNumberEdit(QStringLiteral("widthEdit"), group, 7);
    widthEdit_->setAccessibleName(Text::tr("Width"));
    widthSpin_ = MakeArrows(QStringLiteral("widthSpin"), group);
    heightEdit_ = MakeNumberEdit(QStringLiteral("heightEdit"), group, 7);
    heightEdit_->setAccessibleName(Text::tr("Height"));
    heightSpin_ = MakeArrows(QStringLiteral("heightSpin"), group);
    matchMode_ = new CTooltipComboBox(group);
    matchMode_->setObjectName(QStringLiteral("matchModeCombo"));

    grid->addWidget(new QLabel(Text::tr("Width"), group), 0, 0);
    auto* widthRow = new QHBoxLayout;
    widthRow->setSpacing(0);
    widthRow->addWidget(widthEdit_);
    widthRow->addWidget(widthSpin_);
    grid->addLayout(widthRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("X"), group), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(Text::tr("Height"), group), 0, 3);
    auto* heightRow = new QHBoxLayout;
    heightRow->setSpacing(0);
    heightRow->addWidget(heightEdit_);
    heightRow->addWidget(heightSpin_);
    grid->addLayout(heightRow, 0, 4);
    grid->addWidget(new QLabel(Text::tr("Match Mode:"), group), 1, 0);
    grid->addWidget(matchMode_, 1, 1, 1, 4);
    grid->setColumnStretch(5, 1);
    layout->addLayout(grid);
    return group;
}

void CResizeOptionPage::OnPercentMode() {
    SetControlsEnabled({percentSlider_, percentEdit_, percentSpin_}, true);
    SetControlsEnabled({widthEdit_, heightEdit_, matchMode_, widthSpin_, heightSpin_}, false);
}

// Both boxes come on, whatever the match mode; its own enabling returns with the next choice of a mode or
// the next time the step becomes active.
void CResizeOptionPage::OnValueMode() {
    SetControlsEnabled({percentSlider_, percentEdit_, percentSpin_}, false);
    SetControlsEnabled({widthEdit_, heightEdit_, matchMode_, widthSpin_, heightSpin_}, true);
}

void CResizeOptionPage::OnSliderMoved(int position) {
    percentEdit_->setText(QString::number(position));
}

// The slider follows the box within its range; the box keeps what was typed until the step is left.
void CResizeOptionPage::OnPercentTextChanged(const QString& text) {
    const QSignalBlocker blocker(percentSlider_);
    percentSlider_->setValue(std::clamp(ReadSignedFieldInt(text), kPercentMin, kPercentMax));
}

void CResizeOptionPage::OnMatchModeChanged() {
    const MatchMode::Boxes boxes = MatchMode::BoxesAt(matchMode_->currentIndex());
    SetControlsEnabled({widthEdit_, widthSpin_}, boxes.width);
    SetControlsEnabled({heightEdit_, heightSpin_}, boxes.height);
}

void CResizeOptionPage::OnSetActive() {
    // The largest picture of the saved list, read the first time the step is shown, so that it is the list
    // the user has just chosen (not the one of the program's start); later changes of the list leave the
    // boxes alone.
    if (!maximaShown_) {
        maximaShown_ = true;
        const ListMaximaTexts maxima = ReadListMaximaTexts();
        widthEdit_->setText(maxima.width);
        heightEdit_->setText(maxima.height);
    }
    LoadResizeSettings();
}

bool CResizeOptionPage::OnKillActive() {
    DialogInputFields fields;
    fields.AddRadio(kPercentRadioId, percentRadio_)
        .AddRadio(kValueRadioId, valueRadio_)
        .AddEdit(kPercentEditId, percentEdit_)
        .AddEdit(kWidthEditId, widthEdit_)
        .AddEdit(kHeightEditId, heightEdit_);
    if (!CheckInputRules(fields, kResizeRules))
        return false;
    SaveResizeSettings();
    return true;
}

// The boxes of the mode not stored keep what they showed.
void CResizeOptionPage::LoadResizeSettings() {
    const ResizePageSettings settings = ReadResizePageSettings();
    if (settings.mode == ResizeMode::ByValue) {
        valueRadio_->setChecked(true);
        OnValueMode();
        widthEdit_->setText(settings.width);
        heightEdit_->setText(settings.height);
        matchMode_->setCurrentIndex(std::max(0, int(MatchMode::Names().indexOf(settings.matchMode))));
        OnMatchModeChanged();
    } else {
        percentRadio_->setChecked(true);
        OnPercentMode();
        percentEdit_->setText(settings.percent);
    }
}

// Width and height are written in both modes; a failed write has been reported and the step is left anyway.
void CResizeOptionPage::SaveResizeSettings() {
    const int selected = matchMode_->currentIndex();
    ProfileChanges()
        .SetResizePercent(percentSlider_->value())
        .SetResizeWidth(ReadSignedFieldInt(widthEdit_->text()))
        .SetResizeHeight(ReadSignedFieldInt(heightEdit_->text()))
        .SetResizeMode(percentRadio_->isChecked() ? ResizeMode::ByPercent : ResizeMode::ByValue)
        .SetMatchMode(MatchMode::Names().value(selected, MatchMode::Names().constFirst()))
        .Write();
}

} // namespace quolmir
