#include "filelist/folderscan.h"
#include "deepfolders.h"
#include "filepermissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quolmir;

namespace {

void touch(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QStringList scan(const QString& folder, qsizetype stopAfter = -1) {
    QStringList found;
    ScanFolder(folder, [&](const QString& path) {
        found.append(path);
        return found.size() != stopAfter;
    });
    return found;
}

QStringList relativeTo(const QString& root, const QStringList& paths) {
    QStringList relative;
    for (const QString& path : paths)
        relative.append(path.startsWith(root + u'/') ? path.mid(root.size() + 1) : path);
    return relative;
}

// What a walk found: its pictures, and the folders it could not list, each as "path: error number".
struct Walk {
    QStringList pictures;
    QStringList unread;
};

Walk walk(const QString& folder) {
    Walk found;
    ScanFolder(
        folder,
        [&](const QString& path) {
            found.pictures.append(path);
            return true;
        },
        {}, {},
        [&](const QString& path, int error) { found.unread.append(QStringLiteral("%1: %2").arg(path).arg(error)); });
    return found;
}

} // namespace

// A tree of pictures at three depths, with a hidden picture, names that only look like pictures, a folder
// named like one, a link back to the top, a second link to a folder already in the tree, and entries named
// like pictures that are no files to read: a FIFO and a dangling link.
class TestFolderScan : public QObject {
    Q_OBJECT

    QTemporaryDir* dir_ = nullptr;
    QString root_;

private Q_SLOTS:
    void isPictureFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow(".JPG") << "/p/IMG.JPG" << true;
        QTest::newRow(".jpeg") << "/p/photo.jpeg" << true;
        QTest::newRow(".TIF") << "/p/SCAN.TIF" << true;
        QTest::newRow("jpg without a dot") << "/p/photojpg" << true;
        QTest::newRow(".wmf") << "/p/clip.wmf" << true;
        QTest::newRow(".EMF") << "/p/chart.EMF" << true;
        QTest::newRow(".png") << "/p/a.png" << true;
        QTest::newRow(".gif") << "/p/a.gif" << true;
        QTest::newRow(".Bmp") << "/p/a.Bmp" << true;
        QTest::newRow(".tiff") << "/p/scan.tiff" << true;
        QTest::newRow(".HEIC") << "/p/IMG_0001.HEIC" << true;
        QTest::newRow(".heif") << "/p/a.heif" << true;
        QTest::newRow(".hif") << "/p/camera.HIF" << true;
        QTest::newRow(".avif") << "/p/a.avif" << true;
        QTest::newRow(".webp") << "/p/a.webp" << true;
        QTest::newRow(".jxl") << "/p/a.JXL" << true;
        QTest::newRow(".jpe") << "/p/photo.jpe" << false;
        QTest::newRow(".txt") << "/p/notes.txt" << false;
        QTest::newRow("ending only in the folder") << "/p/pics.jpg/notes" << false;
        QTest::newRow("fullwidth letter") << QString::fromUtf8("/p/a.JPＧ") << false;
        QTest::newRow("dotted capital I") << QString::fromUtf8("/p/a.TİF") << false;
    }
    void isPictureFileName() {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        QCOMPARE(IsPictureFileName(path), expected);
    }

    void init() {
        dir_ = new QTemporaryDir;
        QVERIFY(dir_->isValid());
        root_ = dir_->filePath("root");
        for (const char* name : {"b.jpg", "a.png", ".hidden.gif", "notes.txt", "scan.tiff", "phone.HEIC", "photojpg",
                                 "album.jpg/f.png", "sub1/c.jpg", "sub1/deeper/e.bmp", "sub2/d.TIF"})
            touch(root_ + u'/' + QLatin1String(name));
        QVERIFY(QFile::link(root_, root_ + "/sub1/deeper/up"));
        QVERIFY(QFile::link(root_ + "/sub2", root_ + "/z_again"));
        QCOMPARE(::mkfifo(QFile::encodeName(root_ + "/pipe.jpg").constData(), 0644), 0);
        QVERIFY(QFile::link(root_ + "/gone.png", root_ + "/sub2/dangling.png"));
    }
    void cleanup() { delete dir_; }

    void breadthFirstInNameOrder() {
        const QStringList expected{
            ".hidden.gif", "a.png", "b.jpg", "phone.HEIC", "photojpg", "scan.tiff", // the chosen folder first
            "album.jpg/f.png",   "sub1/c.jpg", "sub2/d.TIF",             // then its subfolders, in order
            "sub1/deeper/e.bmp",                                         // then the next level
        };
        QCOMPARE(relativeTo(root_, scan(root_)), expected);
    }

