#include "app/desktopshell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace quolmir {

void DesktopShell::OpenFolder(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopShell::OpenPage(const QString& url) {
    // A local path must not be read as an address: "/home/a b/index.html" or "C:..." would lose or
    // misread characters. Only texts with a scheme are taken as addresses.
    if (QDir::isAbsolutePath(url)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(url));
        return;
    }
    QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

} // namespace quolmir
