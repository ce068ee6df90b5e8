// How picture files are read: a file far larger than its picture, a file whose structure points past its
// end, a process that runs out of descriptors.

#include "imaging/codec.h"
#include "imaging/read/picturefile.h"
#include "imaging/scale/resize.h"

#include "damagedjpegs.h"
#include "heifboxes.h"
#include "memorybombs.h"
#include "pictures.h"
#include "resizesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quolmir;
using namespace testpictures;

using Maker = std::function<QByteArray()>;
Q_DECLARE_METATYPE(Maker)

namespace {

const QString kTestData = QStringLiteral(QUOLMIR_TESTDATA);
constexpr qint64 kSparseLength = qint64(64) << 30;

Maker fileOf(const QString& relative) {
    return [relative] {
        QFile f(kTestData + u'/' + relative);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(f.fileName()));
        return f.readAll();
    };
}

// Holds every free descriptor of the process but `spare` for as long as it lives.
class DescriptorHog {
public:
    explicit DescriptorHog(int spare) {
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                break;
            held_.push_back(fd);
        }
        for (int i = 0; i < spare && !held_.empty(); ++i) {
            ::close(held_.back());
            held_.pop_back();
        }
    }
    ~DescriptorHog() {
        for (const int fd : held_)
            ::close(fd);
    }
    DescriptorHog(const DescriptorHog&) = delete;
    DescriptorHog& operator=(const DescriptorHog&) = delete;

