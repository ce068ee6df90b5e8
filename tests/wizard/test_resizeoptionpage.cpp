/*
 * Qt Test cases for the resize-option wizard step, run through a `StepFixture` that builds the
 * step, optionally from an INI-style profile with CRLF lines. Most cases call `OnSetActive` first
 * so the step loads the profile into its widgets. They then drive the widgets by object name with
 * simulated clicks and keys, and call `OnKillActive` to check whether the step may be left.
 * Afterwards `Fixture::Key` reads back what leaving wrote under the `Resize` group. The helpers
 * `Choose` and `Text` are shared by the cases, and each `_data` slot feeds rows to the test of the
 * same name.
 */
#include "stepfixture.h"

#include "controls/tooltipcombobox.h"
#include "controls/updownbuttons.h"
#include "wizard/resizeoptionpage.h"

#include <QAccessible>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

using namespace quolmir;

namespace {

using Fixture = StepFixture<CResizeOptionPage>;

// Picks which radio button `Choose` clicks; data rows carry it as an int and cast it back with
// `Mode(mode)`.
enum class Mode { Percent, Value };

// Chooses the mode and the match mode as the user does: a click on the radio button, then the arrow keys
// on the closed match-mode box.
void Choose(Fixture& f, Mode mode, int matchIndex = 0) {
    QTest::mouseClick(f.Find<QRadioButton>(mode == Mode::Percent ? QStringLiteral("percentRadio")
                                                                 : QStringLiteral("valueRadio")),
                      Qt::LeftButton);
    // A match mode is only chosen in value mode, so in percent mode the combo box keeps whatever
    // it held.
    if (mode == Mode::Value) {
        auto* combo = f.Find<CTooltipComboBox>(QStringLiteral("matchModeCombo"));
        combo->setFocus();
        // Home first puts the box on index 0, so the Down presses land on `matchIndex` whatever
        // was selected before; for example, index 3 is Home then three Downs, giving "Exact Match
        // Height" in the list order checked by `matchModeListAndItsTips`.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < matchIndex; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
}

// Looks up a line edit by a Latin-1 object name and returns its text; it takes both literals and
// `qPrintable(box)` from data rows.
QString Text(Fixture& f, const char* box) {
    return f.Find<QLineEdit>(QString::fromLatin1(box))->text();
}

} // namespace

// Each private slot is one test case; QTest runs a slot once per row of its `_data` companion.
class TestResizeOptionPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Resize to value" chosen through the accessibility interface enables the value boxes, and a screen
    // reader announces each box by its label.
    void accessibleModeAndNames() {
        Fixture f;
        // Goes through the accessibility interface and its toggle action, as an assistive tool
        // would, rather than a mouse click.
        QAccessibleInterface* value = QAccessible::queryAccessibleInterface(f.Find(QStringLiteral("valueRadio")));
        value->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(f.Find<QRadioButton>(QStringLiteral("valueRadio"))->isChecked());
        QVERIFY(f.Find(QStringLiteral("widthEdit"))->isEnabled());
        QVERIFY(f.Find(QStringLiteral("heightEdit"))->isEnabled());
        QVERIFY(!f.Find(QStringLiteral("percentEdit"))->isEnabled());
        // Checks each box's accessible name, including the percent box while it is disabled.
        for (const auto& [box, name] : {std::pair{"percentEdit", "Percent"}, std::pair{"widthEdit", "Width"},
                                        std::pair{"heightEdit", "Height"}})
            QCOMPARE(QAccessible::queryAccessibleInterface(f.Find(QString::fromLatin1(box)))->text(QAccessible::Name),
                     QString::fromLatin1(name));
    }

