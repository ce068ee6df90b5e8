/*
 * Builds and runs the "Resize Setting" group, in which two radios choose between a percent
 * (slider, field and arrow buttons) and a width and height under a match mode. The constructor
 * wires every control. Arrow presses step their field within its clamp. The radios and the
 * match-mode box enable and disable boxes. The percent field and the slider keep each other in
 * step, with the slider's signals blocked while it is set. InitMatchModes fills the match-mode
 * box, whose index Load, AddChanges, RunSettings and ApplyMatchModeEnabling all read. Load fills
 * the boxes from the stored profile settings, AddChanges writes them back, and RunSettings and
 * AddInputFields hand the fields to the batch and to Start's check. Edits, a mode change and a
 * match-mode change all emit settingsChanged.
 */
#include "promode/resizegroup.h"

#include "controls/inputcheck.h"
#include "controls/numberedit.h"
#include "controls/tooltipcombobox.h"
#include "controls/updownbuttons.h"
#include "core/messages.h"
#include "core/text.h"
#include "imaging/geometry.h"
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

ResizeSettingGroup::ResizeSettingGroup(QWidget* parent) : QGroupBox(Text::tr("Resize Setting"), parent) {
    setObjectName(QStringLiteral("resizeSetting"));
    percentRadio_ = Named(new QRadioButton(Text::tr("Resize to &percent"), this), kPercentRadio);
    percentSlider_ = Named(new QSlider(Qt::Horizontal, this), kPercentSlider);
    // The slider's range is the same 1..100 that PercentSliderPosition accepts, so every position
    // that function returns is one the slider can show.
    percentSlider_->setRange(1, 100);
    percentSlider_->setAccessibleName(Text::tr("Percent"));
    percentEdit_ = MakeNumberEdit(ControlName(kPercentEdit), this, 7);
    percentEdit_->setAccessibleName(Text::tr("Percent"));
    percentSpin_ = Named(new CUpDownButtons(this), kPercentSpin);
    valueRadio_ = Named(new QRadioButton(Text::tr("Resize to &value"), this), kValueRadio);
    widthEdit_ = MakeNumberEdit(ControlName(kWidthEdit), this, 7);
    widthEdit_->setAccessibleName(Text::tr("Width"));
    widthSpin_ = Named(new CUpDownButtons(this), kWidthSpin);
    heightEdit_ = MakeNumberEdit(ControlName(kHeightEdit), this, 7);
    heightEdit_->setAccessibleName(Text::tr("Height"));
    heightSpin_ = Named(new CUpDownButtons(this), kHeightSpin);
    matchMode_ = Named(new CTooltipComboBox(this), kMatchModeCombo);

    // A six-column grid, where row 1 splits the slider (columns 0 to 2) from the percent field
    // with its arrows (columns 3 to 5).
    auto* grid = new QGridLayout(this);
    grid->addWidget(percentRadio_, 0, 0, 1, 6);
    grid->addWidget(percentSlider_, 1, 0, 1, 3);
    auto* percentRow = new QHBoxLayout;
    percentRow->setSpacing(0);
    percentRow->addWidget(percentEdit_);
    percentRow->addWidget(percentSpin_);
    percentRow->addWidget(new QLabel(QStringLiteral("%"), this));
    percentRow->addStretch();
    grid->addLayout(percentRow, 1, 3, 1, 3);
    grid->addWidget(valueRadio_, 2, 0, 1, 6);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(widthEdit_);
    sizeRow->addWidget(widthSpin_);
    sizeRow->addSpacing(6);
    sizeRow->addWidget(new QLabel(QStringLiteral("X"), this));
    sizeRow->addSpacing(6);
    sizeRow->addWidget(heightEdit_);
    sizeRow->addWidget(heightSpin_);
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 3, 0, 1, 6);
    grid->addWidget(new QLabel(Text::tr("Match Mode:"), this), 4, 0);
    grid->addWidget(matchMode_, 4, 1, 1, 5);

    // The arrows have no buddy: each step is worked out here from the field's text, with the field's clamps.
    percentSpin_->SetKeyTarget(percentEdit_);
    widthSpin_->SetKeyTarget(widthEdit_);
    heightSpin_->SetKeyTarget(heightEdit_);
    // Unlike the wizard's, these arrows keep one step per press however long they are held.
    connect(percentSpin_, &CUpDownButtons::Stepped, this,
            [this](int delta) { Step(percentEdit_, delta, kPercentClamp.low, kPercentClamp.high); });
    // Width and height share kSizeClamp, from 1 to INT_MAX, and SteppedFieldValue adds in 64 bits,
    // so an up step from INT_MAX stays at INT_MAX.
    connect(widthSpin_, &CUpDownButtons::Stepped, this,
            [this](int delta) { Step(widthEdit_, delta, kSizeClamp.low, kSizeClamp.high); });
    connect(heightSpin_, &CUpDownButtons::Stepped, this,
            [this](int delta) { Step(heightEdit_, delta, kSizeClamp.low, kSizeClamp.high); });

    // ApplyEnableGroup only reads which radio is ticked, so running it from both clicked and
    // toggled on the same press gives the same result.
    connect(percentRadio_, &QRadioButton::clicked, this, &ResizeSettingGroup::ApplyEnableGroup);
    connect(valueRadio_, &QRadioButton::clicked, this, &ResizeSettingGroup::ApplyEnableGroup);
    // A mode chosen without a click (through the accessibility interface, say) enables its boxes too.
    connect(percentRadio_, &QRadioButton::toggled, this, &ResizeSettingGroup::ApplyEnableGroup);
    // activated fires only on a user's choice, not on setCurrentIndex, so Load calls
    // ApplyMatchModeEnabling itself.
    connect(matchMode_, &QComboBox::activated, this, &ResizeSettingGroup::ApplyMatchModeEnabling);
    connect(percentEdit_, &QLineEdit::textChanged, this, &ResizeSettingGroup::OnPercentEdited);
    // A slider move writes its number into the field. That textChanged reaches OnPercentEdited,
    // which sets the slider again only with its signals blocked, so the two never loop.
    connect(percentSlider_, &QSlider::valueChanged, this,
            [this](int position) { percentEdit_->setText(QString::number(position)); });

    // The two radios are exclusive, so a change of mode either way toggles percentRadio_, and this
    // one connection reports both directions.
    connect(percentRadio_, &QRadioButton::toggled, this, &ResizeSettingGroup::settingsChanged);
    for (QLineEdit* edit : {percentEdit_, widthEdit_, heightEdit_})
        connect(edit, &QLineEdit::textChanged, this, &ResizeSettingGroup::settingsChanged);
    connect(matchMode_, &QComboBox::currentIndexChanged, this, &ResizeSettingGroup::settingsChanged);
}

