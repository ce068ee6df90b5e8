/*
 * Builds the look mode's shared controls and wording. LookTargetCombo stores each named target's
 * score as item data, so SetScore and Score work by data rather than by position, and only an item
 * past the named ones can hold the extra score. The free functions make the radio button and check
 * box, keep the level radio apart from Automatic, chain the tab order, and turn a score into the
 * line naming the target it reaches.
 */
#include "controls/lookchoice.h"

#include "imaging/write/compress.h"
#include "program/text.h"

#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quolmir {

namespace {

// The items' texts and tips, in the order of kLookTargets.
struct NamedLook {
    const char* item;
    const char* tip;
    const char* looks;
};
constexpr NamedLook kNamedLooks[] = {
    {QT_TRANSLATE_NOOP("Quolmir", "Visually lossless (90)"),
     QT_TRANSLATE_NOOP("Quolmir", "No difference to see, even side by side; the biggest files"),
     QT_TRANSLATE_NOOP("Quolmir", "looks visually lossless: %1")},
    {QT_TRANSLATE_NOOP("Quolmir", "Excellent (85)"),
     QT_TRANSLATE_NOOP("Quolmir", "A difference only a close look side by side finds"),
     QT_TRANSLATE_NOOP("Quolmir", "looks excellent: %1")},
    {QT_TRANSLATE_NOOP("Quolmir", "Very high (80)"),
     QT_TRANSLATE_NOOP("Quolmir", "Small differences in fine detail; smaller files"),
     QT_TRANSLATE_NOOP("Quolmir", "looks very high: %1")},
    {QT_TRANSLATE_NOOP("Quolmir", "High (70)"),
     QT_TRANSLATE_NOOP("Quolmir", "Differences to see up close; the smallest files"),
     QT_TRANSLATE_NOOP("Quolmir", "looks high: %1")},
};
// kNamedLooks is read by the same index as kLookTargets, so the two tables must match in length
// and order.
static_assert(std::size(kNamedLooks) == std::size(kLookTargets));

constexpr int kDefaultScore = 85;

} // namespace

LookTargetCombo::LookTargetCombo(QWidget* parent) : CTooltipComboBox(parent) {
    setObjectName(QStringLiteral("lookCombo"));
    setAccessibleName(Text::tr("Look"));
    SetTooltipText(Text::tr("How much the output must look like the resized picture, by a score from 0 to 100"));
    for (size_t i = 0; i < std::size(kLookTargets); ++i) {
        addItem(Text::tr(kNamedLooks[i].item), kLookTargets[i].score);
        SetItemTip(count() - 1, Text::tr(kNamedLooks[i].tip));
    }
    SetScore(kDefaultScore);
}

void LookTargetCombo::SetScore(int score) {
    const int named = int(std::size(kLookTargets));
    // Dropping the extra item first keeps at most one, and lets a named score replace it.
    // SetScore(77) adds "Score 77" at index 4, and a later SetScore(85) removes it and selects the
    // named item.
    while (count() > named)
        removeItem(count() - 1);
    int index = findData(score);
    if (index < 0) {
        addItem(Text::tr("Score %1").arg(score), score);
        index = count() - 1;
        SetItemTip(index, Text::tr("A score stored in the profile or given on the command line"));
    }
    setCurrentIndex(index);
}

int LookTargetCombo::Score() const {
    const QVariant score = currentData();
    // With no current item the data is invalid, and the default of 85 is given.
    return score.isValid() ? score.toInt() : kDefaultScore;
}

QRadioButton* MakeLookRadio(QWidget* parent) {
    auto* radio = new QRadioButton(Text::tr("As small as possible &while it looks like the original"), parent);
    radio->setObjectName(QStringLiteral("lookRadio"));
    radio->setToolTip(Text::tr("For each picture the lowest quality whose output still looks like the "
                               "resized picture, by a perceptual score"));
    return radio;
}

QCheckBox* MakeScaleDownCheck(QWidget* parent) {
    auto* box = new QCheckBox(Text::tr("If n&o level gets under the size, make the picture smaller"), parent);
    box->setObjectName(QStringLiteral("scaleDownCheck"));
    box->setToolTip(Text::tr("A picture that even the lowest level does not get under the size is made "
                             "smaller until it fits"));
    return box;
}

void KeepLevelFromAutomatic(QRadioButton* level, QRadioButton* look, bool automatic) {
    // Only a checked level radio gives way; an unchecked one leaves the current choice alone.
    if (automatic && level->isChecked())
        look->setChecked(true);
    level->setEnabled(!automatic);
    level->setToolTip(automatic ? Text::tr("Levels of different formats cannot be compared: with the "
                                           "format chosen automatically, choose a file size or a look")
                                : QString());
}

void SetTabChain(std::initializer_list<QWidget*> widgets) {
    QWidget* before = nullptr;
    // Each widget is chained after the one before it, so a list of fewer than two widgets sets
    // nothing.
    for (QWidget* widget : widgets) {
        if (before)
            QWidget::setTabOrder(before, widget);
        before = widget;
    }
}

QString LooksText(double score) {
    // The score is rounded down and the targets are tried in table order, so the first one reached
    // is the highest only while the table runs highest first. With targets 90, 85, 80 and 70, a
    // score of 87.9 shows as 87, misses 90 and reaches 85, giving "looks excellent: 87". A
    // negative score shows as 0.
    const int shown = int(std::floor(std::max(score, 0.0)));
    for (size_t i = 0; i < std::size(kLookTargets); ++i)
        if (shown >= kLookTargets[i].score)
            return Text::tr(kNamedLooks[i].looks).arg(shown);
    return Text::tr("looks different: %1").arg(shown);
}

} // namespace quolmir
