/*
 * Exercises UpDownButtons both through its free functions and as a widget. AccelStep maps how long
 * an arrow has been held to a step size. StepUnbounded adds a step to an int and stops at the int
 * limits. The widget emits Stepped for each step and, once given a buddy QLineEdit, writes the
 * stepped value into it within its range. The Spin fixture lays an edit beside the buttons in a
 * shown window and finds the two arrows by object name; cases set range and position, then the
 * buddy, then the text.
 */
#include "controls/updownbuttons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <limits>

using namespace quolmir;

namespace {

struct Spin {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    UpDownButtons* buttons = new UpDownButtons(&window);
    Spin() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        window.show();
    }
    QToolButton* Arrow(bool up) const {
        // findChild returns null when no child carries that object name.
        return buttons->findChild<QToolButton*>(up ? QStringLiteral("upButton") : QStringLiteral("downButton"));
    }
};

} // namespace

class TestUpDownButtons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepGrowsWithTimeHeld_data() {
        QTest::addColumn<qint64>("heldMs");
        QTest::addColumn<int>("step");
        QTest::newRow("pressed") << qint64(0) << 1;
        // The step jumps at whole 3 s marks: 2999 ms still steps 1, 3000 ms steps 5, then 20, 100
        // and 1000 at 6, 9 and 12 s. 1000 is the largest step, as the minute row shows.
        QTest::newRow("just under 3 s") << qint64(2999) << 1;
        QTest::newRow("3 s") << qint64(3000) << 5;
        QTest::newRow("6 s") << qint64(6000) << 20;
        QTest::newRow("9 s") << qint64(9000) << 100;
        QTest::newRow("12 s") << qint64(12000) << 1000;
        QTest::newRow("a minute") << qint64(60000) << 1000;
    }
    void stepGrowsWithTimeHeld() {
        QFETCH(qint64, heldMs);
        QFETCH(int, step);
        QCOMPARE(AccelStep(kSizeSpinAccel, heldMs), step);

        // The same through the widget, without a buddy: the step is told, nothing is written.
        Spin spin;
        // Without SetBuddy the widget only emits Stepped with the signed step, for example +5 and
        // then -5 for a 3 s hold.
        spin.buttons->SetAccel(kSizeSpinAccel);
        spin.edit->setText(QStringLiteral("7"));
        QSignalSpy steps(spin.buttons, &UpDownButtons::Stepped);
        spin.buttons->StepBy(+1, heldMs);
        spin.buttons->StepBy(-1, heldMs);
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps[0][0].toInt(), step);
        QCOMPARE(steps[1][0].toInt(), -step);
        // The text stays 7 because the edit was never made the buddy.
        QCOMPARE(spin.edit->text(), QStringLiteral("7"));
    }

    void buddyArrowsStayWithinTheRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::newRow("up in range") << "50" << true << "51";
        QTest::newRow("down in range") << "50" << false << "49";
        QTest::newRow("up at the top") << "100" << true << "100";
        QTest::newRow("down at the bottom") << "1" << false << "1";
        // A value outside the range is pulled to the nearest end instead of being stepped: 150
        // with up gives 100, and 0 with down gives 1.
        QTest::newRow("up from above the range") << "150" << true << "100";
        QTest::newRow("down from below the range") << "0" << false << "1";
        // Text that is empty or not a number steps from the last position, 30, set below, giving
        // 31 up or 29 down.
        QTest::newRow("empty: from the last position") << "" << true << "31";
        QTest::newRow("letters: from the last position") << "ab" << false << "29";
    }
    void buddyArrowsStayWithinTheRange() {
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(QString, after);
        Spin spin;
        spin.buttons->SetRange(1, 100);
        spin.buttons->SetPosition(30);
        spin.buttons->SetBuddy(spin.edit);
        spin.edit->setText(text);
        QTest::mouseClick(spin.Arrow(up), Qt::LeftButton);
        QCOMPARE(spin.edit->text(), after);

        // The arrow keys in the box step the same way.
        spin.edit->setText(text);
        // The position is set to 30 again because the click above may have moved it, and the empty
        // and letter rows step from it.
        spin.buttons->SetPosition(30);
        // The Up and Down keys in the buddy edit step the same way the arrows do.
        QTest::keyClick(spin.edit, up ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(spin.edit->text(), after);
    }

    void unboundedStepStopsAtTheEndsOfTheRange() {
        constexpr int kMax = std::numeric_limits<int>::max();
        constexpr int kMin = std::numeric_limits<int>::min();
        // 1 minus 1 gives 0 and 0 minus 1 gives -1, so no lower bound applies other than the int
        // limit.
        QCOMPARE(StepUnbounded(1, -1), 0);
        QCOMPARE(StepUnbounded(0, -1), -1);
        // A step that would pass INT_MAX or INT_MIN stops at that limit instead of wrapping
        // around.
        QCOMPARE(StepUnbounded(kMax - 3, 1000), kMax);
        QCOMPARE(StepUnbounded(kMin + 3, -1000), kMin);
    }

    void holdingRepeatsUntilReleased() {
        Spin spin;
        QSignalSpy steps(spin.buttons, &UpDownButtons::Stepped);
        QTest::mousePress(spin.Arrow(true), Qt::LeftButton);
        // The press steps once straight away, before any repeat.
        QCOMPARE(steps.size(), 1);
        // Holding then repeats on a timer; QTRY_VERIFY waits until at least two more steps have
        // arrived.
        QTRY_VERIFY(steps.size() >= 3);
        QTest::mouseRelease(spin.Arrow(true), Qt::LeftButton);
        const qsizetype released = steps.size();
        // Three initial repeat delays passing with no new step shows that the repeat stopped on
        // release.
        QTest::qWait(3 * UpDownButtons::kInitialRepeatDelayMs);
        QCOMPARE(steps.size(), released);
        // Every step during this short hold is 1.
        for (const QList<QVariant>& step : steps)
            QCOMPARE(step[0].toInt(), 1);
    }

    void disabledButtonsDoNothing() {
        Spin spin;
        spin.buttons->SetRange(1, 100);
        spin.buttons->SetBuddy(spin.edit);
        spin.edit->setText(QStringLiteral("5"));
        // While disabled, neither a click on an arrow nor the Up key in the buddy changes the
        // text.
        spin.buttons->setEnabled(false);
        QTest::mouseClick(spin.Arrow(true), Qt::LeftButton);
        QTest::keyClick(spin.edit, Qt::Key_Up);
        QCOMPARE(spin.edit->text(), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestUpDownButtons)
#include "test_updownbuttons.moc"