// Item i takes the display name of Names()[i], so a box index is the same as an index into
// Names(), which the other methods depend on.
void ResizeSettingGroup::InitMatchModes() {
    const QStringList names = MatchMode::Names();
    for (int i = 0; i < names.size(); ++i)
        matchMode_->insertItem(i, MatchMode::DisplayName(names.at(i)));
    matchMode_->SetTooltipText(Text::tr(kMatchModeTooltip));
    for (int i = 0; i < names.size(); ++i)
        matchMode_->SetItemTip(i, MatchMode::Tooltip(names.at(i)));
}

// setChecked on a radio that is already ticked emits no toggled, so the boxes are enabled here
// directly rather than left to the signal.
void ResizeSettingGroup::SelectByPercent(bool byPercent) {
    (byPercent ? percentRadio_ : valueRadio_)->setChecked(true);
    ApplyEnableGroup();
}

// The boxes of the mode not chosen show their stored values too, disabled: choosing that mode later starts
// from what the user saved, and closing or starting in it does not replace the stored values with empty
// boxes read as 0 (or the 100 that the check puts into them).
void ResizeSettingGroup::Load(const ResizePageSettings& stored) {
    widthEdit_->setText(stored.width);
    heightEdit_->setText(stored.height);
    // A stored match mode not in Names() gives indexOf -1, which is raised to 0, the first mode.
    matchMode_->setCurrentIndex(std::max(0, int(MatchMode::Names().indexOf(stored.matchMode))));
    if (stored.mode == ResizeMode::ByValue) {
        SelectByPercent(false);
        // This runs after SelectByPercent's ApplyEnableGroup, which enables all five value
        // controls, so the match mode can then disable the width or height its mode does not use.
        // In the other order, every box would end up enabled.
        ApplyMatchModeEnabling();
        // Shown for later, not in use: a stored percent out of range is not complained about now, and the
        // slider keeps its place until the box holds a percent it can show.
        const QSignalBlocker quiet(percentEdit_);
        percentEdit_->setText(stored.percent);
        if (const auto position = PercentSliderPosition(stored.percent)) {
            const QSignalBlocker quietSlider(percentSlider_);
            percentSlider_->setValue(*position);
        }
    } else {
        SelectByPercent(true);
        // Not blocked, so OnPercentEdited moves the slider to the stored percent, or shows the
        // percent message when the stored value is out of range.
        percentEdit_->setText(stored.percent);
    }
}

