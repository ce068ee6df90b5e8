#include "core/allocator.h"
#include "app/messageboxsink.h"
#include "app/resources.h"
#include "app/startup.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[]) {
    quolmir::TuneAllocatorForBatches();
    // A write that meets the file-size limit (ulimit -f) must fail that picture with its reason ("File too
    // large"), not end the whole batch with the signal's default action.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quolmir"));
    QApplication::setWindowIcon(quolmir::ProgramIcon(quolmir::kProgramIconId));

    // The sink comes first: making the data folder may already have something to report.
    quolmir::MessageBoxSink messages;
    quolmir::PrepareDataFiles();

    // Everything after the program's name (Qt's own options already taken out) is a picture or a folder.
    return quolmir::RunMainWindow(QApplication::arguments().mid(1));
}
