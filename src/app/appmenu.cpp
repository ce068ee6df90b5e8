/*
 * Builds the menu bar that both windows share and lets them find its actions again. BuildAppMenu
 * passes AddMenu one table of items per menu, and AddMenu translates the title and each text. It
 * names each menu after its untranslated title and each action "action<command>". MenuAction looks
 * actions up by that name, so BuildAppMenu must fill the bar before MenuAction or
 * ConnectCommonCommands is called; before then every lookup finds nothing. ConnectCommonCommands
 * then attaches the four handlers that do not depend on the window: the two help pages, the about
 * box and exit.
 */
#include "app/appmenu.h"

#include "app/aboutdialog.h"
#include "app/helppages.h"
#include "app/services.h"
#include "core/text.h"
#include "core/exitprogram.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace quolmir {

namespace {

// One row of a menu table: the command number, the untranslated text (translated in AddMenu), the
// shortcut (an empty sequence means none), and whether a separator line comes before the item.
struct MenuItem {
    int command;
    const char* text;
    QKeySequence shortcut;
    bool separatorBefore = false;
};

void AddMenu(QMenuBar* bar, const char* title, std::initializer_list<MenuItem> items) {
    QMenu* menu = bar->addMenu(Text::tr(title));
    // The name comes from the untranslated title, so "&File" gives "menuFile" in every language.
    menu->setObjectName(QStringLiteral("menu") + QString::fromLatin1(title).remove(u'&'));
    for (const MenuItem& item : items) {
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(Text::tr(item.text));
        // The command number becomes the name, so kExitCommand (32791) gives "action32791", which
        // is the name MenuAction searches for.
        action->setObjectName(QStringLiteral("action%1").arg(item.command));
        // The command also rides along as data(), so a handler shared by several actions can tell
        // which item was chosen.
        action->setData(item.command);
        // Items declared with {} get an empty sequence here, which leaves them with no key.
        action->setShortcut(item.shortcut);
    }
}

} // namespace

void BuildAppMenu(QMenuBar* bar) {
    // Remove and Clear get no keys: each first takes the wizard back to its first step, which a stray key
    // press on another step should not do.
    // The texts are marked for translation here and translated as the menus are built.
    AddMenu(
        bar, QT_TRANSLATE_NOOP("Quolmir", "&File"),
        {{kAddPicturesCommand, QT_TRANSLATE_NOOP("Quolmir", "&Add Pictures"), QKeySequence::Open},
         {kAddFolderCommand, QT_TRANSLATE_NOOP("Quolmir", "Add &Folder"),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
         {kExitCommand, QT_TRANSLATE_NOOP("Quolmir", "E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), true}});
    AddMenu(bar, QT_TRANSLATE_NOOP("Quolmir", "&Edit"),
            {{kRemoveCommand, QT_TRANSLATE_NOOP("Quolmir", "&Remove"), {}},
             {kClearCommand, QT_TRANSLATE_NOOP("Quolmir", "&Clear"), {}}});
    AddMenu(
        bar, QT_TRANSLATE_NOOP("Quolmir", "&Mode"),
        {{kWizardModeCommand, QT_TRANSLATE_NOOP("Quolmir", "&Wizard Mode"),
          QKeySequence(Qt::CTRL | Qt::Key_1)},
         {kProModeCommand, QT_TRANSLATE_NOOP("Quolmir", "&Pro Mode"), QKeySequence(Qt::CTRL | Qt::Key_2)}});
    AddMenu(bar, QT_TRANSLATE_NOOP("Quolmir", "&Help"),
            {{kOnlineHelpCommand, QT_TRANSLATE_NOOP("Quolmir", "&Online Help"), {}},
             {kHomePageCommand, QT_TRANSLATE_NOOP("Quolmir", "&Home Page"), {}},
             {kAboutCommand, QT_TRANSLATE_NOOP("Quolmir", "&About"), {}}});
}

// findChild searches all descendants, and the menus made by addMenu are children of the bar, so
// actions inside the menus are found.
QAction* MenuAction(QMenuBar* bar, int command) {
    return bar->findChild<QAction*>(QStringLiteral("action%1").arg(command));
}

void ConnectCommonCommands(QMenuBar* bar, QWidget* owner) {
    // The bar is the context object, so the connection ends when the bar is destroyed.
    QObject::connect(MenuAction(bar, kOnlineHelpCommand), &QAction::triggered, bar,
                     [] { AppShell().OpenPage(HelpPageUrl(HelpPage::Faq)); });
    QObject::connect(MenuAction(bar, kHomePageCommand), &QAction::triggered, bar,
                     [] { AppShell().OpenPage(HelpPageUrl(HelpPage::Home)); });
    // owner is both the context object and the captured parent, so the about box is never opened
    // over a window that has been deleted.
    QObject::connect(MenuAction(bar, kAboutCommand), &QAction::triggered, owner, [owner] { ShowAboutBox(owner); });
    QObject::connect(MenuAction(bar, kExitCommand), &QAction::triggered, bar, [] { ExitProgram(); });
}

} // namespace quolmir
