#pragma once

#include "controls/inputrules.h"

#include <QString>

#include <climits>
#include <optional>
#include <span>

namespace quolmir::promode {

// The pure rules behind pro mode's settings controls, apart from the widgets so they can be tested alone.

// Where a percent or level text moves its slider: the number the text holds when it is within the slider's
// range, nothing (and the field's message) otherwise. An empty text reads 0.
std::optional<int> PercentSliderPosition(const QString& text); // 1..100
std::optional<int> LevelSliderPosition(const QString& text);   // 0..100

// One arrow step of a number field: the text's number (0 when empty or unreadable) plus delta (positive
// for the up arrow), kept within [low, high] without overflowing.
int SteppedFieldValue(const QString& text, int delta, int low, int high = INT_MAX);

// The bounds each field's arrows keep it within.
struct SpinClamp {
    int low;
    int high;
};
inline constexpr SpinClamp kPercentClamp{1, 100};
inline constexpr SpinClamp kSizeClamp{1, INT_MAX}; // width, height and kilobytes
inline constexpr SpinClamp kLevelClamp{0, 100};

// The check Start makes before the batch: the first field out of its range is reset and flashed.
std::span<const InputRule> RunInputRules();

} // namespace quolmir::promode
