#include "app/startup.h"

#include "../settings/settingsfixture.h"

#include "filelist/filelist.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

using namespace quolmir;

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesTheDataFiles() {
        TempHome home;
        QVERIFY(!QFileInfo::exists(home.dataFolder()));

        PrepareDataFiles();

        QVERIFY(QFileInfo(home.dataFolder()).isDir());
        QCOMPARE(TempHome::ReadBytes(home.fileListPath()), QByteArray("[FileList]"));
        QVERIFY(QFileInfo::exists(home.profilePath()));
        QCOMPARE(QFileInfo(home.profilePath()).size(), 0);
    }

    void laterStartsKeepTheFiles() {
        TempHome home;
        TempHome::WriteBytes(home.fileListPath(), "[FileList]\r\nCount=1\r\nFile0=/p/a.jpg\r\n");
        TempHome::WriteBytes(home.profilePath(), "[Resize]\r\nPercent=50\r\n");

        PrepareDataFiles();

        QCOMPARE(TempHome::ReadBytes(home.fileListPath()), QByteArray("[FileList]\r\nCount=1\r\nFile0=/p/a.jpg\r\n"));
        QCOMPARE(TempHome::ReadBytes(home.profilePath()), QByteArray("[Resize]\r\nPercent=50\r\n"));
    }

    // "quolmir PHOTO... FOLDER...": the pictures join the saved list on the first step, the folders are
    // scanned as Add Folder scans them, relative paths are made whole.
    void openedPathsJoinTheList() {
        TempHome home;
        PrepareDataFiles();
        const QString formats = QStringLiteral(QUOLMIR_TESTDATA "/formats");
        CQuolmirWizard wizard;
        wizard.show();
        const QString before = QDir::currentPath();
        QDir::setCurrent(formats);
        AddOpenedPaths(wizard, {QStringLiteral("png/basn2c08.png"), formats + "/gif"});
        QDir::setCurrent(before);
        CFileList& list = wizard.SelectFilePage()->FileList();
        QVERIFY(QTest::qWaitFor([&] { return !list.IsAdding(); }, 20000));
        QStringList gifs;
        for (const QString& name : QDir(formats + "/gif").entryList({"*.gif"}, QDir::Files))
            gifs << formats + "/gif/" + name;
        const QStringList paths = list.Paths();
        QCOMPARE(paths.first(), formats + "/png/basn2c08.png");
        QCOMPARE(paths.size(), 1 + gifs.size());
        for (const QString& gif : gifs)
            QVERIFY2(paths.contains(gif), qPrintable(gif));
    }

    void mainWindowCarriesTheProgramsCaption() {
        std::unique_ptr<QWidget> window = CreateMainWindow();
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quolmir"));
        QVERIFY(qobject_cast<CQuolmirWizard*>(window.get()));
    }

    // The program runs until the wizard is closed by its caption, not until no window is visible.
    void closingTheWizardEndsTheProgram() {
        TempHome home;
        PrepareDataFiles();
        bool hiddenWhileRunning = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* wizard = qobject_cast<CQuolmirWizard*>(w)) {
                    // Hiding it (as it does while pro mode is up) must not end the program.
                    wizard->hide();
                    QTimer::singleShot(20, wizard, [&hiddenWhileRunning, wizard] {
                        hiddenWhileRunning = true;
                        wizard->show();
                        wizard->close();
                    });
                }
        });
        QCOMPARE(RunMainWindow(), 0);
        QVERIFY(hiddenWhileRunning);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
