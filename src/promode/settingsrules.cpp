/*
 * Holds the number rules of pro mode's settings fields: the inclusive ranges within which a
 * percent or level text moves its slider, the clamped arrow step, and the table that Start checks.
 */
#include "promode/settingsrules.h"

#include "controls/inputcheck.h"
#include "promode/promodeids.h"

#include <algorithm>

namespace quolmir::promode {

namespace {

// Both bounds are inclusive. For example, "0" gives nothing for a percent (1..100) but position 0
// for a level (0..100).
std::optional<int> positionWithin(const QString& text, int low, int high) {
    const int value = ReadSignedFieldInt(text);
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

constexpr InputRule kRunRules[] = {
    {kPercentRadio, kPercentEdit, 1, 100, 100},
    {kValueRadio, kWidthEdit, 1, INT_MAX, 100},
    {kValueRadio, kHeightEdit, 1, INT_MAX, 100},
    {kLevelRadio, kLevelEdit, 0, 100, 100},
    {kSizeRadio, kSizeEdit, 1, INT_MAX, 100},
};

} // namespace

std::optional<int> PercentSliderPosition(const QString& text) {
    return positionWithin(text, 1, 100);
}

std::optional<int> LevelSliderPosition(const QString& text) {
    return positionWithin(text, 0, 100);
}

int SteppedFieldValue(const QString& text, int delta, int low, int high) {
    // The sum is made in 64 bits: "2147483647" plus 1 would overflow an int, but here it becomes
    // 2147483648 and is clamped to high.
    const qint64 value = qint64(ReadSignedFieldInt(text)) + delta;
    return int(std::clamp<qint64>(value, low, high));
}

std::span<const InputRule> RunInputRules() {
    return kRunRules;
}

} // namespace quolmir::promode
