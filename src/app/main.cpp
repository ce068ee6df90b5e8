#include "app/singleinstance.h"
#include "app/startup.h"
#include "jobs/jobpools.h"
#include "program/allocator.h"
#include "program/translations.h"
#include "shell/messageboxsink.h"
#include "shell/resources.h"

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
    quolmir::InstallTranslations();

    // Everything after the program's name (Qt's own options already taken out) is a picture or a folder.
    const QStringList opened = QApplication::arguments().mid(1);
    // A Quolmir already running for this user takes them, and this start ends without touching the data files.
    quolmir::InstanceClaim instance = quolmir::ClaimInstance(opened);
    if (instance.handedOver)
        return 0;

    // The sink comes first: making the data folder may already have something to report.
    quolmir::MessageBoxSink messages;
    // The pools of the work behind the windows. Going first at the end, they cancel what still runs and wait
    // for it, once the windows have gone and before the sink and the application object go.
    quolmir::JobPools jobs;
    quolmir::PrepareDataFiles();
    return quolmir::RunMainWindow(opened, instance.listener.get());
}
