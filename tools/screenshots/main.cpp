// Photographs the program's windows with sample content, for reviews and documentation:
//
//     quolmir-screenshots OUTDIR [SCENE...]     (no scene names: every scene)
//     quolmir-screenshots --list
//
// The windows are drawn in the language of the environment: LANGUAGE=de or LANGUAGE=fr for the others.
//
// Runs in a temporary home and data folder, so the user's settings and file list are never read or
// touched. Opening a folder or page, and the open and folder dialogs, do nothing here.

#include "scenes.h"

#include "program/messages.h"
#include "program/translations.h"
#include "shell/resources.h"
#include "shell/services.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace {

class QuietDesktop : public quolmir::Shell, public quolmir::UserDialogs, public quolmir::MessageSink {
public:
    void OpenFolder(const QString&) override {}
    void OpenPage(const QString&) override {}
    bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
    QStringList ChooseFiles(QWidget*, const QString&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
};

// Points the user's folders into dir before Qt reads them.
void UseTemporaryHome(const QTemporaryDir& dir) {
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                   {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& f : folders) {
        const QString path = dir.filePath(QString::fromLatin1(f.folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(f.variable, QFile::encodeName(path));
    }
}

int Usage() {
    std::fprintf(stderr, "usage: quolmir-screenshots OUTDIR [SCENE...]\n       quolmir-screenshots --list\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && QByteArray(argv[1]) == "--list") {
        for (const Scene& scene : Scenes())
            std::printf("%-12s %s\n", scene.name, scene.description);
        return 0;
    }
    if (argc < 2)
        return Usage();

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    UseTemporaryHome(home);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quolmir"));
    QApplication::setWindowIcon(quolmir::ProgramIcon(quolmir::kProgramIconId));
    // In the language of the environment, as the program itself (LANGUAGE=de shows the German windows).
    quolmir::InstallTranslations();
    // Each scene's window is closed before the next is shown; that must not end the tool.
    QApplication::setQuitOnLastWindowClosed(false);
    QuietDesktop desktop;
    quolmir::SetAppShell(&desktop);
    quolmir::SetAppDialogs(&desktop);
    quolmir::SetMessageSink(&desktop);

    const QStringList args = QApplication::arguments();
    const QString outDir = args.at(1);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    const QStringList wanted = args.mid(2);
    std::deque<const Scene*> queue;
    for (const Scene& scene : Scenes())
        if (wanted.isEmpty() || wanted.contains(QString::fromLatin1(scene.name)))
            queue.push_back(&scene);
    if (queue.size() != size_t(wanted.isEmpty() ? Scenes().size() : wanted.size())) {
        std::fprintf(stderr, "unknown scene; --list shows them\n");
        return 2;
    }

    // One scene at a time: show it, let it lay out and paint, grab it, close it, go on.
    int failures = 0;
    SceneWindow current;
    std::vector<QWidget*> overlays;
    std::function<void()> next = [&] {
        current = {};
        if (queue.empty()) {
            QApplication::exit(failures == 0 ? 0 : 1);
            return;
        }
        const Scene* scene = queue.front();
        queue.pop_front();
        current = scene->make();
        current.shot->show();
        // A window can take the focus only once it is mapped; lists draw their selection differently in
        // an inactive window.
        QTimer::singleShot(150, [&] {
            current.shot->activateWindow();
            if (current.whenShown)
                overlays = current.whenShown();
        });
        QTimer::singleShot(400, [&, scene] {
            const QString file = QDir(outDir).filePath(QString::fromLatin1(scene->name) + QStringLiteral(".png"));
            QPixmap picture = current.shot->grab();
            {
                QPainter painter(&picture);
                for (QWidget* popup : overlays)
                    if (popup->isVisible())
                        painter.drawPixmap(popup->mapToGlobal(QPoint()) - current.shot->mapToGlobal(QPoint()),
                                           popup->grab());
            }
            overlays.clear();
            if (picture.save(file)) {
                std::printf("%s\n", qPrintable(file));
            } else {
                std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
                ++failures;
            }
            current.shot->close();
            QTimer::singleShot(0, next);
        });
    };
    QTimer::singleShot(0, next);
    const int result = QApplication::exec();

    quolmir::SetMessageSink(nullptr);
    quolmir::SetAppDialogs(nullptr);
    quolmir::SetAppShell(nullptr);
    return result;
}
