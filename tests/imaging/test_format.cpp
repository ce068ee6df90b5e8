/*
 * Checks that pictures are recognised by their content rather than their names, and that headers
 * and decoded pictures agree on size. Each slot ending in _data builds table rows that QTest
 * feeds, one by one, to the slot of the same name without the suffix, which reads them with
 * QFETCH. Byte-building helpers in the anonymous namespace supply signature heads for
 * SniffPictureFormat and BmpHeaderSize. Other slots write or copy files into a QTemporaryDir and
 * go through ImageCodec or OpenedPicture. The last test replaces and then deletes an opened file
 * before decoding, to show that the pixels come from the file handle opened at the start.
 */
#include "imaging/codec.h"
#include "imaging/read/format.h"

#include "damagedjpegs.h"
#include "memorybombs.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>

using namespace quolmir;

namespace {
// Each int is narrowed to one char, so rows can list bytes such as 0xFF or 0 without escape
// strings or trouble with embedded NULs.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}
// Builds an 18-byte BMP start: "BM", 12 zero bytes standing in for the rest of the file header,
// then infoSize little-endian at offset 14, which is the only field sniffing is given here. For
// example, 40 becomes 28 00 00 00.
QByteArray bmpHead(quint32 infoSize) {
    QByteArray b("BM");
    b.append(12, '\0');
    for (int i = 0; i < 4; ++i)
        b.append(char((infoSize >> (8 * i)) & 0xFF));
    return b;
}
// QUOLMIR_TESTDATA is a string literal supplied at build time and pasted in front of the suffix.
const QString kFormats = QStringLiteral(QUOLMIR_TESTDATA "/formats");
const QString kTestdata = QStringLiteral(QUOLMIR_TESTDATA);

// The largest difference between two images' samples; 0 when they are the same picture.
double largestDifference(const vips::VImage& a, const vips::VImage& b) {
    // Any mismatch in width, height or band count returns a huge value, so a comparison with 0.0
    // fails rather than subtracting images of different shapes.
    if (a.width() != b.width() || a.height() != b.height() || a.bands() != b.bands())
        return 1e9;
    // Both images are cast to double before subtracting, so that differences between unsigned
    // samples keep their sign; abs().max() then gives the largest absolute difference over every
    // pixel and band.
    return (a.cast(VIPS_FORMAT_DOUBLE) - b.cast(VIPS_FORMAT_DOUBLE)).abs().max();
}
} // namespace

class TestFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected format is stored as an int, so the column type and the comparison in sniff()
    // work on plain integers.
    void sniff_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        QTest::newRow("jpeg") << bytes({0xFF, 0xD8, 0xFF, 0xE0}) << int(PictureFormat::Jpeg);
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n", 8) << int(PictureFormat::Png);
        // One extra CR inside the eight-byte signature must turn a PNG into Unknown.
        QTest::newRow("png with CR LF mangled") << QByteArray("\x89PNG\r\r\n\x1A\n", 9) << int(PictureFormat::Unknown);
        QTest::newRow("gif87a") << QByteArray("GIF87a") << int(PictureFormat::Gif);
        QTest::newRow("gif89a") << QByteArray("GIF89a") << int(PictureFormat::Gif);
        QTest::newRow("tiff little-endian") << QByteArray("II*\0", 4) << int(PictureFormat::Tiff);
        QTest::newRow("tiff big-endian") << QByteArray("MM\0*", 4) << int(PictureFormat::Tiff);
        QTest::newRow("bigtiff") << QByteArray("II+\0", 4) << int(PictureFormat::Tiff);
        // These three rows differ only in the info-header size at offset 14; the row of text
        // starting with BM puts ASCII letters there, which must not pass as a BMP.
        QTest::newRow("bmp v3 header") << bmpHead(40) << int(PictureFormat::Bmp);
        QTest::newRow("bmp os/2 header") << bmpHead(12) << int(PictureFormat::Bmp);
        QTest::newRow("bmp v5 header") << bmpHead(124) << int(PictureFormat::Bmp);
        QTest::newRow("text starting BM") << QByteArray("BMW drivers wanted, apply within") << int(PictureFormat::Unknown);
        QTest::newRow("placeable wmf") << bytes({0xD7, 0xCD, 0xC6, 0x9A}) << int(PictureFormat::Wmf);
        QTest::newRow("bare wmf") << bytes({1, 0, 9, 0, 0, 3}) << int(PictureFormat::Wmf);
        QTest::newRow("svg") << QByteArray("<?xml version=\"1.0\"?><svg xmlns=") << int(PictureFormat::Unknown);
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n") << int(PictureFormat::Unknown);
        // In RIFF, four size bytes follow the tag, and the form type at offset 8 decides the
        // result: WEBP is accepted, WAVE is not.
        QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << int(PictureFormat::Webp);
        QTest::newRow("riff but wave") << QByteArray("RIFF\0\0\0\0WAVEfmt ", 16) << int(PictureFormat::Unknown);
        QTest::newRow("jxl codestream") << bytes({0xFF, 0x0A, 0xFA}) << int(PictureFormat::Jxl);
        QTest::newRow("jxl container") << QByteArray("\0\0\0\x0CJXL \r\n\x87\n", 12) << int(PictureFormat::Jxl);
        // ISO base media rows: a big-endian box size, "ftyp", the major brand, a four-byte minor
        // version, then compatible brands up to the box size. Here the size 0x18 (24) covers the
        // mif1 and heic brands.
        QTest::newRow("heic") << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) << int(PictureFormat::Heif);
        QTest::newRow("heif, mif1 alone") << QByteArray("\0\0\0\x14" "ftypmif1\0\0\0\0mif1", 20)
                                          << int(PictureFormat::Heif);
        QTest::newRow("avif") << QByteArray("\0\0\0\x1C" "ftypavif\0\0\0\0avifmif1miaf", 28) << int(PictureFormat::Avif);
        // The major brand is mif1, but avif among the compatible brands makes the result Avif
        // rather than Heif.
        QTest::newRow("avif as a compatible brand") << QByteArray("\0\0\0\x18" "ftypmif1\0\0\0\0mif1avif", 24)
                                                    << int(PictureFormat::Avif);
        QTest::newRow("avif sequence") << QByteArray("\0\0\0\x18" "ftypavis\0\0\0\0avismsf1", 24)
                                       << int(PictureFormat::Avif);
        // The minor version is no brand, and brands past the box's end belong to no one.
        QTest::newRow("heic only as minor version") << QByteArray("\0\0\0\x14" "ftypisomheicmp41", 20)
                                                    << int(PictureFormat::Unknown);
        // A size of 0x10 (16) ends the box at the minor version, so the heic at bytes 16 to 19
        // lies outside it.
        QTest::newRow("heic after the box") << QByteArray("\0\0\0\x10" "ftypisom\0\0\0\0heic", 20)
                                            << int(PictureFormat::Unknown);
        QTest::newRow("mp4 video") << QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0isommp42", 24) << int(PictureFormat::Unknown);
        // Heads shorter than any signature must give Unknown.
        QTest::newRow("empty") << QByteArray() << int(PictureFormat::Unknown);
        QTest::newRow("one byte") << bytes({0xFF}) << int(PictureFormat::Unknown);
    }
    void sniff() {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        // Both sides are compared as ints because the expected column holds ints.
        QCOMPARE(int(SniffPictureFormat(head)), format);
    }

    // Every real file is told by its content, whatever its folder: the formats agree with the folders
    // except for the files whose signature is broken on purpose.
    void sniffRealFiles() {
        // Each folder under the test data is paired with the format every file in it should sniff
        // as.
        const QList<QPair<QString, PictureFormat>> folders = {
            {"jpeg", PictureFormat::Jpeg}, {"png", PictureFormat::Png}, {"gif", PictureFormat::Gif},
            {"tiff", PictureFormat::Tiff}, {"bmp", PictureFormat::Bmp}, {"wmf", PictureFormat::Wmf},
            {"emf", PictureFormat::Emf}};
        // A file with one of these names must sniff as Unknown, whichever folder it is in.
        const QStringList brokenSignatures = {"xcrn0g04.png", "xlfn0g04.png", "xs1n0g01.png"};
        for (const auto& [folder, format] : folders) {
            const QDir dir(kFormats + u'/' + folder);
            const QStringList files = dir.entryList(QDir::Files);
            // A missing or empty folder fails here, so a wrong data path cannot pass by checking
            // nothing.
            QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
            for (const QString& name : files) {
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                // Only the first kSniffBytes bytes are passed, so every signature must be found
                // within that prefix.
                const PictureFormat got = SniffPictureFormat(f.read(kSniffBytes));
                const PictureFormat want = brokenSignatures.contains(name) ? PictureFormat::Unknown : format;
                QVERIFY2(got == want, qPrintable(name));
            }
        }
    }

    // Files of other kinds are refused by name of what they are not, whatever their file name says, and
    // never reach a loader: libvips's other loaders stay blocked even for callers that ask libvips directly.
    void foreignContentRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("just some text\n");
        QTest::newRow("svg named .png") << "drawing.png"
                                        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                                      "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>");
        QTest::newRow("pdf named .tif") << "doc.tif" << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        QTest::newRow("empty file named .gif") << "empty.gif" << QByteArray();
    }
    void foreignContentRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // Each row writes its content under a misleading extension in a fresh temporary directory,
        // which is removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const auto header = ImageCodec::ReadHeader(path);
        // The result must be false and carry an error that contains "not a picture"; Load on the
        // same path must fail too.
        QVERIFY(!header);
        QVERIFY2(header.error().contains("not a picture"), qPrintable(header.error()));
        QVERIFY(!ImageCodec::Load(path));
    }

    void otherLoadersBlocked() {
        // Initialise runs first, so whatever loader blocking it sets up is in effect before
        // libvips is called directly below.
        ImageCodec::Initialise();
        QTemporaryDir dir;
        const QString path = dir.filePath("x.svg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
        f.close();
        bool threw = false;
        try {
            // avg() makes libvips read the pixels, so the test passes whether the refusal comes
            // when the file is opened or when it is decoded.
            vips::VImage::new_from_file(QFile::encodeName(path).constData()).avg();
        } catch (const vips::VError&) {
            threw = true;
        }
        // libvips keeps errors in a buffer; clearing it stops this expected failure from showing
        // up in later tests.
        vips_error_clear();
        QVERIFY(threw);
    }

    // A BMP is measured from its header alone; whatever the decoder can load, the header names its size.
    void bmpHeaderMatchesTheDecodedPicture() {
        // Files the decoder cannot load are skipped; requiring at least ten comparisons keeps the
        // test from passing when nearly every load fails.
        int compared = 0;
        for (const QFileInfo& file : QDir(kFormats + "/bmp").entryInfoList({"*.bmp"}, QDir::Files)) {
            const auto loaded = ImageCodec::Load(file.filePath());
            if (!loaded)
                continue;
            const auto header = ImageCodec::ReadHeader(file.filePath());
            QVERIFY2(header, qPrintable(file.fileName()));
            QCOMPARE(QSize(header->width, header->height), QSize(loaded->image.width(), loaded->image.height()));
            ++compared;
        }
        QVERIFY(compared >= 10);
    }

    void bmpHeaderReading_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QSize>("expected");
        // Builds a 30-byte head with infoSize at offset 14. A 12-byte core header stores 16-bit
        // width and height at offsets 18 and 20; the other sizes store signed 32-bit values at 18
        // and 22.
        const auto header = [](quint32 infoSize, qint32 width, qint32 height) {
            QByteArray h(30, 0);
            h[0] = 'B';
            h[1] = 'M';
            qToLittleEndian(infoSize, h.data() + 14);
            if (infoSize == 12) {
                qToLittleEndian(quint16(width), h.data() + 18);
                qToLittleEndian(quint16(height), h.data() + 20);
            } else {
                qToLittleEndian(width, h.data() + 18);
                qToLittleEndian(height, h.data() + 22);
            }
            return h;
        };
        QTest::newRow("bottom-up") << header(40, 640, 480) << QSize(640, 480);
        // A negative height marks a top-down bitmap; -480 must be reported as a height of 480.
        QTest::newRow("top-down") << header(124, 640, -480) << QSize(640, 480);
        QTest::newRow("core header") << header(12, 300, 200) << QSize(300, 200);
        QTest::newRow("no width") << header(40, 0, 480) << QSize();
        QTest::newRow("negative width") << header(40, -5, 480) << QSize();
        // INT_MIN has no positive counterpart in a qint32, so taking its magnitude cannot give a
        // size and the header is refused.
        QTest::newRow("most negative height") << header(40, 5, INT_MIN) << QSize();
        QTest::newRow("unknown header size") << header(64000, 640, 480) << QSize();
        // Four bytes end before the info-header size field.
        QTest::newRow("too short") << QByteArray("BM\0\0") << QSize();
    }
    void bmpHeaderReading() {
        QFETCH(QByteArray, head);
        QFETCH(QSize, expected);
        const std::optional<QSize> size = BmpHeaderSize(head);
        // A nullopt result becomes an invalid QSize, matching the rows that expect QSize().
        QCOMPARE(size.value_or(QSize()), expected);
    }

    // Metafiles are told by content and measured at 96 dpi; loading draws them at that size.
    void metafilesMeasuredAndLoaded_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The expected pixel counts must be the same for the measured header and for the drawn
        // picture.
        QTest::newRow("placeable wmf") << "/wmf/ant.wmf" << int(PictureFormat::Wmf) << 212 << 138;
        QTest::newRow("bare wmf") << "/wmf/p0000001.wmf" << int(PictureFormat::Wmf) << 353 << 110;
        QTest::newRow("emf") << "/emf/pil_drawing.emf" << int(PictureFormat::Emf) << 130 << 130;
        QTest::newRow("emf, A4 landscape in 0.01 mm") << "/emf/uemf_test_mm_himetric_ref.emf" << int(PictureFormat::Emf)
                                                      << 1122 << 794;
    }
    void metafilesMeasuredAndLoaded() {
        QFETCH(QString, file);
        QFETCH(int, format);
        QFETCH(int, width);
        QFETCH(int, height);
        const auto header = ImageCodec::ReadHeader(kFormats + file);
        QVERIFY2(header, qPrintable(header.error()));
        QCOMPARE(int(header->format), format);
        QCOMPARE(header->width, width);
        QCOMPARE(header->height, height);
        const auto loaded = ImageCodec::Load(kFormats + file);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(loaded->image.width(), width);
        QCOMPARE(loaded->image.height(), height);
    }

    // A picture is opened once: its header and its pixels come from that one opening, so a file replaced by
    // another picture, and then deleted, before its pixels are decoded still gives the picture that was
    // measured. Every loader, the checks of a JPEG's data, a HEIF's nclx colour, libjxl and the metafile
    // helper read the opened file, never the name again.
    void pixelsFromTheOpenedFile_data() {
        QTest::addColumn<QString>("source"); // in the shared set; empty: `made`
        QTest::addColumn<QByteArray>("made");
        QTest::addColumn<int>("shrink");
        QTest::addColumn<bool>("damaged"); // JpegDamage has something to say
        QTest::addColumn<bool>("samePixels"); // else the same size
        // A row named by its path and shrink: the file comes from the shared test data, nothing is
        // made, no damage is expected, and the pixels must match exactly.
        const auto shared = [](const char* name, int shrink) {
            QTest::newRow(qPrintable(QStringLiteral("%1 shrink %2").arg(name).arg(shrink)))
                << kTestdata + u'/' + QLatin1String(name) << QByteArray() << shrink << false << true;
        };
        shared("formats/jpeg/exif_Landscape_6.jpg", 1);
        shared("formats/jpeg/exif_Landscape_6.jpg", 4);
        shared("formats/png/basi2c16.png", 1);
        shared("formats/gif/anim-gr.gif", 1);
        shared("formats/tiff/pil_g4_orientation_6.tif", 1);
        shared("formats/bmp/g_rgb24.bmp", 1);
        shared("modern/heic/phone_portrait_grid_irot_p3.heic", 1);
        shared("modern/avif/p3_nclx_only.avif", 1);
        shared("modern/webp/orient6.webp", 1);
        shared("modern/webp/photo_lossy.webp", 2);
        shared("modern/jxl/16bit.jxl", 1);
        shared("modern/jxl/animated_8frames.jxl", 1);
        shared("formats/emf/e2s_EA-test-file-001.emf", 1);
        // No placeable header: measured by the helper, from the opened file. ImageMagick reads a WMF only by a
        // name, which no longer leads to the picture, so the helper draws it with libwmf instead: the same
        // picture, drawn by the other engine.
        QTest::newRow("bare WMF") << kTestdata + "/formats/wmf/text.wmf" << QByteArray() << 1 << false << false;
        using namespace damagedjpegs;
        // Made JPEGs: one lacking its end marker is expected to report no damage, while the
        // garbled one must report damage.
        QTest::newRow("JPEG lacking its end marker") << QString() << withoutEnd(photo(true)) << 2 << false << true;
        QTest::newRow("garbled JPEG") << QString() << garbled(photo()) << 1 << true << true;
    }
    void pixelsFromTheOpenedFile() {
        QFETCH(QString, source);
        QFETCH(QByteArray, made);
        QFETCH(int, shrink);
        QFETCH(bool, damaged);
        QFETCH(bool, samePixels);
        QTemporaryDir dir;
        // Copies keep their own file name, so the extension matches the content; made bytes are
        // written as picture.jpg.
        const QString path = dir.filePath(source.isEmpty() ? QStringLiteral("picture.jpg") : QFileInfo(source).fileName());
        if (source.isEmpty())
            memorybombs::writeBytes(path, made);
        else
            QVERIFY(QFile::copy(source, path));
        // The reference is decoded by name before anything changes; copy_memory makes want hold
        // pixels in memory, so it does not depend on a file that is about to be replaced.
        const auto expected = ImageCodec::Load(path, shrink);
        QVERIFY2(expected, qPrintable(expected.error()));
        const vips::VImage want = expected->image.copy_memory(); // decoded once, compared twice

        // Opening reads the header now; it is kept to check the format of each later load.
        const auto opened = OpenedPicture::Open(path);
        QVERIFY2(opened, qPrintable(opened.error()));
        const PictureHeader header = opened->header();
        // Another picture takes the name; then the name is gone.
        const QString other = dir.filePath("other.jpg");
        // A 37 by 23 JPEG is renamed over the path, so any code that reopened the name would see a
        // different picture with a different size.
        testpictures::ramp(37, 23).jpegsave(testpictures::fileName(other).constData());
        QCOMPARE(std::rename(testpictures::fileName(other).constData(), testpictures::fileName(path).constData()), 0);
        // The same opened picture is loaded twice, first with the name pointing at the other
        // picture and then with the name deleted, so Load must also work more than once.
        for (const bool deleted : {false, true}) {
            if (deleted)
                QVERIFY(QFile::remove(path));
            const auto loaded = opened->Load(shrink);
            QVERIFY2(loaded, qPrintable(loaded.error()));
            QCOMPARE(loaded->format, header.format);
            QCOMPARE(loaded->shrink, expected->shrink);
            QCOMPARE(loaded->orientation, expected->orientation);
            if (samePixels)
                QCOMPARE(largestDifference(loaded->image, want), 0.0);
            else
                QCOMPARE(QSize(loaded->image.width(), loaded->image.height()), QSize(want.width(), want.height()));
            // JpegDamage is checked only for JPEGs, where it must be non-empty exactly when the
            // row says damaged.
            if (header.format == PictureFormat::Jpeg)
                QCOMPARE(!opened->JpegDamage().isEmpty(), damaged);
        }
    }
};

// Builds a main that runs the tests without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
