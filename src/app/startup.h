#pragma once

#include <QWidget>

#include <memory>

namespace quolmir {

// Start-up before the first window: makes sure the data folder, FileList.txt (holding "[FileList]") and an
// empty Profile.txt exist, in that order. A data folder that cannot be made has already been reported
// through the message sink; start-up goes on. Call after the message sink is installed.
void PrepareDataFiles();

// The program's main window, the wizard on its first step. The caller owns it.
std::unique_ptr<QWidget> CreateMainWindow();

// Shows the main window and runs the program until the wizard closes or Exit is chosen; the exit status.
int RunMainWindow();

} // namespace quolmir
