// What a screen reader reads in each window: every control the user can reach has a name, and no name
// carries the blanks a text has for its layout.
#include "../settings/settingsfixture.h"
#include "batch/batchwindow.h"
#include "jobs/progressdialog.h"
#include "shell/aboutdialog.h"
#include "shell/linkstatusbar.h"
#include "fakeservices.h"
#include "filelist/filelist.h"
#include "promode/promodedialog.h"
#include "promode/promodeids.h"
#include "recordingsink.h"
#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "wizard/quolmirwizard.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace quolmir;

namespace {

// Builds the path of a test picture under the formats folder of QUOLMIR_TESTDATA, e.g.
// Picture("png/basn2c08.png") gives QUOLMIR_TESTDATA "/formats/png/basn2c08.png".
QString Picture(const char* name) {
    return QStringLiteral(QUOLMIR_TESTDATA "/formats/") + QLatin1String(name);
}

// Returns the name a screen reader reads, or the marker "<no interface>", so that a comparison
// with the expected name fails with a readable value instead of dereferencing null.
QString Name(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The roles of what a user reaches and a screen reader announces by its name.
bool NeedsName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::EditableText:
    case QAccessible::ColumnHeader:
    case QAccessible::MenuItem:
    case QAccessible::Dialog:
    case QAccessible::Window:
        return true;
    default:
        return false;
    }
}

// Every visible accessible object under iface that has no name though it needs one, or whose name has
// blanks at its ends or doubled inside.
void CollectFaults(QAccessibleInterface* iface, const QString& path, QStringList& faults, int depth = 0) {
    // Null children, invisible objects and their whole subtree, and anything deeper than 40 levels
    // are skipped; the depth limit ends the walk on a tree that never bottoms out.
    if (!iface || depth > 40 || iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name);
    // Each level adds its role number in hexadecimal, so a fault message locates the object by its
    // chain of roles.
    const QString where = path + u'/' + QString::number(int(iface->role()), 16);
    // simplified() trims both ends and turns every inner run of whitespace into one space, so a
    // name like " OK" or "Remove  One" differs from its simplified form and is reported.
    if (name != name.simplified())
        faults << QStringLiteral("%1 \"%2\" has blanks").arg(where, name);
    // A name of blanks only counts as no name; the object name is added to the message to tell
    // which widget it is.
    if (NeedsName(iface->role()) && name.trimmed().isEmpty())
        faults << QStringLiteral("%1 (%2) has no name")
                      .arg(where, iface->object() ? iface->object()->objectName() : QString());
    for (int i = 0; i < iface->childCount(); ++i)
        CollectFaults(iface->child(i), where, faults, depth + 1);
}

enum class Window { Wizard, ProMode, Progress, Summary, About };

// Members are destroyed in reverse order: window goes first, then owner (so a progress dialog
// parented to owner is deleted once, by its unique_ptr), then the sink, the fake services and the
// temporary home the window may still use.
struct Scene {
    TempHome home;
    FakeServices services;
    RecordingSink messages;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<QWidget> window;

