#pragma once

namespace quolmir {

// "Exit" from any window: ends the program at once. Every running event loop stops, the nested modal
// loops of open dialogs included, so their exec() calls return and then the application's exec() returns
// 0. Windows closed this way must not run their leaving steps (no saving of the file list or the
// settings); code that runs after a nested exec() returned asks ProgramExiting() and skips them.
// Event loops started after the call return at once. User-interface thread only.
void ExitProgram();

// True once ExitProgram() was called; it stays true for the rest of the process.
bool ProgramExiting();

} // namespace quolmir
