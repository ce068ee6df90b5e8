#include "filelist/folderscan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

    void unreadableFolderSkipped() {
        if (::geteuid() == 0)
            QSKIP("root reads every folder whatever its permissions");
        QVERIFY(QFile::setPermissions(root_ + "/sub1", QFileDevice::Permissions()));
        const QStringList found = relativeTo(root_, scan(root_));
        QFile::setPermissions(root_ + "/sub1",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(found,
                 (QStringList{".hidden.gif", "a.png", "b.jpg", "phone.HEIC", "photojpg", "scan.tiff", "album.jpg/f.png",
                              "sub2/d.TIF"}));
    }

    void missingFolderFindsNothing() {
        QVERIFY(scan(root_ + "/nothing-here").isEmpty());
        QVERIFY(scan(root_ + "/a.png").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderScan)
#include "test_folderscan.moc"
