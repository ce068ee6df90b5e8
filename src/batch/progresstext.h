#pragma once

#include <QString>

namespace quolmir {

// The percent text of a progress window: (position - low) * 100 / (high - low), truncated; a position past
// the end wraps round (modulo 100) while exactly 100 stays 100. An empty range shows "0%".
QString PercentText(int position, int rangeLow, int rangeHigh);

// The caption of a batch that has `done` of its `count` pictures finished: "File 0 of 3" first. The numbers
// are written as the user's locale writes them.
QString BatchCaption(int done, int count);

} // namespace quolmir