    // step is used only for the wizard; the other windows ignore it.
    Scene(Window kind, int step = 0) {
        // The list file and profile exist and the store is reset before two pictures are added, so
        // every window opens with the same two rows in its lists.
        CreateFileListIfMissing();
        CreateProfileIfMissing();
        ResetFileListStore();
        AppendFileListPath(Picture("png/basn2c08.png"));
        AppendFileListPath(Picture("jpeg/testorig.jpg"));
        switch (kind) {
        case Window::Wizard: {
            auto* wizard = new CQuolmirWizard;
            window.reset(wizard);
            wizard->show();
            // The wizard is shown before its page is set, and the wait allows up to 30 seconds for
            // the save that leaving the first step starts.
            wizard->SetActivePage(step);
            // Leaving the first step saves the list first; the step shows once the save is over.
            QVERIFY(QTest::qWaitFor([&] { return wizard->GetActiveIndex() == step; }, 30000));
            break;
        }
        case Window::ProMode:
            window = std::make_unique<CProModeDialog>();
            break;
        case Window::Progress: {
            // The progress dialog is given a shown owner as its parent; the unique_ptr holds it as
            // well, which is why owner is declared before window.
            owner = std::make_unique<QWidget>();
            owner->show();
            auto* dialog = new CProgressDlg(owner.get());
            window.reset(dialog);
            // Range 0 to 3 at position 1, with a file path as status text, gives the bar and the
            // label content to name.
            dialog->SetRange(0, 3);
            dialog->SetPosition(1);
            dialog->ShowStatusText(Picture("png/basn2c08.png"));
            break;
        }
        case Window::Summary: {
            BatchSummary summary;
            // A cancelled batch of 3 with one failed and one not-done picture, so the details list
            // holds a row of each kind.
            summary.started = summary.cancelled = true;
            summary.total = 3;
            summary.failed = summary.notDone = 1;
            summary.problems.append(
                {0, Picture("png/xc1n0g08.png"), PictureStatus::Failed, "cannot be read"});
            BatchProblem notDone{2, Picture("png/basn2c08.png"), PictureStatus::Skipped, QString()};
            notDone.notDone = true;
            summary.problems.append(notDone);
            window = std::make_unique<BatchSummaryDialog>(summary, nullptr);
            // The unique_ptr owns the dialog, so it must not delete itself when closed.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            break;
        }
        case Window::About:
            window = std::make_unique<CAboutDialog>();
            break;
        }
        window->show();
        // A window that never becomes exposed only gives a warning; the test goes on and its
        // checks decide.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
    }

    // Searches the whole window tree by object name and returns null when nothing matches.
    QWidget* Find(const QString& name) const { return window->findChild<QWidget*>(name); }
};

// The object name a control gets from its numeric id, e.g. Control(1016) is "control1016".
QString Control(int id) {
    return QStringLiteral("control%1").arg(id);
}

} // namespace

// Registers Window as a metatype so it can be a test data column and be read with QFETCH.
Q_DECLARE_METATYPE(Window)

