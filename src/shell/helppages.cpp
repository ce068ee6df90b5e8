#include "shell/helppages.h"

#include "settings/datafiles.h"
#include "shell/resources.h"
#include "shell/services.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace quolmir {

namespace {

constexpr auto kResourceFolder = ":/help/";

struct HelpFile {
    QString resource;
    QString name;
};

// The pages and their style sheet, plus the program's icon, which the pages show in their heading.
QList<HelpFile> HelpFiles() {
    QList<HelpFile> files;
    const QDir resources(QString::fromLatin1(kResourceFolder));
    for (const QString& name : resources.entryList(QDir::Files))
        files.append({resources.filePath(name), name});
    files.append({IconResourcePath(kProgramIconId), QStringLiteral("quolmir.svg")});
    return files;
}

bool SameContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.size() == content.size() && file.open(QIODevice::ReadOnly) && file.readAll() == content;
}

// Copies each help file that is missing or differs; a copy appears whole or not
// at all.
void CopyHelpFiles(const QString& target) {
    if (!QDir().mkpath(target))
        return;
    for (const HelpFile& file : HelpFiles()) {
        QFile source(file.resource);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = source.readAll();
        const QString path = target + u'/' + file.name;
        if (SameContent(path, content))
            continue;
        QSaveFile copy(path);
        if (copy.open(QIODevice::WriteOnly) && copy.write(content) == content.size())
            copy.commit();
    }
}

} // namespace

QString HelpPageFileName(HelpPage page) {
    switch (page) {
    case HelpPage::Home:
        return QStringLiteral("home.html");
    case HelpPage::Faq:
        return QStringLiteral("faq.html");
    case HelpPage::SelectFiles:
        return QStringLiteral("select-files.html");
    case HelpPage::Resize:
        return QStringLiteral("resize.html");
    case HelpPage::Compress:
        return QStringLiteral("compress.html");
    case HelpPage::Output:
        return QStringLiteral("output.html");
    }
    return QStringLiteral("home.html");
}

QString HelpPageUrl(HelpPage page) {
    const QString dataFolder = GetDataFolder();
    if (dataFolder.isEmpty())
        return {};
    const QString helpFolder = dataFolder + QStringLiteral("/help");
    CopyHelpFiles(helpFolder);
    // Fully encoded: the shell reads addresses strictly, and a data folder may hold blanks, "#" or "%".
    return QUrl::fromLocalFile(helpFolder + u'/' + HelpPageFileName(page)).toString(QUrl::FullyEncoded);
}

namespace {
std::function<void()> g_mainWindowHelp;
} // namespace

void SetMainWindowHelp(std::function<void()> help) {
    g_mainWindowHelp = std::move(help);
}

void ShowProgramHelp() {
    if (g_mainWindowHelp)
        g_mainWindowHelp();
    else
        AppShell().OpenPage(HelpPageUrl(HelpPage::Home));
}

} // namespace quolmir
