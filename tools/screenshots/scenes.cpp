#include "scenes.h"

#include "batch/batchwindow.h"
#include "filelist/removeicon.h"
#include "filelist/reportctrl.h"
#include "jobs/progressdialog.h"
#include "program/programinfo.h"
#include "promode/promodedialog.h"
#include "settings/fileliststore.h"
#include "settings/profile.h"
#include "shell/aboutdialog.h"
#include "shell/appmenu.h"
#include "shell/linkstatusbar.h"
#include "shell/resources.h"
#include "wizard/quolmirwizard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <QHBoxLayout>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

// To add a window: write a function that builds it with believable content and add one row to the table at
// the end of this file.

namespace {

using namespace quolmir;

SceneWindow Only(QWidget* window) {
    return {std::unique_ptr<QWidget>(window), window, {}};
}

SceneWindow AboutBox() {
    return Only(new CAboutDialog);
}

SceneWindow ProgressMidBatch() {
    auto owner = std::make_unique<QWidget>();
    owner->setWindowTitle(QStringLiteral("Quolmir"));
    auto* dialog = new CProgressDlg(owner.get());
    dialog->SetRange(0, 240);
    dialog->SetPosition(97);
    dialog->ShowStatusText(QStringLiteral("/home/anna/Pictures/2024 Lisbon/IMG_4127.JPG"));
    dialog->setWindowTitle(QStringLiteral("File 97 of 240"));
    return {std::move(owner), dialog, {}};
}

SceneWindow ReportList() {
    auto* list = new CReportCtrl;
    list->setWindowTitle(QStringLiteral("Quolmir"));
    list->setHeaderLabels({QStringLiteral("   ID "), QStringLiteral("Name"), QStringLiteral("Size"),
                           QStringLiteral("Remove")});
    const int widths[] = {50, 250, 60, 60};
    for (int column = 0; column < 4; ++column)
        list->setColumnWidth(column, widths[column]);
    const struct {
        const char* path;
        const char* size;
    } rows[] = {
        {"/home/anna/Pictures/2024 Lisbon/IMG_4125.JPG", "4032X3024"},
        {"/home/anna/Pictures/2024 Lisbon/IMG_4126.JPG", "3024X4032"},
        {"/home/anna/Pictures/2024 Lisbon/tram.png", "1920X1080"},
        {"/home/anna/Pictures/scans/letter-1987.tif", "2480X3508"},
        {"/home/anna/Pictures/logo.emf", "800X600"},
        {"/home/anna/Pictures/broken.jpg", "0X0"},
    };
    const QIcon remove = RemoveIcon();
    int number = 1;
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(list, {QString::number(number++), QString::fromUtf8(row.path),
                                                QString::fromLatin1(row.size), QString()});
        item->setIcon(3, remove);
    }
    list->topLevelItem(2)->setSelected(true);
    list->resize(440, 190);
    return Only(list);
}

// The frame the wizard and pro mode share: the menu bar on top, the link status bar at the bottom.
SceneWindow MenuAndStatusBar() {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Quolmir"));
    auto* menu = new QMenuBar(window);
    BuildAppMenu(menu);
    auto* bar = new CHyperLinkStatusBar(window);
    bar->SetPaneText(QString(40, u' ') + ProgramNotice());
    bar->linkLeft = 120;
    bar->linkRight = 350;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menu);
    layout->addStretch();
    layout->addWidget(bar);
    window->resize(500, 120);
    return Only(window);
}

// The end-of-batch summary after a cancel, with a failure and the pictures not done.
SceneWindow BatchSummaryAfterCancel() {
    BatchSummary summary;
    summary.started = summary.cancelled = true;
    summary.total = 240;
    summary.written = 96;
    summary.failed = 1;
    summary.notDone = 143;
    summary.sourceBytes = qint64(412) * 1024 * 1024;
    summary.outputBytes = qint64(38) * 1024 * 1024;
    summary.elapsedMs = 48200;
    const QString folder = QDir::home().filePath(QStringLiteral("Pictures/2024 Lisbon/"));
    summary.problems.append({12, folder + QStringLiteral("IMG_4121.JPG"), PictureStatus::Failed,
                             QStringLiteral("the picture's data ends early")});
    for (int i : {3, 17, 18}) {
        BatchProblem notDone{i, folder + QStringLiteral("IMG_41%1.JPG").arg(i, 2, 10, QLatin1Char('0')),
                             PictureStatus::Skipped, QString()};
        notDone.notDone = true;
        summary.problems.append(notDone);
    }
    auto* window = new BatchSummaryDialog(summary, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false); // the scene owns it
    return Only(window);
}

// The shared menu bar with one of its menus open.
SceneWindow OpenMenu(int index) {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Quolmir"));
    auto* bar = new QMenuBar(window);
    BuildAppMenu(bar);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addStretch();
    window->resize(320, 150);
    SceneWindow scene = Only(window);
    scene.whenShown = [bar, index]() -> std::vector<QWidget*> {
        QAction* title = bar->actions().at(index);
        bar->setActiveAction(title);
        return {title->menu()};
    };
    return scene;
}

