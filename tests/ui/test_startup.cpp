#include "app/singleinstance.h"
#include "app/startup.h"

#include "../settings/settingsfixture.h"

#include "recordingsink.h"

#include "filelist/filelist.h"
#include "promode/promodedialog.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quolmir;

namespace {

const QString kFormats = QStringLiteral(QUOLMIR_TESTDATA "/formats");

QStringList GifsOfTheFormats() {
    QStringList gifs;
    for (const QString& name : QDir(kFormats + "/gif").entryList({"*.gif"}, QDir::Files))
        gifs << kFormats + "/gif/" + name;
    return gifs;
}

bool WaitUntilMeasured(PictureFileList& list) {
    return QTest::qWaitFor([&] { return !list.IsAdding(); }, 20000);
}

// A socket file that nobody listens on, as a program killed while running leaves it.
bool LeaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

} // namespace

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
        CQuolmirWizard wizard;
        wizard.show();
        OpenedPathsInbox inbox(wizard);
        const QString before = QDir::currentPath();
        QDir::setCurrent(kFormats);
        inbox.Receive({QStringLiteral("png/basn2c08.png"), kFormats + "/gif"});
        QDir::setCurrent(before);
        QVERIFY(!inbox.HasPending());
        PictureFileList& list = wizard.SelectFilePage()->FileList();
        QVERIFY(WaitUntilMeasured(list));
        const QStringList gifs = GifsOfTheFormats();
        const QStringList paths = list.Paths();
        QCOMPARE(paths.first(), kFormats + "/png/basn2c08.png");
        QCOMPARE(paths.size(), 1 + gifs.size());
        for (const QString& gif : gifs)
            QVERIFY2(paths.contains(gif), qPrintable(gif));
    }

    // Files handed over while the program runs reach the list the user sees: the wizard's first step is
    // brought back from a later step; they wait while a box is up; with pro mode up they go to its list.
    void handedOverPathsReachTheListInView() {
        TempHome home;
        RecordingSink sink;
        PrepareDataFiles();
        const QString png = kFormats + "/png/basn2c08.png";
        const QString bmp = kFormats + "/bmp/g_rgb24.bmp";
        QVERIFY(QFileInfo::exists(bmp));
        CQuolmirWizard wizard;
        wizard.show();
        OpenedPathsInbox inbox(wizard);
        wizard.SetActivePage(2);
        QVERIFY(QTest::qWaitFor([&] { return wizard.GetActiveIndex() == 2; }, 30000));

        QDialog box(&wizard);
        box.setModal(true);
        box.show();
        inbox.Receive({png});
        QVERIFY(inbox.HasPending());
        QCOMPARE(wizard.GetActiveIndex(), 2);
        box.hide();
        QVERIFY(QTest::qWaitFor([&] { return !inbox.HasPending(); }, 5000));
        QCOMPARE(wizard.GetActiveIndex(), 0);
        PictureFileList& list = wizard.SelectFilePage()->FileList();
        QCOMPARE(list.Paths(), QStringList{png});

        // Leaving the first step saves the list behind a progress window first; pro mode comes after it.
        QStringList proModePaths;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* pro = qobject_cast<CProModeDialog*>(QApplication::activeModalWidget());
            if (!pro)
                return;
            poll.stop();
            inbox.Receive({bmp});
            QVERIFY(!inbox.HasPending());
            QVERIFY(WaitUntilMeasured(pro->FileList()));
            proModePaths = pro->FileList().Paths();
            pro->close();
        });
        poll.start();
        wizard.OpenProMode();
        QVERIFY(QTest::qWaitFor([&] { return !proModePaths.isEmpty() && wizard.isVisible(); }, 30000));
        QCOMPARE(proModePaths, (QStringList{png, bmp}));
        // Pro mode saved its list when it closed; the first step shows it.
        QCOMPARE(list.Paths(), (QStringList{png, bmp}));
    }

    // A second start hands its files to the running program and ends; the running window adds them.
    void secondStartHandsItsFilesOver() {
        TempHome home;
        PrepareDataFiles();
        InstanceClaim first = ClaimInstance({});
        QVERIFY(!first.handedOver);
        QVERIFY(first.listener);

        QProcess second;
        int secondExit = -1;
        QStringList listed;
        QTimer::singleShot(0, [&] {
            CQuolmirWizard* wizard = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!wizard)
                    wizard = qobject_cast<CQuolmirWizard*>(w);
            QVERIFY(wizard);
            QObject::connect(&second, &QProcess::finished, wizard, [&, wizard](int code) {
                secondExit = code;
                PictureFileList& list = wizard->SelectFilePage()->FileList();
                if (QTest::qWaitFor([&] { return list.Count() > 0 && !list.IsAdding(); }, 20000))
                    listed = list.Paths();
                wizard->close();
            });
            // A start that kept running instead of handing over would never end on its own.
            QTimer::singleShot(60000, &second, [&second] { second.kill(); });
            second.setWorkingDirectory(kFormats);
            second.start(QStringLiteral(QUOLMIR_PROGRAM), {QStringLiteral("png/basn2c08.png"), kFormats + "/gif"});
        });
        QCOMPARE(RunMainWindow({}, first.listener.get()), 0);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(secondExit, 0);
        QCOMPARE(listed.value(0), kFormats + "/png/basn2c08.png");
        QCOMPARE(listed.size(), 1 + GifsOfTheFormats().size());
    }

    // A socket left by a program that was killed does not keep the next start from being the one that runs.
    void staleSocketIsTakenOver() {
        TempHome home;
        const QString socket = InstanceSocketPath();
        QVERIFY(!socket.isEmpty());
        QVERIFY(LeaveStaleSocket(socket));
        InstanceClaim claim = ClaimInstance({QStringLiteral("a.jpg")});
        QVERIFY(!claim.handedOver);
        QVERIFY(claim.listener);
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
