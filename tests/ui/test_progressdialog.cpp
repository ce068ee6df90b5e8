/*
 * Exercises CProgressDlg under an owner that the tests build: its starting caption and controls,
 * its response to each key and close path, how it disables and re-enables its owner, and how its
 * percent label follows SetRange and SetPosition. Owner puts a child page inside a shown top-level
 * window. The dialog is always given the page, but the checks look at the top-level window, so the
 * dialog's effect must reach past its direct parent. Perform delivers each action where a user's
 * action would arrive.
 */
#include "app/buttonkeys.h"
#include "batch/progressdialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace quolmir;

namespace {

// The five ways a user can try to leave the progress window; Enter is Qt::Key_Enter, sent without
// the keypad modifier.
enum class Action { Enter, Return, Escape, CancelButton, CloseBox };

// A top-level window with a child control, as a wizard page or a dialog would own the progress window.
struct Owner {
    QWidget window;
    // Created in the default member initializer, before the constructor body runs; as a child of
    // window it is deleted along with it.
    QWidget* page = new QWidget(&window);
    Owner() {
        window.setObjectName(QStringLiteral("owner"));
        // Constructing the layout with the window as its parent installs it on the window, so
        // layout() is not null on the next line.
        new QVBoxLayout(&window);
        window.layout()->addWidget(page);
        window.show();
    }
};

void Perform(CProgressDlg& dialog, Action action) {
    // Keys go where the user's keys go: to the control that has the focus (the Cancel button).
    QWidget* keys = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    switch (action) {
    case Action::Enter:
        QTest::keyClick(keys, Qt::Key_Enter);
        break;
    case Action::Return:
        QTest::keyClick(keys, Qt::Key_Return);
        break;
    case Action::Escape:
        QTest::keyClick(keys, Qt::Key_Escape);
        break;
    case Action::CancelButton:
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        break;
    case Action::CloseBox:
        // The window system's close request, as a click on the close box makes it.
        dialog.windowHandle()->close();
        break;
    }
}

} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As the program's shell does before its first window.
    void initTestCase() { InstallButtonKeys(); }

    // Checks the dialog's state right after construction, before it is shown.
    void startsWithItsControlsAndCaption() {
        Owner owner;
        CProgressDlg dialog(owner.page);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Current state"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("percentText"))->text(), QStringLiteral("0%"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("statusText"))->text(), QString());
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(),
                 QStringLiteral("&Cancel"));
    }

    void keysAndButtonsLeaveItOpen_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("cancels");
        // Enter presses the focused Cancel, as Space does.
        QTest::newRow("Enter") << Action::Enter << true;
        QTest::newRow("Return") << Action::Return << true;
        QTest::newRow("Escape") << Action::Escape << true;
        QTest::newRow("Cancel button") << Action::CancelButton << true;
        QTest::newRow("close box") << Action::CloseBox << true;
    }
    // Whatever the action, the dialog stays visible with a result of 0. A cancel request and the
    // cancel flag appear exactly when the row's cancels column is true.
    void keysAndButtonsLeaveItOpen() {
        QFETCH(Action, action);
        QFETCH(bool, cancels);
        Owner owner;
        CProgressDlg dialog(owner.page);
        QSignalSpy requests(&dialog, &CProgressDlg::cancelRequested);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Perform relies on this: the key actions go to Cancel because Cancel has the focus from
        // the start.
        QCOMPARE(dialog.focusWidget(), dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")));

        Perform(dialog, action);

        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(requests.size(), cancels ? 1 : 0);
        QCOMPARE(dialog.CancelFlag()->load(), cancels);
    }

    void ownerIsDisabledWhileItExists_data() {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("work finished") << false;
        QTest::newRow("work cancelled") << true;
    }
    void ownerIsDisabledWhileItExists() {
        QFETCH(bool, cancelFirst);
        Owner owner;
        // Held in a unique_ptr so that the test can destroy the dialog partway through with
        // reset().
        auto dialog = std::make_unique<CProgressDlg>(owner.page);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        // The whole top-level owner is disabled, not only the page the dialog was given.
        QVERIFY(!owner.window.isEnabled());
        QVERIFY(!owner.page->isEnabled());
        // The progress window itself stays usable.
        QVERIFY(dialog->isEnabled());
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());

        if (cancelFirst) {
            Perform(*dialog, Action::CancelButton);
            QVERIFY(dialog->CancelFlag()->load());
            // Cancelling alone leaves the owner disabled; only destroying the dialog enables it
            // again.
            QVERIFY(!owner.window.isEnabled());
        }
        dialog.reset();
        QVERIFY(owner.window.isEnabled());
        QVERIFY(owner.page->isEnabled());
    }

    void ownerDisabledBeforeStaysDisabled() {
        Owner owner;
        // The owner is disabled before the dialog exists; the dialog's destruction must then leave
        // it disabled rather than enable it.
        owner.window.setEnabled(false);
        { CProgressDlg dialog(owner.page); }
        QVERIFY(!owner.window.isEnabled());
    }

    void ownerClosedFirstTakesTheWindowWithIt() {
        auto owner = std::make_unique<Owner>();
        // A QPointer becomes null when its object is deleted. Deleting the owner deletes the page,
        // and with it the dialog parented to the page.
        QPointer<CProgressDlg> dialog = new CProgressDlg(owner->page);
        dialog->show();
        owner.reset();
        QVERIFY(dialog.isNull());
    }

    void percentFollowsThePosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("percent");
        // With a range of 0 to 3, position 2 is 66.7%, which is expected as "66%", so the percent
        // is cut off rather than rounded.
        QTest::newRow("start") << 0 << QStringLiteral("0%");
        QTest::newRow("one third") << 1 << QStringLiteral("33%");
        QTest::newRow("two thirds") << 2 << QStringLiteral("66%");
        QTest::newRow("end") << 3 << QStringLiteral("100%");
        // Position 4 is past the maximum of 3, and the expected text is the same as for position
        // 1.
        QTest::newRow("past the end wraps") << 4 << QStringLiteral("33%");
    }
    void percentFollowsThePosition() {
        QFETCH(int, position);
        QFETCH(QString, percent);
        Owner owner;
        CProgressDlg dialog(owner.page);
        dialog.SetRange(0, 3);
        dialog.SetPosition(position);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("percentText"))->text(), percent);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QCOMPARE(bar->maximum(), 3);
        // The bar's value is compared only within its range; the past-the-end row checks the label
        // alone.
        if (position <= bar->maximum())
            QCOMPARE(bar->value(), position);

        dialog.ShowStatusText(QStringLiteral("a.jpg"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("statusText"))->text(), QStringLiteral("a.jpg"));
    }
};

QTEST_MAIN(TestProgressDialog)
#include "test_progressdialog.moc"