class TestAccessibleNames : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void everyControlIsNamedWithoutBlanks_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("step");
        // Steps 0 to 3 are the wizard's four pages; the row names count them from 1.
        for (int step = 0; step < 4; ++step)
            QTest::addRow("wizard step %d", step + 1) << Window::Wizard << step;
        QTest::newRow("pro mode") << Window::ProMode << 0;
        QTest::newRow("progress") << Window::Progress << 0;
        QTest::newRow("summary") << Window::Summary << 0;
        QTest::newRow("about") << Window::About << 0;
    }
    void everyControlIsNamedWithoutBlanks() {
        QFETCH(Window, window);
        QFETCH(int, step);
        Scene scene(window, step);
        QStringList faults;
        // The walk starts at the window itself, with an empty path.
        CollectFaults(QAccessible::queryAccessibleInterface(scene.window.get()), QString(), faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The names themselves, where the window shows no text of its own (lists, sliders, the bar, the
    // arrows) or shows one padded for its layout.
    void namesOfTheControls_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        using namespace promode;
        // Each row gives the window, the wizard step, the control's object name (empty for the
        // window itself) and the exact name a screen reader must read.
        QTest::newRow("wizard list") << Window::Wizard << 0 << Control(kFileListControlId) << "Pictures";
        QTest::newRow("wizard Remove One") << Window::Wizard << 0 << Control(1016) << "Remove One";
        QTest::newRow("wizard percent slider") << Window::Wizard << 1 << "percentSlider"
                                               << "Percent";
        QTest::newRow("wizard level slider") << Window::Wizard << 2 << "levelSlider"
                                             << "Level";
        QTest::newRow("wizard size radio") << Window::Wizard << 2 << "sizeRadio"
                                           << "Make picture file size less than";
        QTest::newRow("wizard look radio") << Window::Wizard << 2 << "lookRadio"
                                           << "As small as possible while it looks like the original";
        QTest::newRow("wizard scale-down box") << Window::Wizard << 2 << "scaleDownCheck"
                                               << "If no level gets under the size, make the picture smaller";
        // The pro mode caption ends in a blank, but its accessible name must not.
        QTest::newRow("pro mode window") << Window::ProMode << 0 << QString() << "Quolmir Pro";
        QTest::newRow("pro mode score box") << Window::ProMode << 0 << "showScoreCheck" << "Display the score";
        QTest::newRow("pro mode list") << Window::ProMode << 0 << Control(kFileList) << "Pictures";
        QTest::newRow("pro mode percent slider")
            << Window::ProMode << 0 << Control(kPercentSlider) << "Percent";
        QTest::newRow("pro mode level slider") << Window::ProMode << 0 << Control(kLevelSlider) << "Level";
        QTest::newRow("pro mode Remove One")
            << Window::ProMode << 0 << Control(kRemoveOneButton) << "Remove One";
        QTest::newRow("progress bar") << Window::Progress << 0 << "progressBar"
                                      << "Progress";
        QTest::newRow("summary list") << Window::Summary << 0 << "summaryDetails"
                                      << "Batch details";
    }
    void namesOfTheControls() {
        QFETCH(Window, window);
        QFETCH(int, step);
        QFETCH(QString, control);
        QFETCH(QString, name);
        Scene scene(window, step);
        // An empty control name checks the window's own name rather than a child's.
        QWidget* widget = control.isEmpty() ? scene.window.get() : scene.Find(control);
        QVERIFY2(widget, qPrintable(control));
        QCOMPARE(Name(widget), name);
    }

    // The arrows beside a number box are named after the box; the window keeps its caption, and the
    // status bar its padded notice, while their names lose the blanks.
    void arrowsCaptionsAndStatusBar() {
        Scene pro(Window::ProMode);
        using namespace promode;
        // Each number box id is paired with the label its arrows' names are built from, e.g. the
        // up arrow of kPercentSpin reads "Increase Percent".
        const QList<std::pair<int, QString>> boxes{{kPercentSpin, "Percent"},
                                                   {kWidthSpin, "Width"},
                                                   {kHeightSpin, "Height"},
                                                   {kLevelSpin, "Level"},
                                                   {kSizeSpin, "File size in KB"}};
        for (const auto& [spin, box] : boxes) {
            QWidget* arrows = pro.Find(Control(spin));
            // The arrows are the tool buttons named upButton and downButton inside the number
            // box's widget.
            QCOMPARE(Name(arrows->findChild<QToolButton*>(QStringLiteral("upButton"))), "Increase " + box);
            QCOMPARE(Name(arrows->findChild<QToolButton*>(QStringLiteral("downButton"))), "Decrease " + box);
        }
        // The caption keeps its trailing blank on screen, while namesOfTheControls expects
        // "Quolmir Pro" without it when read.
        QCOMPARE(pro.window->windowTitle(), QStringLiteral("Quolmir Pro "));
        auto* pane = pro.Find(Control(kStatusPaneId));
        QVERIFY(pane);
        const QString shown = pro.window->findChild<CHyperLinkStatusBar*>()->PaneText();
        // The pane text is padded with at least 120 leading spaces for its layout.
        QVERIFY(shown.startsWith(QString(120, u' ')));
        // The name read is the shown text with its padding trimmed.
        QCOMPARE(Name(pane), shown.trimmed());

        // The list's number heading is "   ID" on screen and "ID" when read.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pro.Find(Control(kFileList)));
        // Only the column header children are collected, in child order; value() gives an empty
        // string when fewer than two are found, so the comparisons fail instead of reading past
        // the end.
        QStringList headings;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->role() == QAccessible::ColumnHeader)
                headings << list->child(i)->text(QAccessible::Name);
        QCOMPARE(headings.value(0), QStringLiteral("ID"));
        QCOMPARE(headings.value(1), QStringLiteral("Name"));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "test_accessiblenames.moc"
