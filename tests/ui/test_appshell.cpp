/*
 * Tests the message and desktop paths: ShowMessage hands its text to the installed MessageBoxSink,
 * whose callback or default box runs on the user-interface thread, and a worker's call returns
 * before anything is shown. DesktopShell's folder and page requests are checked as the QUrl handed
 * to QDesktopServices, captured by UrlRecorder registered for the file and https schemes; with no
 * handler, a message is shown instead. Confirm is checked to offer OK and Cancel and answer yes
 * only to OK. Each modal box is driven by a zero-delay timer queued before the blocking call,
 * whose lambda runs inside the box's loop.
 */
#include "shell/desktopshell.h"
#include "shell/messageboxsink.h"
#include "shell/services.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>

using namespace quolmir;

// Records the addresses the desktop services were asked to open, instead of starting a file manager.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // The addresses in the order the requests arrived.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler, so renaming it
    // breaks the registration.
    void open(const QUrl& url) { urls.append(url); }
};

class TestAppShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A message that still comes from another thread is shown on the user-interface thread, and the thread
    // that raised it goes on at once: no worker ever waits on a box.
    void messageFromAWorkerIsShownOnTheUiThreadWithoutWaiting() {
        // Atomics because the callback may run on another thread than the one that reads them.
        std::atomic<QThread*> shownOn{nullptr};
        std::atomic<bool> presented{false};
        MessageBoxSink sink([&](const QString& text) {
            QCOMPARE(text, QStringLiteral("Can't write file "));
            shownOn = QThread::currentThread();
            presented = true;
        });

        // Starts true, so the check below passes only once the worker has stored false.
        std::atomic<bool> shownBeforeReturn{true};
        std::unique_ptr<QThread> worker(QThread::create([&] {
            quolmir::ShowMessage(QStringLiteral("Can't write file "));
            // Read right after ShowMessage returns; false proves the message had not yet been
            // presented when the worker went on.
            shownBeforeReturn = presented.load();
        }));
        worker->start();
        // This thread runs no event loop meanwhile: a worker that waited for the box would never return.
        QVERIFY(worker->wait(20000));
        QVERIFY(!shownBeforeReturn);
        // QTRY_VERIFY runs this thread's event loop until the queued presentation happens, and it
        // must happen on this thread.
        QTRY_VERIFY(presented.load());
        QCOMPARE(shownOn.load(), QThread::currentThread());
    }

    void defaultBoxHasTheTextAndAnOkButton() {
        MessageBoxSink sink;
        QString text;
        int buttons = 0;
        // The default sink opens a real modal box; the timer's lambda reads and clicks it from
        // inside that box's loop.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            buttons = box->buttons().size();
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            box->button(QMessageBox::Ok)->click();
        });
        quolmir::ShowMessage(QStringLiteral("Sorry,Cannot create config file folder."));
        QCOMPARE(text, QStringLiteral("Sorry,Cannot create config file folder."));
        // A message box with a single OK button, no other buttons.
        QCOMPARE(buttons, 1);
    }

    void sinkUninstallsItselfWhenDestroyed() {
        int shown = 0;
        {
            // The sink exists only in this scope, so "one" reaches its callback and "two" does
            // not.
            MessageBoxSink sink([&](const QString&) { ++shown; });
            quolmir::ShowMessage(QStringLiteral("one"));
        }
        quolmir::ShowMessage(QStringLiteral("two")); // goes to the log, not to a destroyed sink
        QCOMPARE(shown, 1);
    }

    void shellOpensFoldersAndPagesAsUrls_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("folder with a space and a hash")
            << true << QStringLiteral("/tmp/out put/#1") << QUrl::fromLocalFile(QStringLiteral("/tmp/out put/#1"));
        // Folder paths with blanks, hashes or shell characters must come back unchanged as
        // local-file URLs, and a page given as a file address becomes the same local-file URL as
        // one given as a path.
        QTest::newRow("folder with shell characters")
            << true << QStringLiteral("/tmp/a;rm -rf $HOME") << QUrl::fromLocalFile(QStringLiteral("/tmp/a;rm -rf $HOME"));
        QTest::newRow("web page") << false << QStringLiteral("https://example.org/faq.html")
                                  << QUrl(QStringLiteral("https://example.org/faq.html"));
        QTest::newRow("local page by path") << false << QStringLiteral("/usr/share/quolmir/help #2.html")
                                            << QUrl::fromLocalFile(QStringLiteral("/usr/share/quolmir/help #2.html"));
        QTest::newRow("local page by file address") << false << QStringLiteral("file:///usr/share/quolmir/home.html")
                                                    << QUrl::fromLocalFile(QStringLiteral("/usr/share/quolmir/home.html"));
    }
    void shellOpensFoldersAndPagesAsUrls() {
        QFETCH(bool, folder);
        QFETCH(QString, target);
        QFETCH(QUrl, expected);
        UrlRecorder recorder;
        // Both schemes go to the recorder, so no file manager or browser is started.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");

        DesktopShell shell;
        if (folder)
            shell.OpenFolder(target);
        else
            shell.OpenPage(target);

        // The handlers are removed before the comparison, because a failing QCOMPARE returns at
        // once and would leave them pointing at the destroyed recorder.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.urls, QList<QUrl>{expected});
        if (folder)
            QCOMPARE(recorder.urls.first().toLocalFile(), target);
    }

    // Without a program to open it (none here, on the offscreen platform), a folder or page request says so
    // instead of vanishing.
    void nothingToOpenWithIsReported() {
        QStringList shown;
        MessageBoxSink sink([&](const QString& text) { shown << text; });
        DesktopShell shell;
        shell.OpenFolder(QStringLiteral("/tmp/out put"));
        shell.OpenPage(QStringLiteral("https://example.org/faq.html"));
        // One message per request, in order, each naming the folder or page that could not be
        // opened.
        QCOMPARE(shown, (QStringList{"No program on this computer could open /tmp/out put",
                                     "No program on this computer could open https://example.org/faq.html"}));
    }

    // The question asks with OK and Cancel; only OK answers yes.
    void confirmAsksOkOrCancel_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("yes");
        QTest::newRow("OK") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
        // -1 stands for pressing Escape instead of clicking a button.
        QTest::newRow("Escape") << -1 << false;
    }
    void confirmAsksOkOrCancel() {
        QFETCH(int, answer);
        QFETCH(bool, yes);
        QMessageBox::StandardButtons buttons;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            buttons = box->standardButtons();
            if (answer < 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(answer))->click();
        });
        QCOMPARE(AppDialogs().Confirm(nullptr, QStringLiteral("Clear the list?"), QStringLiteral("Quolmir")), yes);
        // The buttons were read inside the box, so this checks what the question offered.
        QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
};

QTEST_MAIN(TestAppShell)
#include "test_appshell.moc"
