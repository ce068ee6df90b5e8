/*
 * Drives the whole wizard window end to end. Each test makes a data folder of its own with a file
 * list and profile, shows a CQuolmirWizard, and walks its steps through the navigation buttons and
 * menu commands as a user would. FakeServices answers the file, folder and confirm dialogs and
 * records what was opened, and RecordingSink collects the messages shown. Work started by Next,
 * Start or a command goes on after the call returns. So each click and command waits until
 * WorkIsRunning is false before the test checks the step index, the stored profile and list, or
 * the files written to a temporary output folder.
 */
#include "../settings/settingsfixture.h"
#include "filelist/reportctrl.h"
#include "shell/helppages.h"
#include "shell/linkstatusbar.h"
#include "recordingsink.h"
#include "fakeservices.h"
#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"
#include "wizard/wizardstep.h"

#include "batch/batchwindow.h"
#include "imaging/codec.h"
#include "imaging/preview.h"
#include "filelist/filelist.h"
#include "jobs/progressdialog.h"
#include "jobs/progressview.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QImageReader>
#include <QDir>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using namespace quolmir;

namespace {

// Builds a path under the test data formats folder, e.g. png/basn2c08.png joined onto it.
QString Picture(const char* name) {
    return QDir(QStringLiteral(QUOLMIR_TESTDATA "/formats")).filePath(QLatin1String(name));
}

// Finds the tool button whose object name is control followed by the id, e.g. 1014 gives
// control1014, or null if none exists.
QToolButton* Button(CQuolmirWizard& wizard, int id) {
    return wizard.findChild<QToolButton*>(QStringLiteral("control%1").arg(id));
}

void Click(CQuolmirWizard& wizard, int id) {
    QToolButton* button = Button(wizard, id);
    // A hidden or disabled button would take no click, so the test fails here rather than on a
    // later check of the step.
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The click returns at once; the user then waits, as long as a progress window shows, for its work.
    QVERIFY(QTest::qWaitFor([] { return !WorkIsRunning(); }, 60000));
}

// Collects one column's text from every top-level row, top to bottom; in these tests column 0
// holds the row number and column 1 the path.
QStringList RowTexts(CReportCtrl* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

// Triggers the first menu-bar action whose data equals the command number, waits for any work it
// started, and fails the test if no action carries that number.
void TriggerCommand(CQuolmirWizard& wizard, int command) {
    for (QAction* action : wizard.MenuBar()->findChildren<QAction*>())
        if (action->data().toInt() == command) {
            action->trigger();
            QVERIFY(QTest::qWaitFor([] { return !WorkIsRunning(); }, 60000));
            return;
        }
    QFAIL("no such command");
}

// A data folder of the test's own, with a saved list of the given pictures.
struct Fixture {
    TempHome home;
    FakeServices services;
    RecordingSink messages;
    // The constructor body runs after home, services and messages are built, so the list and
    // profile are created with them in place; an empty argument leaves the new list empty.
    explicit Fixture(const QStringList& stored = {}) {
        CreateFileListIfMissing();
        CreateProfileIfMissing();
        if (!stored.isEmpty()) {
            QList<FileListRow> rows;
            for (const QString& path : stored)
                rows.append({path, QStringLiteral("0X0")});
            SaveFileList(rows, nullptr);
        }
    }
};

} // namespace

class TestQuolmirWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheFirstStepWithItsFrame() {
        Fixture fixture({Picture("png/basn2c08.png")});
        CQuolmirWizard wizard;
        wizard.show();
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Quolmir"));
        QCOMPARE(wizard.GetActiveIndex(), 0);
        QVERIFY(!(wizard.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(wizard.SelectFilePage()->ListView()->topLevelItemCount(), 1);

        auto* bar = wizard.findChild<CHyperLinkStatusBar*>();
        QVERIFY(bar);
        // The status bar's link spans x 120 to 350, and its pane text is pushed right by 40
        // leading spaces.
        QCOMPARE(bar->linkLeft, 120);
        QCOMPARE(bar->linkRight, 350);
        QVERIFY(bar->PaneText().startsWith(QString(40, QLatin1Char(' '))));
    }

    // Which navigation buttons each step shows, where they stand, and what they are called.
    void navigationButtonsPerStep() {
        Fixture fixture({Picture("png/basn2c08.png")});
        CQuolmirWizard wizard;
        wizard.show();
        // Accessible names of the visible Back, Next and Finish buttons, in that order.
        const auto shown = [&] {
            QStringList names;
            for (int id : {kWizardBackId, kWizardNextId, kWizardFinishId})
                if (Button(wizard, id)->isVisible())
                    names << Button(wizard, id)->accessibleName();
            return names;
        };
        QCOMPARE(shown(), QStringList{QStringLiteral("Next")});
        // Back sits 65 pixels left of Next, one 64-pixel width plus a one-pixel gap; Finish takes
        // Next's place, and the lists below never hold both.
        QCOMPARE(Button(wizard, kWizardNextId)->geometry(), QRect(410, 275, 64, 48));
        QCOMPARE(Button(wizard, kWizardBackId)->geometry(), QRect(345, 275, 64, 48));
        QCOMPARE(Button(wizard, kWizardFinishId)->geometry(), Button(wizard, kWizardNextId)->geometry());
        // Three Next clicks reach the last step, index 3, each checked on the way.
        for (int step = 1; step <= 3; ++step) {
            Click(wizard, kWizardNextId);
            QCOMPARE(wizard.GetActiveIndex(), step);
        }
        // On the last step Finish replaces Next and is named Start.
        QCOMPARE(shown(), (QStringList{QStringLiteral("Back"), QStringLiteral("Start")}));
        QCOMPARE(Button(wizard, kWizardFinishId)->accessibleName(), QStringLiteral("Start"));
        // Going back to step 2 brings Next back in place of Start.
        Click(wizard, kWizardBackId);
        QCOMPARE(shown(), (QStringList{QStringLiteral("Back"), QStringLiteral("Next")}));
    }

    void nextRefusesAnEmptyListAndLeavesTheStoreAlone() {
        Fixture fixture;
        // The stored list's bytes before the wizard opens, to show that the refused Next writes
        // nothing.
        const QByteArray before = TempHome::ReadBytes(fixture.home.fileListPath());
        CQuolmirWizard wizard;
        wizard.show();
        Click(wizard, kWizardNextId);
        // The step stays at 0 and exactly one message is shown.
        QCOMPARE(wizard.GetActiveIndex(), 0);
        QCOMPARE(fixture.messages.messages(), QStringList{QStringLiteral("Please select some files.")});
        QCOMPARE(TempHome::ReadBytes(fixture.home.fileListPath()), before);
    }

    // The list survives the trip to the next step and back, in its stored (here: sorted) order, renumbered.
    void rowsComeBackAfterNextAndBack() {
        const QStringList pictures = {Picture("png/basn2c08.png"), Picture("jpeg/exif_Landscape_1.jpg"),
                                      Picture("gif/pil_hopper.gif")};
        Fixture fixture(pictures);
        CQuolmirWizard wizard;
        wizard.show();
        CReportCtrl* list = wizard.SelectFilePage()->ListView();
        QCOMPARE(RowTexts(list, 1), pictures);
        // Sorting by path, column 1, ascending; std::sort on the same strings gives the order
        // expected.
        list->SortRows(1, true);
        QStringList sorted = pictures;
        std::sort(sorted.begin(), sorted.end());
        Click(wizard, kWizardNextId);
        QCOMPARE(wizard.GetActiveIndex(), 1);
        // Leaving the first step saved the rows in their shown, sorted order.
        QCOMPARE(ReadFileListPaths(), sorted);
        Click(wizard, kWizardBackId);
        QCOMPARE(wizard.GetActiveIndex(), 0);
        QCOMPARE(RowTexts(list, 1), sorted);
        // After the reload the row numbers in column 0 run 1 to 3 again.
        QCOMPARE(RowTexts(list, 0), (QStringList{"1", "2", "3"}));
    }

    // Closing by the caption runs no leaving step: what changed on the first step is not saved.
    void closingSavesNothing() {
        Fixture fixture({Picture("png/basn2c08.png")});
        const QByteArray before = TempHome::ReadBytes(fixture.home.fileListPath());
        CQuolmirWizard wizard;
        wizard.show();
        wizard.SelectFilePage()->FileList();
        wizard.SelectFilePage()->RemoveSelectedEntries();
        // Selecting the only row lets the next removal empty the list.
        wizard.SelectFilePage()->ListView()->topLevelItem(0)->setSelected(true);
        wizard.SelectFilePage()->RemoveSelectedEntries();
        QCOMPARE(wizard.SelectFilePage()->ListView()->topLevelItemCount(), 0);
        // Closing the window does not save the emptied list: the store keeps its bytes.
        wizard.close();
        QCOMPARE(TempHome::ReadBytes(fixture.home.fileListPath()), before);
    }

    // While the list is saved and while the batch runs, the disabled wizard refuses a close request (the
    // window manager's close button, Alt+F4) and its menu is out of reach: the program does not end under
    // the work, the whole list is saved and every picture is written.
    void closeRefusedWhileWorkRuns() {
        QTemporaryDir in, out;
        QStringList pictures;
        // Eight copies of one JPEG, each under its own name, make up the batch.
        for (int i = 0; i < 8; ++i) {
            pictures << in.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QVERIFY(QFile::copy(Picture("jpeg/exif_Landscape_1.jpg"), pictures.back()));
        }
        Fixture fixture(pictures);
        CQuolmirWizard wizard;
        wizard.show();
        QStringList refused; // what was running when a close was refused
        bool exitReachable = false;
        // Records whether the menu bar was ever enabled at a close attempt, and what was running
        // when a close was refused.
        const auto tryToClose = [&](const QString& during) {
            exitReachable = exitReachable || wizard.MenuBar()->isEnabled();
            if (!wizard.close())
                refused << during;
        };
        // A close is tried as the list's save starts, while Next is leaving the first step.
        connect(&wizard.SelectFilePage()->FileList(), &PictureFileList::savingStarted, &wizard,
                [&] { tryToClose(QStringLiteral("save")); });
        Click(wizard, kWizardNextId);
        QVERIFY(wizard.isVisible());
        // So far only the save has refused a close; the batch has not started.
        QCOMPARE(refused, QStringList{QStringLiteral("save")});

        Click(wizard, kWizardNextId);
        Click(wizard, kWizardNextId);
        auto* folder = wizard.findChild<QLineEdit*>(QStringLiteral("folderEdit"));
        folder->selectAll();
        QTest::keyClicks(folder, out.path());
        QTimer poll;
        // Polls every millisecond; the size check lets the batch add just one entry however often
        // the timer fires.
        connect(&poll, &QTimer::timeout, &wizard, [&] {
            if (refused.size() == 1 && WorkIsRunning())
                tryToClose(QStringLiteral("batch"));
        });
        poll.start(1);
        Click(wizard, kWizardFinishId);
        poll.stop();
        // Both closes were refused, and the menu bar was disabled at every attempt.
        QCOMPARE(refused, (QStringList{QStringLiteral("save"), QStringLiteral("batch")}));
        QVERIFY(!exitReachable);
        QVERIFY(wizard.isVisible());
        // All eight pictures were written despite the close attempts.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 8);

        // With the work over, the close box closes again.
        for (BatchSummaryDialog* summary : wizard.findChildren<BatchSummaryDialog*>())
            delete summary;
        QVERIFY(wizard.close());
    }

    // The resize step shows the largest picture of the list the user has just chosen, not of the list the
    // program started with; the output step makes its default folder only once it is shown.
    void stepsReadWhatTheyShowWhenFirstShown() {
        Fixture fixture;
        CQuolmirWizard wizard;
        wizard.show();
        const QString defaultFolder = fixture.home.path(QStringLiteral("home/Documents/Quolmir"));
        // The default output folder does not exist before the output step is shown.
        QVERIFY(!QFileInfo::exists(defaultFolder));
        fixture.services.fileAnswers.push_back(
            {Picture("jpeg/exif_Landscape_1.jpg"), Picture("png/basn2c08.png")}); // 1800 x 1200, 32 x 32
        // This click opens the file dialog and adds the queued pictures to the list.
        QTest::mouseClick(wizard.findChild<QWidget*>(QStringLiteral("control1014")), Qt::LeftButton);
        Click(wizard, kWizardNextId);
        // 1800 and 1200 come from the photo, the larger of the two pictures.
        QCOMPARE(wizard.findChild<QLineEdit*>(QStringLiteral("widthEdit"))->text(), QStringLiteral("1800"));
        QCOMPARE(wizard.findChild<QLineEdit*>(QStringLiteral("heightEdit"))->text(), QStringLiteral("1200"));
        // Two steps in, the folder is still absent.
        QVERIFY(!QFileInfo::exists(defaultFolder));
        Click(wizard, kWizardNextId);
        Click(wizard, kWizardNextId);
        QCOMPARE(wizard.findChild<QLineEdit*>(QStringLiteral("folderEdit"))->text(), defaultFolder);
        // Showing the output step both fills the box with the default folder and creates it.
        QVERIFY(QFileInfo(defaultFolder).isDir());
    }

    // The list commands of the menu go to the first step before they act, from any step.
    void listCommandsGoToTheFirstStep() {
        Fixture fixture({Picture("png/basn2c08.png")});
        CQuolmirWizard wizard;
        wizard.show();
        Click(wizard, kWizardNextId);
        Click(wizard, kWizardNextId);
        QCOMPARE(wizard.GetActiveIndex(), 2);
        fixture.services.fileAnswers.push_back({Picture("jpeg/exif_Landscape_1.jpg")});
        // From step 2 this command returns to the first step and adds the queued picture through
        // the file dialog, with one filter recorded: 1 stored row plus 1 gives 2.
        TriggerCommand(wizard, 32783);
        QCOMPARE(wizard.GetActiveIndex(), 0);
        QCOMPARE(fixture.services.fileFilters.size(), 1);
        QCOMPARE(wizard.SelectFilePage()->ListView()->topLevelItemCount(), 2);

        // Clear asks, and a No keeps the rows; on an empty list it asks nothing.
        TriggerCommand(wizard, 32786);
        QCOMPARE(fixture.services.questions.size(), 1);
        QCOMPARE(wizard.SelectFilePage()->ListView()->topLevelItemCount(), 2);
        fixture.services.confirmAnswers.push_back(true);
        // With true queued the rows go; the third trigger, on an empty list, leaves the question
        // count at 2.
        TriggerCommand(wizard, 32786);
        QCOMPARE(wizard.SelectFilePage()->ListView()->topLevelItemCount(), 0);
        TriggerCommand(wizard, 32786);
        QCOMPARE(fixture.services.questions.size(), 2);
    }

    void helpKeyOpensTheActiveStepsPage_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("page");
        // Steps 0, 1 and 3 each map to their help page; with Shift, Ctrl or Alt held, F1 opens
        // nothing, shown by an empty page.
        QTest::newRow("select files") << 0 << int(Qt::NoModifier) << HelpPageFileName(HelpPage::SelectFiles);
        QTest::newRow("resize") << 1 << int(Qt::NoModifier) << HelpPageFileName(HelpPage::Resize);
        QTest::newRow("output") << 3 << int(Qt::NoModifier) << HelpPageFileName(HelpPage::Output);
        QTest::newRow("shift") << 1 << int(Qt::ShiftModifier) << QString();
        QTest::newRow("ctrl") << 1 << int(Qt::ControlModifier) << QString();
        QTest::newRow("alt") << 1 << int(Qt::AltModifier) << QString();
    }
    void helpKeyOpensTheActiveStepsPage() {
        QFETCH(int, step);
        QFETCH(int, modifiers);
        QFETCH(QString, page);
        Fixture fixture({Picture("png/basn2c08.png")});
        CQuolmirWizard wizard;
        wizard.show();
        // The wizard must be the active window to receive the key press.
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        for (int i = 0; i < step; ++i)
            Click(wizard, kWizardNextId);
        // The list's save on leaving the first step had the progress window up; the wizard is active again.
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        // The key goes to the focused child when there is one, else to the wizard itself.
        QWidget* focus = wizard.focusWidget() ? wizard.focusWidget() : &wizard;
        QTest::keyClick(focus, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        if (page.isEmpty()) {
            QVERIFY(fixture.services.openedPages.isEmpty());
        } else {
            QCOMPARE(fixture.services.openedPages.size(), 1);
            // Only the file name is checked, not the folder part of the opened path.
            QVERIFY2(fixture.services.openedPages[0].endsWith(QLatin1Char('/') + page),
                     qPrintable(fixture.services.openedPages[0]));
        }
    }

    // A user's whole road from a fresh start: pick two pictures, 50 %, level 80, an output folder, Start; and
    // Start again on the same step.
    void fromAnEmptyProfileToJpegsOfTheRightSize() {
        Fixture fixture;
        QTemporaryDir out;
        CQuolmirWizard wizard;
        wizard.show();
        const QString photo = Picture("jpeg/exif_Landscape_1.jpg"); // 1800 x 1200
        const QString png = Picture("png/basn2c08.png");            // 32 x 32
        fixture.services.fileAnswers.push_back({photo, png});
        // Clicking this control opens the file dialog, which returns the two queued pictures.
        QTest::mouseClick(wizard.findChild<QWidget*>(QStringLiteral("control1014")), Qt::LeftButton);
        QCOMPARE(wizard.SelectFilePage()->ListView()->topLevelItemCount(), 2);
        Click(wizard, kWizardNextId);

        auto* percent = wizard.findChild<QLineEdit*>(QStringLiteral("percentEdit"));
        QVERIFY(percent && percent->isVisible());
        // The percent box starts at 100 on a fresh profile; 50 halves each side.
        QCOMPARE(percent->text(), QStringLiteral("100"));
        percent->selectAll();
        QTest::keyClicks(percent, QStringLiteral("50"));
        Click(wizard, kWizardNextId);
        QCOMPARE(wizard.GetActiveIndex(), 2);

        auto* level = wizard.findChild<QLineEdit*>(QStringLiteral("levelEdit"));
        // The level box also starts at 100 and is set to 80.
        QCOMPARE(level->text(), QStringLiteral("100"));
        level->selectAll();
        QTest::keyClicks(level, QStringLiteral("80"));
        Click(wizard, kWizardNextId);
        QCOMPARE(wizard.GetActiveIndex(), 3);

        auto* folder = wizard.findChild<QLineEdit*>(QStringLiteral("folderEdit"));
        folder->selectAll();
        QTest::keyClicks(folder, out.path());
        // Start twice on the same step: each run must write the same files and stay on step 3.
        for (int run = 1; run <= 2; ++run) {
            Click(wizard, kWizardFinishId);
            QCOMPARE(wizard.GetActiveIndex(), 3);
            // Output names are the source base names in lower case with .jpg; 1800 x 1200 at 50
            // percent gives 900 x 600, and 32 x 32 gives 16 x 16.
            QCOMPARE(QImageReader(out.filePath(QStringLiteral("exif_landscape_1.jpg"))).size(), QSize(900, 600));
            QCOMPARE(QImageReader(out.filePath(QStringLiteral("basn2c08.jpg"))).size(), QSize(16, 16));
            // The box "open the folder when done" is ticked at every start.
            QCOMPARE(fixture.services.openedFolders.size(), run);
            // Summaries are not closed between runs, so one more is counted after each.
            QCOMPARE(wizard.findChildren<BatchSummaryDialog*>().size(), run);
        }
        QVERIFY(fixture.messages.messages().isEmpty());
    }

    // WebP chosen on the compress step: the batch writes a .webp per picture, named after its source, that
    // decodes at the size asked for, and no JPEG.
    void webpChosenOnTheCompressStepWritesWebpFiles() {
        const QString photo = Picture("jpeg/exif_Landscape_1.jpg"); // 1800 x 1200
        const QString png = Picture("png/basn6a08.png");            // 32 x 32, transparent
        Fixture fixture({photo, png});
        QTemporaryDir out;
        CQuolmirWizard wizard;
        wizard.show();
        Click(wizard, kWizardNextId);
        auto* percent = wizard.findChild<QLineEdit*>(QStringLiteral("percentEdit"));
        percent->selectAll();
        QTest::keyClicks(percent, QStringLiteral("50"));
        Click(wizard, kWizardNextId);
        auto* format = wizard.findChild<QComboBox*>(QStringLiteral("formatCombo"));
        QVERIFY(format && format->isVisible());
        // The format is chosen by its shown text, and leaving the step stores it as webp.
        format->setCurrentIndex(format->findText(QStringLiteral("WebP")));
        Click(wizard, kWizardNextId);
        QCOMPARE(ReadProfileValue(u"Compress", u"Format"), QStringLiteral("webp"));
        auto* folder = wizard.findChild<QLineEdit*>(QStringLiteral("folderEdit"));
        folder->selectAll();
        QTest::keyClicks(folder, out.path());
        Click(wizard, kWizardFinishId);

        // Listed by name, so basn6a08 comes before exif_landscape_1, and only the two .webp files
        // exist.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("basn6a08.webp"), QStringLiteral("exif_landscape_1.webp")}));
        const struct {
            const char* name;
            int width, height;
        } expected[] = {{"exif_landscape_1.webp", 900, 600}, {"basn6a08.webp", 16, 16}};
        for (const auto& e : expected) {
            const QString path = out.filePath(QLatin1String(e.name));
            // The header gives format and size without a full decode.
            const auto header = ImageCodec::ReadHeader(path);
            QVERIFY2(header.ok(), qPrintable(header.error()));
            QCOMPARE(header->format, PictureFormat::Webp);
            QCOMPARE(header->width, e.width);
            QCOMPARE(header->height, e.height);
            // Decoding within a bound one pixel wider and taller than the picture must return it
            // at its own width.
            const auto decoded = DecodePreview(path, e.width + 1, e.height + 1);
            QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
            QCOMPARE(decoded->width, e.width);
        }
        QVERIFY(fixture.messages.messages().isEmpty());
    }

    // The look mode chosen on the compress step reaches the batch through the profile: each picture is
    // written at the size asked for, and at a lower target no bigger than at a higher one.
    void lookModeChosenOnTheCompressStepWritesPictures() {
        const QString photo = Picture("jpeg/exif_Landscape_1.jpg"); // 1800 x 1200
        const QString png = Picture("png/basn2c08.png");            // 32 x 32
        Fixture fixture({photo, png});
        CQuolmirWizard wizard;
        wizard.show();
        Click(wizard, kWizardNextId);
        auto* percent = wizard.findChild<QLineEdit*>(QStringLiteral("percentEdit"));
        percent->selectAll();
        // 25 percent: 1800 x 1200 gives 450 x 300 and 32 x 32 gives 8 x 8.
        QTest::keyClicks(percent, QStringLiteral("25"));
        Click(wizard, kWizardNextId);
        // Choosing the look radio enables the look combo.
        QTest::mouseClick(wizard.findChild<QRadioButton*>(QStringLiteral("lookRadio")), Qt::LeftButton);
        auto* look = wizard.findChild<QComboBox*>(QStringLiteral("lookCombo"));
        QVERIFY(look && look->isEnabled());
        auto* folder = wizard.findChild<QLineEdit*>(QStringLiteral("folderEdit"));
        qint64 previous = 0;
        // The first target is set on step 2; for the second the test first goes Back from step 3,
        // and the combo and folder box found once stay the same widgets across steps.
        for (const QString& target : {QStringLiteral("Visually lossless (90)"), QStringLiteral("High (70)")}) {
            if (wizard.GetActiveIndex() == 3)
                Click(wizard, kWizardBackId);
            look->setCurrentIndex(look->findText(target));
            Click(wizard, kWizardNextId);
            QCOMPARE(wizard.GetActiveIndex(), 3);
            QCOMPARE(ReadProfileValue(u"Compress", u"Mode"), QStringLiteral("Look"));
            // A fresh output folder for each run, so each listing holds only that run's two files.
            QTemporaryDir out;
            folder->selectAll();
            QTest::keyClicks(folder, out.path());
            Click(wizard, kWizardFinishId);
            QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                     (QStringList{QStringLiteral("basn2c08.jpg"), QStringLiteral("exif_landscape_1.jpg")}));
            const QString written = out.filePath(QStringLiteral("exif_landscape_1.jpg"));
            QCOMPARE(QImageReader(written).size(), QSize(450, 300));
            QCOMPARE(QImageReader(out.filePath(QStringLiteral("basn2c08.jpg"))).size(), QSize(8, 8));
            const qint64 bytes = QFileInfo(written).size();
            // The High (70) file must be no bigger than the Visually lossless (90) one.
            if (previous > 0)
                QVERIFY2(bytes <= previous, qPrintable(QStringLiteral("%1 > %2").arg(bytes).arg(previous)));
            previous = bytes;
        }
        // The profile keeps the last target chosen, 70.
        QCOMPARE(ReadProfileValue(u"Compress", u"LookScore"), QStringLiteral("70"));
        QVERIFY(fixture.messages.messages().isEmpty());
    }

