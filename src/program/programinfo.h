#pragma once

#include <QString>

namespace quolmir {

// The program's name and version as the about box shows it.
inline QString ProgramVersionText() {
    return QStringLiteral("Quolmir V2.1");
}

// The one-line notice of the program's name and years, shown in the about box and, after its leading
// blanks, in the windows' status bars.
inline QString ProgramNotice() {
    return QStringLiteral("Quolmir \u00A9 2025-2026");
}

} // namespace quolmir
