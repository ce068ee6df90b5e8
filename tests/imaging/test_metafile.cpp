#include "imaging/codec.h"
#include "imaging/read/metafile.h"
#include "imaging/scale/resize.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "resizesettings.h"

#include <thread>

using namespace quolmir;
using namespace testsettings;
using vips::VImage;

namespace {

const QString kFormats = QStringLiteral(QUOLMIR_TESTDATA "/formats");

enum class Expect {
    Drawn,          // measures and draws something that is not blank
    DrawnOrRefused, // damaged on purpose: may be drawn in part, or refused with a reason
    Refused,        // refused with a reason
};

const QMap<QString, Expect> kExceptions = {
    {"e2s_bad_corrupted_2014-12-02-215338.emf", Expect::Refused},
    {"e2s_bad_corrupted_2014-12-02-215425.emf", Expect::Refused},
    {"e2s_bad_corrupted_2014-12-13-105759.emf", Expect::DrawnOrRefused},
    {"e2s_bad_corrupted_2016-02-02-210039.emf", Expect::DrawnOrRefused},
};

PictureFormat formatOf(const QString& path) {
    return path.endsWith(QLatin1String(".wmf")) ? PictureFormat::Wmf : PictureFormat::Emf;
}

bool blank(const VImage& image) {
    return image.deviate() < 1.0;
}


void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {}) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (permissions)
        QVERIFY(f.setPermissions(permissions));
}

QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}
QByteArray le16(quint16 v) {
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

// An EMF of 100 x 100 device pixels: a header, the records given (recordCount of them), EOF.
QByteArray emfPicture(const QByteArray& records, int recordCount) {
    QByteArray eof = le32(14) + le32(20) + le32(0) + le32(16) + le32(20);
    QByteArray header = le32(1) + le32(88) + le32(0) + le32(0) + le32(100) + le32(100) + le32(0) + le32(0) +
                        le32(2646) + le32(2646) + le32(0x464D4520) + le32(0x10000);
    const int total = 88 + records.size() + eof.size();
    header += le32(total) + le32(recordCount + 2) + le16(1) + le16(0) + le32(0) + le32(0) + le32(0) + le32(1024) +
              le32(768) + le32(270) + le32(203);
    return header + records + eof;
}

// The smallest EMF whose drawing would be in EMF+ records: one comment holding an EMF+ header record (dual
// flag as given).
QByteArray emfPlusPicture(bool dual) {
    QByteArray plusHeader = le16(0x4001) + le16(dual ? 1 : 0) + le32(28) + le32(16) + le32(int(0xDBC01002)) +
                            le32(1) + le32(96) + le32(96);
    QByteArray comment = le32(70) + le32(12 + plusHeader.size()) + le32(4 + plusHeader.size()) + "EMF+" + plusHeader;
    return emfPicture(comment, 1);
}

// A diagonal drawn pixel by pixel (EMR_SETPIXELV), which libemf2svg 1.1 does not draw.
QByteArray emfOfPixels() {
    QByteArray records;
    for (int i = 0; i < 50; ++i)
        records += le32(15) + le32(20) + le32(10 + i) + le32(10 + i) + le32(0);
    return emfPicture(records, 50);
}

// A placeable WMF of the records given, over width x height twips (1,440 to the inch: 96 pixels).
QByteArray wmfPicture(const QList<QByteArray>& records, qint16 width, qint16 height) {
    QByteArray body;
    quint32 largest = 3;
    for (const QByteArray& record : records) {
        body += record;
        largest = std::max(largest, quint32(record.size() / 2));
    }
    body += le32(3) + le16(0); // EOF
    QByteArray placeable = le32(int(0x9AC6CDD7)) + le16(0) + le16(0) + le16(0) + le16(quint16(width)) +
                           le16(quint16(height)) + le16(1440) + le32(0);
    quint16 checksum = 0;
    for (int i = 0; i < placeable.size(); i += 2)
        checksum ^= quint16(uchar(placeable[i]) | uchar(placeable[i + 1]) << 8);
    placeable += le16(checksum);
    const QByteArray header =
        le16(1) + le16(9) + le16(0x300) + le32((18 + body.size()) / 2) + le16(1) + le32(int(largest)) + le16(0);
    return placeable + header + body;
}

// A record of 16-bit parameters.
QByteArray wmfRecord(quint16 function, std::initializer_list<qint16> parameters) {
    QByteArray record = le32(3 + int(parameters.size())) + le16(function);
    for (const qint16 p : parameters)
        record += le16(quint16(p));
    return record;
}

// A spreadsheet's drawing: a grid of 200 cells, each filled and framed inside SaveDC/RestoreDC (with `frames`
// frames nested in each other), the first `clipped` of them clipped to their cell first, and a few texts.
// 1,100 x 800 pixels.
QByteArray clippedSpreadsheet(int clipped = 180, int frames = 1) {
    constexpr qint16 kWidth = 16500, kHeight = 12000, kColumns = 20, kRows = 10;
    QList<QByteArray> records = {wmfRecord(0x020B, {0, 0}), wmfRecord(0x020C, {kHeight, kWidth})};
    records << le32(7) + le16(0x02FC) + le16(0) + le32(0x00C0E0F0) + le16(0); // a light solid brush
    records << wmfRecord(0x012D, {0});
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const qint16 left = qint16(cell % kColumns * (kWidth / kColumns));
        const qint16 top = qint16(cell / kColumns * (kHeight / kRows));
        const qint16 right = qint16(left + kWidth / kColumns), bottom = qint16(top + kHeight / kRows);
        records << wmfRecord(0x001E, {}); // SaveDC
        if (cell < clipped)
            records << wmfRecord(0x0416, {qint16(bottom - 10), qint16(right - 10), qint16(top + 10), qint16(left + 10)});
        for (qint16 inset = 0; inset < 30 * frames; inset += 30) // Rectangle
            records << wmfRecord(0x041B, {qint16(bottom - inset), qint16(right - inset), qint16(top + inset),
                                          qint16(left + inset)});
        records << wmfRecord(0x0127, {-1});                          // RestoreDC
    }
    for (int i = 0; i < 3; ++i) // TextOut "Total"
        records << le32(3 + 1 + 3 + 2) + le16(0x0521) + le16(5) + QByteArray("Total\0", 6) + le16(quint16(300 + 900 * i)) +
                       le16(300);
    return wmfPicture(records, kWidth, kHeight);
}

} // namespace

