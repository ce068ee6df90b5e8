#include "app/startup.h"

#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "filelist/filelist.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"

#include <QApplication>
#include <QFileInfo>

namespace quolmir {

void PrepareDataFiles() {
    CreateFileListIfMissing();
    CreateProfileIfMissing();
}

std::unique_ptr<QWidget> CreateMainWindow() {
    return std::make_unique<CQuolmirWizard>();
}

void AddOpenedPaths(CQuolmirWizard& wizard, const QStringList& paths) {
    CFileList& list = wizard.SelectFilePage()->FileList();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            list.ScanFolder(info.absoluteFilePath());
        else
            list.AddFileEntry(info.absoluteFilePath());
    }
    list.ShowLastEntry();
}

int RunMainWindow(const QStringList& opened) {
    // The program ends when the wizard closes or on Exit, not when no window happens to be visible: the
    // wizard hides while pro mode is up, and pro mode may close first.
    QApplication::setQuitOnLastWindowClosed(false);
    auto wizard = std::make_unique<CQuolmirWizard>();
    QObject::connect(wizard.get(), &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });
    wizard->show();
    AddOpenedPaths(*wizard, opened);
    return QApplication::exec();
}

} // namespace quolmir
