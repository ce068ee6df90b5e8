#pragma once

#include <QWidget>

#include <memory>

namespace quolmir {

// Start-up before the first window: makes sure the data folder, FileList.txt (holding "[FileList]") and an
// empty Profile.txt exist, in that order. A data folder that cannot be made has already been reported
// through the message sink; start-up goes on. Call after the message sink is installed.
void PrepareDataFiles();

// The program's main window. Until the wizard exists it is a plain window under the program's caption,
// "Quolmir"; closing it ends the program. The caller owns it.
std::unique_ptr<QWidget> CreateMainWindow();

} // namespace quolmir