// The navigation buttons' pictures as the wizard shows them, and the program's icon.
SceneWindow Icons() {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Quolmir icons"));
    auto* layout = new QHBoxLayout(window);
    auto* program = new QLabel(window);
    program->setPixmap(ProgramIcon(kProgramIconId).pixmap(64, 64));
    layout->addWidget(program);
    layout->addSpacing(24);
    for (int id : {kBackIconId, kNextIconId, kStartIconId}) {
        auto* button = new QToolButton(window);
        button->setIcon(ProgramIcon(id));
        button->setIconSize(QSize(kNavigationIconSize, kNavigationIconSize));
        button->setFixedSize(64, 48 + 8);
        button->setAutoRaise(false);
        layout->addWidget(button);
    }
    layout->addStretch();
    return Only(window);
}

// Sample photos in the scene's own home, stored as the file list the windows open with.
void StoreSamplePhotos() {
    ResetFileListStore();
    const char* names[] = {"Harbour at dusk.jpg", "Harbour at dawn.jpg", "Old town.jpg"};
    int shade = 0;
    for (const char* name : names) {
        QImage photo(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, 1200);
        sky.setColorAt(0, QColor(70, 130 + shade, 200));
        sky.setColorAt(1, QColor(240, 200 - shade, 150));
        painter.fillRect(photo.rect(), sky);
        painter.setBrush(QColor(40, 90, 60));
        painter.drawEllipse(QPoint(500, 1300), 900, 450);
        painter.end();
        const QString path = QDir::home().filePath(QStringLiteral("Pictures/") + QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(path).path());
        photo.save(path, "JPEG", 90);
        AppendFileListPath(path);
        shade += 30;
    }
}

// The wizard on one of its steps, with the sample photos in its list.
SceneWindow WizardStepScene(int step) {
    StoreSamplePhotos();
    auto* wizard = new CQuolmirWizard;
    SceneWindow scene = Only(wizard);
    scene.whenShown = [wizard, step]() -> std::vector<QWidget*> {
        wizard->SetActivePage(step);
        // Leaving the first step saves the list behind its progress window; the step shows once it is over.
        QDeadlineTimer deadline(30000);
        while (wizard->GetActiveIndex() != step && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return {};
    };
    return scene;
}

// Pro mode in the look mode with the format chosen per picture and a target of its own, a picture selected and
// its estimate waited for: the longest texts the compress group and the estimate show.
SceneWindow ProModeLookScene() {
    StoreSamplePhotos();
    // At a fifth of their size: the look search in three formats takes a moment even so, and the tool waits
    // for it in every language.
    ProfileChanges()
        .SetResizeMode(ResizeMode::ByPercent)
        .SetResizePercent(20)
        .SetCompressMode(CompressMode::ByLook)
        .SetLookScore(77)
        .SetAutomaticFormat({std::begin(kDefaultAutoFormats), std::end(kDefaultAutoFormats)})
        .SetShowScore(true)
        .Write();
    auto* dialog = new CProModeDialog;
    dialog->findChild<CReportCtrl*>()->topLevelItem(0)->setSelected(true);
    // The estimate is waited for here, before the tool shows the window and starts its clock for the picture.
    auto* estimate = dialog->findChild<QLabel*>(QStringLiteral("previewEstimate"));
    QDeadlineTimer deadline(30000);
    while (estimate && estimate->text().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Only(dialog);
}

} // namespace

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"about", "the about box", AboutBox},
        {"progress", "the progress window in the middle of a batch", ProgressMidBatch},
        {"summary", "the end-of-batch summary after a cancel", BatchSummaryAfterCancel},
        {"reportlist", "a file list with a few rows, one selected", ReportList},
        {"statusbar", "the menu bar and the link status bar of the main windows", MenuAndStatusBar},
        {"menu-file", "the File menu open", [] { return OpenMenu(0); }},
        {"menu-edit", "the Edit menu open", [] { return OpenMenu(1); }},
        {"menu-mode", "the Mode menu open", [] { return OpenMenu(2); }},
        {"menu-help", "the Help menu open", [] { return OpenMenu(3); }},
        {"icons", "the program icon and the wizard's Back, Next and Start buttons", Icons},
        {"wizard-1", "the wizard's first step, the file list", [] { return WizardStepScene(0); }},
        {"wizard-2", "the wizard's resize step", [] { return WizardStepScene(1); }},
        {"wizard-3", "the wizard's compress step", [] { return WizardStepScene(2); }},
        {"wizard-4", "the wizard's output step", [] { return WizardStepScene(3); }},
        {"promode", "pro mode with a picture selected", [] {
             StoreSamplePhotos();
             auto* dialog = new CProModeDialog;
             dialog->findChild<CReportCtrl*>()->topLevelItem(0)->setSelected(true);
             return Only(dialog);
         }},
        {"promode-look", "pro mode in the look mode with the format chosen per picture", ProModeLookScene},
    };
    return scenes;
}
