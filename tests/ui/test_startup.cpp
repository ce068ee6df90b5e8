#include "app/startup.h"

#include "../settings/settingsfixture.h"

#include <QFileInfo>
#include <QTest>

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
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
