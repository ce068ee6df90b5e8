#pragma once

#include "program/shell.h"

namespace quolmir {

// The real desktop shell: folders open in the file manager and pages in the browser through Qt's desktop
// services, so no path ever becomes part of a command line. User-interface thread only. When no program
// can open the folder or page, a message says so.
class DesktopShell : public Shell {
public:
    void OpenFolder(const QString& path) override;
    // url: an address with a scheme ("https://...", "file:///...") or an absolute local path.
    void OpenPage(const QString& url) override;
};

} // namespace quolmir
