/*
 * Checks how the pro mode dialog shows and keeps its settings, and how its estimate and preview
 * follow the output options. The tests cover the values read from the profile; how boxes, sliders
 * and arrow buttons keep in step and within range; accessible names and actions; help; and list
 * removal. Each test opens a ProModeFixture with profile lines and pictures and then drives the
 * widgets. Work done in the background, such as the estimate, the preview or a batch, is awaited
 * with QTRY macros up to a timeout. Decodes are counted with PictureReadsSoFar, so a test can
 * prove a picture is read once. EstimateLine is also called directly, with set inputs, to check
 * the wording of its line.
 */
#include "promodefixture.h"
#include "photodetails.h"

#include "controls/updownbuttons.h"
#include "shell/helppages.h"

#include "filelist/reportctrl.h"
#include "imaging/codec.h"
#include "promode/imagepreview.h"
#include "promode/outputestimate.h"
#include "batch/picturejob.h"
#include "settings/datafiles.h"
#include "shell/appmenu.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;
using namespace quolmir::promode;

namespace {

// The expected enabled state of each resize group in a row of opensWithTheStoredSettings. The
// flags cover, in turn, the percent box with its slider and arrows, the width box and arrows, the
// height box and arrows, and the match mode combo.
struct Enabled {
    bool percent; // 1039, 1040, 1060
    bool width;   // 1032, 1061
    bool height;  // 1008, 1062
    bool combo;   // 1065
};

// Finds the action with the given command id in the dialog's menu bar, so tests can trigger menu
// commands directly.
QAction* Command(CProModeDialog& dialog, int id) {
    return MenuAction(dialog.findChild<QMenuBar*>(), id);
}

} // namespace

// These declarations let the types serve as columns of QTest data tables.
Q_DECLARE_METATYPE(Enabled)
Q_DECLARE_METATYPE(quolmir::PictureFormat)
Q_DECLARE_METATYPE(quolmir::OutputFormat)
Q_DECLARE_METATYPE(std::optional<double>)

class TestProModeDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithTheStoredSettings_data() {
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<bool>("byPercent");
        QTest::addColumn<QString>("percentText");
        QTest::addColumn<int>("percentSlider");
        QTest::addColumn<QString>("widthText");
        QTest::addColumn<QString>("matchMode");
        QTest::addColumn<Enabled>("enabled");
        QTest::addColumn<bool>("byLevel");
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<QString>("sizeText");

