#pragma once

#include <QString>

namespace quolmir {

// The desktop shell: opening a folder in the file manager or a page in the browser. The windows install the
// real one (through Qt's desktop services, never a command line built from a path); tests record the calls.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenFolder(const QString& path) = 0;
    virtual void OpenPage(const QString& url) = 0;
};

} // namespace quolmir
