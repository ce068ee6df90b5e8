#pragma once

#include "program/shell.h"

#include <QStringList>

class QWidget;

namespace quolmir {

// The interactive modal dialogs the windows open: an OK/Cancel question, the open-file dialog and the folder
// browser. The windows call them through this interface so tests can answer them without a person.
// User-interface thread only.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A question with OK and Cancel; true for OK.
    virtual bool Confirm(QWidget* owner, const QString& text, const QString& caption) = 0;
    // The open-file dialog with multiple selection; filter in Qt's syntax, its first entry chosen at first.
    // The chosen paths in the dialog's order; empty when cancelled.
    virtual QStringList ChooseFiles(QWidget* owner, const QString& filter) = 0;
    // The folder browser; start is the folder it opens at (may be empty). Empty when cancelled.
    virtual QString ChooseFolder(QWidget* owner, const QString& title, const QString& start) = 0;
};

// The shell and the dialogs the windows use. Until something else is installed they are the real desktop
// ones (Qt's desktop services, QMessageBox, QFileDialog). Installing nullptr puts the real one back; an
// installed object must outlive its installation.
Shell& AppShell();
void SetAppShell(Shell* shell);
UserDialogs& AppDialogs();
void SetAppDialogs(UserDialogs* dialogs);

} // namespace quolmir
