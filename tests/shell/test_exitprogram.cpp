#include "program/exitprogram.h"
#include "shell/appmenu.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace quolmir;

// Exit ends the program from inside a nested modal window: every loop returns and the code after the
// inner exec() learns that it must not run its leaving steps. One process can exit only once, so this
// suite holds this one case.
class TestExitProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitFromANestedWindowEndsEveryLoop() {
        QVERIFY(!ProgramExiting());
        QWidget mainWindow;
        mainWindow.show();

        bool innerReturned = false;
        bool innerSawExit = false;
        bool laterLoopReturnedAtOnce = false;
        QTimer::singleShot(0, &mainWindow, [&] {
            // The handler of a command that opens a modal window, as pro mode is opened from the wizard.
            QDialog inner(&mainWindow);
            QMenuBar bar(&inner);
            BuildAppMenu(&bar);
            ConnectCommonCommands(&bar, &inner);
            QTimer::singleShot(0, &inner, [&] { MenuAction(&bar, kExitCommand)->trigger(); });
            inner.exec();
            innerReturned = true;
            innerSawExit = ProgramExiting();
            // A leaving step that would open another window must not hold the program open.
            QMessageBox question(QMessageBox::Question, QStringLiteral("Quolmir"), QStringLiteral("Save?"),
                                 QMessageBox::Yes | QMessageBox::No, &mainWindow);
            question.exec();
            laterLoopReturnedAtOnce = true;
        });

        // Should Exit fail to end the loops, end them here so the suite fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(60'000);

        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(innerReturned);
        QVERIFY(innerSawExit);
        QVERIFY(laterLoopReturnedAtOnce);
        QVERIFY(ProgramExiting());
    }
};

QTEST_MAIN(TestExitProgram)
#include "test_exitprogram.moc"
