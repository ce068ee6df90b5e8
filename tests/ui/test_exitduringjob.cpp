#include "app/startup.h"
#include "jobs/jobpools.h"
#include "jobs/progressview.h"
#include "program/exitprogram.h"
#include "settings/fileliststore.h"
#include "settings/profile.h"
#include "wizard/quolmirwizard.h"

#include "../settings/settingsfixture.h"
#include "fakeservices.h"
#include "pictures.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quolmir;

// The program is asked to end (as a session's end asks it) while the wizard's batch runs: the windows go,
// the batch is cancelled with them and the pools' shutdown waits for it, so the program ends with every
// output whole and nothing more run after the batch. Exit is final for the process, so this is the only
// test here.
class TestExitDuringJob : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endingTheProgramDuringABatchCancelsAndWaitsForIt() {
        TempHome home;
        FakeServices services;
        JobPools pools;
        PrepareDataFiles();
        QTemporaryDir in, out;
        QList<FileListRow> rows;
        for (int i = 0; i < 12; ++i) {
            const QString path = in.filePath(QStringLiteral("big%1.jpg").arg(i));
            testpictures::ramp(3000, 2000).jpegsave(testpictures::fileName(path).constData(),
                                                    vips::VImage::option()->set("Q", 95));
            rows.append({path, QStringLiteral("0X0")});
        }
        SaveFileList(rows, nullptr);
        QVERIFY(ProfileChanges()
                    .SetResizeMode(ResizeMode::ByPercent)
                    .SetResizePercent(90)
                    .SetCompressMode(CompressMode::ByLevel)
                    .SetCompressLevel(90)
                    .Write());

        bool started = false;
        bool exitedDuringBatch = false;
        QTimer::singleShot(0, [&] {
            CQuolmirWizard* wizard = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<CQuolmirWizard*>(w))
                    wizard = found;
            QVERIFY(wizard);
            wizard->SetActivePage(3); // after the list's save
            auto* poll = new QTimer(wizard);
            connect(poll, &QTimer::timeout, wizard, [&, wizard, poll] {
                if (wizard->GetActiveIndex() != 3)
                    return; // the save still runs
                if (!started) {
                    started = true;
                    wizard->findChild<QLineEdit*>(QStringLiteral("folderEdit"))->setText(out.path());
                    wizard->findChild<QToolButton*>(QStringLiteral("control%1").arg(kWizardFinishId))->click();
                    return;
                }
                // Once the batch has written its first picture.
                if (WorkIsRunning() && !QDir(out.path()).isEmpty()) {
                    poll->stop();
                    exitedDuringBatch = true;
                    ExitProgram();
                }
            });
            poll->start(1);
        });
        QCOMPARE(RunMainWindow(), 0);
        QVERIFY(exitedDuringBatch);
        pools.Shutdown();

        // Cancelled: not every picture was begun. What was written is whole, and no temporary file is left.
        const QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(written.size() < rows.size(), qPrintable(written.join(u',')));
        for (const QString& name : written) {
            QVERIFY2(name.endsWith(QStringLiteral(".jpg")) && !name.startsWith(u'.'), qPrintable(name));
            QImageReader reader(QDir(out.path()).filePath(name));
            QVERIFY(!reader.read().isNull());
        }
        // What follows the batch (opening the output folder) never ran.
        QVERIFY(services.openedFolders.isEmpty());
    }
};

QTEST_MAIN(TestExitDuringJob)
#include "test_exitduringjob.moc"