    // Columns: the profile text, whether value mode is expected, the three box texts and the
    // selected match mode. An empty profile gives percent 100, empty width and height, and the
    // first match mode. `MaxWidth` and `MaxHeight` fill the width and height boxes when no `Width`
    // or `Height` is stored, while stored `Width` and `Height` take their place. `Mode` is
    // compared case-sensitively (so "percent" means value mode), whereas `MatchMode` is matched
    // case-insensitively by prefix and falls back to the first item when nothing matches.
    void loadsWhatTheProfileHolds_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<bool>("valueMode");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("matchMode");
        QTest::newRow("empty profile") << QByteArray() << false << "100" << "" << "" << "Best Match Both";
        QTest::newRow("largest picture of the list") << QByteArray("[Resize]\r\nMaxWidth=4000\r\nMaxHeight=3000\r\n")
                                                     << false << "100" << "4000" << "3000" << "Best Match Both";
        QTest::newRow("stored percent") << QByteArray("[Resize]\r\nMode=Percent\r\nPercent=40\r\nMaxWidth=9\r\n")
                                        << false << "40" << "9" << "" << "Best Match Both";
        QTest::newRow("value mode over the list's largest")
            << QByteArray("[Resize]\r\nMode=Value\r\nWidth=800\r\nHeight=600\r\nMatchMode=Exact Match Both\r\n"
                          "MaxWidth=4000\r\nMaxHeight=3000\r\n")
            << true << "100" << "800" << "600" << "Exact Match Both";
        QTest::newRow("mode in other letter case is the value mode")
            << QByteArray("[Resize]\r\nMode=percent\r\nWidth=10\r\nHeight=\r\n") << true << "100" << "10" << ""
            << "Best Match Both";
        QTest::newRow("beginning of a match mode name")
            << QByteArray("[Resize]\r\nMode=Value\r\nMatchMode=exact match h\r\n") << true << "100" << "" << ""
            << "Exact Match Height";
        QTest::newRow("unknown match mode") << QByteArray("[Resize]\r\nMode=Value\r\nMatchMode=Fit\r\n") << true
                                            << "100" << "" << "" << "Best Match Both";
    }
    void loadsWhatTheProfileHolds() {
        QFETCH(QByteArray, profile);
        QFETCH(bool, valueMode);
        QFETCH(QString, percent);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, matchMode);
        Fixture f(profile);
        // The constructor alone does not load the profile; the values appear in the widgets only
        // after activation.
        f.step->OnSetActive();
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("valueRadio"))->isChecked(), valueMode);
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("percentRadio"))->isChecked(), !valueMode);
        QCOMPARE(Text(f, "percentEdit"), percent);
        // The slider starts at the loaded percent, for example 40 for `Percent=40`.
        QCOMPARE(f.Find<QSlider>(QStringLiteral("percentSlider"))->value(), percent.toInt());
        QCOMPARE(Text(f, "widthEdit"), width);
        QCOMPARE(Text(f, "heightEdit"), height);
        QCOMPARE(f.Find<QComboBox>(QStringLiteral("matchModeCombo"))->currentText(), matchMode);
        QCOMPARE(f.Find(QStringLiteral("percentEdit"))->isEnabled(), !valueMode);
        QCOMPARE(f.Find(QStringLiteral("percentSlider"))->isEnabled(), !valueMode);
        QCOMPARE(f.Find(QStringLiteral("matchModeCombo"))->isEnabled(), valueMode);
        // The width box is enabled only in value mode and is disabled for "Exact Match Height".
        QCOMPARE(f.Find(QStringLiteral("widthEdit"))->isEnabled(),
                 valueMode && matchMode != QStringLiteral("Exact Match Height"));
        // Loading any of these profiles must raise no message.
        QCOMPARE(f.messages.messages(), QStringList());
    }

    // The item order checked here is what `matchIndex` values elsewhere refer to.
    void matchModeListAndItsTips() {
        Fixture f;
        auto* combo = f.Find<CTooltipComboBox>(QStringLiteral("matchModeCombo"));
        const QStringList items = {QStringLiteral("Best Match Both"), QStringLiteral("Exact Match Both"),
                                   QStringLiteral("Exact Match Width"), QStringLiteral("Exact Match Height")};
        const QStringList tips = {
            QStringLiteral("Width and Height both less than and most close to value you input. Keep ratio"),
            QStringLiteral("Width and Height both exactly equal the value you input.Not Keep Ratio"),
            QStringLiteral("Make Width exactly equal you input.Scale Height Down/up"),
            QStringLiteral("Make Height exactly equal you input.Scale Width Down/up")};
        QCOMPARE(combo->count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(combo->itemText(i), items[i]);
            QCOMPARE(combo->ItemTip(i), tips[i]);
        }
        QCOMPARE(combo->toolTip(), QStringLiteral("Select Resize Width Height Match Mode"));
        QCOMPARE(f.Find(QStringLiteral("percentEdit"))->toolTip(), QStringLiteral("Please Input value between 1 and 100"));
    }

    // Rows map a match-mode index to whether the width and height boxes, with their arrow buttons,
    // are enabled.
    void matchModeEnablesItsBoxes_data() {
        QTest::addColumn<int>("matchIndex");
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        QTest::newRow("Best Match Both") << 0 << true << true;
        QTest::newRow("Exact Match Both") << 1 << true << true;
        QTest::newRow("Exact Match Width") << 2 << true << false;
        QTest::newRow("Exact Match Height") << 3 << false << true;
    }
    void matchModeEnablesItsBoxes() {
        QFETCH(int, matchIndex);
        QFETCH(bool, width);
        QFETCH(bool, height);
        Fixture f;
        f.step->OnSetActive();
        Choose(f, Mode::Value, matchIndex);
        QCOMPARE(f.Find(QStringLiteral("widthEdit"))->isEnabled(), width);
        QCOMPARE(f.Find(QStringLiteral("widthSpin"))->isEnabled(), width);
        QCOMPARE(f.Find(QStringLiteral("heightEdit"))->isEnabled(), height);
        QCOMPARE(f.Find(QStringLiteral("heightSpin"))->isEnabled(), height);

        // A click on "Resize to value" brings both boxes back, until the next choice of a match mode.
        QTest::mouseClick(f.Find<QRadioButton>(QStringLiteral("valueRadio")), Qt::LeftButton);
        QVERIFY(f.Find(QStringLiteral("widthEdit"))->isEnabled());
        QVERIFY(f.Find(QStringLiteral("heightEdit"))->isEnabled());
        // Choosing the same match mode again disables the same box again.
        Choose(f, Mode::Value, matchIndex);
        QCOMPARE(f.Find(QStringLiteral("heightEdit"))->isEnabled(), height);
    }

    // The slider holds the typed number clamped into 1..100, so "150" gives 100, while "0" and an
    // empty box give 1.
    void percentBoxAndSliderFollowEachOther_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("slider");
        QTest::newRow("in range") << "37" << 37;
        QTest::newRow("above") << "150" << 100;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("emptied") << "" << 1;
    }
    void percentBoxAndSliderFollowEachOther() {
        QFETCH(QString, typed);
        QFETCH(int, slider);
        Fixture f;
        f.step->OnSetActive();
        f.Type(QStringLiteral("percentEdit"), typed);
        QCOMPARE(f.Find<QSlider>(QStringLiteral("percentSlider"))->value(), slider);
        // Typing moves only the slider; the box keeps the raw text, even when it is out of range.
        QCOMPARE(Text(f, "percentEdit"), typed);

        // Moving the slider writes its position into the box.
        auto* bar = f.Find<QSlider>(QStringLiteral("percentSlider"));
        bar->setFocus();
        // End takes the slider to its maximum of 100, and Left then steps it down by one to 99,
        // each move written into the box.
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(Text(f, "percentEdit"), QStringLiteral("100"));
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(Text(f, "percentEdit"), QStringLiteral("99"));
    }

    // Columns: mode, match index, the three box texts, and the object name of the box that should
    // fail, or empty when leaving succeeds.
    void leavingChecksTheChosenModesBoxes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("matchIndex");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("failing"); // empty: the step is left
        const int p = int(Mode::Percent), v = int(Mode::Value);
        QTest::newRow("percent 150") << p << 0 << "150" << "1" << "1" << "percentEdit";
        QTest::newRow("percent empty") << p << 0 << "" << "1" << "1" << "percentEdit";
        QTest::newRow("percent with a letter") << p << 0 << "5a" << "1" << "1" << "percentEdit";
        QTest::newRow("percent mode ignores width and height") << p << 0 << "50" << "abc" << "" << "";
        QTest::newRow("value mode ignores the percent") << v << 0 << "abc" << "640" << "480" << "";
        QTest::newRow("width empty") << v << 0 << "50" << "" << "480" << "widthEdit";
        // With "Exact Match Both", both width "x" and an empty height are bad, yet only the width
        // box fails, because it is checked first.
        QTest::newRow("width first, in rule order") << v << 1 << "50" << "x" << "" << "widthEdit";
        QTest::newRow("height empty") << v << 0 << "50" << "640" << "" << "heightEdit";
        QTest::newRow("width zero") << v << 0 << "50" << "0" << "480" << "widthEdit";
        // 2147483648 is one past the largest 32-bit int and fails, while 2147483647 in the
        // "largest width" row passes.
        QTest::newRow("width past 32 bits") << v << 0 << "50" << "2147483648" << "480" << "widthEdit";
        QTest::newRow("negative height") << v << 0 << "50" << "640" << "-1" << "heightEdit";
        QTest::newRow("largest width") << v << 0 << "50" << "2147483647" << "1" << "";
        QTest::newRow("exact width: height not checked") << v << 2 << "50" << "640" << "" << "";
        QTest::newRow("exact height: width not checked") << v << 3 << "50" << "x" << "480" << "";
        QTest::newRow("exact height: height zero") << v << 3 << "50" << "640" << "0" << "heightEdit";
    }
    void leavingChecksTheChosenModesBoxes() {
        QFETCH(int, mode);
        QFETCH(int, matchIndex);
        QFETCH(QString, percent);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, failing);
        Fixture f;
        f.step->OnSetActive();
        // Whatever got into the boxes (the arrows write negative numbers; the program writes texts).
        f.Find<QLineEdit>(QStringLiteral("percentEdit"))->setText(percent);
        f.Find<QLineEdit>(QStringLiteral("widthEdit"))->setText(width);
        f.Find<QLineEdit>(QStringLiteral("heightEdit"))->setText(height);
        // The mode is chosen after the texts are set, so the step is left with exactly that
        // choice; `setText` writes into disabled boxes too.
        Choose(f, Mode(mode), matchIndex);

        // Leaving succeeds exactly when no box fails.
        QCOMPARE(f.step->OnKillActive(), failing.isEmpty());
        const QMap<QString, QString> before = {{QStringLiteral("percentEdit"), percent},
                                               {QStringLiteral("widthEdit"), width},
                                               {QStringLiteral("heightEdit"), height}};
        for (auto it = before.begin(); it != before.end(); ++it) {
            auto* box = f.Find<QLineEdit>(it.key());
            // Only the failing box is reset to "100"; for example, "percent 150" leaves width and
            // height at "1". The other boxes keep their text.
            QCOMPARE(box->text(), it.key() == failing ? QStringLiteral("100") : it.value());
            // The failing box flashes, and none of the others do.
            QCOMPARE(IsFlashing(box), it.key() == failing);
        }
        if (!failing.isEmpty()) {
            // After a failed leave, the `Mode` key is expected to read back empty.
            QCOMPARE(Fixture::Key("Resize", "Mode"), QString());
            return;
        }
        QCOMPARE(Fixture::Key("Resize", "Mode"), mode == int(Mode::Percent) ? QStringLiteral("Percent") : QStringLiteral("Value"));
        // Width and height are stored as the boxes' `toInt` values, so text that does not parse,
        // such as "abc" or an empty box, is expected as "0".
        QCOMPARE(Fixture::Key("Resize", "Width"), QString::number(width.toInt()));
        QCOMPARE(Fixture::Key("Resize", "Height"), QString::number(height.toInt()));
        // The stored percent is compared with the slider position, not with the box text.
        QCOMPARE(Fixture::Key("Resize", "Percent"),
                 QString::number(f.Find<QSlider>(QStringLiteral("percentSlider"))->value()));
        QCOMPARE(Fixture::Key("Resize", "MatchMode"), f.Find<QComboBox>(QStringLiteral("matchModeCombo"))->currentText());
    }

    void failedLeaveResetsFlashesAndStays() {
        Fixture f;
        f.step->OnSetActive();
        f.Type(QStringLiteral("percentEdit"), QStringLiteral("150"));
        // The slider is clamped to 100, but the box still reads 150, so leaving must fail.
        QCOMPARE(f.Find<QSlider>(QStringLiteral("percentSlider"))->value(), 100);
        QVERIFY(!f.step->OnKillActive());
        auto* box = f.Find<QLineEdit>(QStringLiteral("percentEdit"));
        QCOMPARE(box->text(), QStringLiteral("100"));
        QVERIFY(IsFlashing(box));
        // Flashing must end on its own within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!IsFlashing(box), 5000);
        // The step is still usable and now leaves, writing the reset value.
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Resize", "Percent"), QStringLiteral("100"));
    }

    // A case-insensitive prefix "EXACT MATCH W" loads as "Exact Match Width" and is written back
    // as that full name.
    void leavingWritesThePartialMatchModeWhole() {
        Fixture f("[Resize]\r\nMode=Value\r\nWidth=800\r\nHeight=600\r\nMatchMode=EXACT MATCH W\r\n");
        f.step->OnSetActive();
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Resize", "MatchMode"), QStringLiteral("Exact Match Width"));
        QCOMPARE(Fixture::Key("Resize", "Width"), QStringLiteral("800"));
        QCOMPARE(Fixture::Key("Resize", "Height"), QStringLiteral("600"));
        QCOMPARE(Fixture::Key("Resize", "Mode"), QStringLiteral("Value"));
    }

    // Columns: the box, its arrow-button widget, the starting text, the direction and the expected
    // text. The percent arrows stop at 100 and at 1. The width and height arrows go below 1, and
    // an empty box steps down to -1 as if it held 0.
    void arrowsStepTheBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::newRow("percent up") << "percentEdit" << "percentSpin" << "50" << true << "51";
        QTest::newRow("percent up at 100") << "percentEdit" << "percentSpin" << "100" << true << "100";
        QTest::newRow("percent down at 1") << "percentEdit" << "percentSpin" << "1" << false << "1";
        QTest::newRow("width up") << "widthEdit" << "widthSpin" << "640" << true << "641";
        QTest::newRow("width down below 1") << "widthEdit" << "widthSpin" << "1" << false << "0";
        QTest::newRow("height down from empty") << "heightEdit" << "heightSpin" << "" << false << "-1";
    }
    void arrowsStepTheBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, arrows);
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, after);
        // The profile selects value mode so the width and height boxes and arrows are enabled;
        // percent rows switch to percent mode first.
        Fixture f("[Resize]\r\nMode=Value\r\n");
        f.step->OnSetActive();
        if (box == QStringLiteral("percentEdit"))
            Choose(f, Mode::Percent);
        f.Find<QLineEdit>(box)->setText(start);
        auto* buttons = f.Find<UpDownButtons>(arrows);
        // The up and down buttons are found as `QToolButton` children of `UpDownButtons` by object
        // name.
        QTest::mouseClick(buttons->findChild<QToolButton*>(up ? QStringLiteral("upButton") : QStringLiteral("downButton")),
                          Qt::LeftButton);
        QCOMPARE(Text(f, qPrintable(box)), after);
        // A percent step also moves the slider to the new value.
        if (box == QStringLiteral("percentEdit"))
            QCOMPARE(f.Find<QSlider>(QStringLiteral("percentSlider"))->value(), after.toInt());
    }
};

// Creates the application object and runs every test slot; the moc include follows because the
// `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestResizeOptionPage)
#include "test_resizeoptionpage.moc"
