/*
 * Tests the wizard's compress-options step through StepFixture. The fixture writes a profile,
 * shows the step in a page-sized window and activates it once; Find looks up controls by object
 * name and stops the run if one is missing. Each test sets boxes, radios and combos by name or by
 * mouse and keyboard, then calls OnKillActive. That call checks the chosen mode's box and writes
 * the Compress section, which Fixture::Key reads back. Calling OnSetActive again checks that the
 * stored values are shown as they were written. The tests cover the level, size and look modes,
 * the arrows, the format and effort lists, Automatic, scaling down and the tab order.
 */
#include "stepfixture.h"

#include "controls/updownbuttons.h"
#include "wizard/compressoptionpage.h"

#include "imaging/write/outputformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

using namespace quolmir;

namespace {

using Fixture = StepFixture<CCompressOptionPage>;

// Reads a line edit's text by its object name.
QString Text(Fixture& f, const char* box) {
    return f.Find<QLineEdit>(QString::fromLatin1(box))->text();
}

// A click picks the size radio when size is true and the level radio otherwise; this helper never
// picks the look radio.
void ChooseSizeMode(Fixture& f, bool size) {
    QTest::mouseClick(f.Find<QRadioButton>(size ? QStringLiteral("sizeRadio") : QStringLiteral("levelRadio")),
                      Qt::LeftButton);
}

// arrows names an UpDownButtons control; the click goes to its "upButton" or "downButton" child.
void Click(Fixture& f, const char* arrows, bool up) {
    auto* buttons = f.Find<UpDownButtons>(QString::fromLatin1(arrows));
    QTest::mouseClick(buttons->findChild<QToolButton*>(up ? QStringLiteral("upButton") : QStringLiteral("downButton")),
                      Qt::LeftButton);
}

} // namespace

class TestCompressOptionPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsItsTexts() {
        Fixture f;
        // The texts as shown, with their mnemonics (Alt+L, Alt+Z).
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("levelRadio"))->text(),
                 QStringLiteral("Compress By &level"));
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("sizeRadio"))->text(),
                 QStringLiteral("Make  picture file si&ze less than"));
        QCOMPARE(f.Find<QLabel>(QStringLiteral("sizeUnit"))->text(), QStringLiteral("KB(Kilobyte)"));
        QCOMPARE(f.Find<QLabel>(QStringLiteral("stepTitle"))->text(), QStringLiteral("Step 3 of 3, Compress Options"));
    }

    void loadsWhatTheProfileHolds_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<bool>("sizeMode");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("size");
        // An empty profile gives the level mode, with both boxes at 100.
        QTest::newRow("empty profile") << QByteArray() << false << "100" << "100";
        QTest::newRow("level mode") << QByteArray("[Compress]\r\nMode=Level\r\nLevel=0\r\nFileSize=30\r\n") << false
                                    << "0" << "30";
        QTest::newRow("size mode") << QByteArray("[Compress]\r\nMode=Size\r\nLevel=30\r\nFileSize=250\r\n") << true
                                   << "30" << "250";
        // "level" in lower case does not choose the level mode; the page shows the size mode with
        // the default values.
        QTest::newRow("other letter case is the size mode") << QByteArray("[Compress]\r\nMode=level\r\n") << true
                                                             << "100" << "100";
    }
    void loadsWhatTheProfileHolds() {
        QFETCH(QByteArray, profile);
        QFETCH(bool, sizeMode);
        QFETCH(QString, level);
        QFETCH(QString, size);
        Fixture f(profile);
        // A second activation, after the fixture's own, must leave the same state.
        f.step->OnSetActive();
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("sizeRadio"))->isChecked(), sizeMode);
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("levelRadio"))->isChecked(), !sizeMode);
        QCOMPARE(Text(f, "levelEdit"), level);
        QCOMPARE(f.Find<QSlider>(QStringLiteral("levelSlider"))->value(), level.toInt());
        QCOMPARE(Text(f, "sizeEdit"), size);
        // The level's controls are enabled only in the level mode, and the size's only in the size
        // mode.
        for (const char* name : {"levelEdit", "levelSlider", "levelSpin"})
            QCOMPARE(f.Find(QString::fromLatin1(name))->isEnabled(), !sizeMode);
        for (const char* name : {"sizeEdit", "sizeSpin"})
            QCOMPARE(f.Find(QString::fromLatin1(name))->isEnabled(), sizeMode);
        // Loading, even from odd values, records no message.
        QCOMPARE(f.messages.messages(), QStringList());
    }

    void leavingChecksTheChosenModesBox_data() {
        QTest::addColumn<bool>("sizeMode");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("failing");
        // failing names the box that leaving must refuse, or is empty when leaving succeeds. Level
        // 250 is past 0–100 and "9z" is not a number. Size mode refuses an empty size, 0 and -1,
        // but ignores whatever is in the level box.
        QTest::newRow("level 0") << false << "0" << "100" << "";
        // Level mode never looks at the size box, so "x" passes here.
        QTest::newRow("level 100") << false << "100" << "x" << "";
        QTest::newRow("level 250") << false << "250" << "100" << "levelEdit";
        // An empty box reads as 0, which the level's range allows: the level written is 0.
        QTest::newRow("level empty") << false << "" << "100" << "";
        QTest::newRow("level with a letter") << false << "9z" << "100" << "levelEdit";
        QTest::newRow("size mode ignores the level") << true << "abc" << "1" << "";
        QTest::newRow("size empty") << true << "50" << "" << "sizeEdit";
        QTest::newRow("size zero") << true << "50" << "0" << "sizeEdit";
        QTest::newRow("size negative") << true << "50" << "-1" << "sizeEdit";
    }
    void leavingChecksTheChosenModesBox() {
        QFETCH(bool, sizeMode);
        QFETCH(QString, level);
        QFETCH(QString, size);
        QFETCH(QString, failing);
        Fixture f;
        f.step->OnSetActive();
        f.Find<QLineEdit>(QStringLiteral("levelEdit"))->setText(level);
        f.Find<QLineEdit>(QStringLiteral("sizeEdit"))->setText(size);
        ChooseSizeMode(f, sizeMode);
        QCOMPARE(f.step->OnKillActive(), failing.isEmpty());
        for (const char* name : {"levelEdit", "sizeEdit"}) {
            auto* box = f.Find<QLineEdit>(QString::fromLatin1(name));
            const bool bad = failing == QString::fromLatin1(name);
            // A refused box is reset to "100" and flashes; the other box keeps what was typed.
            QCOMPARE(box->text(), bad ? QStringLiteral("100") : QString::fromLatin1(name) == u"levelEdit" ? level : size);
            QCOMPARE(IsFlashing(box), bad);
        }
        if (!failing.isEmpty()) {
            // A refused leave writes nothing, so the Mode key is still missing from the empty
            // profile.
            QCOMPARE(Fixture::Key("Compress", "Mode"), QString());
            return;
        }
        QCOMPARE(Fixture::Key("Compress", "Mode"), sizeMode ? QStringLiteral("Size") : QStringLiteral("Level"));
        // The level written is the slider's, in both modes.
        QCOMPARE(Fixture::Key("Compress", "Level"),
                 QString::number(f.Find<QSlider>(QStringLiteral("levelSlider"))->value()));
        // FileSize is written as the size text's toInt, so in the "level 100" row the "x" is
        // written as "0".
        QCOMPARE(Fixture::Key("Compress", "FileSize"), QString::number(size.toInt()));
    }

    void typedLevelMovesTheSliderWithinRange() {
        Fixture f;
        f.step->OnSetActive();
        // A typed 250 moves the slider only as far as 100, and the box keeps the typed text.
        f.Type(QStringLiteral("levelEdit"), QStringLiteral("250"));
        QCOMPARE(f.Find<QSlider>(QStringLiteral("levelSlider"))->value(), 100);
        QCOMPARE(Text(f, "levelEdit"), QStringLiteral("250"));
        // A move of the slider, even one that stays at 100, writes its position into the box.
        auto* bar = f.Find<QSlider>(QStringLiteral("levelSlider"));
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(Text(f, "levelEdit"), QStringLiteral("100"));
        QTest::keyClick(bar, Qt::Key_Left);
        // Each slider move writes its position: End gives "100" and Left then gives "99".
        QCOMPARE(Text(f, "levelEdit"), QStringLiteral("99"));
        f.Type(QStringLiteral("levelEdit"), QStringLiteral("35"));
        QCOMPARE(f.Find<QSlider>(QStringLiteral("levelSlider"))->value(), 35);
        // The level typed last, 35, is what leaving writes.
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Level"), QStringLiteral("35"));
    }

    void arrowsStepTheBoxes_data() {
        QTest::addColumn<bool>("sizeMode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        // The level arrows stay within 0–100, and up from 250 first clamps to 100. The size arrows
        // have no lower bound (1 → 0 → -1); a size below one is refused only on leaving.
        QTest::newRow("level up") << false << "50" << true << "51";
        QTest::newRow("level up at 100") << false << "100" << true << "100";
        QTest::newRow("level down at 0") << false << "0" << false << "0";
        QTest::newRow("level up from above") << false << "250" << true << "100";
        QTest::newRow("size up") << true << "100" << true << "101";
        QTest::newRow("size down from 1") << true << "1" << false << "0";
        QTest::newRow("size down from 0") << true << "0" << false << "-1";
    }
    void arrowsStepTheBoxes() {
        QFETCH(bool, sizeMode);
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, after);
        Fixture f;
        f.step->OnSetActive();
        ChooseSizeMode(f, sizeMode);
        const char* box = sizeMode ? "sizeEdit" : "levelEdit";
        f.Find<QLineEdit>(QString::fromLatin1(box))->setText(start);
        Click(f, sizeMode ? "sizeSpin" : "levelSpin", up);
        QCOMPARE(Text(f, box), after);
        // The slider follows the box only in the level mode.
        if (!sizeMode)
            QCOMPARE(f.Find<QSlider>(QStringLiteral("levelSlider"))->value(), after.toInt());
    }

    // The format and the effort are read with the page's other settings and written back on leaving; the
    // effort means nothing to JPEG and is off while JPEG is chosen. A choice made with the keyboard (Down
    // moves to the next format) is what is stored.
    void formatAndEffortGoWithTheProfile_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("shownFormat");
        QTest::addColumn<QString>("shownEffort");
        QTest::addColumn<QString>("storedFormat"); // after Down on the format and a change of the effort
        QTest::addColumn<QString>("storedEffort");
        // The format list runs JPEG, WebP, AVIF, JPEG XL, PNG, a separator, then Automatic, so
        // Down stores the next format. The stored effort is what the test sets afterwards, not
        // what was loaded.
        QTest::newRow("empty profile") << QByteArray() << "JPEG" << "Faster" << "webp" << "smaller";
        QTest::newRow("jpeg, smaller") << QByteArray("[Compress]\r\nFormat=jpeg\r\nEffort=smaller\r\n") << "JPEG"
                                       << "Smaller" << "webp" << "faster";
        QTest::newRow("webp") << QByteArray("[Compress]\r\nFormat=webp\r\nEffort=faster\r\n") << "WebP"
                              << "Faster" << "avif" << "smaller";
        // Format and effort are read regardless of letter case: "AVIF" and "Smaller" load.
        QTest::newRow("avif") << QByteArray("[Compress]\r\nFormat=AVIF\r\nEffort=Smaller\r\n") << "AVIF"
                              << "Smaller" << "jxl" << "faster";
        QTest::newRow("jpeg xl") << QByteArray("[Compress]\r\nFormat=jxl\r\n") << "JPEG XL" << "Faster" << "png"
                                 << "smaller";
        QTest::newRow("png: Down passes the separator to Automatic")
            << QByteArray("[Compress]\r\nFormat=png\r\nEffort=smaller\r\n") << "PNG" << "Smaller" << "auto"
            << "faster";
        QTest::newRow("automatic, last: Down stays")
            << QByteArray("[Compress]\r\nMode=Size\r\nFormat=auto\r\nEffort=smaller\r\n") << "Automatic"
            << "Smaller" << "auto" << "smaller";
        // Unknown texts load as JPEG and Faster, the same as an empty profile.
        QTest::newRow("unknown texts are the defaults")
            << QByteArray("[Compress]\r\nFormat=gif\r\nEffort=slowest\r\n") << "JPEG" << "Faster" << "webp"
            << "smaller";
    }
    void formatAndEffortGoWithTheProfile() {
        QFETCH(QByteArray, profile);
        QFETCH(QString, shownFormat);
        QFETCH(QString, shownEffort);
        QFETCH(QString, storedFormat);
        QFETCH(QString, storedEffort);
        Fixture f(profile);
        f.step->OnSetActive();
        auto* format = f.Find<QComboBox>(QStringLiteral("formatCombo"));
        auto* effort = f.Find<QComboBox>(QStringLiteral("effortCombo"));
        QCOMPARE(format->count(), 7); // the five formats, a separator, Automatic
        QCOMPARE(format->itemText(0), QStringLiteral("JPEG"));
        QCOMPARE(format->itemText(6), QStringLiteral("Automatic"));
        QCOMPARE(format->currentText(), shownFormat);
        QCOMPARE(effort->currentText(), shownEffort);
        // The effort is disabled exactly while JPEG is shown.
        QCOMPARE(effort->isEnabled(), shownFormat != u"JPEG");

        format->setFocus();
        QTest::keyClick(format, Qt::Key_Down);
        QCOMPARE(effort->isEnabled(), storedFormat != u"jpeg");
        // Index 0 of the effort list is Faster and index 1 is Smaller.
        effort->setCurrentIndex(storedEffort == u"faster" ? 0 : 1);
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Format"), storedFormat);
        QCOMPARE(Fixture::Key("Compress", "Effort"), storedEffort);
        // Shown again as stored.
        f.step->OnSetActive();
        // Automatic is compared by its text. The other formats are parsed and turned back into
        // their titles with OutputFormatTitle.
        QCOMPARE(format->currentText(), storedFormat == u"auto"
                                            ? QStringLiteral("Automatic")
                                            : quolmir::OutputFormatTitle(*quolmir::ParseOutputFormat(storedFormat)));
    }

    // The new boxes come after the compress modes' in the tab chain and have names of their own.
    void formatBoxesFollowTheModesInTheTabChain() {
        Fixture f;
        auto* format = f.Find<QComboBox>(QStringLiteral("formatCombo"));
        auto* effort = f.Find<QComboBox>(QStringLiteral("effortCombo"));
        QCOMPARE(format->accessibleName(), QStringLiteral("Output format"));
        QCOMPARE(effort->accessibleName(), QStringLiteral("Effort"));
        QWidget* afterSize = f.Find(QStringLiteral("sizeEdit"));
        // Walks forward from the size box until it reaches the format list or comes back round to
        // the first mode radio; reaching the format list first shows it comes after the modes.
        while (afterSize && afterSize != format && afterSize != f.Find(QStringLiteral("levelRadio")))
            afterSize = afterSize->nextInFocusChain();
        QCOMPARE(afterSize, format);
        QWidget* next = format->nextInFocusChain();
        // Widgets that take no focus are skipped, so the next one that can take focus must be the
        // effort list.
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, effort);
    }

    // The look mode shows its target as stored, by its name, and a score that has none as an item of its
    // own; on leaving, the mode and the score chosen are written back. Choosing with the keyboard (Home goes
    // to the first item) replaces the score, and the extra item goes when the page is shown again.
    void lookModeGoesWithTheProfile_data() {
        QTest::addColumn<QByteArray>("stored"); // LookScore
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("items");
        // The four named presets are 90, 85, 80 and 70. A profile with no score shows Excellent
        // (85); a name loads regardless of case; any other score is shown as an extra fifth item,
        // "Score N".
        QTest::newRow("not stored") << QByteArray() << "Excellent (85)" << 4;
        QTest::newRow("visually lossless") << QByteArray("90") << "Visually lossless (90)" << 4;
        QTest::newRow("excellent by name") << QByteArray("excellent") << "Excellent (85)" << 4;
        QTest::newRow("very high") << QByteArray("80") << "Very high (80)" << 4;
        QTest::newRow("high by name") << QByteArray("HIGH") << "High (70)" << 4;
        QTest::newRow("a score of its own") << QByteArray("77") << "Score 77" << 5;
        QTest::newRow("the lowest score") << QByteArray("1") << "Score 1" << 5;
    }
    void lookModeGoesWithTheProfile() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(int, items);
        // The level and size are stored too, to prove that the look mode leaves them as they were.
        QByteArray profile = "[Compress]\r\nMode=Look\r\nLevel=40\r\nFileSize=80\r\n";
        if (!stored.isNull())
            profile += "LookScore=" + stored + "\r\n";
        Fixture f(profile);
        auto* look = f.Find<QComboBox>(QStringLiteral("lookCombo"));
        QVERIFY(f.Find<QRadioButton>(QStringLiteral("lookRadio"))->isChecked());
        QVERIFY(!f.Find<QRadioButton>(QStringLiteral("levelRadio"))->isChecked());
        QVERIFY(!f.Find<QRadioButton>(QStringLiteral("sizeRadio"))->isChecked());
        QCOMPARE(look->currentText(), shown);
        QCOMPARE(look->count(), items);
        QVERIFY(look->isEnabled());
        // In the look mode every level and size control, and scaling down, is disabled.
        for (const char* name : {"levelEdit", "levelSlider", "levelSpin", "sizeEdit", "sizeSpin", "scaleDownCheck"})
            QVERIFY2(!f.Find(QString::fromLatin1(name))->isEnabled(), name);

        // Left as shown: the same score, whichever way it was spelt.
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Mode"), QStringLiteral("Look"));
        // Takes the number in parentheses plus the number after the first space. "Excellent (85)"
        // gives 85 + 0 and "Score 77" gives 0 + 77; in "Visually lossless (90)" the word after the
        // space reads as 0, giving 90.
        const int score = shown.section(u'(', 1).section(u')', 0, 0).toInt() + shown.section(u' ', 1).toInt();
        QCOMPARE(Fixture::Key("Compress", "LookScore"), QString::number(score));
        QCOMPARE(Fixture::Key("Compress", "Level"), QStringLiteral("40"));
        QCOMPARE(Fixture::Key("Compress", "FileSize"), QStringLiteral("80"));

        look->setFocus();
        // Home picks the first preset, 90. After leaving and activating again, the extra "Score N"
        // item is gone and four items remain.
        QTest::keyClick(look, Qt::Key_Home);
        QCOMPARE(look->currentText(), QStringLiteral("Visually lossless (90)"));
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "LookScore"), QStringLiteral("90"));
        f.step->OnSetActive();
        QCOMPARE(look->count(), 4);
        QCOMPARE(look->currentText(), QStringLiteral("Visually lossless (90)"));
        QCOMPARE(f.messages.messages(), QStringList());
    }

    // A click on the look choice from either of the other modes enables the look's list alone and is stored.
    void clickingTheLookModeStoresIt_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("from the level") << QByteArray("Level");
        QTest::newRow("from the size") << QByteArray("Size");
    }
    void clickingTheLookModeStoresIt() {
        QFETCH(QByteArray, mode);
        // The profile stores only the mode; everything else is the default.
        Fixture f("[Compress]\r\nMode=" + mode + "\r\n");
        auto* look = f.Find<QComboBox>(QStringLiteral("lookCombo"));
        // Before the click the look's list is disabled.
        QVERIFY(!look->isEnabled());
        QTest::mouseClick(f.Find<QRadioButton>(QStringLiteral("lookRadio")), Qt::LeftButton);
        QVERIFY(look->isEnabled());
        QVERIFY(!f.Find(QStringLiteral("levelEdit"))->isEnabled());
        QVERIFY(!f.Find(QStringLiteral("sizeEdit"))->isEnabled());
        look->setCurrentIndex(look->findText(QStringLiteral("Very high (80)")));
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Mode"), QStringLiteral("Look"));
        QCOMPARE(Fixture::Key("Compress", "LookScore"), QStringLiteral("80"));
    }

    // Levels of different formats cannot be compared: Automatic takes a checked level mode over to the look
    // mode and keeps the level mode off, with why as its tooltip, until a format of its own is chosen again;
    // the other modes stay as they are. Stored as "auto" with the formats it chooses among.
    void automaticKeepsTheLevelModeOff_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("after"); // the radio checked once Automatic is chosen
        QTest::addColumn<QString>("storedMode");
        // after names the radio checked once Automatic is chosen. Only the level mode gives way,
        // and it is stored as Look; size and look stay as they are.
        QTest::newRow("level gives way to the look") << QByteArray("Level") << "lookRadio" << "Look";
        QTest::newRow("size stays") << QByteArray("Size") << "sizeRadio" << "Size";
        QTest::newRow("look stays") << QByteArray("Look") << "lookRadio" << "Look";
    }
    void automaticKeepsTheLevelModeOff() {
        QFETCH(QByteArray, mode);
        QFETCH(QString, after);
        QFETCH(QString, storedMode);
        Fixture f("[Compress]\r\nMode=" + mode + "\r\nFormat=webp\r\n");
        auto* format = f.Find<QComboBox>(QStringLiteral("formatCombo"));
        auto* level = f.Find<QRadioButton>(QStringLiteral("levelRadio"));
        QVERIFY(level->isEnabled());
        QCOMPARE(level->toolTip(), QString());
        format->setFocus();
        // End selects Automatic, the last item.
        QTest::keyClick(format, Qt::Key_End);
        QCOMPARE(format->currentText(), QStringLiteral("Automatic"));
        QVERIFY(f.Find<QRadioButton>(after)->isChecked());
        QVERIFY(!level->isEnabled());
        QVERIFY(level->toolTip().contains(QStringLiteral("cannot be compared")));
        QVERIFY(!f.Find(QStringLiteral("levelEdit"))->isEnabled());
        QCOMPARE(f.Find(QStringLiteral("lookCombo"))->isEnabled(), after == u"lookRadio");
        QCOMPARE(f.Find(QStringLiteral("sizeEdit"))->isEnabled(), after == u"sizeRadio");
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Mode"), storedMode);
        QCOMPARE(Fixture::Key("Compress", "Format"), QStringLiteral("auto"));
        // The profile had no AutoFormats, so the stored list is jpeg, webp and avif.
        QCOMPARE(Fixture::Key("Compress", "AutoFormats"), QStringLiteral("jpeg,webp,avif"));

        // Shown again as stored; a format of its own gives the level mode back, unchecked.
        f.step->OnSetActive();
        QCOMPARE(format->currentText(), QStringLiteral("Automatic"));
        QVERIFY(!level->isEnabled());
        // Home returns to JPEG, which enables the level radio again and clears its tooltip. The
        // mode checked earlier stays checked; the level mode does not come back on its own.
        QTest::keyClick(format, Qt::Key_Home);
        QCOMPARE(format->currentText(), QStringLiteral("JPEG"));
        QVERIFY(level->isEnabled());
        QCOMPARE(level->toolTip(), QString());
        QVERIFY(f.Find<QRadioButton>(after)->isChecked());
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Format"), QStringLiteral("jpeg"));
    }

    // A profile that pairs the level mode with Automatic (written by hand: the batch refuses the pair) shows
    // the look mode; Automatic's tooltip names the formats the profile lists, which are kept on leaving.
    void automaticFromTheProfile() {
        Fixture f("[Compress]\r\nMode=Level\r\nFormat=auto\r\nAutoFormats=avif,jxl\r\n");
        auto* format = f.Find<QComboBox>(QStringLiteral("formatCombo"));
        QCOMPARE(format->currentText(), QStringLiteral("Automatic"));
        // A profile pairing the level mode with Automatic loads with the look radio checked and
        // the level radio disabled.
        QVERIFY(f.Find<QRadioButton>(QStringLiteral("lookRadio"))->isChecked());
        QVERIFY(!f.Find<QRadioButton>(QStringLiteral("levelRadio"))->isEnabled());
        const QString tip = format->itemData(format->currentIndex(), Qt::ToolTipRole).toString();
        // The tooltip lists the formats from AutoFormats by their titles, in the profile's order.
        QVERIFY2(tip.endsWith(QStringLiteral("AVIF, JPEG XL")), qPrintable(tip));
        QCOMPARE(format->toolTip(), tip);
        // JPEG XL is among them: the effort matters.
        QVERIFY(f.Find(QStringLiteral("effortCombo"))->isEnabled());
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "Mode"), QStringLiteral("Look"));
        // The formats read from the profile are written back unchanged.
        QCOMPARE(Fixture::Key("Compress", "AutoFormats"), QStringLiteral("avif,jxl"));
        QCOMPARE(f.messages.messages(), QStringList());
    }

    // The scaling down belongs to the size mode: enabled with it alone, shown as stored, written back.
    void scaleDownFollowsTheSizeMode_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        // The checkbox is enabled only in the size mode, but its checked state comes from
        // ScaleDownToFit in every mode; a profile with no value leaves it unchecked.
        QTest::newRow("size, on") << QByteArray("Size") << QByteArray("1") << true << true;
        QTest::newRow("size, not stored") << QByteArray("Size") << QByteArray() << true << false;
        QTest::newRow("level, on") << QByteArray("Level") << QByteArray("1") << false << true;
        QTest::newRow("look, off") << QByteArray("Look") << QByteArray("0") << false << false;
    }
    void scaleDownFollowsTheSizeMode() {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, stored);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QByteArray profile = "[Compress]\r\nMode=" + mode + "\r\n";
        if (!stored.isNull())
            profile += "ScaleDownToFit=" + stored + "\r\n";
        Fixture f(profile);
        auto* box = f.Find<QCheckBox>(QStringLiteral("scaleDownCheck"));
        QCOMPARE(box->isEnabled(), enabled);
        QCOMPARE(box->isChecked(), checked);
        // Switches to whichever of the level and size modes the row did not start in. This
        // disables the checkbox when leaving the size mode and enables it when entering it.
        ChooseSizeMode(f, !enabled);
        QCOMPARE(box->isEnabled(), !enabled);
        ChooseSizeMode(f, true);
        QVERIFY(box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(box->isChecked(), !checked);
        QVERIFY(f.step->OnKillActive());
        // The click flipped the box, so the opposite of the loaded value is written, along with
        // the size mode.
        QCOMPARE(Fixture::Key("Compress", "ScaleDownToFit"), checked ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(Fixture::Key("Compress", "Mode"), QStringLiteral("Size"));
    }

    // Tab goes through the modes in reading order, each followed by its own controls; the new controls have
    // names a screen reader reads.
    void tabChainInReadingOrder() {
        Fixture f("[Compress]\r\nMode=Size\r\n");
        QStringList chain;
        QWidget* at = f.Find(QStringLiteral("levelRadio"));
        // Follows the focus chain from the level radio, skipping widgets without tab focus, and
        // compares the first ten names. Disabled controls such as the level slider still count,
        // because only the focus policy is tested.
        for (int i = 0; i < 11 && at; ++i) {
            chain << at->objectName();
            do
                at = at->nextInFocusChain();
            while (at && (at->focusPolicy() & Qt::TabFocus) == 0);
        }
        QCOMPARE(chain.mid(0, 10),
                 (QStringList{"levelRadio", "levelSlider", "levelEdit", "sizeRadio", "sizeEdit", "scaleDownCheck",
                              "lookRadio", "lookCombo", "formatCombo", "effortCombo"}));
        QCOMPARE(f.Find(QStringLiteral("lookCombo"))->accessibleName(), QStringLiteral("Look"));
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("lookRadio"))->text(),
                 QStringLiteral("As small as possible &while it looks like the original"));
        QCOMPARE(f.Find<QCheckBox>(QStringLiteral("scaleDownCheck"))->text(),
                 QStringLiteral("If n&o level gets under the size, make the picture smaller"));
    }

    void sizeSteppedBelowOneIsRefusedOnLeaving() {
        Fixture f("[Compress]\r\nMode=Size\r\nFileSize=1\r\n");
        f.step->OnSetActive();
        // Two steps down from a stored size of 1 reach -1.
        Click(f, "sizeSpin", false);
        Click(f, "sizeSpin", false);
        QCOMPARE(Text(f, "sizeEdit"), QStringLiteral("-1"));
        // Leaving refuses -1 and resets the box to "100", so the next leave succeeds and writes
        // 100.
        QVERIFY(!f.step->OnKillActive());
        QCOMPARE(Text(f, "sizeEdit"), QStringLiteral("100"));
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Compress", "FileSize"), QStringLiteral("100"));
    }
};

QTEST_MAIN(TestCompressOptionPage)
#include "test_compressoptionpage.moc"
