/*
 * Makes the data files, then runs the wizard until it finishes, feeding it paths opened from
 * outside through an inbox. Receive queues each list and tries to deliver at once; while delivery
 * has to wait, a 250 ms timer retries until the queue empties or the program is exiting. Delivery
 * goes to pro mode's list when pro mode is the active modal window, else to the wizard's first
 * step, and then that window is raised.
 */
#include "app/startup.h"

#include "app/buttonkeys.h"
#include "app/singleinstance.h"
#include "batch/progressjob.h"
#include "core/exitprogram.h"
#include "filelist/filelist.h"
#include "promode/promodedialog.h"
#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"

#include <QApplication>
#include <algorithm>
#include <utility>

namespace quolmir {

void PrepareDataFiles() {
    CreateFileListIfMissing();
    CreateProfileIfMissing();
}

std::unique_ptr<QWidget> CreateMainWindow() {
    return std::make_unique<CQuolmirWizard>();
}

COpenedPathsInbox::COpenedPathsInbox(CQuolmirWizard& wizard) : wizard_(wizard) {
    retry_.setInterval(250);
    connect(&retry_, &QTimer::timeout, this, &COpenedPathsInbox::TryDeliver);
}

void COpenedPathsInbox::Receive(const QStringList& paths) {
    pending_.append(paths);
    TryDeliver();
    if (HasPending())
        retry_.start();
}

void COpenedPathsInbox::TryDeliver() {
    if (pending_.isEmpty() || ProgramExiting()) {
        retry_.stop();
        return;
    }
    if (WorkIsRunning())
        return;
    // Pro mode is shown modally; any other modal box (a message, a file dialog) is answered first.
    QWidget* modal = QApplication::activeModalWidget();
    auto* proMode = qobject_cast<CProModeDialog*>(modal);
    if (modal && !proMode)
        return;
    QWidget* window = proMode ? static_cast<QWidget*>(proMode) : &wizard_;
    if (!window->isVisible())
        return;
    // An empty list only asks for the window, so it never sends the wizard back to its first step.
    const bool onlyFront =
        std::all_of(pending_.cbegin(), pending_.cend(), [](const QStringList& p) { return p.isEmpty(); });
    if (!proMode && !onlyFront && wizard_.GetActiveIndex() != 0) {
        if (askedForFirstStep_)
            return;
        askedForFirstStep_ = true;
        // If leaving the current step is refused, the paths stay queued and askedForFirstStep_
        // blocks a second request until a delivery goes through.
        if (!wizard_.SetActivePage(0))
            return;
    }
    CFileList& list = proMode ? proMode->FileList() : wizard_.SelectFilePage()->FileList();
    // The queue is emptied before adding, and the retry state is reset for the next arrival.
    const QList<QStringList> arrived = std::exchange(pending_, {});
    askedForFirstStep_ = false;
    retry_.stop();
    for (const QStringList& paths : arrived)
        if (!paths.isEmpty())
            list.AddOpenedPaths(paths);
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

int RunMainWindow(const QStringList& opened, CInstanceListener* listener) {
    // The program ends when the wizard closes or on Exit, not when no window happens to be visible: the
    // wizard hides while pro mode is up, and pro mode may close first.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallButtonKeys();
    auto wizard = std::make_unique<CQuolmirWizard>();
    QObject::connect(wizard.get(), &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });
    wizard->show();
    // The inbox lives on this stack frame until exec returns, and the listener's connection ends
    // with it.
    COpenedPathsInbox inbox(*wizard);
    if (!opened.isEmpty())
        inbox.Receive(opened);
    if (listener)
        QObject::connect(listener, &CInstanceListener::pathsOpened, &inbox, &COpenedPathsInbox::Receive);
    return QApplication::exec();
}

} // namespace quolmir
