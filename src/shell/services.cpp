/*
 * Holds the process-wide shell and dialogs. The desktop implementations are static objects and are
 * returned whenever no replacement is installed, so AppShell and AppDialogs always give a usable
 * object.
 */
#include "shell/services.h"

#include "shell/desktopshell.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quolmir {

namespace {

class DesktopDialogs : public UserDialogs {
public:
    bool Confirm(QWidget* owner, const QString& text, const QString& caption) override {
        // OK and Cancel, with OK the default: Escape and the close box answer Cancel.
        return QMessageBox::question(owner, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
               QMessageBox::Ok;
    }
    QStringList ChooseFiles(QWidget* owner, const QString& filter) override {
        // The empty caption and start folder leave both to Qt's defaults.
        return QFileDialog::getOpenFileNames(owner, QString(), QString(), filter);
    }
    QString ChooseFolder(QWidget* owner, const QString& title, const QString& start) override {
        return QFileDialog::getExistingDirectory(owner, title, start);
    }
};

DesktopShell g_desktopShell;
DesktopDialogs g_desktopDialogs;
Shell* g_shell = nullptr;
UserDialogs* g_dialogs = nullptr;

} // namespace

Shell& AppShell() {
    // An installed pointer wins; nullptr falls back to the static desktop shell.
    return g_shell ? *g_shell : g_desktopShell;
}

void SetAppShell(Shell* shell) {
    g_shell = shell;
}

UserDialogs& AppDialogs() {
    return g_dialogs ? *g_dialogs : g_desktopDialogs;
}

void SetAppDialogs(UserDialogs* dialogs) {
    g_dialogs = dialogs;
}

} // namespace quolmir
