#include "app/startup.h"
#include "filelist/reportctrl.h"
#include "settings/fileliststore.h"
#include "shell/appmenu.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"

#include "../settings/settingsfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>

using namespace quolmir;

// Exit ends the whole program at once, from inside a nested modal window, and nothing is saved on the way
// out. Exit is final for the process, so this is the only test here.
class TestProgramExit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitFromANestedWindowEndsTheProgramWithoutSaving() {
        TempHome home;
        PrepareDataFiles();
        const QString picture = QDir(QStringLiteral(QUOLMIR_TESTDATA "/formats")).filePath("png/basn2c08.png");
        SaveFileList({{picture, QStringLiteral("0X0")}, {picture, QStringLiteral("0X0")}}, nullptr);
        const QByteArray saved = TempHome::ReadBytes(home.fileListPath());

        bool nestedWindowSeen = false;
        QTimer::singleShot(0, [&] {
            CQuolmirWizard* wizard = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<CQuolmirWizard*>(w))
                    wizard = found;
            QVERIFY(wizard);
            // A change the first step would save if it were left properly.
            wizard->SelectFilePage()->ListView()->topLevelItem(0)->setSelected(true);
            wizard->SelectFilePage()->RemoveSelectedEntries();
            // Once the about box runs its own loop, choose Exit in the wizard's menu.
            QTimer::singleShot(50, [&nestedWindowSeen, wizard] {
                nestedWindowSeen = QApplication::activeModalWidget() != nullptr;
                MenuAction(wizard->MenuBar(), kExitCommand)->trigger();
            });
            MenuAction(wizard->MenuBar(), kAboutCommand)->trigger();
        });
        QCOMPARE(RunMainWindow(), 0);
        QVERIFY(nestedWindowSeen);
        QCOMPARE(TempHome::ReadBytes(home.fileListPath()), saved);
    }
};

QTEST_MAIN(TestProgramExit)
#include "test_programexit.moc"