class TestMetafile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }
    void cleanup() { MetafileRenderer::SetHelperForTesting({}); }

    // Every WMF and EMF of the shared set: measured at a plausible size and drawn at a size of their own
    // proportions, or refused with a reason. None may crash, hang or take the test with it. The chart of a
    // thousand clipped text records (w2s_symbol-font-tables.wmf), which ImageMagick takes a minute to draw,
    // is drawn too, and so is the diagram that sets an MM_ANISOTROPIC window without a viewport
    // (e2s_EA-test-file-001.emf), which libemf2svg drew as a blank page.
    void everySharedMetafile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("expect");
        for (const char* folder : {"wmf", "emf"}) {
            const QDir dir(kFormats + u'/' + QLatin1String(folder));
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(name)) << dir.filePath(name) << int(kExceptions.value(name, Expect::Drawn));
        }
    }
    void everySharedMetafile() {
        QFETCH(QString, path);
        QFETCH(int, expect);
        const auto header = ImageCodec::ReadHeader(path);
        QVERIFY2(header, qPrintable(header.error()));
        QCOMPARE(header->format, formatOf(path));
        QVERIFY2(header->width >= 8 && header->width <= 4000 && header->height >= 8 && header->height <= 4000,
                 qPrintable(QStringLiteral("%1 x %2").arg(header->width).arg(header->height)));

        const auto picture = ResizePicture(path, byValue(MatchMode::BestMatchBoth, 300, 300));
        if (Expect(expect) == Expect::Refused || (Expect(expect) == Expect::DrawnOrRefused && !picture)) {
            QVERIFY(!picture);
            QVERIFY2(picture.error().startsWith("cannot decode the EMF picture: "), qPrintable(picture.error()));
            return;
        }
        QVERIFY2(picture, qPrintable(picture.error()));
        QCOMPARE(picture->pixels.bands(), 3);
        QCOMPARE(picture->pixels.format(), VIPS_FORMAT_UCHAR);
        QCOMPARE(qMax(picture->width, picture->height), 299); // drawn over 300 at most, fractions cut off
        QVERIFY(!blank(picture->pixels));
    }

    // EMF and placeable WMF pictures are measured from their header in the program, without the helper:
    // the size must be the one the helper measures and draws by. A bare WMF is left to the helper.
    void headerSizeAgreesWithTheHelper() {
        int measured = 0;
        for (const char* folder : {"wmf", "emf"}) {
            const QDir dir(kFormats + u'/' + QLatin1String(folder));
            for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
                QFile f(file.filePath());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const auto fromHeader = MetafileRenderer::HeaderSize(formatOf(file.filePath()), f.read(kSniffBytes));
                const auto fromHelper = MetafileRenderer::Measure(formatOf(file.filePath()), file.filePath());
                if (!fromHeader)
                    continue;
                QVERIFY2(fromHelper, qPrintable(file.fileName() + ": " + fromHelper.error()));
                QCOMPARE(QSize(fromHeader->width, fromHeader->height), QSize(fromHelper->width, fromHelper->height));
                ++measured;
            }
        }
        QVERIFY(measured >= 30);
        QFile bare(kFormats + "/wmf/p0000001.wmf");
        QVERIFY(bare.open(QIODevice::ReadOnly));
        QVERIFY(!MetafileRenderer::HeaderSize(PictureFormat::Wmf, bare.read(kSniffBytes)));
    }

    // The output size follows the same rules as for raster pictures: the picture drawn over the fractional
    // target, the fractions cut off.
    void keepsRasterGeometry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ResizeSettings>("settings");
        const QString wmf = kFormats + "/wmf/ant.wmf";          // 212 x 138
        const QString emf = kFormats + "/emf/e2s_test-186.emf"; // 150 x 52
        for (const QString& path : {wmf, emf}) {
            const QString name = QFileInfo(path).fileName();
            QTest::addRow("%s 33%%", qPrintable(name)) << path << percent(33);
            QTest::addRow("%s 250%%", qPrintable(name)) << path << percent(250);
            QTest::addRow("%s exact both stretches", qPrintable(name))
                << path << byValue(MatchMode::ExactMatchBoth, 97, 311);
            QTest::addRow("%s exact height", qPrintable(name)) << path << byValue(MatchMode::ExactMatchHeight, 1, 77);
        }
    }
    void keepsRasterGeometry() {
        QFETCH(QString, path);
        QFETCH(ResizeSettings, settings);
        const auto header = ImageCodec::ReadHeader(path);
        QVERIFY2(header, qPrintable(header.error()));
        const TargetSize target = ComputeResizeSize(settings, float(header->width), float(header->height));
        const auto picture = ResizePicture(path, settings);
        QVERIFY2(picture, qPrintable(picture.error()));
        QCOMPARE(picture->width, int(target.width));
        QCOMPARE(picture->height, int(target.height));
        QCOMPARE(picture->pixels.width(), int(target.width));
        QCOMPARE(picture->pixels.height(), int(target.height));
        QVERIFY(!blank(picture->pixels));
    }

    // Drawn at the size asked for, a picture has sharp edges; a small drawing scaled up has soft ones. An
    // edge of contrast c spread over k pixels adds c*c/k to the sum of squared neighbour differences.
    void drawnAtTargetSizeNotScaledUp() {
        const QString path = kFormats + "/wmf/pil_drawing.wmf"; // 110 x 110: lines and filled shapes
        const auto big = MetafileRenderer::Render(PictureFormat::Wmf, path, 880, 880);
        QVERIFY2(big, qPrintable(big.error()));
        const auto small = MetafileRenderer::Render(PictureFormat::Wmf, path, 110, 110);
        QVERIFY2(small, qPrintable(small.error()));
        const VImage scaledUp = small->resize(8, VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
        auto edgeEnergy = [](const VImage& image) {
            const VImage grey = image.colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_FLOAT);
            const VImage dx = grey.crop(1, 0, grey.width() - 1, grey.height()) -
                              grey.crop(0, 0, grey.width() - 1, grey.height());
            return (dx * dx).avg();
        };
        QVERIFY2(edgeEnergy(big.value()) > 2 * edgeEnergy(scaledUp),
                 qPrintable(QStringLiteral("%1 vs %2").arg(edgeEnergy(big.value())).arg(edgeEnergy(scaledUp))));
    }

    // Pictures made by hand: what the shared set has no example of.
    void madeUpPictures_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("error");
        QFile ant(kFormats + "/wmf/ant.wmf");
        QVERIFY(ant.open(QIODevice::ReadOnly));
        const QByteArray antBytes = ant.readAll();
        QTest::newRow("EMF+ only") << emfPlusPicture(false) << "emf" << "EMF+ drawing is not supported";
        QTest::newRow("WMF cut after its header") << antBytes.left(60) << "wmf" << "cannot decode the WMF picture";
        QTest::newRow("WMF cut in half") << antBytes.left(antBytes.size() / 2) << "wmf" << "";
        QTest::newRow("EMF header alone") << emfPlusPicture(false).left(88) << "emf" << "cannot decode the EMF picture";
        // A drawing that comes out blank says which records were not drawn, rather than writing a white page.
        QTest::newRow("EMF of records libemf2svg skips")
            << emfOfPixels() << "emf"
            << "cannot decode the EMF picture: its drawing came out blank: libemf2svg does not draw its records "
               "EMR_SETPIXELV (50)";
    }
    void madeUpPictures() {
        QFETCH(QByteArray, content);
        QFETCH(QString, suffix);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("picture." + suffix);
        writeFile(path, content);
        const auto picture = ResizePicture(path, percent(100));
        if (error.isEmpty()) { // damaged in its drawing records: drawn in part, or refused
            QVERIFY(picture || !picture.error().isEmpty());
            return;
        }
        QVERIFY(!picture);
        QVERIFY2(picture.error().startsWith(error), qPrintable(picture.error()));
    }

    // The path reaches the helper as one argument and ImageMagick as a descriptor: shell characters and
    // ImageMagick's own file name syntax (frame choice, sequence patterns) change nothing.
    void awkwardFileNames() {
        QTemporaryDir dir;
        const QString plain = kFormats + "/wmf/arrow01.wmf";
        const auto reference = MetafileRenderer::Render(PictureFormat::Wmf, plain, 100, 90);
        QVERIFY2(reference, qPrintable(reference.error()));
        for (const QString name : {"a[1].wmf", "seq%03d.wmf", "$(touch gotcha); x.wmf", "-render.wmf", "ü ñ.wmf"}) {
            const QString path = dir.filePath(name);
            QVERIFY(QFile::copy(plain, path));
            const auto drawn = MetafileRenderer::Render(PictureFormat::Wmf, path, 100, 90);
            QVERIFY2(drawn, qPrintable(name + ": " + drawn.error()));
            QCOMPARE((drawn.value() - reference.value()).abs().max(), 0.0);
        }
        QVERIFY(!QFile::exists(dir.filePath("gotcha")));
        QVERIFY(!QFile::exists("gotcha"));
    }

    // Stand-ins for a helper gone wrong: each failure belongs to the picture, with a reason, and the next
    // picture is drawn as usual.
    void misbehavingHelper_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("killed by a signal") << QByteArray("kill -SEGV $$\n") << "the WMF decoder crashed";
        QTest::newRow("overruns its time") << QByteArray("exec sleep 600\n") << "the WMF picture took longer than";
        QTest::newRow("short pixel data") << QByteArray("printf 'P6\\n40 30\\n255\\nabc'\n") << "the WMF decoder gave an answer";
        QTest::newRow("wrong size") << QByteArray("printf 'P6\\n4 1\\n255\\n'; head -c 12 /dev/zero\n")
                                    << "the WMF decoder gave an answer";
        QTest::newRow("noise") << QByteArray("head -c 5000 /dev/urandom\n") << "the WMF decoder gave an answer";
        QTest::newRow("fails with chatter")
            << QByteArray("echo 'lib: warning'>&2; printf 'error: bad \\001record\\n' >&2; exit 1\n")
            << "cannot decode the WMF picture: bad ?record";
        QTest::newRow("missing") << QByteArray() << "cannot start the WMF decoder";
    }
    void misbehavingHelper() {
        QFETCH(QByteArray, script);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString helper = dir.filePath("helper.sh");
        if (!script.isEmpty())
            writeFile(helper, "#!/bin/sh\n" + script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MetafileRenderer::SetHelperForTesting(helper, 1000);
        const QString path = kFormats + "/wmf/ant.wmf";
        const auto drawn = MetafileRenderer::Render(PictureFormat::Wmf, path, 40, 30);
        QVERIFY(!drawn);
        QVERIFY2(drawn.error().startsWith(error), qPrintable(drawn.error()));
        QVERIFY(!MetafileRenderer::Measure(PictureFormat::Wmf, path));

        MetafileRenderer::SetHelperForTesting({});
        QVERIFY(MetafileRenderer::Render(PictureFormat::Wmf, path, 40, 30));
    }

    // Every WMF libwmf can read is drawn. ImageMagick draws a picture's clip rectangles as masks over the
    // whole picture: a spreadsheet's two hundred clipped cells at its natural megapixel would take it
    // longer than its budget, so such a picture is drawn through SVG from the start.
    void clipHeavyDrawingIsDrawn() {
        QTemporaryDir dir;
        const QString path = dir.filePath("spreadsheet.wmf");
        writeFile(path, clippedSpreadsheet());
        const auto header = ImageCodec::ReadHeader(path);
        QVERIFY2(header, qPrintable(header.error()));
        QCOMPARE(QSize(header->width, header->height), QSize(1100, 800));
        const auto picture = ResizePicture(path, percent(100));
        QVERIFY2(picture, qPrintable(picture.error()));
        QCOMPARE(QSize(picture->width, picture->height), QSize(1100, 800));
        QVERIFY(!blank(picture->pixels));
    }

    // A picture that ImageMagick cannot draw within its processor time is drawn by libwmf's SVG device
    // instead. The spreadsheet, every cell clipped and framed forty times, at a size just within what
    // ImageMagick is given (clips times megapixels): ImageMagick needs over three seconds of processor time for
    // it, libwmf's SVG device a third of one. Here the helper gets one second, so ImageMagick's child runs out
    // and the helper draws it through SVG within what is left; with its usual budget ImageMagick draws it.
    // (How busy the machine is does not matter: both limits are processor time.)
    void outOfTimeIsDrawnThroughSvg() {
        QTemporaryDir dir;
        const QString path = dir.filePath("spreadsheet.wmf");
        writeFile(path, clippedSpreadsheet(200, 40));
        const QString helper = dir.filePath("helper.sh");
        writeFile(helper, "#!/bin/sh\nulimit -t 1\nexec '" QUOLMIR_METAFILE_HELPER "' \"$@\"\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MetafileRenderer::SetHelperForTesting(helper);
        const auto hurried = MetafileRenderer::Render(PictureFormat::Wmf, path, 370, 270);
        QVERIFY2(hurried, qPrintable(hurried.error()));
        QVERIFY(!blank(hurried.value()));

        MetafileRenderer::SetHelperForTesting({});
        const auto drawn = MetafileRenderer::Render(PictureFormat::Wmf, path, 370, 270);
        QVERIFY2(drawn, qPrintable(drawn.error()));
        QVERIFY(!blank(drawn.value()));
    }

    // Many pictures at once, as the batch draws them: every one comes out as it does alone.
    void manyInParallel() {
        const QStringList paths = {kFormats + "/wmf/sample.wmf", kFormats + "/emf/e2s_test-013.emf",
                                   kFormats + "/wmf/fulltest.wmf", kFormats + "/emf/e2s_test-164.emf"};
        QList<double> reference;
        for (const QString& path : paths) {
            const auto drawn = MetafileRenderer::Render(formatOf(path), path, 200, 150);
            QVERIFY2(drawn, qPrintable(drawn.error()));
            reference << drawn->avg();
        }
        constexpr int kThreads = 8;
        constexpr int kRounds = 3;
        std::vector<QStringList> failures(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i) {
                    const int k = (t + i) % int(paths.size());
                    const auto drawn = MetafileRenderer::Render(formatOf(paths[k]), paths[k], 200, 150);
                    if (!drawn)
                        failures[t] << drawn.error();
                    else if (drawn->avg() != reference[k])
                        failures[t] << paths[k] + " came out different";
                }
            });
        for (auto& thread : threads)
            thread.join();
        for (const QStringList& f : failures)
            QVERIFY2(f.isEmpty(), qPrintable(f.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestMetafile)
#include "test_metafile.moc"
