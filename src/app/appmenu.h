#pragma once

class QAction;
class QMenuBar;
class QWidget;

namespace quolmir {

// Menu 142, the menu bar of both the wizard and pro mode, and its command numbers.
inline constexpr int kAppMenuId = 142;
inline constexpr int kAddPicturesCommand = 32783;
inline constexpr int kAddFolderCommand = 32784;
inline constexpr int kExitCommand = 32791;
inline constexpr int kRemoveCommand = 32785;
inline constexpr int kClearCommand = 32786;
inline constexpr int kWizardModeCommand = 32788;
inline constexpr int kProModeCommand = 32787;
inline constexpr int kOnlineHelpCommand = 32778;
inline constexpr int kHomePageCommand = 32779;
inline constexpr int kAboutCommand = 57664;

// Fills bar with the program's menus: "File" (Add Pictures, Add Folder, a separator line, Exit), "Edit"
// (Remove, Clear), "Mode" (Wizard Mode, Pro Mode) and "Help" (Online Help, Home Page, About), each menu and
// item with its Alt+letter mnemonic (the names read out are the texts without the mark). Each
// item's action carries its command number as data() and is named "action<number>"; the menus are named
// "menuFile", "menuEdit", "menuMode" and "menuHelp". Nothing is connected: the window connects the
// commands it handles (see ConnectCommonCommands for the four that every window handles alike). F1 is left
// free for the windows' own help.
void BuildAppMenu(QMenuBar* bar);

// The action of a command in a bar filled by BuildAppMenu; nullptr when the bar has none.
QAction* MenuAction(QMenuBar* bar, int command);

// Connects the commands both windows handle the same way: "Online Help" opens the FAQ page, "Home Page"
// the home page (both through the application's shell), "About" shows the about box over owner, and "Exit"
// ends the program (ExitProgram).
void ConnectCommonCommands(QMenuBar* bar, QWidget* owner);

} // namespace quolmir