        // An empty profile opens in percent and level modes, with 100 in the percent, level and
        // size boxes and an empty width.
        QTest::newRow("empty profile") << QStringList{} << true << "100" << 100 << "" << "Best Match Both"
                                       << Enabled{true, false, false, false} << true << "100" << "100";
        QTest::newRow("percent and level")
            << QStringList{"[Resize]", "Mode=Percent", "Percent=35", "Width=640", "[Compress]", "Mode=Level",
                           "Level=70", "FileSize=250"}
            << true << "35" << 35 << "640" << "Best Match Both" << Enabled{true, false, false, false} << true
            << "70" << "250";
        // Exact Match Width enables the width box but not the height box, as the flags false,
        // true, false, true say.
        QTest::newRow("value, exact width")
            << QStringList{"[Resize]", "Mode=Value", "Width=800", "Height=600", "MatchMode=Exact Match Width"}
            << false << "100" << 100 << "800" << "Exact Match Width" << Enabled{false, true, false, true}
            << true << "100" << "100";
        // The match mode is found regardless of letter case and shown in the combo's own spelling.
        QTest::newRow("match mode in other letter case")
            << QStringList{"[Resize]", "Mode=Value", "MatchMode=exact match HEIGHT"} << false << "100" << 100
            << "" << "Exact Match Height" << Enabled{false, false, true, true} << true << "100" << "100";
        // The leading words Exact Match alone pick Exact Match Both, which enables both boxes.
        QTest::newRow("beginning of a match mode")
            << QStringList{"[Resize]", "Mode=Value", "MatchMode=Exact Match"} << false << "100" << 100 << ""
            << "Exact Match Both" << Enabled{false, true, true, true} << true << "100" << "100";
        // An unknown match mode falls back to Best Match Both. A width of 12a is shown as stored,
        // not refused when the dialog opens.
        QTest::newRow("unknown match mode")
            << QStringList{"[Resize]", "Mode=Value", "Width=12a", "MatchMode=Nearest"} << false << "100"
            << 100 << "12a" << "Best Match Both" << Enabled{false, true, true, true} << true << "100"
            << "100";
        // The resize mode, unlike the match mode, is case sensitive: percent is not Percent, so
        // the dialog opens in value mode, though the stored 50 still shows.
        QTest::newRow("percent in other letter case is value mode")
            << QStringList{"[Resize]", "Mode=percent", "Percent=50"} << false << "50" << 50 << ""
            << "Best Match Both" << Enabled{false, true, true, true} << true << "100" << "100";
        // In size mode, the empty Level and FileSize values both show as 100.
        QTest::newRow("size mode, empty size")
            << QStringList{"[Compress]", "Mode=Size", "Level=", "FileSize="} << true << "100" << 100 << ""
            << "Best Match Both" << Enabled{true, false, false, false} << false << "100" << "100";
    }
    void opensWithTheStoredSettings() {
        QFETCH(QStringList, profile);
        QFETCH(bool, byPercent);
        QFETCH(QString, percentText);
        QFETCH(int, percentSlider);
        QFETCH(QString, widthText);
        QFETCH(QString, matchMode);
        QFETCH(Enabled, enabled);
        QFETCH(bool, byLevel);
        QFETCH(QString, levelText);
        QFETCH(QString, sizeText);
        // Every row also stores an output path, to prove that the output box ignores it.
        profile << QStringLiteral("[Output]") << QStringLiteral("Path=/somewhere/else");
        ProModeFixture f(profile);
        CProModeDialog& dialog = f.Open();

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quolmir Pro "));
        QCOMPARE(f.Control<QRadioButton>(kPercentRadio)->isChecked(), byPercent);
        QCOMPARE(f.Control<QRadioButton>(kValueRadio)->isChecked(), !byPercent);
        QCOMPARE(f.Edit(kPercentEdit)->text(), percentText);
        QCOMPARE(f.Control<QSlider>(kPercentSlider)->value(), percentSlider);
        QCOMPARE(f.Edit(kWidthEdit)->text(), widthText);
        QCOMPARE(f.Control<QComboBox>(kMatchModeCombo)->currentText(), matchMode);
        for (int id : {kPercentSlider, kPercentEdit, kPercentSpin})
            QCOMPARE(f.Control(id)->isEnabled(), enabled.percent);
        for (int id : {kWidthEdit, kWidthSpin})
            QCOMPARE(f.Control(id)->isEnabled(), enabled.width);
        for (int id : {kHeightEdit, kHeightSpin})
            QCOMPARE(f.Control(id)->isEnabled(), enabled.height);
        QCOMPARE(f.Control(kMatchModeCombo)->isEnabled(), enabled.combo);
        QCOMPARE(f.Control<QRadioButton>(kLevelRadio)->isChecked(), byLevel);
        QCOMPARE(f.Edit(kLevelEdit)->text(), levelText);
        QCOMPARE(f.Edit(kSizeEdit)->text(), sizeText);
        QCOMPARE(f.Control(kLevelEdit)->isEnabled(), byLevel);
        QCOMPARE(f.Control(kSizeEdit)->isEnabled(), !byLevel);
        // The output folder is never taken from the profile.
        QCOMPARE(f.Edit(kOutputEdit)->text(), GetDefaultOutputFolder());
        QVERIFY(f.sink.messages().isEmpty());
    }

    void typingMovesTheSliderOrComplains_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("percent 35") << kPercentEdit << kPercentSlider << "35" << 35 << none;
        // Keys are typed one at a time, and the slider follows each in-range prefix: 1 gives 1, 15
        // gives 15, and 150 is out of range, so the slider stays at 15 and one message comes. For
        // level 101 the same trace stops at 10.
        QTest::newRow("percent 150") << kPercentEdit << kPercentSlider << "150" << 15
                                     << QStringList{QStringLiteral("Sorry, percent must between  1 and 100.")};
        // A lone 0 is out of range at once, so the slider keeps its starting 100.
        QTest::newRow("percent 0") << kPercentEdit << kPercentSlider << "0" << 100
                                   << QStringList{QStringLiteral("Sorry, percent must between  1 and 100.")};
        // The level range starts at 0, so 0 is accepted without a message.
        QTest::newRow("level 0") << kLevelEdit << kLevelSlider << "0" << 0 << none;
        QTest::newRow("level 101") << kLevelEdit << kLevelSlider << "101" << 10
                                   << QStringList{QStringLiteral("Sorry,Level must between 0 and 100")};
    }
    void typingMovesTheSliderOrComplains() {
        QFETCH(int, edit);
        QFETCH(int, slider);
        QFETCH(QString, typed);
        QFETCH(int, position);
        QFETCH(QStringList, messages);
        ProModeFixture f;
        f.Open();
        QLineEdit* field = f.Edit(edit);
        // Selecting all makes the first typed key replace the starting text.
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed); // the field keeps what was typed
        QCOMPARE(f.Control<QSlider>(slider)->value(), position);
        QCOMPARE(f.sink.messages(), messages);
    }

    void clearingThePercentComplainsOnce() {
        ProModeFixture f;
        f.Open();
        f.Edit(kPercentEdit)->selectAll();
        QTest::keyClick(f.Edit(kPercentEdit), Qt::Key_Backspace);
        // An emptied percent box brings exactly one message and leaves the slider at 100.
        QCOMPARE(f.sink.messages(), QStringList{kPercentMessage});
        QCOMPARE(f.Control<QSlider>(kPercentSlider)->value(), 100);
    }

    void movingASliderWritesItsField() {
        ProModeFixture f;
        f.Open();
        auto* slider = f.Control<QSlider>(kLevelSlider);
        slider->setFocus();
        // One Left key lowers the level slider by one step, from 100 to 99, and the box follows
        // it.
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(f.Edit(kLevelEdit)->text(), QStringLiteral("99"));
    }

    void arrowsStepWithinTheirClamps_data() {
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        // Percent mode enables the percent and level boxes; the value profile below, with size
        // compression, enables the width, height and size boxes.
        const QStringList percent{"[Resize]", "Mode=Percent"};
        const QStringList value{"[Resize]", "Mode=Value", "MatchMode=Best Match Both", "[Compress]", "Mode=Size"};
        // Arrow keys in a box step by one and stop at the ends: 1 to 100 for the percent, 0 to 100
        // for the level, at least 1 for width and size, and at most INT_MAX for the height.
        QTest::newRow("percent up at 100") << percent << kPercentEdit << "100" << int(Qt::Key_Up) << "100";
        QTest::newRow("percent down at 1") << percent << kPercentEdit << "1" << int(Qt::Key_Down) << "1";
        QTest::newRow("percent up") << percent << kPercentEdit << "41" << int(Qt::Key_Up) << "42";
        // From an empty width, Down gives the lowest value, 1.
        QTest::newRow("width down when empty") << value << kWidthEdit << "" << int(Qt::Key_Down) << "1";
        QTest::newRow("height up") << value << kHeightEdit << "599" << int(Qt::Key_Up) << "600";
        QTest::newRow("height up at the top") << value << kHeightEdit << "2147483647" << int(Qt::Key_Up)
                                              << "2147483647";
        QTest::newRow("level down at 0") << percent << kLevelEdit << "0" << int(Qt::Key_Down) << "0";
        QTest::newRow("level up at 100") << percent << kLevelEdit << "100" << int(Qt::Key_Up) << "100";
        QTest::newRow("size down at 1") << value << kSizeEdit << "1" << int(Qt::Key_Down) << "1";
    }
    void arrowsStepWithinTheirClamps() {
        QFETCH(QStringList, profile);
        QFETCH(int, edit);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, result);
        ProModeFixture f(profile);
        f.Open();
        QLineEdit* field = f.Edit(edit);
        // The box has to be enabled under its row's profile, or the key press would prove nothing.
        QVERIFY(field->isEnabled());
        field->setText(start);
        // Messages raised by setting the start text are dropped, so only the arrow key's messages
        // are checked.
        f.sink.clear();
        QTest::keyClick(field, Qt::Key(key));
        QCOMPARE(field->text(), result);
        // The level's slider must follow the stepped box.
        if (edit == kLevelEdit)
            QCOMPARE(f.Control<QSlider>(kLevelSlider)->value(), result.toInt());
        QVERIFY(f.sink.messages().isEmpty());
    }

    // Held down, pro mode's arrows still add one per step (the wizard's speed up).
    void arrowsDoNotAccelerate() {
        ProModeFixture f({"[Resize]", "Mode=Value", "Width=100", "Height=100", "MatchMode=Best Match Both",
                          "[Compress]", "Mode=Size", "FileSize=100"});
        f.Open();
        for (const auto& [spin, edit] : {std::pair{kWidthSpin, kWidthEdit}, std::pair{kHeightSpin, kHeightEdit},
                                         std::pair{kSizeSpin, kSizeEdit}}) {
            // Every box starts at 100 from the profile, so each step must give exactly 101.
            const int before = f.Edit(edit)->text().toInt();
            f.Control<UpDownButtons>(spin)->StepBy(1, 15000);
            QCOMPARE(f.Edit(edit)->text().toInt(), before + 1);
        }
    }

    // A screen reader announces each box by its label, not by its group's title.
    void boxesHaveTheNamesOfTheirLabels() {
        ProModeFixture f;
        f.Open();
        // The size box's name is its whole label, File size in KB, not the title of its group.
        const QList<std::pair<int, QString>> expected{{kPercentEdit, "Percent"}, {kWidthEdit, "Width"},
                                                     {kHeightEdit, "Height"},   {kLevelEdit, "Level"},
                                                     {kSizeEdit, "File size in KB"}, {kOutputEdit, "Output Path"}};
        for (const auto& [id, name] : expected)
            QCOMPARE(QAccessible::queryAccessibleInterface(f.Edit(id))->text(QAccessible::Name), name);
    }

    // A mode chosen through the accessibility interface enables the boxes of that mode, as a click does.
    void modesChosenThroughAccessibility() {
        // The dialog starts in percent and level modes, so value and size are the modes still to
        // be chosen.
        ProModeFixture f({"[Resize]", "Mode=Percent", "[Compress]", "Mode=Level"});
        f.Open();
        for (int radio : {kValueRadio, kSizeRadio}) {
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(f.Control(radio));
            // The toggle action is the route an assistive tool takes; no mouse event is sent.
            button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QVERIFY(f.Control<QRadioButton>(radio)->isChecked());
        }
        QVERIFY(f.Edit(kWidthEdit)->isEnabled());
        QVERIFY(f.Edit(kHeightEdit)->isEnabled());
        QVERIFY(!f.Edit(kPercentEdit)->isEnabled());
        QVERIFY(f.Edit(kSizeEdit)->isEnabled());
        QVERIFY(!f.Edit(kLevelEdit)->isEnabled());
    }

    // F1 asks the main window for help; without one, the home page opens.
    void helpKey() {
        ProModeFixture f;
        CProModeDialog& dialog = f.Open();
        // With no main window help set, F1 opens the home page through the fixture's services.
        QTest::keyClick(&dialog, Qt::Key_F1);
        QCOMPARE(f.services.openedPages, QStringList{HelpPageUrl(HelpPage::Home)});
        int asked = 0;
        // Once a callback is set, F1 from a box calls it instead, and no second page opens.
        SetMainWindowHelp([&] { ++asked; });
        QTest::keyClick(f.Edit(kOutputEdit), Qt::Key_F1);
        // The callback is shared state, so it is cleared before the test ends.
        SetMainWindowHelp({});
        QCOMPARE(asked, 1);
        QCOMPARE(f.services.openedPages.size(), 1);
    }

    void removeSelectsTheRowAbove() {
        QStringList files;
        for (const char* name : {"jpeg/testorig.jpg", "jpeg/testimgint.jpg", "jpeg/pil_flower2.jpg",
                                 "bmp/g_rgb24.bmp", "png/PngSuite.png"})
            files << TestPicture(QString::fromLatin1(name));
        ProModeFixture f({}, files);
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        QCOMPARE(list->ItemCount(), 5);

        // Nothing selected: a message, nothing removed.
        Command(dialog, kRemoveCommand)->trigger();
        QCOMPARE(f.sink.messages(), QStringList{kSelectItemMessage});
        QCOMPARE(list->ItemCount(), 5);

        // A click on the third row selects it and shows it in the preview.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
        QCOMPARE(dialog.findChild<CImagePreviewStatic*>()->PreviewPath(), files.at(2));
        Command(dialog, kRemoveCommand)->trigger();

        QCOMPARE(list->ItemCount(), 4);
        // After the third row is removed, the former fourth row moves up into its place; column 1
        // holds the path.
        QCOMPARE(list->ItemText(2, 1), files.at(3));
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        // The row above the removed one, row 1, becomes selected, current and focused, and it is
        // previewed.
        QCOMPARE(selected.first().row(), 1);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(dialog.focusWidget(), list);
        QCOMPARE(dialog.findChild<CImagePreviewStatic*>()->PreviewPath(), files.at(1));
    }

    // The line under the preview follows the output options: at level 100 the upright JPEG would come out
    // bigger, which it says; with never-bigger the original is what would be written; with the photo
    // details kept, the estimate counts them (a phone photo given a copyright of some kilobytes, so that
    // they show in the rounded figure).
    void estimateFollowsTheOutputOptions() {
        const QString photo = TestPicture(QStringLiteral("jpeg/testorig.jpg"));     // 5770 bytes, upright
        QTemporaryDir dir;
        const QString phone = dir.filePath(QStringLiteral("phone.avif"));
        // The AVIF is copied into a temporary folder so that exiftool can rewrite the copy, not
        // the test data.
        QVERIFY(QFile::copy(QUOLMIR_TESTDATA "/modern/avif/lavif_paris_icc_exif_xmp.avif", phone));
        // QFile::copy keeps the source's permissions, so the copy is made writable before exiftool
        // rewrites it in place.
        QVERIFY(QFile::setPermissions(phone, QFile::ReadOwner | QFile::WriteOwner));
        photodetails::runExiftool({"-q", "-overwrite_original", "-Copyright=" + QString(3000, u'c'), phone});
        // At 100 percent and level 100 the upright JPEG comes out bigger than it went in.
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=100", "[Compress]", "Mode=Level", "Level=100"},
                         {photo, phone});
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        // The line as it is read: on screen it may take two lines.
        QLabel* label = dialog.findChild<QLabel*>(kEstimateLabelName);
        // The accessible name holds the whole line, while the label's text may be wrapped or cut
        // short.
        const auto estimate = [label] { return label->accessibleName(); };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        // The estimate is made in the background, so each wait allows up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(estimate().endsWith(", bigger than the original"), 30000);
        QVERIFY2(estimate().startsWith("227 x 149 -> about "), qPrintable(estimate()));

        QTest::mouseClick(dialog.findChild<QCheckBox*>("neverBiggerCheck"), Qt::LeftButton);
        // With never bigger the original is what would be written: its 5770 bytes are 5.63 KB,
        // shown rounded as 6 KB.
        QTRY_COMPARE_WITH_TIMEOUT(estimate(), QStringLiteral("227 x 149 -> about 6 KB (the original)"),
                                  30000);

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
        QTRY_VERIFY_WITH_TIMEOUT(estimate().startsWith("403 x 302 -> about "), 30000);
        const auto kilobytes = [&estimate] {
            // Splitting on spaces, a line such as 403 x 302 -> about 12 KB has the kilobytes at
            // index 5.
            return estimate().section(u' ', 5, 5).toInt();
        };
        const int bare = kilobytes();
        QTest::mouseClick(dialog.findChild<QCheckBox*>("keepDetailsCheck"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(kilobytes() > bare, 30000);
    }

    // A selected picture is decoded once for both the preview and the estimate; a change of the level alone
    // encodes again from those pixels, and a change of the resize decodes again but leaves the preview be.
    void aSelectionIsDecodedOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("dimensions"); // of the output at the percent less one
        // At 50 percent this JPEG comes out 900 x 600 once upright, so at 49 percent it is 882 x
        // 588.
        QTest::newRow("JPEG turned by its tag, 50 %") << "jpeg/exif_Landscape_6.jpg" << "50" << "882 x 588";
        // At 99 percent the 256 pixel PNG comes to 253.44, shown as 253.
        QTest::newRow("PNG at its size") << "png/PngSuite.png" << "100" << "253 x 253";
    }
    void aSelectionIsDecodedOnce() {
        QFETCH(QString, file);
        QFETCH(QString, percent);
        QFETCH(QString, dimensions);
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=" + percent, "[Compress]", "Mode=Level", "Level=80"},
                         {TestPicture(file)});
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* preview = dialog.findChild<CImagePreviewStatic*>();
        auto* estimate = dialog.findChild<PreviewEstimate*>();
        // Counts paints of the preview, to prove that a resize change does not repaint it.
        QSignalSpy painted(preview, &CImagePreviewStatic::picturePainted);
        // The decode counter runs across the whole process, so only the difference from this start
        // is checked.
        const qint64 before = PictureReadsSoFar().decodes;

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(preview->HasPicture() && !estimate->Text().isEmpty(), 30000);
        QTRY_COMPARE(painted.size(), 1);
        // One decode serves both the preview and the estimate.
        QCOMPARE(PictureReadsSoFar().decodes - before, 1);

        auto* level = f.Control<QSlider>(kLevelSlider);
        level->setFocus();
        QTest::keyClick(level, Qt::Key_Left);
        // A change withdraws the old estimate at once, before the new one arrives.
        QVERIFY(estimate->Text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        // A level change encodes again from the pixels already decoded.
        QCOMPARE(PictureReadsSoFar().decodes - before, 1);

        auto* scale = f.Control<QSlider>(kPercentSlider);
        scale->setFocus();
        QTest::keyClick(scale, Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(estimate->Text().startsWith(dimensions + " -> about "), 30000);
        // A resize change decodes a second time, yet the preview is not painted again.
        QCOMPARE(PictureReadsSoFar().decodes - before, 2);
        QCOMPARE(painted.size(), 1);
    }

    // The format chosen is the estimate's and the batch's: a change of it (and of the effort) makes the
    // estimate again at once, and a format that treats transparency as JPEG does not decodes the picture
    // again, one that does not needs no decoding; Start writes files of the format with its ending.
    void formatChoiceFollowsThroughToTheBatch_data() {
        QTest::addColumn<QString>("title");
        // Switching from the row's format to this one must not decode again.
        QTest::addColumn<QString>("other"); // another format that keeps transparency
        QTest::addColumn<QString>("ending");
        QTest::addColumn<PictureFormat>("written");
        QTest::newRow("AVIF") << "AVIF" << "PNG" << "avif" << PictureFormat::Avif;
        QTest::newRow("PNG") << "PNG" << "WebP" << "png" << PictureFormat::Png;
    }
    void formatChoiceFollowsThroughToTheBatch() {
        QFETCH(QString, title);
        QFETCH(QString, other);
        QFETCH(QString, ending);
        QFETCH(PictureFormat, written);
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=100", "[Compress]", "Mode=Level", "Level=80"},
                         {TestPicture(QStringLiteral("png/PngSuite.png"))});
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* estimate = dialog.findChild<PreviewEstimate*>();
        auto* format = dialog.findChild<QComboBox*>(QStringLiteral("formatCombo"));
        auto* effort = dialog.findChild<QComboBox*>(QStringLiteral("effortCombo"));
        QVERIFY(format && effort);
        // JPEG is the format at first, and it offers no effort choice.
        QCOMPARE(format->currentText(), QStringLiteral("JPEG"));
        QVERIFY(!effort->isEnabled());
        const qint64 before = PictureReadsSoFar().decodes;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        const QString asJpeg = estimate->Text();

        // Leaving JPEG for a format that keeps transparency decodes the picture again and enables
        // the effort choice.
        format->setCurrentIndex(format->findText(title));
        QVERIFY(effort->isEnabled());
        QVERIFY(estimate->Text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        QVERIFY2(estimate->Text() != asJpeg, qPrintable(asJpeg));
        QVERIFY(estimate->Text().startsWith(QStringLiteral("256 x 256 -> about ")));
        // The PNG at 100 percent stays 256 x 256, and it has been decoded twice: once as JPEG
        // would see it and once with its transparency.
        QCOMPARE(PictureReadsSoFar().decodes - before, 2);

        effort->setCurrentIndex(effort->findText(QStringLiteral("Smaller")));
        QVERIFY(estimate->Text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        format->setCurrentIndex(format->findText(other));
        QVERIFY(estimate->Text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        // Changing the effort, and moving between two formats that keep transparency, reuses the
        // second decode.
        QCOMPARE(PictureReadsSoFar().decodes - before, 2);
        // The row's own format is chosen again so that Start writes it.
        format->setCurrentIndex(format->findText(title));
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);

        const QString out = f.home.path(QStringLiteral("out"));
        f.Edit(kOutputEdit)->setText(out);
        QTest::mouseClick(f.Control(kStartButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.services.openedFolders, QStringList{out}, 60000);
        QTRY_VERIFY(dialog.isEnabled());
        // One file is written, named from the source in lower case with the format's ending.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"pngsuite." + ending});
        // The header is read to check the written format itself, not only the ending.
        const auto header = ImageCodec::ReadHeader(out + "/pngsuite." + ending);
        QVERIFY2(header.ok(), qPrintable(header.error()));
        QCOMPARE(header->format, written);
        QCOMPARE(header->width, 256);

        // Saved with the other settings when the window is closed.
        dialog.close();
        QTRY_VERIFY(!dialog.isVisible());
        // The format is stored by its ending and the effort in lower case.
        QCOMPARE(ReadProfileValue(u"Compress", u"Format"), ending);
        QCOMPARE(ReadProfileValue(u"Compress", u"Effort"), QStringLiteral("smaller"));
    }

    // Once an estimate is made the preview shows its output decoded, fitted by the output's own size (at
    // 50 % smaller than the picture's own preview); any change shows the picture again until the next
    // estimate's output is there.
    void previewShowsTheDecodedOutput() {
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=50", "[Compress]", "Mode=Level", "Level=80",
                          "Format=webp"},
                         {TestPicture(QStringLiteral("png/PngSuite.png"))}); // 256 x 256
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* preview = dialog.findChild<CImagePreviewStatic*>();
        auto* estimate = dialog.findChild<PreviewEstimate*>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(preview->ShowsOutput(), 30000);
        QVERIFY2(estimate->Text().startsWith(QStringLiteral("128 x 128 -> about ")), qPrintable(estimate->Text()));
        // Once the output is shown, the preview fits it by the output's own 128 x 128 size.
        QCOMPARE(preview->PictureRect().size(), QSizeF(128, 128));

        auto* level = f.Control<QSlider>(kLevelSlider);
        level->setFocus();
        QTest::keyClick(level, Qt::Key_Left);
        // The level change withdraws the output, and the picture shows again at its own 256 x 256
        // until the next estimate comes.
        QVERIFY(!preview->ShowsOutput());
        QCOMPARE(preview->PictureRect().size(), QSizeF(256, 256));
        QTRY_VERIFY_WITH_TIMEOUT(preview->ShowsOutput(), 30000);
        // What is painted is the output: a white frame around 128 x 128 pixels of picture.
        const QImage shown = preview->grab().toImage();
        const QRect drawn = preview->PictureRect().toAlignedRect();
        // Two pixels left of the drawn output lie in the white frame, while the middle of the
        // output is not white.
        QCOMPARE(shown.pixelColor(drawn.left() - 2, drawn.center().y()), QColor(Qt::white));
        QVERIFY(shown.pixelColor(drawn.center()) != QColor(Qt::white));
    }

    // The line under the preview keeps to the preview's width: a long text (a failure's reason with a path,
    // a long language) takes a second line and then ends in an ellipsis, with the whole text in its tooltip
    // and its name. The fixed window neither grows nor shows a line cut at its side.
    void estimateLineKeepsToThePreview_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        // A short line fits on one line whole, so it gets no tooltip.
        QTest::newRow("short") << QStringLiteral("1600 x 1200 -> about 412 KB") << true;
        QTest::newRow("long reason")
            << QStringLiteral("No output: the picture cannot be read, as its data ends before the first scan "
                              "is complete and no row of it could be decoded; the file may be damaged or cut "
                              "short by an interrupted copy")
            << false;
        QTest::newRow("long path") << QStringLiteral("No output: /home/anna/Pictures/2024-Lisbon-holiday/"
                                                     "day-three/the-old-town-from-the-castle/IMG_4127.JPG is "
                                                     "not a picture")
                                   << false;
    }
    void estimateLineKeepsToThePreview() {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        ProModeFixture f;
        CProModeDialog& dialog = f.Open();
        const QSize before = dialog.size();
        auto* label = dialog.findChild<QLabel*>(kEstimateLabelName);
        auto* preview = dialog.findChild<CImagePreviewStatic*>();
        // Emitting textChanged straight away tests the label without waiting for a real estimate.
        Q_EMIT dialog.findChild<PreviewEstimate*>()->textChanged(text);
        QTest::qWait(20); // the window's layout settles
        // The dialog has a fixed size that long text must not change.
        QCOMPARE(dialog.size(), before);
        QVERIFY(label->width() <= preview->width());
        const QStringList lines = label->text().split(u'\n');
        QVERIFY(lines.size() <= 2);
        for (const QString& line : lines)
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
                     qPrintable(line));
        // The label is tall enough for the wrapped text it holds.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        QCOMPARE(label->accessibleName(), text);
        // A tooltip appears only when the text is cut short.
        QCOMPARE(label->toolTip(), whole ? QString() : text);
        // A line is whole when joining its lines by a space, or by nothing for a break inside a
        // word, gives the text back.
        QCOMPARE(lines.join(u' ') == text || lines.join(QString()) == text, whole);
        if (!whole)
            QVERIFY(lines.last().endsWith(QChar(0x2026)));
    }

    // The estimate's line: the size and, as they apply, the format chosen per picture, how the output looks
    // by its score (named by the highest target the score reaches, in whole points rounded down), the size
    // reached by scaling down, and the comparison with the original.
    void estimateLineSaysHowTheOutputLooks_data() {
        QTest::addColumn<std::optional<double>>("score");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<QSize>("made"); // smaller than asked: scaled down
        QTest::addColumn<qint64>("sourceBytes");
        QTest::addColumn<QString>("line");
        const std::optional<double> none;
        // A 1000 byte source makes the 243 KB output bigger than the original, while 1 GiB never
        // does.
        const qint64 small = 1000;
        const qint64 big = 1 << 30;
        QTest::newRow("no score") << none << false << OutputFormat::Jpeg << QSize(1600, 1200) << big
                                  << "1600 x 1200 -> about 243 KB";
        QTest::newRow("visually lossless") << std::optional(90.0) << false << OutputFormat::Jpeg
                                           << QSize(1600, 1200) << big
                                           << "1600 x 1200 -> about 243 KB, looks visually lossless: 90";
        // Scores are rounded down to whole points: 89.99 falls below the 90 target and shows as
        // excellent: 89.
        QTest::newRow("just under 90") << std::optional(89.99) << false << OutputFormat::Jpeg << QSize(1600, 1200)
                                       << big << "1600 x 1200 -> about 243 KB, looks excellent: 89";
        QTest::newRow("excellent") << std::optional(87.4) << false << OutputFormat::Jpeg << QSize(1600, 1200)
                                   << big << "1600 x 1200 -> about 243 KB, looks excellent: 87";
        // 84.9 falls below the 85 target and shows as very high: 84.
        QTest::newRow("just under 85") << std::optional(84.9) << false << OutputFormat::Jpeg << QSize(1600, 1200)
                                       << big << "1600 x 1200 -> about 243 KB, looks very high: 84";
        QTest::newRow("high") << std::optional(70.0) << false << OutputFormat::Jpeg << QSize(1600, 1200) << big
                              << "1600 x 1200 -> about 243 KB, looks high: 70";
        QTest::newRow("under every target") << std::optional(63.8) << false << OutputFormat::Jpeg
                                            << QSize(1600, 1200) << big
                                            << "1600 x 1200 -> about 243 KB, looks different: 63";
        // A score below zero shows as 0.
        QTest::newRow("below zero") << std::optional(-12.5) << false << OutputFormat::Jpeg << QSize(1600, 1200)
                                    << big << "1600 x 1200 -> about 243 KB, looks different: 0";
        // The format is named only when it is chosen automatically.
        QTest::newRow("format chosen") << std::optional(87.0) << true << OutputFormat::Avif << QSize(1600, 1200)
                                       << big << "1600 x 1200 -> about 243 KB as AVIF, looks excellent: 87";
        QTest::newRow("made smaller")
            << none << false << OutputFormat::Webp << QSize(800, 600) << big
            << "1600 x 1200 -> about 243 KB, made smaller to 800 x 600";
        // When everything applies, the parts come in this order: format, look, size made smaller,
        // and the comparison with the original.
        QTest::newRow("all of it, bigger than the original")
            << std::optional(72.0) << true << OutputFormat::Jpeg << QSize(800, 600) << small
            << "1600 x 1200 -> about 243 KB as JPEG, looks high: 72, made smaller to 800 x 600, bigger than the "
               "original";
    }
    void estimateLineSaysHowTheOutputLooks() {
        QFETCH(std::optional<double>, score);
        QFETCH(bool, automatic);
        QFETCH(OutputFormat, format);
        QFETCH(QSize, made);
        QFETCH(qint64, sourceBytes);
        QFETCH(QString, line);
        const QSize asked(1600, 1200);
        PictureBytes bytes;
        // 243 × 1024 bytes gives the line's about 243 KB in every row.
        bytes.bytes = QByteArray(243 * 1024, 'x');
        bytes.width = made.width();
        bytes.height = made.height();
        bytes.format = format;
        bytes.score = score;
        // The output counts as scaled down only when the size made differs from the 1600 x 1200
        // asked.
        bytes.scaledDown = made != asked;
        bytes.sourceBytes = sourceBytes;
        CompressSettings compress;
        compress.autoFormat = automatic;
        QCOMPARE(EstimateLine(bytes, compress, asked), line);
    }

    // The look mode's estimate says how the output looks, by its score; a lower target re-runs it at once
    // (the line is withdrawn, and the output is never bigger); settings saved on closing.
    void lookModeEstimateRerunsOnAChangeOfTarget() {
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=100", "[Compress]", "Mode=Look",
                          "LookScore=excellent"},
                         {TestPicture(QStringLiteral("jpeg/testorig.jpg"))}); // 227 x 149
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* estimate = dialog.findChild<PreviewEstimate*>();
        auto* look = dialog.findChild<QComboBox*>(QStringLiteral("lookCombo"));
        // LookScore=excellent opens the dialog in look mode, with the combo at Excellent (85),
        // while the level and size boxes stay off.
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("lookRadio"))->isChecked());
        QVERIFY(look->isEnabled());
        QVERIFY(!f.Control(kLevelEdit)->isEnabled());
        QVERIFY(!f.Control(kSizeEdit)->isEnabled());
        QCOMPARE(look->currentText(), QStringLiteral("Excellent (85)"));
        // The first capture is the kilobytes and the third is the score.
        static const QRegularExpression pattern(
            QStringLiteral("^227 x 149 -> about (\\d+) KB, looks (visually lossless|excellent|very high|high): "
                           "(\\d+)$"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        const auto excellent = pattern.match(estimate->Text());
        QVERIFY2(excellent.hasMatch(), qPrintable(estimate->Text()));
        // The score must reach the target chosen, 85.
        QVERIFY(excellent.captured(3).toInt() >= 85);

        look->setCurrentIndex(look->findText(QStringLiteral("High (70)")));
        QVERIFY(estimate->Text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        const auto high = pattern.match(estimate->Text());
        QVERIFY2(high.hasMatch(), qPrintable(estimate->Text()));
        QVERIFY(high.captured(3).toInt() >= 70);
        // The lower target of 70 gives a score and a size no higher than under excellent.
        QVERIFY(high.captured(3).toInt() <= excellent.captured(3).toInt());
        QVERIFY(high.captured(1).toInt() <= excellent.captured(1).toInt());

        // The scaling down is the size mode's.
        auto* scaleDown = dialog.findChild<QCheckBox*>(QStringLiteral("scaleDownCheck"));
        // Scaling down belongs to the size mode, so it is enabled only there.
        QVERIFY(!scaleDown->isEnabled());
        QTest::mouseClick(f.Control(kSizeRadio), Qt::LeftButton);
        QVERIFY(scaleDown->isEnabled() && !look->isEnabled());
        QTest::mouseClick(scaleDown, Qt::LeftButton);
        // Look mode is chosen again before the close, so Mode is stored as Look, while the scale
        // down ticked in size mode is still stored as 1.
        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("lookRadio")), Qt::LeftButton);
        dialog.close();
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(ReadProfileValue(u"Compress", u"Mode"), QStringLiteral("Look"));
        // The target is stored as its number, 70, though it was read from the word excellent.
        QCOMPARE(ReadProfileValue(u"Compress", u"LookScore"), QStringLiteral("70"));
        QCOMPARE(ReadProfileValue(u"Compress", u"ScaleDownToFit"), QStringLiteral("1"));
        QCOMPARE(ReadProfileValue(u"Compress", u"ShowScore"), QStringLiteral("0"));
    }

    // "Display the score" adds the score to a level's estimate, which is otherwise the line it always was;
    // the look mode always scores, so the box is off there.
    void scoreToggleAddsTheScoreToALevelEstimate() {
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=100", "[Compress]", "Mode=Level", "Level=60"},
                         {TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* estimate = dialog.findChild<PreviewEstimate*>();
        auto* toggle = dialog.findChild<QCheckBox*>(QStringLiteral("showScoreCheck"));
        // At level 60 the toggle is enabled and off, so the first line carries no score.
        QVERIFY(toggle->isEnabled() && !toggle->isChecked());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        const QString plain = estimate->Text();
        QVERIFY2(QRegularExpression(QStringLiteral("^227 x 149 -> about \\d+ KB$")).match(plain).hasMatch(),
                 qPrintable(plain));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(estimate->Text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        // With the toggle on, the new line is the same text followed by the look and the score.
        QVERIFY2(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(plain) +
                                    QStringLiteral(", looks [a-z ]+: \\d+$"))
                     .match(estimate->Text())
                     .hasMatch(),
                 qPrintable(estimate->Text()));

        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("lookRadio")), Qt::LeftButton);
        // The look mode always scores, so the toggle is off there, yet it is still stored as 1.
        QVERIFY(!toggle->isEnabled());
        dialog.close();
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(ReadProfileValue(u"Compress", u"ShowScore"), QStringLiteral("1"));
    }

    // Automatic does not go with a level: chosen while the level is checked, the look mode takes over and the
    // level stays off; the estimate names the format chosen for the picture. Start hands it to the batch,
    // which writes the picture in one of the formats it chooses among.
    void automaticTakesTheLevelOverToTheLook() {
        ProModeFixture f({"[Resize]", "Mode=Percent", "Percent=100", "[Compress]", "Mode=Level", "Level=60"},
                         {TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* estimate = dialog.findChild<PreviewEstimate*>();
        auto* format = dialog.findChild<QComboBox*>(QStringLiteral("formatCombo"));
        auto* level = f.Control<QRadioButton>(kLevelRadio);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        // Choosing Automatic while the level mode is checked moves the dialog to the look mode and
        // disables the level radio.
        format->setCurrentIndex(format->findText(QStringLiteral("Automatic")));
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("lookRadio"))->isChecked());
        QVERIFY(!level->isEnabled());
        QVERIFY(!level->isChecked());
        QVERIFY(!f.Control(kLevelEdit)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!estimate->Text().isEmpty(), 30000);
        QVERIFY2(QRegularExpression(QStringLiteral("^227 x 149 -> about \\d+ KB as (JPEG|WebP|AVIF), looks "))
                     .match(estimate->Text())
                     .hasMatch(),
                 qPrintable(estimate->Text()));

        const QString out = f.home.path(QStringLiteral("out"));
        f.Edit(kOutputEdit)->setText(out);
        QTest::mouseClick(f.Control(kStartButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.services.openedFolders, QStringList{out}, 60000);
        QTRY_VERIFY(dialog.isEnabled());
        const QStringList written = QDir(out).entryList(QDir::Files);
        QCOMPARE(written.size(), 1);
        // The one output is written in one of the formats Automatic chooses among, with that
        // format's ending.
        QVERIFY2(QRegularExpression(QStringLiteral("^testorig\\.(jpg|webp|avif)$")).match(written.first()).hasMatch(),
                 qPrintable(written.first()));

        dialog.close();
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(ReadProfileValue(u"Compress", u"Mode"), QStringLiteral("Look"));
        // The automatic format is stored as auto, with the formats it chooses among.
        QCOMPARE(ReadProfileValue(u"Compress", u"Format"), QStringLiteral("auto"));
        QCOMPARE(ReadProfileValue(u"Compress", u"AutoFormats"), QStringLiteral("jpeg,webp,avif"));
    }

    void aClickOnTheSurfaceClearsTheSelection() {
        ProModeFixture f({}, {TestPicture(QStringLiteral("jpeg/testorig.jpg"))});
        CProModeDialog& dialog = f.Open();
        auto* list = f.Control<CReportCtrl>(kFileList);
        auto* preview = dialog.findChild<CImagePreviewStatic*>();
        // With the one row selected, the preview shows that picture.
        list->selectAll();
        QCOMPARE(preview->PreviewPath(), TestPicture(QStringLiteral("jpeg/testorig.jpg")));
        // A point of the window between the groups and the status bar.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(3, dialog.height() / 2));
        // The click clears both the selection and the preview.
        QVERIFY(list->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(preview->PreviewPath(), QString());
    }

    void aMaximizeRequestMinimizes() {
        ProModeFixture f;
        CProModeDialog& dialog = f.Open();
        // The window offers no maximize button.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        dialog.setWindowState(Qt::WindowMaximized);
        // The window state changes asynchronously, so the minimized state is awaited.
        QTRY_COMPARE(dialog.windowState(), Qt::WindowMinimized);
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need.
QTEST_MAIN(TestProModeDialog)
#include "test_promodedialog.moc"
