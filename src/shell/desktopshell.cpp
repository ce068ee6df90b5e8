#include "shell/desktopshell.h"

#include "program/messages.h"
#include "program/text.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace quolmir {

namespace {

// Without a file manager or browser the request would vanish without a trace; the user is told instead.
void Open(const QUrl& url, const QString& shown) {
    if (!QDesktopServices::openUrl(url))
        ShowMessage(Text::tr("No program on this computer could open %1").arg(shown));
}

} // namespace

void DesktopShell::OpenFolder(const QString& path) {
    Open(QUrl::fromLocalFile(path), path);
}

void DesktopShell::OpenPage(const QString& url) {
    // A local path must not be read as an address: "/home/a b/index.html" or "C:..." would lose or
    // misread characters. Only texts with a scheme are taken as addresses.
    if (QDir::isAbsolutePath(url)) {
        Open(QUrl::fromLocalFile(url), url);
        return;
    }
    Open(QUrl(url, QUrl::StrictMode), url);
}

} // namespace quolmir