private:
    std::vector<int> held_;
};

} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ImageCodec::Initialise();
        // The descriptor test exhausts the process's own limit: keep it small, so that takes a moment.
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = std::min<rlim_t>(files.rlim_cur, 1024);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // A picture of a few kilobytes whose file runs on for 64 GB of zeros that were never written (a
    // download set to its full length and cut off): read in an instant and within any memory budget, as
    // the picture it holds. Reading the zeros, let alone holding them, would take minutes and gigabytes.
    void sparseTail_data() {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("error"); // empty: written; "?": written, or refused with a reason
        const auto bytes = [](const QByteArray& content) { return Maker([content] { return content; }); };
        const QByteArray jpeg = damagedjpegs::photo();
        QTest::newRow("JPEG lacking its end marker") << bytes(damagedjpegs::withoutEnd(jpeg)) << QString();
        QTest::newRow("JPEG with its end marker") << bytes(jpeg) << QString();
        QTest::newRow("progressive JPEG lacking its end marker")
            << bytes(damagedjpegs::withoutEnd(damagedjpegs::photo(true))) << QString();
        QTest::newRow("JPEG cut short") << bytes(damagedjpegs::cut(jpeg, 0.6)) << QStringLiteral("cut short");
        QTest::newRow("PNG") << fileOf("formats/png/basn2c08.png") << QString();
        // libvips's GIF loader reads the file's whole length itself, and its decoder counts it in 32 bits.
        QTest::newRow("GIF") << fileOf("formats/gif/2x2.gif") << QStringLiteral("?");
        QTest::newRow("TIFF") << fileOf("formats/tiff/minisblack-1c-16b.tiff") << QString();
        QTest::newRow("BMP") << fileOf("formats/bmp/g_pal8.bmp") << QString();
        QTest::newRow("WebP") << fileOf("modern/webp/photo_lossy.webp") << QString();
        QTest::newRow("HEIC") << fileOf("modern/heic/photo.heic") << QString();
        QTest::newRow("AVIF") << fileOf("modern/avif/photo.avif") << QString();
        QTest::newRow("JPEG XL") << fileOf("modern/jxl/photo.jxl") << QString();
        QTest::newRow("WMF") << fileOf("formats/wmf/ant.wmf") << QString();
        QTest::newRow("EMF") << fileOf("formats/emf/e2s_test-186.emf") << QString();
    }
    void sparseTail() {
        QFETCH(Maker, make);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("picture");
        memorybombs::writeBytes(path, make());
        {
            QFile file(path);
            QVERIFY(file.resize(kSparseLength));
            QVERIFY(file.open(QIODevice::ReadOnly));
            if (::lseek(file.handle(), kSparseLength - 1, SEEK_DATA) >= 0 || errno != ENXIO)
                QSKIP("this file system keeps no holes in files");
        }
        const auto r = ResizePicture(path, testsettings::percent(50), {.memory = qint64(64) << 20});
        if (error == u"?") {
            QVERIFY(r || !r.error().isEmpty());
        } else if (error.isEmpty()) {
            QVERIFY2(r, qPrintable(r.error()));
            QVERIFY(r->width > 0 && r->height > 0);
        } else {
            QVERIFY(!r);
            QVERIFY2(r.error().contains(error), qPrintable(r.error()));
        }
    }

    // A file whose structure points past its end says so, whichever decoder finds it, rather than that a
    // seek failed ("bad seek to 4294969803").
    void pastTheEndInTheUsersWords_data() {
        QTest::addColumn<Maker>("make");
        const auto moved = [](const QString& relative) {
            return Maker([relative] { return heifboxes::withDataMoved(fileOf(relative)(), 0xFFFF0000); });
        };
        QTest::newRow("HEIC whose data lies past its end") << moved("modern/heic/photo.heic");
        QTest::newRow("AVIF whose data lies past its end") << moved("modern/avif/photo.avif");
        QTest::newRow("HEIC cut in half") << fileOf("modern/heic/corrupt_truncated_half.heic");
        QTest::newRow("TIFF whose directory lies past its end") << Maker([] {
            QByteArray tiff = fileOf("formats/tiff/minisblack-1c-16b.tiff")();
            qToBigEndian<quint32>(0xFFFF0000, tiff.data() + 4); // a big-endian file: MM
            return tiff;
        });
    }
    void pastTheEndInTheUsersWords() {
        QFETCH(Maker, make);
        QTemporaryDir dir;
        const QString path = dir.filePath("picture");
        memorybombs::writeBytes(path, make());
        const auto r = ResizePicture(path, testsettings::percent(50));
        QVERIFY(!r);
        QVERIFY2(r.error().contains("damaged or cut short: its structure points to data beyond its end"),
                 qPrintable(r.error()));
    }

    // With every descriptor of the process in use, the picture fails with a reason the user can act on,
    // whether none is left to open the file or none to read it through (libvips reads through a duplicate
    // of it, the metafile helper takes pipes); with one more, a HEIF picture is read, as libheif reads
    // through the open file itself. Once descriptors are free again, every one is read.
    void descriptorsRunOut_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("spare");
        QTest::addColumn<bool>("read");
        for (const char* file : {"formats/png/basn2c08.png", "modern/heic/photo.heic", "formats/wmf/ant.wmf"}) {
            QTest::addRow("%s, none spare", file) << QString::fromLatin1(file) << 0 << false;
            QTest::addRow("%s, one spare", file) << QString::fromLatin1(file) << 1 << QByteArray(file).contains("heic");
        }
    }
    void descriptorsRunOut() {
        QFETCH(QString, file);
        QFETCH(int, spare);
        QFETCH(bool, read);
        const QString path = kTestData + u'/' + file;
        Result<ResizedPicture> r = Result<ResizedPicture>::Failure({});
        {
            DescriptorHog hog(spare);
            r = ResizePicture(path, testsettings::percent(50));
        }
        if (read) {
            QVERIFY2(r, qPrintable(r.error()));
        } else {
            QVERIFY(!r);
            QVERIFY2(r.error().contains("too many files are open at once"), qPrintable(r.error()));
        }
        QVERIFY2(ResizePicture(path, testsettings::percent(50)), "not read once descriptors were free again");
    }
};

QTEST_GUILESS_MAIN(TestPictureFile)
#include "test_picturefile.moc"
