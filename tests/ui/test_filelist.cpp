// The file list over a real CReportCtrl: rows from files, folders and drops, removal by the red X, the
// Remove heading and the Delete key, and the round trip through FileList.txt.
#include "filelist/filelist.h"
#include "filelist/folderscan.h"
#include "filelist/reportctrl.h"
#include "jobs/progressdialog.h"
#include "settings/fileliststore.h"

#include "../settings/settingsfixture.h"
#include "deepfolders.h"
#include "fakeservices.h"
#include "recordingsink.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

#include <sys/stat.h>

using namespace quolmir;

namespace {

const QString kData = QStringLiteral(QUOLMIR_TESTDATA "/formats");
const QString kPng = kData + "/png/basn0g08.png";   // 32 x 32
const QString kGif = kData + "/gif/2x2.gif";        // 2 x 2
const QString kBmp = kData + "/bmp/g_rgb24.bmp";    // 127 x 64
const QString kJpeg = kData + "/jpeg/pil_hopper_orientation_2.jpg"; // 128 x 128
const QString kModern = QStringLiteral(QUOLMIR_TESTDATA "/modern");
const QString kHeic = kModern + "/heic/orient6_irot270.heic"; // 682 x 1024 upright, stored sideways

// A folder of count pictures (links to one small PNG), named so that they sort in the order made.
bool MakeManyPictures(const QString& folder, int count) {
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i)
        if (!QFile::link(kPng, folder + QStringLiteral("/p%1.png").arg(i, 4, 10, QChar('0'))))
            return false;
    return true;
}

// A window holding one list, as the wizard step and the pro mode window hold theirs.
struct Window {
    explicit Window(FileListLayout layout = FileListLayout::Wizard) {
        owner.resize(700, 400);
        auto* box = new QVBoxLayout(&owner);
        view = new CReportCtrl(&owner);
        box->addWidget(view);
        list = std::make_unique<PictureFileList>(view, layout, &owner);
    }
    void Show() {
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < view->ItemCount(); ++row)
            cells.append(view->ItemText(row, column));
        return cells;
    }
    QPoint CellCentre(int row, int column) const {
        return view->visualRect(view->model()->index(row, column)).center();
    }
    void ClickHeading(int column) {
        QHeaderView* header = view->header();
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }
    // Saves the list as leaving it does, and waits, with the event loop running, for the save's end.
    FileListSaveResult Save() {
        std::optional<FileListSaveResult> saved;
        list->SaveToStore([&saved](const FileListSaveResult& result) { saved = result; });
        if (!QTest::qWaitFor([&saved] { return saved.has_value(); }, 60000))
            return {};
        return *saved;
    }
    // Waits until the scans and the measuring of added rows have ended.
    bool WaitForScan() {
        return QTest::qWaitFor([this] { return !list->IsAdding(); }, 20000);
    }

    QWidget owner;
    CReportCtrl* view = nullptr;
    std::unique_ptr<PictureFileList> list;
};

void Copy(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    QVERIFY(QFile::copy(from, to));
}

