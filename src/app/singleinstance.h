#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace quolmir {

// One running Quolmir per user and data folder: a second window would fight the first over Profile.txt and
// FileList.txt. The running one listens on a local socket in the user's runtime folder (private to the
// user); a later start ("Open With" in a file manager, the menu) hands its pictures and folders to it and
// ends.

// The running program's side: says what later starts opened.
class InstanceListener : public QObject {
    Q_OBJECT
public:
    explicit InstanceListener(std::unique_ptr<QLocalServer> server);
    ~InstanceListener() override;

Q_SIGNALS:
    // Absolute paths, in the order the later start was given them; empty when it was started without any
    // (it then only asks for the running window).
    void pathsOpened(const QStringList& paths);

private:
    void Accept();

    std::unique_ptr<QLocalServer> server_;
};

// How a start goes on: either its paths went to the Quolmir already running (and it ends), or it is the one
// that runs, with the listener for later starts. The listener is missing when the socket cannot be made; the
// program then runs on its own, as it always could.
struct InstanceClaim {
    bool handedOver = false;
    std::unique_ptr<InstanceListener> listener;
};

// Paths are made whole against the current folder before they are handed over.
InstanceClaim ClaimInstance(const QStringList& paths);

// The socket's path for this user and data folder.
QString InstanceSocketPath();

} // namespace quolmir
