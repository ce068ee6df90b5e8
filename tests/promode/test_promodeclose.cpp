/*
 * Checks what the pro mode dialog keeps when it ends, and what Start does with the pictures. Each
 * test builds a ProModeFixture from profile lines and, where needed, picture paths, opens the
 * dialog and drives its controls with clicks, keys or setters. It then ends the dialog by the
 * caption, by Escape or by a menu command, and reads the stored keys back. The order is fixed:
 * controls are only reached after Open, and stored values are only read after the dialog has
 * ended. Start's tests wait for the fixture's record of opened folders before they look at the
 * written files, because that record fills only once the batch is done.
 */
#include "promodefixture.h"

#include "app/appmenu.h"
#include "filelist/reportctrl.h"
#include "promode/modeswitch.h"
#include "settings/datafiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <vips/vips8>

using namespace quolmir;
using namespace quolmir::promode;

namespace {

// The profile opens in value resize mode and size compress mode, while still holding a percent, a
// level and an output path. Tests can then see which keys a close rewrites and which it leaves as
// stored.
const QStringList kStoredProfile{"[Resize]",   "Mode=Value",   "Percent=35",  "Width=640",
                                 "Height=480", "MatchMode=Exact Match Width", "[Compress]",
                                 "Mode=Size",  "Level=70",     "FileSize=250", "[Output]",
                                 "Path=/elsewhere"};

// Reads one key of one section back through ReadProfileValue; section and key are Latin-1
// literals. Tests call it only after the dialog has ended, so the value read is what the ending
// wrote or left.
QString Stored(const char* section, const char* key) {
    return ReadProfileValue(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Finds the action with the given command id in the dialog's menu bar, so a test can trigger a
// menu command without opening the menu.
QAction* Command(CProModeDialog& dialog, int id) {
    return MenuAction(dialog.findChild<QMenuBar*>(), id);
}

// The close command as the window system gives it: the caption's close button or Alt+F4.
void CloseByCaption(CProModeDialog& dialog) {
    // windowHandle() only exists for a shown window, so this is called after the fixture has
    // opened the dialog.
    dialog.windowHandle()->close();
}

// A click on a radio button's mark (its middle may lie past its text, where a click does nothing).
void Tick(QWidget* radio) {
    // An x of 8 pixels lands on the mark and half the height centres the click vertically; for a
    // 20 pixel high button the click goes to (8, 10).
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

} // namespace

// QTest runs each private slot as one test; a slot ending in _data supplies a table, and its test
// runs once per row.
class TestProModeClose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The boxes of the mode not chosen show what the profile holds for them, disabled. Choosing that mode
    // then starts from the stored values, and closing in it keeps them (empty boxes used to be written back
    // as 0, and a percent of 1 came from the slider's resting place).
    void theModeNotChosenKeepsItsStoredValues_data() {
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QStringList>("shown"); // percent, width, height, match mode once the radio is ticked
        QTest::addColumn<QStringList>("stored"); // percent, width, height, match mode after the close
        // The profile is in percent mode, so the width and height boxes start disabled. Ticking
        // value mode must show 1600 x 1200 from the profile, and closing in value mode still
        // leaves the percent at 35.
        QTest::newRow("sizes kept in percent mode")
            << QStringList{"[Resize]", "Mode=Percent", "Percent=35", "Width=1600", "Height=1200",
                           "MatchMode=Exact Match Width"}
            << kValueRadio << QStringList{"35", "1600", "1200", "Exact Match Width"}
            << QStringList{"35", "1600", "1200", "Exact Match Width"};
        // The reverse case: the profile is in value mode and the test ticks percent mode, so the
        // percent box is the one that starts disabled and must show the stored 40.
        QTest::newRow("percent kept in value mode")
            << QStringList{"[Resize]", "Mode=Value", "Percent=40", "Width=800", "Height=600",
                           "MatchMode=Best Match Both"}
            << kPercentRadio << QStringList{"40", "800", "600", "Best Match Both"}
            << QStringList{"40", "800", "600", "Best Match Both"};
        // With no Percent key the box shows 100 and the close writes 100. With no MatchMode key
        // the combo shows Best Match Both, yet the stored MatchMode stays empty, so the combo's
        // default is not written back.
        QTest::newRow("no stored percent in value mode")
            << QStringList{"[Resize]", "Mode=Value", "Width=800", "Height=600"} << kPercentRadio
            << QStringList{"100", "800", "600", "Best Match Both"} << QStringList{"100", "800", "600", ""};
    }
    void theModeNotChosenKeepsItsStoredValues() {
        QFETCH(QStringList, profile);
        QFETCH(int, radio);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        ProModeFixture f(profile);
        CProModeDialog& dialog = f.Open();
        // Shown but not in use until their mode is chosen.
        const QList<int> otherBoxes = radio == kValueRadio ? QList<int>{kWidthEdit, kHeightEdit}
                                                           : QList<int>{kPercentEdit};
        for (int box : otherBoxes)
            QVERIFY(!f.Edit(box)->isEnabled());

        // Ticking the other mode is what enables its boxes; the loop below checks them after the
        // tick.
        Tick(f.Control(radio));
        QVERIFY(f.Control<QRadioButton>(radio)->isChecked());
        QCOMPARE(f.Edit(kPercentEdit)->text(), shown[0]);
        // The slider has to stand at the shown percent, e.g. 40, rather than at a resting value of
        // its own.
        QCOMPARE(f.Control<QSlider>(kPercentSlider)->value(), shown[0].toInt());
        QCOMPARE(f.Edit(kWidthEdit)->text(), shown[1]);
        QCOMPARE(f.Edit(kHeightEdit)->text(), shown[2]);
        QCOMPARE(f.Control<QComboBox>(kMatchModeCombo)->currentText(), shown[3]);
        for (int box : otherBoxes)
            QVERIFY(f.Edit(box)->isEnabled());
        // Values that were stored in range bring none of the messages that typing a bad value
        // would bring.
        QVERIFY(f.sink.messages().isEmpty());

        // The caption close saves, so each key can be compared with the expected column
        // afterwards.
        CloseByCaption(dialog);
        QCOMPARE(Stored("Resize", "Percent"), stored[0]);
        QCOMPARE(Stored("Resize", "Width"), stored[1]);
        QCOMPARE(Stored("Resize", "Height"), stored[2]);
        QCOMPARE(Stored("Resize", "MatchMode"), stored[3]);
        QVERIFY(f.sink.messages().isEmpty());
    }

    // A stored percent out of range is shown in its box, disabled, without the message that typing it would
    // bring: the user is not in percent mode.
    void aBadStoredPercentWaitsForItsMode() {
        // 150 is above the 1 to 100 range that typing in the percent box complains about.
        ProModeFixture f({"[Resize]", "Mode=Value", "Percent=150", "Width=800", "Height=600"});
        f.Open();
        QCOMPARE(f.Edit(kPercentEdit)->text(), QStringLiteral("150"));
        QVERIFY(f.sink.messages().isEmpty());
        // Even choosing percent mode brings no message: only the typing path complains.
        Tick(f.Control(kPercentRadio));
        QVERIFY(f.sink.messages().isEmpty());
    }

    // Starting from value and size modes, the test switches both groups to their other mode, then
    // sets the percent to 42 and the level to 65. The close must write these new modes and values,
    // keep the width, height, match mode and file size as stored, leave the output path alone and
    // keep the file list.
    void closingInPercentModeWritesPercentAndLevel() {
        ProModeFixture f(kStoredProfile, {TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
        CProModeDialog& dialog = f.Open();
        Tick(f.Control(kPercentRadio));
        QVERIFY(f.Control<QRadioButton>(kPercentRadio)->isChecked());
        QVERIFY(f.Control(kPercentSlider)->isEnabled());
        // Setting the slider rewrites the percent box, as the next check shows.
        f.Control<QSlider>(kPercentSlider)->setValue(42);
        QCOMPARE(f.Edit(kPercentEdit)->text(), QStringLiteral("42"));
        Tick(f.Control(kLevelRadio));
        f.Control<QSlider>(kLevelSlider)->setValue(65);
        // The output box is changed only to prove the close does not store it: Path stays
        // /elsewhere.
        f.Edit(kOutputEdit)->setText(QStringLiteral("/not/stored"));

        CloseByCaption(dialog);

        QVERIFY(!dialog.isVisible());
        // End() tells how the dialog finished; a caption close counts as Closed.
        QCOMPARE(dialog.End(), ProModeEnd::Closed);
        QCOMPARE(Stored("Resize", "Percent"), QStringLiteral("42"));
        QCOMPARE(Stored("Resize", "Mode"), QStringLiteral("Percent"));
        QCOMPARE(Stored("Resize", "Width"), QStringLiteral("640"));
        QCOMPARE(Stored("Resize", "Height"), QStringLiteral("480"));
        QCOMPARE(Stored("Resize", "MatchMode"), QStringLiteral("Exact Match Width"));
        QCOMPARE(Stored("Compress", "Mode"), QStringLiteral("Level"));
        QCOMPARE(Stored("Compress", "Level"), QStringLiteral("65"));
        QCOMPARE(Stored("Compress", "FileSize"), QStringLiteral("250"));
        QCOMPARE(Stored("Output", "Path"), QStringLiteral("/elsewhere"));
        // The one picture given to the fixture is still the whole stored list.
        QCOMPARE(ReadFileListPaths(), QStringList{TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
    }

    // Stays in the stored modes and edits their boxes. The close writes width 1024 and the combo's
    // first entry, Best Match Both, keeps height 480, and leaves the unchosen percent 35 and level
    // 70 as stored.
    void closingInValueModeWritesSizeAndMatchMode() {
        ProModeFixture f(kStoredProfile);
        CProModeDialog& dialog = f.Open();
        f.Edit(kWidthEdit)->setText(QStringLiteral("1024"));
        f.Control<QComboBox>(kMatchModeCombo)->setCurrentIndex(0);
        f.Edit(kSizeEdit)->setText(QStringLiteral("90"));
        auto* list = f.Control<CReportCtrl>(kFileList);
        // No pictures were given, so the list starts empty.
        QCOMPARE(list->ItemCount(), 0);

        CloseByCaption(dialog);

        QCOMPARE(Stored("Resize", "Width"), QStringLiteral("1024"));
        QCOMPARE(Stored("Resize", "Height"), QStringLiteral("480"));
        QCOMPARE(Stored("Resize", "Mode"), QStringLiteral("Value"));
        QCOMPARE(Stored("Resize", "MatchMode"), QStringLiteral("Best Match Both"));
        QCOMPARE(Stored("Resize", "Percent"), QStringLiteral("35"));
        QCOMPARE(Stored("Compress", "Mode"), QStringLiteral("Size"));
        QCOMPARE(Stored("Compress", "FileSize"), QStringLiteral("90"));
        QCOMPARE(Stored("Compress", "Level"), QStringLiteral("70"));
    }

    // Escape leaves without saving; Enter in a box finishes what was typed there and leaves the window open,
    // with the list as the user left it.
    void escapeSavesNothingAndEnterInABoxStays() {
        ProModeFixture f(kStoredProfile, {TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
        // The profile and list files are read as bytes before the dialog opens, so Escape can be
        // proved to leave both exactly as they were.
        const QByteArray profileBefore = TempHome::ReadBytes(f.home.profilePath());
        const QByteArray listBefore = TempHome::ReadBytes(f.home.fileListPath());
        CProModeDialog& dialog = f.Open();
        f.Edit(kWidthEdit)->setText(QStringLiteral("77"));
        // Both a box and the list are changed, so Escape has something it must not save.
        f.Control<CReportCtrl>(kFileList)->DeleteAllItems();

        // Return and keypad Enter are tried in a number box and in the output box; neither key may
        // end the dialog.
        for (int box : {kWidthEdit, kOutputEdit}) {
            f.Edit(box)->setFocus();
            QTest::keyClick(f.Edit(box), Qt::Key_Return);
            QTest::keyClick(f.Edit(box), Qt::Key_Enter);
            QVERIFY(dialog.isVisible());
        }
        // The width typed before the Enter keys is still there.
        QCOMPARE(f.Edit(kWidthEdit)->text(), QStringLiteral("77"));

        // Escape sent from inside a box still ends the dialog.
        QTest::keyClick(f.Edit(kWidthEdit), Qt::Key_Escape);

        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.End(), ProModeEnd::WithoutSaving);
        QCOMPARE(TempHome::ReadBytes(f.home.profilePath()), profileBefore);
        QCOMPARE(TempHome::ReadBytes(f.home.fileListPath()), listBefore);
    }

    void modeCommands() {
        ProModeFixture f(kStoredProfile);
        // Set inside the queued lambda, because the modal run below does not return until the
        // dialog ends.
        bool sawMessage = false;
        // The window runs modally, as the wizard shows it; the commands come from its menu.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CProModeDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The pro mode command, given while already in pro mode, only brings its message.
            Command(*dialog, kProModeCommand)->trigger();
            sawMessage = f.sink.messages() == QStringList{kAlreadyProModeMessage};
            // The fixture did not open this dialog, so the height box is found by its control name
            // on the modal dialog.
            dialog->findChild<QLineEdit*>(ControlName(kHeightEdit))->setText(QStringLiteral("300"));
            Command(*dialog, kWizardModeCommand)->trigger();
        });
        // The wizard command ends the modal run with ToWizard.
        QCOMPARE(RunProModeDialog(nullptr), ProModeEnd::ToWizard);
        QVERIFY(sawMessage);
        // Leaving for the wizard saves the typed height, as a close would.
        QCOMPARE(Stored("Resize", "Height"), QStringLiteral("300"));
    }

    // Start with real pictures into a fresh folder: each output at half size, the folder opened after.
    void startRunsTheBatch() {
        const QStringList files{TestPicture(QStringLiteral("jpeg/exif_Landscape_6.jpg")),
                                TestPicture(QStringLiteral("bmp/g_rgb24.bmp")),
                                TestPicture(QStringLiteral("png/PngSuite.png"))};
        // Percent 50 and level 80 make every output a JPEG at half size.
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=50", "[Compress]", "Mode=Level", "Level=80"}, files);
        CProModeDialog& dialog = f.Open();
        const QString out = f.home.path(QStringLiteral("out"));
        f.Edit(kOutputEdit)->setText(out);

        QTest::mouseClick(f.Control(kStartButton), Qt::LeftButton);

        // The batch encodes real pictures in the background, so the wait for the opened folder
        // allows up to 60 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(f.services.openedFolders, QStringList{out}, 60000);
        // The dialog is disabled while the batch runs, and it is only checked once it is enabled
        // again.
        QTRY_VERIFY(dialog.isEnabled());
        const struct {
            const char* name;
            int width, height;
        } expected[] = {{"exif_landscape_6.jpg", 900, 600}, {"g_rgb24.jpg", 63, 32}, {"pngsuite.jpg", 128, 128}};
        for (const auto& e : expected) {
            const QString path = out + QLatin1Char('/') + QLatin1String(e.name);
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            // The file is loaded with libvips to read the size actually written.
            vips::VImage written = vips::VImage::jpegload(QFile::encodeName(path).constData());
            QCOMPARE(written.width(), e.width);
            QCOMPARE(written.height(), e.height);
        }
    }

    // The output options' boxes show the profile's keys when the window opens and write them when it closes.
    void optionBoxesReadAndWriteTheirKeys_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        // One row per check box, by object name, with its key in the Output section; each row is
        // named by its key.
        for (const auto& [box, key] : {std::pair{"keepDetailsCheck", "KeepDetails"},
                                       std::pair{"neverBiggerCheck", "NeverBigger"},
                                       std::pair{"keepSubfoldersCheck", "KeepSubfolders"}})
            QTest::addRow("%s", key) << box << key;
    }
    void optionBoxesReadAndWriteTheirKeys() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        // Each option is stored once on and once off. The click must flip it, and the close must
        // write the opposite: 0 where 1 was stored, and 1 where 0 was.
        for (const bool on : {true, false}) {
            ProModeFixture f({"[Output]", key + (on ? "=1" : "=0")});
            CProModeDialog& dialog = f.Open();
            auto* check = dialog.findChild<QCheckBox*>(box);
            QVERIFY(check);
            QCOMPARE(check->isChecked(), on);
            QTest::mouseClick(check, Qt::LeftButton);
            CloseByCaption(dialog);
            QCOMPARE(Stored("Output", qPrintable(key)), QString::fromLatin1(on ? "0" : "1"));
        }
    }

    // Start hands the ticked options to the batch: never bigger gives back the upright JPEG as it was.
    void startKeepsTheOriginalWhenNeverBiggerIsTicked() {
        const QString source = TestPicture(QStringLiteral("jpeg/testorig.jpg"));
        // No resize or compress keys are given, so the dialog opens at 100 percent and level 100.
        // At level 100 this JPEG would come out bigger, so never bigger has to hand back the
        // original.
        ProModeFixture f({"[Output]", "NeverBigger=1"}, {source});
        CProModeDialog& dialog = f.Open();
        const QString out = f.home.path(QStringLiteral("out"));
        f.Edit(kOutputEdit)->setText(out);
        QTest::mouseClick(f.Control(kStartButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.services.openedFolders, QStringList{out}, 60000);
        QTRY_VERIFY(dialog.isEnabled());
        QFile original(source), written(out + QStringLiteral("/testorig.jpg"));
        QVERIFY(original.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
        // The written file must be the original byte for byte.
        QCOMPARE(written.readAll(), original.readAll());
    }

    void startRefusesABadFieldAndRunsNothing() {
        // A stored percent of 0 is out of range, so Start must refuse to run.
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=0"},
                         {TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
        f.Open();
        const QString out = f.home.path(QStringLiteral("out"));
        f.Edit(kOutputEdit)->setText(out);
        f.sink.clear();

        QTest::mouseClick(f.Control(kStartButton), Qt::LeftButton);

        // The refused percent is replaced by 100 in its box.
        QCOMPARE(f.Edit(kPercentEdit)->text(), QStringLiteral("100"));
        // Nothing ran: no folder was opened and no output was written.
        QVERIFY(f.services.openedFolders.isEmpty());
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/testorig.jpg")));
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need.
QTEST_MAIN(TestProModeClose)
#include "test_promodeclose.moc"