    // Wizard -> pro mode -> wizard: each side picks up what the other saved; a bad box keeps pro mode shut.
    void switchingToProModeAndBack() {
        Fixture fixture({Picture("png/basn2c08.png")});
        CQuolmirWizard wizard;
        wizard.show();
        Click(wizard, kWizardNextId);
        auto* percent = wizard.findChild<QLineEdit*>(QStringLiteral("percentEdit"));
        percent->selectAll();
        // With a percent of 0 the command refuses pro mode: the box is put back to 100 and the
        // wizard stays shown.
        QTest::keyClicks(percent, QStringLiteral("0"));
        TriggerCommand(wizard, 32787);
        QCOMPARE(percent->text(), QStringLiteral("100"));
        QVERIFY(wizard.isVisible());

        percent->selectAll();
        QTest::keyClicks(percent, QStringLiteral("40"));
        QString percentInProMode;
        bool wizardHidden = false;
        // The zero timer fires from the event loop that runs while the command below holds the pro
        // window open, so the lambda finds that window as the active modal widget and drives it.
        QTimer::singleShot(0, [&] {
            QWidget* pro = QApplication::activeModalWidget();
            QVERIFY(pro);
            wizardHidden = !wizard.isVisible();
            auto* proPercent = pro->findChild<QLineEdit*>(QStringLiteral("control1040"));
            QVERIFY(proPercent);
            // Pro mode shows the 40 the wizard saved.
            percentInProMode = proPercent->text();
            proPercent->selectAll();
            QTest::keyClicks(proPercent, QStringLiteral("60"));
            // Already there: a message, nothing else.
            for (QAction* action : pro->findChildren<QAction*>())
                if (action->data().toInt() == 32787)
                    action->trigger();
            // This command closes pro mode and returns to the wizard.
            for (QAction* action : pro->findChildren<QAction*>())
                if (action->data().toInt() == 32788)
                    action->trigger();
        });
        TriggerCommand(wizard, 32787);
        // The wizard was hidden while pro mode was up; it comes back on step 1 showing the 60
        // typed in pro mode.
        QVERIFY(wizardHidden);
        QCOMPARE(percentInProMode, QStringLiteral("40"));
        QVERIFY(wizard.isVisible());
        QCOMPARE(wizard.GetActiveIndex(), 1);
        QCOMPARE(percent->text(), QStringLiteral("60"));
        QCOMPARE(fixture.messages.messages(), QStringList{QStringLiteral("Sorry, you are already in pro mode")});
    }

