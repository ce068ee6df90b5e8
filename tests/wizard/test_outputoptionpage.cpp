/*
 * Drives the wizard's output step through a fixture that builds the page over profile text given
 * as INI lines and reads keys back from the profile. FakeServices answers the folder dialog and
 * records the folders it is asked to open. The tests cover the folder box's first value, the
 * browse, default and view buttons, the keys written when the step is left, and the three option
 * boxes as read and written. They also cover a Start that runs a batch while the test goes on
 * polling WorkIsRunning, then leaves the page up. Each run leaves a summary dialog open, which the
 * test deletes.
 */
#include "jobs/progressview.h"
#include "stepfixture.h"

#include "fakeservices.h"

#include "batch/batchwindow.h"
#include "settings/fileliststore.h"
#include "wizard/outputoptionpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace quolmir;

namespace {

using Fixture = StepFixture<COutputOptionPage>;

// Reads the folder box's current text, which is what leaving the step stores as the output path.
QString Folder(Fixture& f) {
    return f.Find<QLineEdit>(QStringLiteral("folderEdit"))->text();
}

// Clicks a named button or check box with the left mouse button, so the page reacts as it would to
// a user's click.
void Click(Fixture& f, const char* name) {
    QTest::mouseClick(f.Find<QAbstractButton>(QString::fromLatin1(name)), Qt::LeftButton);
}

// The end-of-batch summaries a run left open.
void CloseSummaries() {
    // topLevelWidgets returns a list taken before the loop, so deleting a dialog inside it does
    // not change what is iterated.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<BatchSummaryDialog*>(w))
            delete w;
    }
}

} // namespace

class TestOutputOptionPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheDefaultFolderTickedWhateverTheProfileSays() {
        // The profile names another folder and an unticked box, yet the page starts on the default
        // folder under the test home, creates it and ticks the box.
        Fixture f("[Output]\r\nPath=/somewhere/else\r\nOpenFolderAfterDone=No\r\n");
        const QString expected = f.home.path(QStringLiteral("home/Documents/Quolmir"));
        QCOMPARE(Folder(f), expected);
        QVERIFY(QFileInfo(expected).isDir());
        QVERIFY(f.Find<QCheckBox>(QStringLiteral("openFolderCheck"))->isChecked());
        QCOMPARE(f.Find<QLabel>(QStringLiteral("stepTitle"))->text(),
                 QStringLiteral("Final Step, Please Click \"Start\" to Start Work"));
        // Showing the step again neither resets nor changes the box.
        f.step->OnSetActive();
        QCOMPARE(Folder(f), expected);
    }

    void browsePutsTheChosenFolderInTheBox() {
        Fixture f;
        FakeServices desktop;
        // The box's first text is kept to check the dialog's start folder and what Default brings
        // back.
        const QString start = Folder(f);
        // Queued answers are what the folder dialog returns, one per call.
        desktop.folderAnswers.push_back(QStringLiteral("/data/reduced"));
        Click(f, "browseButton");
        QCOMPARE(Folder(f), QStringLiteral("/data/reduced"));
        QCOMPARE(desktop.folderTitles, QStringList{QStringLiteral("Please select a output folder")});
        QCOMPARE(desktop.folderStarts, QStringList{start});

        // Cancel keeps the box's text.
        Click(f, "browseButton");
        QCOMPARE(Folder(f), QStringLiteral("/data/reduced"));

        // Default brings back the folder the page started on, not the last one browsed.
        Click(f, "defaultButton");
        QCOMPARE(Folder(f), start);
    }

    void viewOpensTheBoxsFolderAsItStands() {
        Fixture f;
        FakeServices desktop;
        // Text with spaces and a semicolon must reach the folder-opening service exactly as typed,
        // without trimming or splitting.
        f.Type(QStringLiteral("folderEdit"), QStringLiteral("/tmp/typed by hand; rm -rf ~"));
        Click(f, "viewButton");
        QCOMPARE(desktop.openedFolders, QStringList{QStringLiteral("/tmp/typed by hand; rm -rf ~")});
    }

    void leavingWritesTheOutputKeys_data() {
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("open");
        QTest::newRow("ticked") << false << "Yes";
        QTest::newRow("unticked") << true << "No";
    }
    void leavingWritesTheOutputKeys() {
        QFETCH(bool, untick);
        QFETCH(QString, open);
        Fixture f;
        // A non-ASCII folder name checks that the path goes into the profile unchanged.
        const QString folder = f.home.path(QStringLiteral("élan/out"));
        f.Find<QLineEdit>(QStringLiteral("folderEdit"))->setText(folder);
        // The box starts ticked, so one click unticks it, and the row's open column gives the word
        // the profile must then hold.
        if (untick)
            Click(f, "openFolderCheck");
        // Leaving the step returns true and writes both keys.
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Output", "Path"), folder);
        QCOMPARE(Fixture::Key("Output", "OpenFolderAfterDone"), open);
    }

    // Each output option's box shows its key as the profile holds it when the step is first shown, and a
    // click is written back when the step is left.
    void optionBoxesReadAndWriteTheirKeys_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shownTicked");
        for (const auto& [box, key] : {std::pair{"keepDetailsCheck", "KeepDetails"},
                                       std::pair{"neverBiggerCheck", "NeverBigger"},
                                       std::pair{"keepSubfoldersCheck", "KeepSubfolders"}}) {
            QTest::addRow("%s on", key) << box << key << "1" << true;
            QTest::addRow("%s off", key) << box << key << "0" << false;
            QTest::addRow("%s missing", key) << box << key << "" << false;
        }
    }
    void optionBoxesReadAndWriteTheirKeys() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, shownTicked);
        // An empty stored value gives a fixture with no profile text at all, the missing case,
        // which must show the box unticked.
        Fixture f(stored.isEmpty() ? QByteArray() : ("[Output]\r\n" + key + "=" + stored + "\r\n").toUtf8());
        auto* check = f.Find<QCheckBox>(box);
        QCOMPARE(check->isChecked(), shownTicked);
        // Example: the KeepDetails off row shows the box unticked, so this leave writes 0, and
        // after the click the second leave writes 1.
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Output", qPrintable(key)), QString::fromLatin1(shownTicked ? "1" : "0"));
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(f.step->OnKillActive());
        QCOMPARE(Fixture::Key("Output", qPrintable(key)), QString::fromLatin1(shownTicked ? "0" : "1"));
    }

    void startWritesTheKeysRunsAndStays() {
        // Resize to 50 percent and compress at level 80, so the run has settings to apply.
        Fixture f("[Resize]\r\nMode=Percent\r\nPercent=50\r\n[Compress]\r\nMode=Level\r\nLevel=80\r\n");
        FakeServices desktop;
        const QString source = QStringLiteral(QUOLMIR_TESTDATA "/formats/png/basi2c08.png");
        // The batch takes its pictures from the stored list, here one PNG with its size text, so
        // the list is saved before Start.
        QVERIFY(SaveFileList({{source, QStringLiteral("32X32")}}, nullptr).written);
        const QString out = f.home.path(QStringLiteral("typed/out"));
        f.Type(QStringLiteral("folderEdit"), out);

        f.step->OnWizardFinish();
        QVERIFY(WorkIsRunning()); // returns at once; the page goes on once the batch has ended
        QVERIFY(QTest::qWaitFor([] { return !WorkIsRunning(); }, 60000));
        CloseSummaries();
        QCOMPARE(Fixture::Key("Output", "Path"), out);
        QCOMPARE(Fixture::Key("Output", "OpenFolderAfterDone"), QStringLiteral("Yes"));
        // The written file keeps the source's base name with a .jpg extension.
        const QString written = out + QStringLiteral("/basi2c08.jpg");
        QVERIFY(QFileInfo::exists(written));
        // The folder was opened once, since the box was ticked.
        QCOMPARE(desktop.openedFolders, QStringList{out});
        // After the run the page stays shown and the window enabled, ready for another Start.
        QVERIFY(f.step->isVisible());
        QVERIFY(f.window.isEnabled());

        // Start again, this time without opening the folder: the run happens again.
        QVERIFY(QFile::remove(written));
        // Unticking the box: the run still writes the file, the opened-folder list keeps its
        // single entry, and the leave writes No.
        Click(f, "openFolderCheck");
        f.step->OnWizardFinish();
        QVERIFY(WorkIsRunning()); // returns at once; the page goes on once the batch has ended
        QVERIFY(QTest::qWaitFor([] { return !WorkIsRunning(); }, 60000));
        CloseSummaries();
        QVERIFY(QFileInfo::exists(written));
        QCOMPARE(desktop.openedFolders, QStringList{out});
        QCOMPARE(Fixture::Key("Output", "OpenFolderAfterDone"), QStringLiteral("No"));
        // No message was shown in either run.
        QCOMPARE(f.messages.messages(), QStringList());
    }
};

QTEST_MAIN(TestOutputOptionPage)
#include "test_outputoptionpage.moc"
