// The keyboard in every window: Enter presses the focused button, and Alt+letter reaches the buttons and
// menus without changing what a screen reader calls them.
#include "../settings/settingsfixture.h"
#include "app/aboutdialog.h"
#include "app/buttonkeys.h"
#include "batch/batchwindow.h"
#include "batch/progressdialog.h"
#include "fakeservices.h"
#include "promode/promodedialog.h"
#include "promode/promodeids.h"
#include "recordingsink.h"
#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "wizard/outputoptionpage.h"
#include "wizard/quolmirwizard.h"
#include "wizard/selectfilepage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace quolmir;

namespace {

// Builds an absolute path under the test data's formats folder. QUOLMIR_TESTDATA is a string
// literal joined to the folder name at compile time, so "png/basn2c08.png" becomes
// "<testdata>/formats/png/basn2c08.png".
QString Picture(const char* name) {
    return QStringLiteral(QUOLMIR_TESTDATA "/formats/") + QLatin1String(name);
}

// enterPressesTheFocusedButton_data indexes its array of window names by int(window), so that
// array must stay in this enumerator order.
enum class Window { Wizard, ProMode, Progress, Summary, About };

// One window of the program over a data folder of its own, shown and active, as the user has it.
struct Scene {
    // Declared first, so it is destroyed last, after the window that reads and writes the data
    // folder has gone.
    TempHome home;
    FakeServices services;
    RecordingSink messages;
    // Declared before window so that window is destroyed first; the progress window is a child of
    // owner, and deleting owner first would also delete the window that the unique_ptr still
    // holds.
    std::unique_ptr<QWidget> owner; // the progress window's
    std::unique_ptr<QWidget> window;

    // wizardStep is used only for the wizard. Every window starts with one picture in the file
    // list, so the pages and buttons that work on the list have an entry to act on.
    Scene(Window kind, int wizardStep = 0) {
        CreateFileListIfMissing();
        CreateProfileIfMissing();
        // Resets the store before appending, so the list holds exactly the one picture added on
        // the next line, whatever an earlier scene left behind.
        ResetFileListStore();
        AppendFileListPath(Picture("png/basn2c08.png"));
        switch (kind) {
        case Window::Wizard: {
            auto* wizard = new CQuolmirWizard;
            window.reset(wizard);
            wizard->show();
            // SetActivePage runs after show; the window->show() below then repeats on a window
            // that is already shown.
            wizard->SetActivePage(wizardStep);
            break;
        }
        case Window::ProMode:
            window = std::make_unique<CProModeDialog>();
            break;
        case Window::Progress:
            // The progress window is given a shown top-level owner as its parent, as a page that
            // starts a batch would be.
            owner = std::make_unique<QWidget>();
            owner->show();
            window = std::make_unique<CProgressDlg>(owner.get());
            break;
        case Window::Summary: {
            // The summary reports two pictures, one written and one failed, and lists the failed
            // picture with its reason.
            BatchSummary summary;
            summary.started = true;
            summary.total = 2;
            summary.written = 1;
            summary.failed = 1;
            summary.problems.append(
                {1, Picture("png/xc1n0g08.png"), PictureStatus::Failed, "cannot be read"});
            window = std::make_unique<CBatchSummaryDlg>(summary, nullptr);
            // With delete-on-close off, pressing Close only hides the dialog. The unique_ptr still
            // owns it, and the Summary press checks !isVisible() rather than a deleted object.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            break;
        }
        case Window::About:
            window = std::make_unique<CAboutDialog>();
            break;
        }
        window->show();
        window->activateWindow();
        // Key events only reach an active window. On a timeout the scene only warns, so the test's
        // own checks report what went wrong.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
    }

    // Searches the window's whole tree by objectName. It returns null when no child has that name
    // or the child is not a W, and callers check for that with QVERIFY.
    template <class W = QAbstractButton> W* Find(const QString& name) const {
        return window->findChild<W*>(name);
    }
};

// Turns a numeric control id into the objectName the windows give it, for example id 5 becomes
// "control5".
QString Control(int id) {
    return QStringLiteral("control%1").arg(id);
}

// What pressing each button does, seen from outside the window.
struct Press {
    Window window;
    int wizardStep;
    QString button;
    // Must be false before the key press and true after it. The test checks both, so a state that
    // was already true cannot pass.
    std::function<bool(Scene&)> done;
};

QList<Press> Presses() {
    using S = Scene;
    // Builds a predicate for the wizard's active page; for example, Back pressed on step 2 must
    // leave GetActiveIndex() at 1.
    const auto wizardStep = [](int step) {
        return
            [step](S& s) { return static_cast<CQuolmirWizard*>(s.window.get())->GetActiveIndex() == step; };
    };
    // The _data function stores each row's index into this list, and the test rebuilds the list.
    // The list must therefore be built the same way on every call.
    return {
        {Window::Wizard, 0, Control(kSelectAddFileId),
         [](S& s) { return s.services.fileFilters.size() == 1; }},
        {Window::Wizard, 0, Control(kWizardNextId), wizardStep(1)},
        {Window::Wizard, 2, Control(kWizardBackId), wizardStep(1)},
        {Window::Wizard, 3, QStringLiteral("browseButton"),
         [](S& s) { return s.services.folderTitles.size() == 1; }},
        {Window::ProMode, 0, Control(promode::kAddPictureButton),
         [](S& s) { return s.services.fileFilters.size() == 1; }},
        {Window::ProMode, 0, Control(promode::kViewButton),
         [](S& s) { return s.services.openedFolders.size() == 1; }},
        {Window::Progress, 0, QStringLiteral("cancelButton"),
         [](S& s) { return static_cast<CProgressDlg*>(s.window.get())->CancelFlag()->load(); }},
        {Window::Summary, 0, QString(), [](S& s) { return !s.window->isVisible(); }},
        {Window::About, 0, Control(kAboutOkId), [](S& s) { return !s.window->isVisible(); }},
    };
}

// Looks a named button up with Scene::Find. Only an empty name takes the button-box path, which
// expects the window to contain a QDialogButtonBox.
QAbstractButton* ButtonOf(Scene& scene, const QString& name) {
    if (!name.isEmpty())
        return scene.Find(name);
    // The summary's only button is its box's Close.
    return scene.window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
}

} // namespace

