#pragma once

#include "app/shell.h"

namespace quolmir {

// The real desktop shell: folders open in the file manager and pages in the browser through Qt's desktop
// services, so no path ever becomes part of a command line. User-interface thread only. As with the
// shell of the platform the program was first made for, a folder or page that cannot be opened gives no
// message.
class DesktopShell : public Shell {
public:
    void OpenFolder(const QString& path) override;
    // url: an address with a scheme ("https://...", "file:///...") or an absolute local path.
    void OpenPage(const QString& url) override;
};

} // namespace quolmir
