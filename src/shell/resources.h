#pragma once

#include <QIcon>
#include <QString>

namespace quolmir {

// Icon numbers, as the windows and their description know them.
inline constexpr int kProgramIconId = 128; // the program; every window's icon
inline constexpr int kNextIconId = 145;    // wizard: Next
inline constexpr int kBackIconId = 147;    // wizard: Back
inline constexpr int kStartIconId = 148;   // wizard: Start (the last step's Finish)

// The size at which the wizard's navigation buttons show their pictures.
inline constexpr int kNavigationIconSize = 48;

// The resource path of an icon (":/icons/..."), or the empty text for a number that is no icon. The
// pictures are SVG, so they stay sharp at every scale; Qt draws them through its SVG icon engine plugin.
QString IconResourcePath(int resourceId);

// The icon of that number; a null icon for a number that is no icon.
QIcon ProgramIcon(int resourceId);

// Every window's object name for a control is "control" followed by its number, so tests and tools find a
// control the way its description names it.
inline QString ControlName(int id) {
    return QStringLiteral("control%1").arg(id);
}

} // namespace quolmir