// Registers Window with the meta-type system, so it can be a QTest column type and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Window)

class TestKeyboard : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // As the program's shell does before its first window.
    void initTestCase() { InstallButtonKeys(); }

    // Enter and the keypad's Enter press the button that has the focus, in every window, as Space does.
    void enterPressesTheFocusedButton_data() {
        // Each row carries an index into Presses() rather than the Press itself, together with the
        // key code as an int.
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("key");
        const QList<Press> presses = Presses();
        for (int i = 0; i < presses.size(); ++i) {
            // Must follow the order of the Window enumerators.
            static const char* const windows[] = {"wizard", "pro mode", "progress", "summary", "about"};
            // For example, the wizard's Next press gives a name such as "wizard control<id>", and
            // the summary row shows "Close" in place of its empty button name.
            const QByteArray name =
                QStringLiteral("%1 %2")
                    .arg(QLatin1String(windows[int(presses[i].window)]),
                         presses[i].button.isEmpty() ? QStringLiteral("Close") : presses[i].button)
                    .toUtf8();
            // Each press gets two rows: the main Return key, and the keypad Enter.
            QTest::addRow("%s Return", name.constData()) << i << int(Qt::Key_Return);
            QTest::addRow("%s Enter", name.constData()) << i << int(Qt::Key_Enter);
        }
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, press);
        QFETCH(int, key);
        const Press p = Presses().at(press);
        // Each row builds a fresh scene, so no press sees the state that an earlier row left
        // behind.
        Scene scene(p.window, p.wizardStep);
        QAbstractButton* button = ButtonOf(scene, p.button);
        QVERIFY(button && button->isVisible());
        // Tab-style focus, as a keyboard user would reach the button.
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        QVERIFY(!p.done(scene));
        // A real keypad Enter arrives with KeypadModifier set, so the keypad row sends it too.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(button, Qt::Key(key), modifiers);
        QVERIFY(p.done(scene));
    }

    // Enter held down presses once: a long press on Start must not also press the Cancel that comes up under
    // it. Enter with the focus on no button leaves the progress window's Cancel alone.
    void heldEnterPressesOnce() {
        Scene scene(Window::Progress);
        auto* dialog = static_cast<CProgressDlg*>(scene.window.get());
        QSignalSpy cancels(dialog, &CProgressDlg::cancelRequested);
        auto* cancel = scene.Find(QStringLiteral("cancelButton"));
        // With the focus on the dialog itself rather than on a button, Return must not emit
        // cancelRequested.
        dialog->setFocus();
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(cancels.count(), 0);
        cancel->setFocus(Qt::TabFocusReason);
        // One real press followed by five autorepeat KeyPress events (the last constructor
        // argument is true), sent synchronously. The release comes after them, so exactly one
        // cancel request is allowed.
        QTest::keyPress(cancel, Qt::Key_Return);
        for (int i = 0; i < 5; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(cancel, &repeat);
        }
        QTest::keyRelease(cancel, Qt::Key_Return);
        QCOMPARE(cancels.count(), 1);
    }

    // Alt+letter presses a button, ticks a choice or opens a menu of the window in view.
    void altLetterReachesTheControls_data() {
        // Each row names the window, the wizard step, the letter pressed with Alt, and the
        // objectName of the control that must be clicked.
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("control");
        QTest::newRow("wizard Add File")
            << Window::Wizard << 0 << int(Qt::Key_A) << Control(kSelectAddFileId);
        QTest::newRow("wizard Next") << Window::Wizard << 0 << int(Qt::Key_N) << Control(kWizardNextId);
        // Back and the value choice are tested on step 1, where Back exists and that radio button
        // is on the page.
        QTest::newRow("wizard Back") << Window::Wizard << 1 << int(Qt::Key_B) << Control(kWizardBackId);
        QTest::newRow("wizard to value")
            << Window::Wizard << 1 << int(Qt::Key_V) << QStringLiteral("valueRadio");
        QTest::newRow("wizard Browse")
            << Window::Wizard << 3 << int(Qt::Key_R) << QStringLiteral("browseButton");
        QTest::newRow("pro mode Browse")
            << Window::ProMode << 0 << int(Qt::Key_R) << Control(promode::kBrowseButton);
        QTest::newRow("pro mode to value")
            << Window::ProMode << 0 << int(Qt::Key_V) << Control(promode::kValueRadio);
        QTest::newRow("progress Cancel")
            << Window::Progress << 0 << int(Qt::Key_C) << QStringLiteral("cancelButton");
    }
    void altLetterReachesTheControls() {
        QFETCH(Window, window);
        QFETCH(int, step);
        QFETCH(int, key);
        QFETCH(QString, control);
        Scene scene(window, step);
        QAbstractButton* button = scene.Find(control);
        QVERIFY(button);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        // The key goes to the window, not to the control; it is the shortcut system that must
        // route the mnemonic to the matching control.
        QTest::keyClick(scene.window.get(), Qt::Key(key), Qt::AltModifier);
        // Waits and polls up to QTRY's default timeout, in case the click arrives through the
        // event loop rather than during keyClick.
        QTRY_COMPARE(clicks.count(), 1);
    }

    void altLetterOpensAMenu() {
        Scene scene(Window::Wizard);
        auto* bar = scene.window->findChild<QMenuBar*>();
        // Alt+E must open the menu whose title carries the &E mnemonic, checked below to be the
        // one named menuEdit.
        QTest::keyClick(scene.window.get(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(bar->activeAction() && bar->activeAction()->menu()->isVisible());
        QCOMPARE(bar->activeAction()->menu()->objectName(), QStringLiteral("menuEdit"));
        // Closes the open popup so that it does not outlive this test's window.
        QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
    }

    // The marks that make the mnemonics are not part of any name a screen reader reads: the buttons and the
    // menus are called what they always were.
    void mnemonicsLeaveTheNamesAlone() {
        Scene wizard(Window::Wizard);
        // The expected names are the button words without the & marks that make the mnemonics.
        const QList<std::pair<QString, QString>> wizardNames{{Control(kSelectAddFileId), "Add File"},
                                                             {Control(kSelectAddFolderId), "Add Folder"},
                                                             {Control(kSelectRemoveOneId), "Remove One"},
                                                             {Control(kSelectRemoveAllId), "Remove All"},
                                                             {Control(kWizardBackId), "Back"},
                                                             {Control(kWizardNextId), "Next"},
                                                             {Control(kWizardFinishId), "Start"}};
        for (const auto& [name, expected] : wizardNames)
            QCOMPARE(QAccessible::queryAccessibleInterface(wizard.Find(name))->text(QAccessible::Name),
                     expected);

        const QStringList menus{"File", "Edit", "Mode", "Help"};
        // The empty string stands for the File menu's separator. The accessible menu counts it as
        // a child with an empty name, so the counts include it.
        const QList<QStringList> items{{"Add Pictures", "Add Folder", "", "Exit"},
                                       {"Remove", "Clear"},
                                       {"Wizard Mode", "Pro Mode"},
                                       {"Online Help", "Home Page", "About"}};
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(wizard.window->findChild<QMenuBar*>());
        // The bar exposes exactly the four menus, in title order.
        QCOMPARE(bar->childCount(), menus.size());
        for (int m = 0; m < menus.size(); ++m) {
            QCOMPARE(bar->child(m)->text(QAccessible::Name), menus[m]);
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(
                wizard.window->findChild<QMenu*>(QStringLiteral("menu") + menus[m]));
            QCOMPARE(menu->childCount(), items[m].size());
            for (int i = 0; i < items[m].size(); ++i)
                QCOMPARE(menu->child(i)->text(QAccessible::Name), items[m][i]);
        }

        // A second scene is made while the wizard scene still exists; both windows stay alive
        // until the end of the function.
        Scene pro(Window::ProMode);
        using namespace promode;
        const QList<std::pair<int, QString>> proNames{{kAddPictureButton, "Add Picture"},
                                                      {kAddFolderButton, "Add Folder"},
                                                      {kRemoveOneButton, "Remove One"},
                                                      {kClearButton, "Clear"},
                                                      {kPercentRadio, "Resize to percent"},
                                                      {kValueRadio, "Resize to value"},
                                                      {kLevelRadio, "Compress By level"},
                                                      {kSizeRadio, "Make picture file size less than"},
                                                      {kBrowseButton, "Browse"},
                                                      {kViewButton, "View"},
                                                      {kStartButton, "Start"}};
        for (const auto& [id, expected] : proNames)
            QCOMPARE(QAccessible::queryAccessibleInterface(pro.Find(Control(id)))->text(QAccessible::Name),
                     expected);
    }
};

// Creates the QApplication and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
