#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

namespace quolmir {

// Start-up before the first window: makes sure the data folder, FileList.txt (holding "[FileList]") and an
// empty Profile.txt exist, in that order. A data folder that cannot be made has already been reported
// through the message sink; start-up goes on. Call after the message sink is installed.
void PrepareDataFiles();

// The program's main window, the wizard on its first step. The caller owns it.
std::unique_ptr<QWidget> CreateMainWindow();

class CQuolmirWizard;

// Pictures and folders given to the program (its command line, "Open With" in a file manager) join the
// list on the wizard's first step: files as Add File adds them, folders as Add Folder scans them.
void AddOpenedPaths(CQuolmirWizard& wizard, const QStringList& paths);

// Shows the main window with the opened paths added, and runs the program until the wizard closes or Exit
// is chosen; the exit status.
int RunMainWindow(const QStringList& opened = {});

} // namespace quolmir