void Write(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sends the drop of the urls to the list as the desktop would, after its drag has entered.
void Drop(CReportCtrl* view, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = view->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

class TestFileList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsShowNumberPathSizeAndRedX_data() {
        QTest::addColumn<FileListLayout>("layout");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("wizard") << FileListLayout::Wizard
                                << QStringList{"   ID ", "Name", "Size", "Remove"}
                                << QStringList{"1", kBmp, "127X64", ""};
        QTest::newRow("pro mode") << FileListLayout::ProMode
                                  << QStringList{"   ID", "Name", "Width*Height", "Size (KB)", "Remove"}
                                  << QStringList{"1", kBmp, "127X64", QString::number(QFileInfo(kBmp).size() / 1024), ""};
    }
    void rowsShowNumberPathSizeAndRedX() {
        QFETCH(FileListLayout, layout);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, cells);
        Window w(layout);
        QStringList shown;
        for (int c = 0; c < w.view->columnCount(); ++c)
            shown.append(w.view->headerItem()->text(c));
        QCOMPARE(shown, headings);
        QCOMPARE(w.list->RemoveColumn(), headings.size() - 1);

        w.list->AddFileEntry(kBmp);
        QCOMPARE(w.list->Count(), 1);
        QVERIFY(w.WaitForScan());
        QStringList row;
        for (int c = 0; c < headings.size(); ++c)
            row.append(w.view->ItemText(0, c));
        QCOMPARE(row, cells);
        QTreeWidgetItem* item = w.view->topLevelItem(0);
        QVERIFY(item->icon(0).isNull());
        const QImage cross = item->icon(w.list->RemoveColumn()).pixmap(16, 16).toImage();
        QCOMPARE(cross.size(), QSize(16, 16));
        QVERIFY(qRed(cross.pixel(8, 8)) > 150 && qGreen(cross.pixel(8, 8)) < 100);
        QCOMPARE(qAlpha(cross.pixel(0, 8)), 0);
    }

    void unreadableDuplicateAndRemovedRows() {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.jpg");
        Write(text, "this is no picture\n");
        Window w;
        w.list->AddFileEntry(kPng);
        w.list->AddFileEntry(text);
        w.list->AddFileEntry(kPng);
        w.list->AddFileEntry(dir.filePath("gone.png"));
        QCOMPARE(w.list->Count(), 4); // the rows show at once; their sizes follow
        QVERIFY(w.WaitForScan());
        QCOMPARE(w.Column(2), (QStringList{"32X32", "0X0", "32X32", "0X0"}));
        QCOMPARE(w.Column(0), (QStringList{"1", "2", "3", "4"}));

        // Numbers are never rewritten: the next row takes the count plus one, even if that repeats one.
        w.list->RemoveEntryAt(1);
        w.list->RemoveEntryAt(7); // no such row
        w.list->AddFileEntry(kGif);
        QCOMPARE(w.Column(0), (QStringList{"1", "3", "4", "4"}));
        QCOMPARE(w.list->Paths(), (QStringList{kPng, kPng, dir.filePath("gone.png"), kGif}));
    }

    void aChangedFileIsMeasuredAgain() {
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.png");
        Copy(kPng, path);
        Window w;
        w.list->AddFileEntry(path);
        QVERIFY(w.WaitForScan());
        QVERIFY(QFile::remove(path));
        Copy(kBmp, path); // same name, another picture
        w.list->AddFileEntry(path);
        QVERIFY(w.WaitForScan());
        QVERIFY(QFile::remove(path));
        w.list->AddFileEntry(path);
        QVERIFY(w.WaitForScan());
        QCOMPARE(w.Column(2), (QStringList{"32X32", "127X64", "0X0"}));
    }

    void scanIsBreadthFirstAndQueued() {
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        Copy(kPng, root + "/b.png");
        Copy(kGif, root + "/a/deeper/c.gif");
        Copy(kBmp, root + "/a/d.BMP");
        Copy(kJpeg, root + "/z/e.jpeg");
        Write(root + "/a/readme.txt", "text");
        Copy(kPng, root + "/a/deeper/f.tiff");
        Copy(kJpeg, dir.filePath("second/g.jpg"));

        Window w;
        w.Show();
        QSignalSpy finished(w.list.get(), &PictureFileList::scanFinished);
        w.list->ScanFolder(root);
        w.list->ScanFolder(dir.filePath("second"));
        QVERIFY(w.list->IsScanning());
        QVERIFY(QGuiApplication::overrideCursor());
        QVERIFY(w.WaitForScan());
        QCOMPARE(finished.size(), 1);
        QVERIFY(!QGuiApplication::overrideCursor());

        // The .tiff holds a PNG: found by its ending, measured by its content.
        QCOMPARE(w.list->Paths(), (QStringList{root + "/b.png", root + "/a/d.BMP", root + "/z/e.jpeg",
                                               root + "/a/deeper/c.gif", root + "/a/deeper/f.tiff",
                                               dir.filePath("second/g.jpg")}));
        QCOMPARE(w.Column(0), (QStringList{"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(w.Column(2), (QStringList{"32X32", "127X64", "128X128", "2X2", "32X32", "128X128"}));
    }

    // A picture or a folder whose name is not UTF-8 cannot be kept in the list: the scan says how many it left
    // out, once, when it is done, and adds the rest.
    void namesThatAreNotUtf8AreReported() {
        RecordingSink sink;
        QTemporaryDir dir;
        Copy(kPng, dir.filePath("pics/good.png"));
        const QByteArray pics = QFile::encodeName(dir.filePath("pics"));
        QCOMPARE(::mkdir((pics + "/fold\xe9").constData(), 0755), 0);
        for (const QByteArray& name : {pics + "/lat1\xe9.png", pics + "/fold\xe9/inside.png"})
            QVERIFY(QFile::copy(kPng, QFile::decodeName(pics + "/x.tmp")) &&
                    ::rename((pics + "/x.tmp").constData(), name.constData()) == 0);
        Window w;
        w.list->ScanFolder(dir.filePath("pics"));
        QVERIFY(w.WaitForScan());
        QCOMPARE(w.list->Paths(), QStringList{dir.filePath("pics/good.png")});
        QCOMPARE(sink.messages(), QStringList{"2 pictures or folders were left out: their names are not valid UTF-8, "
                                              "which Quolmir cannot keep. Rename them, then add them again."});
    }

    // A folder whose pictures cannot be listed (here: paths in it longer than the system allows) is not left
    // out unsaid either: the scan says how many such folders it met, once, and adds the rest.
    void unreadFoldersAreReported() {
        RecordingSink sink;
        QTemporaryDir dir;
        Copy(kPng, dir.filePath("pics/good.png"));
        for (const char* deep : {"pics/deep1", "pics/deep2"}) {
            QVERIFY(QDir().mkpath(dir.filePath(deep)));
            deepfolders::make(dir.filePath(deep), 24, kPng);
        }
        Window w;
        w.list->ScanFolder(dir.filePath("pics"));
        const bool scanned = w.WaitForScan();
        deepfolders::remove(dir.filePath("pics/deep1"));
        deepfolders::remove(dir.filePath("pics/deep2"));
        QVERIFY(scanned);
        QCOMPARE(w.list->Paths().first(), dir.filePath("pics/good.png"));
        QCOMPARE(sink.messages(), QStringList{"2 folders could not be read (their permissions, or paths longer than "
                                              "the system allows); the pictures in them were left out."});
    }

    void addFilesAndFolderThroughTheDialogs() {
        QTemporaryDir dir;
        Copy(kGif, dir.filePath("pics/one.gif"));
        FakeServices services;
        services.fileAnswers.push_back({kPng, kBmp});
        services.folderAnswers.push_back(dir.filePath("pics"));
        Window w;
        w.list->AddPictureFiles();
        w.list->AddPictureFiles(); // cancelled: adds nothing
        w.list->AddPictureFolder();
        QVERIFY(w.WaitForScan());
        w.list->AddPictureFolder(); // cancelled
        QVERIFY(!w.list->IsScanning());

        QCOMPARE(w.list->Paths(), (QStringList{kPng, kBmp, dir.filePath("pics/one.gif")}));
        // The entry for all pictures comes first and offers every ending the folder scan takes; the classic
        // formats' own entries follow unchanged, then one entry per modern format.
        const QStringList entries = services.fileFilters.at(0).split(";;");
        QVERIFY(entries.at(0).startsWith("All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf"));
        const QStringList allPatterns = entries.at(0).section(u'(', 1).chopped(1).split(u' ');
        for (const char* suffix : kPictureSuffixes)
            QVERIFY2(allPatterns.contains(QStringLiteral("*.") + QLatin1String(suffix)), suffix);
        QCOMPARE(entries.mid(1), (QStringList{"Windows BMP Files (*.bmp)", "TIFF files (*.tif)", "JPEG Files (*.jpg)",
                                             "PNG Files (*.png)", "WMF Files (*.wmf)", "EMF Files (*.emf)",
                                             "Compuserve GIF Files (*.gif)", "HEIC/HEIF Files (*.heic *.heif *.hif)",
                                             "AVIF Files (*.avif)", "WebP Files (*.webp)", "JPEG XL Files (*.jxl)"}));
        QCOMPARE(services.folderTitles.at(0), QStringLiteral("Please select a output folder"));
    }

    void redXRemovesItsRow() {
        Window w;
        w.Show();
        for (const QString& path : {kPng, kGif, kBmp})
            w.list->AddFileEntry(path);
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 1)); // the name: stays
        QCOMPARE(w.list->Count(), 3);
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, w.CellCentre(1, w.list->RemoveColumn()));
        QCOMPARE(w.list->Paths(), (QStringList{kPng, kBmp}));
        // Below the last row there is no row to remove.
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {},
                          QPoint(w.CellCentre(1, w.list->RemoveColumn()).x(), w.view->viewport()->height() - 3));
        QCOMPARE(w.list->Count(), 2);
    }

    void removeHeadingAsksBeforeClearing_data() {
        QTest::addColumn<FileListLayout>("layout");
        QTest::addColumn<bool>("yes");
        QTest::newRow("wizard, yes") << FileListLayout::Wizard << true;
        QTest::newRow("wizard, no") << FileListLayout::Wizard << false;
        QTest::newRow("pro mode, yes") << FileListLayout::ProMode << true;
        QTest::newRow("pro mode, no") << FileListLayout::ProMode << false;
    }
    void removeHeadingAsksBeforeClearing() {
        QFETCH(FileListLayout, layout);
        QFETCH(bool, yes);
        FakeServices services;
        services.confirmAnswers.push_back(yes);
        Window w(layout);
        w.Show();
        for (const QString& path : {kPng, kGif, kBmp})
            w.list->AddFileEntry(path);
        w.ClickHeading(w.list->RemoveColumn());
        QCOMPARE(services.questions,
                 QStringList{"Please confirm|Do you want to remove all items in the list?"});
        // No: the rows stay as they were, not shuffled by a sort of the empty Remove cells.
        QCOMPARE(w.list->Paths(), yes ? QStringList{} : (QStringList{kPng, kGif, kBmp}));
        w.ClickHeading(w.list->RemoveColumn());
        QCOMPARE(services.questions.size(), yes ? 1 : 2);
    }

    void emptyListAsksNothing() {
        FakeServices services;
        services.confirmAnswers.push_back(true);
        Window w;
        w.Show();
        QSignalSpy changed(w.list.get(), &PictureFileList::rowsChanged);
        w.list->ClearEntries();
        w.list->RemoveSelectedEntries();
        w.ClickHeading(w.list->RemoveColumn());
        QVERIFY(services.questions.isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    void deleteKeyRemovesSelectedRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("two of five") << 5 << QList<int>{1, 3};
        QTest::newRow("all") << 4 << QList<int>{0, 1, 2, 3};
        QList<int> many;
        for (int row = 0; row < 150; ++row)
            if (row % 3 != 1)
                many.append(row);
        QTest::newRow("a hundred of a hundred and fifty") << 150 << many;
    }
    void deleteKeyRemovesSelectedRows() {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        Window w;
        w.Show();
        QStringList kept;
        for (int row = 0; row < rows; ++row) {
            const QString path = QStringLiteral("/nowhere/%1.png").arg(row);
            w.list->AddFileEntry(path);
            if (!selected.contains(row))
                kept.append(path);
        }
        for (int row : selected)
            w.view->topLevelItem(row)->setSelected(true);
        w.view->setFocus();
        QTest::keyClick(w.view, Qt::Key_Delete);
        QCOMPARE(w.list->Paths(), kept);
        QCOMPARE(w.view->selectedItems().size(), 0);
    }

    void droppedFilesAreAddedAndFoldersScanned() {
        QTemporaryDir dir;
        Copy(kGif, dir.filePath("drop/sub/one.gif"));
        Copy(kPng, dir.filePath("drop/two.png"));
        Copy(kModern + "/webp/orient6.webp", dir.filePath("drop/web.webp")); // 682 x 1024 upright
        Write(dir.filePath("photo.data"), "not named like a picture");
        Window w;
        w.Show();
        Drop(w.view, {QUrl::fromLocalFile(dir.filePath("photo.data")), QUrl("https://example.org/x.jpg"),
                      QUrl::fromLocalFile(dir.filePath("drop")), QUrl::fromLocalFile(kBmp),
                      QUrl::fromLocalFile(kHeic)});
        QVERIFY(w.WaitForScan());
        QCOMPARE(w.list->Paths(), (QStringList{dir.filePath("photo.data"), kBmp, kHeic, dir.filePath("drop/two.png"),
                                               dir.filePath("drop/web.webp"), dir.filePath("drop/sub/one.gif")}));
        QCOMPARE(w.Column(2), (QStringList{"0X0", "127X64", "682X1024", "32X32", "682X1024", "2X2"}));

        // A drag of web addresses alone is refused.
        QMimeData web;
        web.setUrls({QUrl("https://example.org/x.jpg")});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.view->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void clearingStopsTheScan() {
        QTemporaryDir dir;
        QVERIFY(MakeManyPictures(dir.filePath("many"), 300));
        FakeServices services;
        services.confirmAnswers.push_back(true);
        Window w;
        w.list->AddFileEntry(kGif);
        QSignalSpy finished(w.list.get(), &PictureFileList::scanFinished);
        w.list->ScanFolder(dir.filePath("many"));
        w.list->ClearEntries();
        QVERIFY(!w.list->IsScanning());
        QCOMPARE(finished.size(), 1);
        QVERIFY(!QGuiApplication::overrideCursor());
        QTest::qWait(300); // whatever the worker still had must not arrive
        QCOMPARE(w.list->Count(), 0);
    }

    // Leaving the list (a save) while "Add Folder" is still at work finishes the scan first: every picture
    // of the folder is saved.
    void leavingTheListFinishesTheScan() {
        TempHome home;
        RecordingSink sink;
        QTemporaryDir dir;
        QVERIFY(MakeManyPictures(dir.filePath("many"), 300));
        Window w;
        w.Show();
        w.list->AddFileEntry(kGif);
        w.list->ScanFolder(dir.filePath("many"));
        QVERIFY(w.Save().written);
        QCOMPARE(ReadFileListCount(), 301);
        QCOMPARE(w.list->Count(), 301);
        QVERIFY(!w.list->IsScanning());
        QVERIFY(w.owner.isEnabled());
        QVERIFY(sink.messages().isEmpty());
    }

    // Rows show at once and are measured on a worker; rows removed before their sizes come back are simply
    // gone, and a save waits for the sizes of the rest.
    void rowsMeasuredBehindTheWindow() {
        TempHome home;
        RecordingSink sink;
        Window w(FileListLayout::ProMode);
        w.Show();
        for (int i = 0; i < 400; ++i)
            w.list->AddFileEntry(i % 2 ? kBmp : kGif);
        QCOMPARE(w.list->Count(), 400);
        w.list->RemoveEntryAt(0);
        for (int row = 0; row < 100; ++row)
            w.view->topLevelItem(row)->setSelected(true);
        w.list->RemoveSelectedEntries(); // more than are deleted one by one
        QCOMPARE(w.list->Count(), 299);
        const FileListSaveResult saved = w.Save();
        QVERIFY(saved.written);
        QCOMPARE(saved.rowsStored, 299);
        QCOMPARE(saved.maxWidth, 127);
        QVERIFY(!w.list->IsAdding());
        for (int row = 0; row < w.list->Count(); ++row)
            QCOMPARE(w.view->ItemText(row, 2), w.list->Paths()[row] == kBmp ? QStringLiteral("127X64")
                                                                               : QStringLiteral("2X2"));
        w.list->ReloadFromStore();
        w.list.reset(); // the list goes while its rows are still being measured
        QVERIFY(sink.messages().isEmpty());
    }

    // Cancelling that wait stops the scan and says how much of the folder was added; what was added is saved.
    void cancelledScanWaitSaysWhatWasLeftOut() {
        TempHome home;
        RecordingSink sink;
        QTemporaryDir dir;
        QVERIFY(MakeManyPictures(dir.filePath("many"), 3000));
        Window w;
        w.Show();
        w.list->ScanFolder(dir.filePath("many"));
        QTimer::singleShot(0, this, [&] {
            auto* dialog = w.owner.findChild<CProgressDlg*>();
            QVERIFY(dialog);
            dialog->reject();
        });
        QVERIFY(w.Save().written);
        QVERIFY(!w.list->IsScanning());
        const int added = w.list->Count();
        QVERIFY(added < 3000);
        QCOMPARE(ReadFileListCount(), added);
        QCOMPARE(sink.messages(),
                 QStringList{QStringLiteral("%1 of the folder's pictures were added before the wait was cancelled; "
                                            "the rest of the folder was left out.")
                                 .arg(added)});
    }

    void saveAndReloadRoundTrip() {
        TempHome home;
        RecordingSink sink;
        Window w(FileListLayout::ProMode);
        w.Show();
        for (const QString& path : {kJpeg, kGif, kBmp, kGif})
            w.list->AddFileEntry(path);
        QVERIFY(w.WaitForScan());
        w.view->SortRows(2, true); // "127X64", "128X128", "2X2", "2X2"; the store keeps the order shown
        const QStringList shown = w.list->Paths();

        bool ownerDisabled = false;
        connect(w.list.get(), &PictureFileList::savingStarted, this,
                [&](CProgressDlg*) { ownerDisabled = !w.owner.isEnabled(); });
        const FileListSaveResult saved = w.Save();
        QVERIFY(saved.written);
        QCOMPARE(saved.rowsStored, 4);
        QCOMPARE(saved.maxWidth, 128);
        QCOMPARE(saved.maxHeight, 128);
        QVERIFY(ownerDisabled);
        QVERIFY(w.owner.isEnabled());
        QVERIFY(!w.owner.findChild<QDialog*>("progressDialog"));
        QCOMPARE(ReadFileListPaths(), shown);

        Window other(FileListLayout::Wizard);
        other.list->AddFileEntry(kPng);
        other.list->RemoveEntryAt(0);
        other.list->ReloadFromStore();
        QCOMPARE(other.list->Paths(), shown);
        QVERIFY(other.WaitForScan());
        QCOMPARE(other.Column(0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(other.Column(2), w.Column(2));
        QVERIFY(sink.messages().isEmpty());
    }

    void cancelledSaveStoresOnlyTheRowsBefore() {
        TempHome home;
        RecordingSink sink;
        Window w;
        w.Show();
        w.list->AddFileEntry(kPng);
        QVERIFY(w.Save().written);
        QCOMPARE(ReadFileListPaths(), QStringList{kPng});

        w.list->AddFileEntry(kGif);
        // Cancel is pressed as soon as the window shows, before the first row is stored.
        connect(w.list.get(), &PictureFileList::savingStarted, this, [](CProgressDlg* dialog) {
            auto* cancel = dialog->findChild<QPushButton*>("cancelButton");
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        const FileListSaveResult saved = w.Save();
        QVERIFY(saved.written);
        QCOMPARE(saved.rowsStored, 0);
        QCOMPARE(ReadFileListCount(), 0);
        QVERIFY(w.owner.isEnabled());
        QCOMPARE(w.list->Count(), 2); // the rows shown stay
    }
};

QTEST_MAIN(TestFileList)
#include "test_filelist.moc"
