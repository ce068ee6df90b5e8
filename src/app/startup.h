#pragma once

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace quolmir {

// Start-up before the first window: makes sure the data folder, FileList.txt (holding "[FileList]") and an
// empty Profile.txt exist, in that order. A data folder that cannot be made has already been reported
// through the message sink; start-up goes on. Call after the message sink is installed.
void PrepareDataFiles();

// The program's main window, the wizard on its first step. The caller owns it.
std::unique_ptr<QWidget> CreateMainWindow();

class CInstanceListener;
class CQuolmirWizard;

// Pictures and folders opened from outside (the command line, "Open With" in a file manager, a later start
// handing its files over) join the list the user sees: pro mode's when it is up, else the wizard's first
// step, brought back as the menu's list commands bring it back. Files are added as Add File adds them,
// folders scanned as Add Folder scans them. They wait while work runs or another box is up, and the window
// then comes to the front. User-interface thread only.
class COpenedPathsInbox : public QObject {
public:
    explicit COpenedPathsInbox(CQuolmirWizard& wizard);

    // Delivers at once when it can; an empty list only brings the window to the front.
    void Receive(const QStringList& paths);
    bool HasPending() const { return !pending_.isEmpty(); }

private:
    void TryDeliver();

    CQuolmirWizard& wizard_;
    QList<QStringList> pending_;
    QTimer retry_;
    // Leaving a step may be refused (a bad number): asked once, then the paths wait for the first step.
    bool askedForFirstStep_ = false;
};

// Shows the main window with the opened paths added, and runs the program until the wizard closes or Exit
// is chosen; the exit status. Enter presses a focused button in every window (InstallButtonKeys). Later
// starts' paths come through the listener, when there is one.
int RunMainWindow(const QStringList& opened = {}, CInstanceListener* listener = nullptr);

} // namespace quolmir
