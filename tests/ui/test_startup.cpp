#include "app/startup.h"

#include "../settings/settingsfixture.h"

#include "wizard/quolmirwizard.h"

#include <QApplication>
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
