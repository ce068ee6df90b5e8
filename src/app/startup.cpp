#include "app/startup.h"

#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "wizard/quolmirwizard.h"

#include <QApplication>

namespace quolmir {

void PrepareDataFiles() {
    CreateFileListIfMissing();
    CreateProfileIfMissing();
}

std::unique_ptr<QWidget> CreateMainWindow() {
    return std::make_unique<CQuolmirWizard>();
}

int RunMainWindow() {
    // The program ends when the wizard closes or on Exit, not when no window happens to be visible: the
    // wizard hides while pro mode is up, and pro mode may close first.
    QApplication::setQuitOnLastWindowClosed(false);
    auto wizard = std::make_unique<CQuolmirWizard>();
    QObject::connect(wizard.get(), &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });
    wizard->show();
    return QApplication::exec();
}

} // namespace quolmir