void ResizeSettingGroup::AddChanges(ProfileChanges& changes) const {
    if (percentRadio_->isChecked()) {
        // Percent mode saves the slider's position, not the field. For example, a field holding
        // "250" leaves the slider where the last valid text put it, say 50, and 50 is what gets
        // saved.
        changes.SetResizePercent(percentSlider_->value()).SetResizeMode(ResizeMode::ByPercent);
        return;
    }
    // An empty box gives index -1, read as 0. QList::value returns an empty string for an index
    // past the end of Names().
    const int index = std::max(0, matchMode_->currentIndex());
    changes.SetResizeWidth(ReadSignedFieldInt(widthEdit_->text()))
        .SetResizeHeight(ReadSignedFieldInt(heightEdit_->text()))
        .SetResizeMode(ResizeMode::ByValue)
        .SetMatchMode(MatchMode::Names().value(index));
}

// Unlike AddChanges, this reads every field whatever the mode, and takes the percent from the
// field's text rather than from the slider.
ResizeSettings ResizeSettingGroup::RunSettings() const {
    ResizeSettings settings;
    settings.mode = percentRadio_->isChecked() ? ResizeMode::ByPercent : ResizeMode::ByValue;
    settings.percent = ReadSignedFieldInt(percentEdit_->text());
    settings.width = ReadSignedFieldInt(widthEdit_->text());
    settings.height = ReadSignedFieldInt(heightEdit_->text());
    settings.matchMode = MatchMode::Names().value(std::max(0, matchMode_->currentIndex()));
    return settings;
}

// Registers the radios and edits under the same numbers RunInputRules uses, so Start's check can
// find each field and the radio of its mode.
void ResizeSettingGroup::AddInputFields(DialogInputFields& fields) const {
    fields.AddRadio(kPercentRadio, percentRadio_)
        .AddRadio(kValueRadio, valueRadio_)
        .AddEdit(kPercentEdit, percentEdit_)
        .AddEdit(kWidthEdit, widthEdit_)
        .AddEdit(kHeightEdit, heightEdit_);
}

void ResizeSettingGroup::ApplyEnableGroup() {
    const bool byPercent = percentRadio_->isChecked();
    // The ticked radio's group is enabled first, then the other group disabled; "to value" enables all
    // five of its controls whatever the match mode.
    SetControlsEnabled({percentSlider_, percentEdit_, percentSpin_}, byPercent);
    SetControlsEnabled({widthEdit_, heightEdit_, matchMode_, widthSpin_, heightSpin_}, !byPercent);
}

// Only the edits and their arrows follow the mode. The match-mode box and the labels stay as they
// are.
void ResizeSettingGroup::ApplyMatchModeEnabling() {
    const MatchMode::Boxes enabled = MatchMode::BoxesAt(matchMode_->currentIndex());
    SetControlsEnabled({widthEdit_, widthSpin_}, enabled.width);
    SetControlsEnabled({heightEdit_, heightSpin_}, enabled.height);
}

// Runs on every change, each keystroke included. An empty text reads 0, so clearing the field
// shows the message too. The text is left as typed and the slider stays where it was.
void ResizeSettingGroup::OnPercentEdited(const QString& text) {
    const auto position = PercentSliderPosition(text);
    if (!position) {
        ShowMessage(Text::tr(kPercentMessage));
        return;
    }
    const QSignalBlocker quiet(percentSlider_);
    percentSlider_->setValue(*position);
}

// Examples: a width of "abc" reads 0, and an up press gives 0 + 1 = 1. A percent of "100" plus 1
// is clamped back to 100. The new text goes through textChanged, so a percent step also moves the
// slider.
void ResizeSettingGroup::Step(QLineEdit* edit, int delta, int low, int high) {
    edit->setText(QString::number(SteppedFieldValue(edit->text(), delta, low, high)));
}

} // namespace quolmir
