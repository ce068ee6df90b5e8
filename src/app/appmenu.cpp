#include "app/appmenu.h"

#include "app/aboutdialog.h"
#include "app/helppages.h"
#include "app/services.h"
#include "core/exitprogram.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace quolmir {

namespace {

struct MenuItem {
    int command;
    const char* text;
    QKeySequence shortcut;
    bool separatorBefore = false;
};

void AddMenu(QMenuBar* bar, const char* title, std::initializer_list<MenuItem> items) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(title));
    menu->setObjectName(QStringLiteral("menu") + QString::fromLatin1(title));
    for (const MenuItem& item : items) {
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QStringLiteral("action%1").arg(item.command));
        action->setData(item.command);
        action->setShortcut(item.shortcut);
    }
}

} // namespace

void BuildAppMenu(QMenuBar* bar) {
    // Remove and Clear get no keys: each first takes the wizard back to its first step, which a stray key
    // press on another step should not do.
    AddMenu(bar, "File",
            {{kAddPicturesCommand, "Add Pictures", QKeySequence::Open},
             {kAddFolderCommand, "Add Folder", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
             {kExitCommand, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q), true}});
    AddMenu(bar, "Edit", {{kRemoveCommand, "Remove ", {}}, {kClearCommand, "Clear", {}}});
    AddMenu(bar, "Mode",
            {{kWizardModeCommand, "Wizard Mode", QKeySequence(Qt::CTRL | Qt::Key_1)},
             {kProModeCommand, "Pro Mode", QKeySequence(Qt::CTRL | Qt::Key_2)}});
    AddMenu(bar, "Help", {{kOnlineHelpCommand, "Online Help", {}}, {kHomePageCommand, "Home Page", {}},
                          {kAboutCommand, "About", {}}});
}

QAction* MenuAction(QMenuBar* bar, int command) {
    return bar->findChild<QAction*>(QStringLiteral("action%1").arg(command));
}

void ConnectCommonCommands(QMenuBar* bar, QWidget* owner) {
    QObject::connect(MenuAction(bar, kOnlineHelpCommand), &QAction::triggered, bar,
                     [] { AppShell().OpenPage(HelpPageUrl(HelpPage::Faq)); });
    QObject::connect(MenuAction(bar, kHomePageCommand), &QAction::triggered, bar,
                     [] { AppShell().OpenPage(HelpPageUrl(HelpPage::Home)); });
    QObject::connect(MenuAction(bar, kAboutCommand), &QAction::triggered, owner, [owner] { ShowAboutBox(owner); });
    QObject::connect(MenuAction(bar, kExitCommand), &QAction::triggered, bar, [] { ExitProgram(); });
}

} // namespace quolmir
