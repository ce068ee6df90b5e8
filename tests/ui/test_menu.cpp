/*
 * Checks the application menu bar that BuildAppMenu fills. It covers the menu titles, item texts
 * with their mnemonics, command numbers and object names, in order. It also checks that shortcuts
 * are distinct and that F1 is left free. Once ConnectCommonCommands ties the bar to a window, it
 * checks what the Help and About commands do. Each test builds its own bar on the stack. The tests
 * that trigger commands also create FakeServices, so an opened page is recorded and can be
 * compared afterwards.
 */
#include "app/aboutdialog.h"
#include "app/appmenu.h"
#include "app/helppages.h"

#include "../settings/settingsfixture.h"
#include "fakeservices.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace quolmir;

namespace {

// One visible menu item: the title of its menu, its text including the & mark, and the command
// number kept in the action's data.
struct Entry {
    QString menu;
    QString text;
    int command;
};

// The bar as the user sees it: each menu's title, then its items' texts and command numbers, in order
// (separator lines left out).
QList<Entry> Contents(QMenuBar& bar) {
    QList<Entry> entries;
    // Walks the menus in bar order and each menu's items in order, expecting every bar action to
    // carry a menu.
    for (QAction* menuAction : bar.actions())
        for (QAction* item : menuAction->menu()->actions())
            if (!item->isSeparator())
                entries.append({menuAction->text(), item->text(), item->data().toInt()});
    return entries;
}

} // namespace

class TestMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Compares the entries in order. It also checks that MenuAction finds each item by its command
    // number and that the action's objectName is "action" followed by that number.
    void menusHoldTheirItemsInOrder() {
        QMenuBar bar;
        BuildAppMenu(&bar);
        // Each text with its mnemonic; the names read out are the words alone (test_keyboard).
        const QList<Entry> expected = {
            {"&File", "&Add Pictures", 32783},  {"&File", "Add &Folder", 32784},
            {"&File", "E&xit", 32791},          {"&Edit", "&Remove", 32785},
            {"&Edit", "&Clear", 32786},         {"&Mode", "&Wizard Mode", 32788},
            {"&Mode", "&Pro Mode", 32787},      {"&Help", "&Online Help", 32778},
            {"&Help", "&Home Page", 32779},     {"&Help", "&About", 57664},
        };
        const QList<Entry> actual = Contents(bar);
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].menu, expected[i].menu);
            QCOMPARE(actual[i].text, expected[i].text);
            QCOMPARE(actual[i].command, expected[i].command);
            QAction* action = MenuAction(&bar, expected[i].command);
            QVERIFY(action);
            QCOMPARE(action->objectName(), QStringLiteral("action%1").arg(expected[i].command));
            QCOMPARE(action->text(), expected[i].text);
        }
        // A command number with no item gives nullptr.
        QCOMPARE(MenuAction(&bar, 12345), nullptr);
    }

    void shortcutsAreDistinctAndLeaveF1Free() {
        QMenuBar bar;
        BuildAppMenu(&bar);
        QCOMPARE(MenuAction(&bar, kWizardModeCommand)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        QCOMPARE(MenuAction(&bar, kProModeCommand)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
        QList<QKeySequence> seen;
        // findChildren searches recursively, so it covers the actions of every menu as well as the
        // menu titles; actions without a shortcut are skipped.
        for (QAction* action : bar.findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!seen.contains(action->shortcut()), qPrintable(action->shortcut().toString()));
            // F1 must not be bound by any menu action.
            QVERIFY(action->shortcut() != QKeySequence(Qt::Key_F1));
            seen.append(action->shortcut());
        }
    }

    void helpCommandsOpenTheirPages_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("page");
        // Each row pairs a menu command with the HelpPage whose URL it must open.
        QTest::newRow("Online Help") << kOnlineHelpCommand << int(HelpPage::Faq);
        QTest::newRow("Home Page") << kHomePageCommand << int(HelpPage::Home);
    }
    void helpCommandsOpenTheirPages() {
        QFETCH(int, command);
        QFETCH(int, page);
        TempHome home;
        FakeServices services;
        QWidget window;
        QMenuBar bar(&window);
        BuildAppMenu(&bar);
        ConnectCommonCommands(&bar, &window);

        MenuAction(&bar, command)->trigger();

        // Exactly one page must have been opened, and it must be the URL that HelpPageUrl gives
        // for the row's page.
        QCOMPARE(services.openedPages, QStringList{HelpPageUrl(HelpPage(page))});
    }

    void aboutShowsTheAboutBoxOverTheWindow() {
        FakeServices services;
        QWidget window;
        QMenuBar bar(&window);
        BuildAppMenu(&bar);
        ConnectCommonCommands(&bar, &window);
        QWidget* shownOver = nullptr;
        QString caption;
        // Fires once the event loop runs and expects the About box to be the active modal widget
        // by then. It records the box's parent and caption, then accepts the box so that trigger
        // can return.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownOver = box->parentWidget();
            caption = box->windowTitle();
            box->accept();
        });

        MenuAction(&bar, kAboutCommand)->trigger();

        // The box must be parented to the window that owns the bar.
        QCOMPARE(shownOver, &window);
        QCOMPARE(caption, QStringLiteral("About Quolmir"));
    }
};

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
