#pragma once

namespace quolmir {

// Enter (or the keypad's Enter) on a focused push or tool button presses it, in every window of the
// program, as Space does: a keyboard user moves to a button with Tab and confirms with Enter. Qt leaves this
// to each dialog's default-button logic, which the wizard's steps (whose Enter must not press a list
// button), the icon-only navigation buttons and the progress window do not follow. A key held down does not
// press the button again and again: a long press on Start must not also press the Cancel that comes up under
// it. Installed once for the whole application; further calls do nothing. User-interface thread only.
void InstallButtonKeys();

} // namespace quolmir
