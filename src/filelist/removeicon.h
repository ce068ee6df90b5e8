#pragma once

#include <QIcon>

namespace quolmir {

// The red X of each row's Remove cell (icon 149). Qt reads the SVG artwork (:/icons/remove.svg) when its
// SVG plug-in is installed; otherwise the same two strokes are drawn here at 16, 24, 32 and 48 pixels, so
// the mark stays crisp at 100 %, 150 %, 200 % and 300 % scale. User-interface thread only.
QIcon RemoveIcon();

} // namespace quolmir
