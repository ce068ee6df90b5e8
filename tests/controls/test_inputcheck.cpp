/*
 * Tests the input-check helpers: the frame flash on a control, rule checking over registered
 * dialog fields, and signed number reading. Each widget test builds a Form and waits until the
 * window is exposed, so grabs show painted pixels. Then it calls a helper and checks pixels, child
 * widgets or text. Flash tests look for the temporary child named "flashFrame" and wait up to five
 * seconds for it to be deleted. Rule and reading tests take their inputs and expected results from
 * data rows.
 */
#include "controls/inputcheck.h"

#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace quolmir;

namespace {

// A small dialog: one radio button and one number box under it.
struct Form {
    QWidget window;
    QRadioButton* radio = new QRadioButton(QStringLiteral("mode"), &window);
    QLineEdit* edit = new QLineEdit(&window);
    Form() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(radio);
        layout->addWidget(edit);
        radio->setChecked(true);
        edit->setText(QStringLiteral("42"));
        window.resize(200, 80);
        window.show();
    }
    // Grabs only the line edit, so pixel (0, 0) is the edit's own corner and lies inside the
    // flashed band.
    QImage Picture() const { return edit->grab().toImage(); }
};

// Records the showing and hiding of the flash frame after its first inversion.
class VisibilityLog : public QObject {
public:
    QStringList events;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            events.append(QStringLiteral("show"));
        else if (event->type() == QEvent::Hide)
            events.append(QStringLiteral("hide"));
        // Returning false lets the frame still handle each event, so logging does not change the
        // flash.
        return false;
    }
};

QWidget* FlashOf(QWidget* control) {
    // Looks only at direct children, and the name must match the one the flash helper gives its
    // frame.
    return control->findChild<QWidget*>(QStringLiteral("flashFrame"), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestInputCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flashInvertsTheFrameSixTimesAndEndsAsItBegan() {
        Form form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        const QImage before = form.Picture();
        FlashControlFrame(form.edit);

        QPointer<QWidget> frame = FlashOf(form.edit);
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        VisibilityLog log;
        // The filter is installed after the first show, so that show is not logged. With it, the
        // five logged changes make six inversions, and the flash ends hidden.
        frame->installEventFilter(&log);

        // The first inversion: the outer 2-pixel band is inverted, the inside is untouched.
        const QImage inverted = form.Picture();
        const QRgb corner = before.pixel(0, 0);
        // The alpha byte is masked off because ~ flips it too: a corner of 0xFFF0F0F0 gives ~ =
        // 0x000F0F0F, which masks to 0x0F0F0F.
        QCOMPARE(inverted.pixel(0, 0) & 0xFFFFFF, ~corner & 0xFFFFFF);
        QCOMPARE(inverted.pixel(1, 1) & 0xFFFFFF, ~before.pixel(1, 1) & 0xFFFFFF);
        const QPoint inside(before.width() / 2, before.height() / 2);
        QCOMPARE(inverted.pixel(inside), before.pixel(inside));

        // The QPointer turns null once the frame is deleted, so this waits for the helper to
        // destroy it.
        QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), 5000);
        QCOMPARE(log.events, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("hide"),
                                          QStringLiteral("show"), QStringLiteral("hide")}));
        QCOMPARE(form.Picture(), before);
    }

    void flashLeavesTheEventLoopRunning() {
        Form form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        bool stillFlashingWhenTimerFired = false;
        bool fired = false;
        FlashControlFrame(form.edit);
        // A zero-delay timer runs only when control returns to the event loop. The frame still
        // being there at that point shows the flash does not run to completion before returning.
        QTimer::singleShot(0, [&] {
            fired = true;
            stillFlashingWhenTimerFired = FlashOf(form.edit) != nullptr;
        });
        // Typing goes on while the frame blinks.
        QTest::keyClicks(form.edit, QStringLiteral("7"));
        // setText left the cursor at the end, so the typed 7 is appended to give 427.
        QCOMPARE(form.edit->text(), QStringLiteral("427"));
        QTRY_VERIFY(fired);
        QVERIFY(stillFlashingWhenTimerFired);
        QTRY_VERIFY_WITH_TIMEOUT(FlashOf(form.edit) == nullptr, 5000);
    }

    void secondFlashStartsOverWithOneFrame() {
        Form form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        const QImage before = form.Picture();
        FlashControlFrame(form.edit);
        // Waits so that the second call lands while the first flash is still running.
        QTest::qWait(150);
        FlashControlFrame(form.edit);
        // findChildren searches recursively here, so a nested leftover frame would also be
        // counted.
        QCOMPARE(form.edit->findChildren<QWidget*>(QStringLiteral("flashFrame")).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(FlashOf(form.edit) == nullptr, 5000);
        QCOMPARE(form.Picture(), before);
    }

    void fieldsApplyWhenRadioCheckedAndBoxEnabled_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("after");
        QTest::newRow("in range") << true << true << "42" << true << "42";
        QTest::newRow("above range") << true << true << "101" << false << "100";
        QTest::newRow("below range") << true << true << "0" << false << "100";
        QTest::newRow("empty") << true << true << "" << false << "100";
        QTest::newRow("letter") << true << true << "4x" << false << "100";
        QTest::newRow("sign") << true << true << "-5" << false << "100";
        QTest::newRow("past 32 bits") << true << true << "2147483648" << false << "100";
        // The rule is skipped when its radio is unchecked or the box is disabled, so even letters
        // pass unchanged.
        QTest::newRow("radio not checked") << false << true << "abc" << true << "abc";
        QTest::newRow("box disabled") << true << false << "abc" << true << "abc";
    }
    void fieldsApplyWhenRadioCheckedAndBoxEnabled() {
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QFETCH(QString, after);
        Form form;
        // A second exclusive radio is needed because an auto-exclusive radio cannot be unchecked
        // directly, only by checking another in its group.
        auto* other = new QRadioButton(QStringLiteral("other"), &form.window);
        other->setAutoExclusive(true);
        form.radio->setAutoExclusive(true);
        (checked ? form.radio : other)->setChecked(true);
        form.edit->setEnabled(enabled);
        form.edit->setText(text);

        DialogInputFields fields;
        fields.AddRadio(1, form.radio).AddEdit(2, form.edit);
        // Per the data rows, 42 passes, while 0, 101, empty, signed, lettered or overflowing text
        // fails and is replaced by 100.
        const InputRule rules[] = {{1, 2, 1, 100, 100}};
        QCOMPARE(CheckInputRules(fields, rules), passes);
        QCOMPARE(form.edit->text(), after);
        // A flash frame appears only when the check fails.
        QCOMPARE(FlashOf(form.edit) != nullptr, !passes);
    }

    void signedReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "120" << 120;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "12a" << 0;
        // 2147483648 is one past the largest 32-bit int, so overflow reads as 0, like other bad
        // input.
        QTest::newRow("too large") << "2147483648" << 0;
    }
    void signedReading() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ReadSignedFieldInt(text), value);
    }
};

QTEST_MAIN(TestInputCheck)
#include "test_inputcheck.moc"
