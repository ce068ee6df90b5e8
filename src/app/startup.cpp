#include "app/startup.h"

#include "settings/datafiles.h"
#include "settings/fileliststore.h"

namespace quolmir {

void PrepareDataFiles() {
    CreateFileListIfMissing();
    CreateProfileIfMissing();
}

std::unique_ptr<QWidget> CreateMainWindow() {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(QStringLiteral("Quolmir"));
    window->resize(480, 360);
    return window;
}

} // namespace quolmir