    // The output options go with the user: ticked on the output step, pro mode shows them ticked; changed
    // there, the step shows the change once the wizard is back.
    void outputOptionsSurviveARoundTripThroughProMode() {
        Fixture fixture({Picture("png/basn2c08.png")});
        CQuolmirWizard wizard;
        wizard.show();
        for (int step = 0; step < 3; ++step)
            Click(wizard, kWizardNextId);
        QCOMPARE(wizard.GetActiveIndex(), 3);
        auto* neverBigger = wizard.findChild<QCheckBox*>(QStringLiteral("neverBiggerCheck"));
        QVERIFY(neverBigger && !neverBigger->isChecked());
        // Never-bigger starts unticked on the output step and is ticked here.
        QTest::mouseClick(neverBigger, Qt::LeftButton);

        bool tickedInProMode = false;
        QTimer::singleShot(0, [&] {
            QWidget* pro = QApplication::activeModalWidget();
            QVERIFY(pro);
            auto* proNeverBigger = pro->findChild<QCheckBox*>(QStringLiteral("neverBiggerCheck"));
            QVERIFY(proNeverBigger);
            tickedInProMode = proNeverBigger->isChecked();
            // Unticked in pro mode before returning.
            QTest::mouseClick(proNeverBigger, Qt::LeftButton);
            for (QAction* action : pro->findChildren<QAction*>())
                if (action->data().toInt() == 32788)
                    action->trigger();
        });
        TriggerCommand(wizard, 32787);
        QVERIFY(tickedInProMode);
        QCOMPARE(wizard.GetActiveIndex(), 3);
        // Back in the wizard, still on step 3, both the box and the profile show the untick.
        QVERIFY(!neverBigger->isChecked());
        QCOMPARE(ReadProfileValue(u"Output", u"NeverBigger"), QStringLiteral("0"));
    }

    void maximizeMinimizes() {
        Fixture fixture;
        CQuolmirWizard wizard;
        wizard.show();
        // Asking to maximize leaves the window minimized instead, not maximized.
        wizard.setWindowState(Qt::WindowMaximized);
        QVERIFY(wizard.windowState() & Qt::WindowMinimized);
        QVERIFY(!(wizard.windowState() & Qt::WindowMaximized));
    }

    void alreadyInWizardMode() {
        Fixture fixture;
        CQuolmirWizard wizard;
        wizard.show();
        // The command for wizard mode, given in the wizard, shows a message and leaves the window
        // up.
        TriggerCommand(wizard, 32788);
        QCOMPARE(fixture.messages.messages(), QStringList{QStringLiteral("Sorry, you are already in wizard mode.")});
        QVERIFY(wizard.isVisible());
    }
};

QTEST_MAIN(TestQuolmirWizard)
#include "test_quolmirwizard.moc"
