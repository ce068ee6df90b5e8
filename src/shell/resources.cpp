/*
 * Maps the icon numbers of resources.h to SVG resource paths. Any other number gives the empty
 * path and, through ProgramIcon, a null icon.
 */
#include "shell/resources.h"

namespace quolmir {

QString IconResourcePath(int resourceId) {
    switch (resourceId) {
    case kProgramIconId:
        return QStringLiteral(":/icons/icon-128-program.svg");
    case kNextIconId:
        return QStringLiteral(":/icons/icon-145-next.svg");
    case kBackIconId:
        return QStringLiteral(":/icons/icon-147-back.svg");
    case kStartIconId:
        return QStringLiteral(":/icons/icon-148-start.svg");
    default:
        return {};
    }
}

QIcon ProgramIcon(int resourceId) {
    const QString path = IconResourcePath(resourceId);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

} // namespace quolmir