    void trailingSlashNotDoubled() {
        const QStringList found = scan(root_ + u'/');
        QCOMPARE(found.size(), 10);
        for (const QString& path : found) {
            QVERIFY2(path.startsWith(root_ + u'/'), qPrintable(path));
            QVERIFY2(!path.contains(QStringLiteral("//")), qPrintable(path));
        }
    }

    void stopsWhenAsked() {
        QCOMPARE(relativeTo(root_, scan(root_, 2)), (QStringList{".hidden.gif", "a.png"}));
    }

    // A folder whose pictures cannot be listed is told once, with the system's reason, and the rest of the
    // tree is walked: one that may not be read, one whose names may be read but not looked at, and the walked
    // folder itself.
    void unreadableFoldersReported_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        const QStringList withoutSub1{".hidden.gif", "a.png",           "b.jpg",     "phone.HEIC",
                                      "photojpg",    "scan.tiff",       "album.jpg/f.png", "sub2/d.TIF"};
        QTest::newRow("no permissions") << "sub1" << 0 << withoutSub1;
        QTest::newRow("names only") << "sub1" << int(S_IRUSR) << withoutSub1;
        QTest::newRow("search only") << "sub1" << int(S_IXUSR) << withoutSub1;
        QTest::newRow("the folder walked") << "" << 0 << QStringList();
    }
    void unreadableFoldersReported() {
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        const QString unreadable = folder.isEmpty() ? root_ : root_ + u'/' + folder;
        QCOMPARE(::chmod(QFile::encodeName(unreadable).constData(), mode_t(mode)), 0);
        Walk found;
        bool unreadableHere = false;
        {
            const filepermissions::WithoutOverride asAnyUser;
            struct stat st {};
            unreadableHere = filepermissions::folderIsUnreadable(unreadable) ||
                             ::stat(QFile::encodeName(root_ + "/sub1/c.jpg").constData(), &st) != 0;
            found = walk(root_);
        }
        ::chmod(QFile::encodeName(unreadable).constData(), 0755);
        if (!unreadableHere)
            QSKIP("this process reads every folder whatever its permissions");
        QCOMPARE(relativeTo(root_, found.pictures), expected);
        QCOMPARE(found.unread, QStringList{QStringLiteral("%1: %2").arg(unreadable).arg(EACCES)});
    }

    // A link to a folder is not followed, wherever it leads: not out of the tree, not back into it. A link to a
    // picture is a picture; the folder given is walked through a link too.
    void linksToFoldersNotFollowed() {
        const QString elsewhere = dir_->filePath("elsewhere");
        touch(elsewhere + "/outside.png");
        touch(elsewhere + "/more/deep.jpg");
        QVERIFY(QFile::link(elsewhere, root_ + "/sub2/to-elsewhere"));
        QVERIFY(QFile::link(elsewhere + "/more", root_ + "/more.jpg"));
        QVERIFY(QFile::link(elsewhere + "/outside.png", root_ + "/sub1/linked.png"));
        const QStringList expected{".hidden.gif",     "a.png",      "b.jpg",      "phone.HEIC",      "photojpg",
                                   "scan.tiff",       "album.jpg/f.png", "sub1/c.jpg", "sub1/linked.png", "sub2/d.TIF",
                                   "sub1/deeper/e.bmp"};
        const Walk found = walk(root_);
        QCOMPARE(relativeTo(root_, found.pictures), expected);
        QCOMPARE(found.unread, QStringList());

        const QString throughLink = dir_->filePath("root-link");
        QVERIFY(QFile::link(root_, throughLink));
        QCOMPARE(relativeTo(throughLink, walk(throughLink).pictures), expected);
    }

    // Below a path as long as the system allows nothing can be opened: the folder where the paths grow too
    // long is told once, and the pictures above it are found.
    void pathsTooLongReported() {
        const QString top = dir_->filePath("long");
        QVERIFY(QDir().mkpath(top));
        const QStringList levels = deepfolders::make(top, 24); // 24 x 201 bytes: well past 4096
        auto fits = [](const QString& path) { return QFile::encodeName(path).size() < PATH_MAX; };
        // Each level's picture is found while its path fits; the last level whose subfolder still fits is
        // walked, and it is told for the entries in it that do not.
        QString last = top;
        QStringList expected{top + "/p.png"};
        for (const QString& level : levels) {
            const QString next = last + u'/' + level;
            if (!fits(next))
                break;
            last = next;
            if (fits(last + "/p.png"))
                expected << last + "/p.png";
        }
        const Walk found = walk(top);
        deepfolders::remove(top);
        QCOMPARE(found.pictures, expected);
        QCOMPARE(found.unread, QStringList{QStringLiteral("%1: %2").arg(last).arg(ENAMETOOLONG)});
    }

    void missingFolderFindsNothing() {
        QVERIFY(scan(root_ + "/nothing-here").isEmpty());
        QVERIFY(scan(root_ + "/a.png").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderScan)
#include "test_folderscan.moc"
