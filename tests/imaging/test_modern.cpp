// HEIC/HEIF, AVIF, WebP and JPEG XL pictures, read from the shared set of real and generated files whose
// MANIFEST.md says what each one must give.

#include "batch/picturejob.h"
#include "imaging/codec.h"
#include "imaging/preview.h"
#include "imaging/scale/resize.h"

#include "heifboxes.h"
#include "pictures.h"
#include "resizesettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <libheif/heif.h>

using namespace quolmir;
using namespace testsettings;
using namespace testpictures;
using vips::VImage;

namespace {

const QString kModern = QStringLiteral(QUOLMIR_TESTDATA "/modern");

struct Expectation {
    QString file;
    bool ok = false;
    QSize size;
};

// The rows of the MANIFEST's tables: "| `folder/name` | case | observed | expected | ...", where expected is
// "ok WxH" or "error".
QList<Expectation> manifest() {
    QFile f(kModern + "/MANIFEST.md");
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    QList<Expectation> rows;
    static const QRegularExpression okSize(QStringLiteral("^ok (\\d+)x(\\d+)$"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        const QStringList cells = line.split(QLatin1String(" | "));
        if (cells.size() < 7)
            qFatal("unexpected MANIFEST row: %s", qPrintable(line));
        Expectation e;
        e.file = cells.at(0).mid(2).remove(u'`');
        const QString expected = cells.at(3).trimmed();
        const auto m = okSize.match(expected);
        e.ok = m.hasMatch();
        if (e.ok)
            e.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        else if (expected != QLatin1String("error"))
            qFatal("unexpected expectation %s", qPrintable(expected));
        rows.append(e);
    }
    return rows;
}

// The picture at its full upright size, as the batch makes it.
VImage full(const QString& name) {
    const auto r = ResizePicture(kModern + u'/' + name, percent(100));
    if (!r)
        qFatal("%s: %s", qPrintable(name), qPrintable(r.error()));
    return r->pixels;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Transformative properties to give a picture's file, and what they do to its upright pixels, done with
// libvips's own rotations, flips and crops.
class Transformations {
public:
    // Quarter turns anticlockwise.
    Transformations rotate(int quarters) const { return with({Step::Rotate, quarters}); }
    // Axis 0: top to bottom; 1: left to right.
    Transformations mirror(int axis) const { return with({Step::Mirror, axis}); }
    // A clean aperture `narrower` and `lower` pixels smaller than the picture as it stands then, its centre
    // moved by dx, dy (in halves of a pixel when the size left is odd: the half pixels are rounded).
    Transformations crop(int narrower, int lower, int dx, int dy) const {
        return with({Step::Crop, 0, narrower, lower, dx, dy});
    }

    // The properties, for a stored picture of width x height.
    QList<QByteArray> properties(int width, int height) const {
        QList<QByteArray> out;
        for (const Step& s : steps_) {
            switch (s.kind) {
            case Step::Rotate:
                out << heifboxes::irot(s.value);
                if (s.value & 1)
                    std::swap(width, height);
                break;
            case Step::Mirror:
                out << heifboxes::imir(s.value);
                break;
            case Step::Crop:
                out << heifboxes::clap(width - s.narrower, 1, height - s.lower, 1, s.dx, 1, s.dy, 1);
                width -= s.narrower;
                height -= s.lower;
                break;
            }
        }
        return out;
    }

    // The steps done to upright pixels; crops of even sizes only.
    VImage apply(VImage image) const {
        for (const Step& s : steps_) {
            switch (s.kind) {
            case Step::Rotate:
                for (int i = 0; i < s.value; ++i)
                    image = image.rot(VIPS_ANGLE_D270);
                break;
            case Step::Mirror:
                image = image.flip(s.value == 1 ? VIPS_DIRECTION_HORIZONTAL : VIPS_DIRECTION_VERTICAL);
                break;
            case Step::Crop:
                image = image.crop(s.narrower / 2 + s.dx, s.lower / 2 + s.dy, image.width() - s.narrower,
                                   image.height() - s.lower);
                break;
            }
        }
        return image;
    }

private:
    struct Step {
        enum Kind { Rotate, Mirror, Crop } kind;
        int value = 0;
        int narrower = 0, lower = 0, dx = 0, dy = 0;
    };
    Transformations with(const Step& step) const {
        Transformations t = *this;
        t.steps_.push_back(step);
        return t;
    }
    std::vector<Step> steps_;
};

// The primary picture of a HEIF file held in memory as libheif decodes it when it turns it itself: 8-bit
// RGB, nothing else done to it.
VImage libheifTurned(const QByteArray& file) {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_memory_without_copy(context, file.constData(), size_t(file.size()), nullptr).code ||
        heif_context_get_primary_image_handle(context, &handle).code ||
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code)
        qFatal("libheif cannot decode the picture");
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    QByteArray rows;
    for (int y = 0; y < height; ++y)
        rows.append(reinterpret_cast<const char*>(data) + qsizetype(y) * stride, qsizetype(width) * 3);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return VImage(vips_image_new_from_memory_copy(rows.constData(), size_t(rows.size()), width, height, 3,
                                                  VIPS_FORMAT_UCHAR));
}

// The picture the bytes hold, as the batch makes it at its full size.
Result<VImage> written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    f.close();
    const auto r = ResizePicture(path, percent(100));
    if (!r)
        return Result<VImage>::Failure(r.error());
    return r->pixels;
}

} // namespace

Q_DECLARE_METATYPE(Transformations)

class TestModern : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // Every file of the set: measured at its upright size and made into 8-bit sRGB pixels of that size,
    // or failed with a reason, whatever its name says. None may crash or hang.
    void everyFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QSize>("size");
        const QList<Expectation> rows = manifest();
        QVERIFY(rows.size() >= 80);
        for (const Expectation& e : rows)
            QTest::newRow(qPrintable(e.file)) << e.file << e.ok << e.size;
    }
    void everyFile() {
        QFETCH(QString, file);
        QFETCH(bool, ok);
        QFETCH(QSize, size);
        const QString path = kModern + u'/' + file;
        const auto picture = ResizePicture(path, percent(100));
        if (!ok) {
            QVERIFY(!picture);
            QVERIFY(!picture.error().isEmpty());
            return;
        }
        const auto header = ImageCodec::ReadHeader(path);
        QVERIFY2(header, qPrintable(header.error()));
        QCOMPARE(QSize(header->width, header->height), size);
        QVERIFY2(picture, qPrintable(picture.error()));
        QCOMPARE(QSize(picture->pixels.width(), picture->pixels.height()), size);
        QCOMPARE(picture->pixels.bands(), 3);
        QCOMPARE(picture->pixels.format(), VIPS_FORMAT_UCHAR);
        QVERIFY(ImageCodec::EncodeJpeg(picture->pixels, 75).ok());
    }

    // The format is told by content: a JPEG named .heic is a JPEG, a WebP named .jpg a WebP.
    void formatToldByContent_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::newRow("jpeg named .heic") << "misnamed/jpeg_named.heic" << int(PictureFormat::Jpeg);
        QTest::newRow("png named .webp") << "misnamed/png_named.webp" << int(PictureFormat::Png);
        QTest::newRow("webp named .jpg") << "misnamed/webp_named.jpg" << int(PictureFormat::Webp);
        QTest::newRow("heic named .jpg") << "misnamed/heic_named.jpg" << int(PictureFormat::Heif);
        QTest::newRow("avif named .heic") << "misnamed/avif_named.heic" << int(PictureFormat::Avif);
        QTest::newRow("avif sequence") << "avif/animated_8frames.avif" << int(PictureFormat::Avif);
        QTest::newRow("jxl codestream") << "jxl/photo.jxl" << int(PictureFormat::Jxl);
        QTest::newRow("jxl container") << "jxl/jpeg_transcoded.jxl" << int(PictureFormat::Jxl);
    }
    void formatToldByContent() {
        QFETCH(QString, file);
        QFETCH(int, format);
        const auto header = ImageCodec::ReadHeader(kModern + u'/' + file);
        QVERIFY2(header, qPrintable(header.error()));
        QCOMPARE(int(header->format), format);
    }

    // Pictures stored sideways or mirrored come out upright, turned exactly once: the same photo stored in
    // every format, each with its own way of saying how to turn it, gives the same pixels as the upright
    // reference. A picture turned twice, or not at all, would not even have the same size.
    void upright_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reference");
        // The JPEG XL transcodes of the sideways JPEGs are turned by libjxl from the codestream.
        QTest::newRow("heic irot 270 + exif 6") << "heic/orient6_irot270.heic" << "jxl/orient6.jxl";
        QTest::newRow("avif irot 270 + exif 6") << "avif/orient6_irot270.avif" << "jxl/orient6.jxl";
        QTest::newRow("webp exif 6") << "webp/orient6.webp" << "jxl/orient6.jxl";
        QTest::newRow("heic irot 90 + exif 8") << "heic/orient8_irot90.heic" << "jxl/orient8.jxl";
        QTest::newRow("avif irot 90 + exif 8") << "avif/orient8_irot90.avif" << "jxl/orient8.jxl";
        QTest::newRow("webp exif 8") << "webp/orient8.webp" << "jxl/orient8.jxl";
        QTest::newRow("avif imir") << "avif/imir_left_right.avif" << "avif/10bit_444.avif";
        QTest::newRow("avif irot + imir") << "avif/irot90_imir_transpose.avif" << "avif/10bit_444.avif";
        QTest::newRow("heic stale exif 6") << "heic/exif6_without_irot.heic" << "avif/10bit_444.avif";
        QTest::newRow("avif stale exif 6") << "avif/exif6_without_irot.avif" << "avif/10bit_444.avif";
    }
    void upright() {
        QFETCH(QString, file);
        QFETCH(QString, reference);
        const VImage got = full(file);
        const VImage want = full(reference);
        QCOMPARE(QSize(got.width(), got.height()), QSize(want.width(), want.height()));
        // Lossy copies of one photo differ by a few levels; a mirrored or turned one by tens.
        const double difference = meanDifference(got, want);
        QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
    }

    // A picture turned, mirrored or cropped by its file's boxes comes out as its plain pixels do turned,
    // mirrored and cropped by libvips, at every depth, in every order the boxes come in. libheif 1.15 mirrors
    // only pictures of 8 bits, and refused the 10- and 12-bit ones; they are decoded as stored and turned
    // after their conversion to 8 bits.
    void turnedAtEveryDepth_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Transformations>("steps");
        const Transformations none;
        for (const char* file : {"avif/10bit_444.avif", "avif/12bit.avif", "heic/10bit.heic", "avif/photo.avif"}) {
            QTest::addRow("%s mirrored left to right", file) << file << none.mirror(1);
            QTest::addRow("%s mirrored top to bottom", file) << file << none.mirror(0);
            QTest::addRow("%s turned a quarter", file) << file << none.rotate(1);
            QTest::addRow("%s turned half", file) << file << none.rotate(2);
            QTest::addRow("%s turned three quarters, mirrored", file) << file << none.rotate(3).mirror(1);
            QTest::addRow("%s mirrored, turned a quarter", file) << file << none.mirror(0).rotate(1);
            QTest::addRow("%s cropped", file) << file << none.crop(100, 50, -20, 10);
            QTest::addRow("%s cropped, turned", file) << file << none.crop(100, 50, -20, 10).rotate(1);
            QTest::addRow("%s turned, cropped, mirrored", file)
                << file << none.rotate(3).crop(60, 200, 6, -30).mirror(1);
        }
    }
    void turnedAtEveryDepth() {
        QFETCH(QString, file);
        QFETCH(Transformations, steps);
        const QByteArray bytes = bytesOf(kModern + u'/' + file);
        QTemporaryDir dir;
        const auto plain = written(dir, "plain.heic", bytes);
        QVERIFY2(plain, qPrintable(plain.error()));
        const auto turnedPicture = written(
            dir, "turned.heic", heifboxes::withProperties(bytes, steps.properties(plain->width(), plain->height())));
        QVERIFY2(turnedPicture, qPrintable(turnedPicture.error()));
        const VImage& turned = turnedPicture.value();
        const VImage expected = steps.apply(plain.value());
        QCOMPARE(QSize(turned.width(), turned.height()), QSize(expected.width(), expected.height()));
        QCOMPARE((turned.cast(VIPS_FORMAT_INT) - expected.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
    }

    // Where libheif 1.15 can turn a picture itself (8 bits), the pixels come out as it turns them, the half
    // pixels of a crop rounded as it rounds them.
    void turnedAsLibheifTurns_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Transformations>("steps");
        const Transformations none;
        for (const char* file : {"avif/photo.avif", "heic/photo.heic"}) {
            QTest::addRow("%s mirrored, turned", file) << file << none.mirror(1).rotate(1);
            QTest::addRow("%s cropped by odd amounts", file) << file << none.crop(101, 51, 0, 0);
            QTest::addRow("%s turned, cropped by odd amounts", file) << file << none.rotate(1).crop(33, 77, 3, -5);
            QTest::addRow("%s cropped, mirrored, turned", file) << file << none.crop(101, 50, 7, 0).mirror(0).rotate(3);
            QTest::addRow("%s crop reaching past the edge", file) << file << none.crop(10, 10, 400, -400);
        }
    }
    void turnedAsLibheifTurns() {
        QFETCH(QString, file);
        QFETCH(Transformations, steps);
        const QByteArray bytes = bytesOf(kModern + u'/' + file);
        const VImage plain = libheifTurned(bytes);
        const QByteArray turnedBytes = heifboxes::withProperties(bytes, steps.properties(plain.width(), plain.height()));
        QTemporaryDir dir;
        const auto turnedPicture = written(dir, "turned.heic", turnedBytes);
        QVERIFY2(turnedPicture, qPrintable(turnedPicture.error()));
        const VImage& turned = turnedPicture.value();
        const VImage expected = libheifTurned(turnedBytes);
        QCOMPARE(QSize(turned.width(), turned.height()), QSize(expected.width(), expected.height()));
        QCOMPARE((turned.cast(VIPS_FORMAT_INT) - expected.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
    }

    // Deep pictures (10, 12, 16 bits) come out as the same 8-bit sRGB as their 8-bit twins, in the batch
    // and in the preview alike.
    void deepPicturesToEightBits_data() {
        QTest::addColumn<QString>("file");
        for (const char* file : {"heic/10bit.heic", "heic/12bit.heic", "avif/10bit_444.avif", "avif/12bit.avif",
                                 "jxl/16bit.jxl"})
            QTest::newRow(file) << file;
    }
    void deepPicturesToEightBits() {
        QFETCH(QString, file);
        const VImage reference = full("heic/exif6_without_irot.heic"); // the same photo, 8 bits
        const double difference = meanDifference(full(file), reference);
        QVERIFY2(difference < 6, qPrintable(QString::number(difference)));

        const auto preview = DecodePreview(kModern + u'/' + file, 400, 400);
        QVERIFY2(preview, qPrintable(preview.error()));
        QCOMPARE(preview->rgb.size(), qsizetype(preview->width) * preview->height * 3);
        const VImage shown = VImage::new_from_memory(const_cast<char*>(preview->rgb.constData()),
                                                     size_t(preview->rgb.size()), preview->width, preview->height,
                                                     3, VIPS_FORMAT_UCHAR);
        const VImage small = reference.resize(double(preview->width) / reference.width(),
                                              VImage::option()->set("vscale",
                                                                    double(preview->height) / reference.height()));
        const double previewDifference = meanDifference(shown, small);
        QVERIFY2(previewDifference < 8, qPrintable(QString::number(previewDifference)));
    }

    // Display P3 pictures are converted to sRGB, whether the colours are given as an ICC profile or, as in
    // many AVIF files, only as nclx code points. Read as if they were sRGB, the colours come out duller.
    void wideGamutToSrgb_data() {
        QTest::addColumn<QString>("file");
        for (const char* file : {"heic/p3_icc.heic", "avif/p3_icc.avif", "avif/p3_nclx_only.avif", "jxl/p3.jxl"})
            QTest::newRow(file) << file;
    }
    void wideGamutToSrgb() {
        QFETCH(QString, file);
        // The WebP's ICC profile is applied by libvips's colour management like a JPEG's.
        const VImage reference = full("webp/p3_icc.webp");
        const double difference = meanDifference(full(file), reference);
        QVERIFY2(difference < 5, qPrintable(QString::number(difference)));
    }

    // Animations give their first frame (the AVIF sequence's still primary picture is its first frame).
    void animationsGiveTheFirstFrame_data() {
        QTest::addColumn<QString>("file");
        for (const char* file : {"avif/animated_8frames.avif", "jxl/animated_8frames.jxl"})
            QTest::newRow(file) << file;
    }
    void animationsGiveTheFirstFrame() {
        QFETCH(QString, file);
        const VImage firstFrame = full("webp/animated_8frames.webp");
        const double difference = meanDifference(full(file), firstFrame);
        QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
    }

    // Transparent parts are laid onto white: the soft cut-outs leave the corners white.
    void transparencyOntoWhite_data() {
        QTest::addColumn<QString>("file");
        for (const char* file : {"heic/alpha.heic", "avif/alpha.avif", "webp/alpha_lossy.webp",
                                 "webp/alpha_lossless.webp", "jxl/alpha.jxl"})
            QTest::newRow(file) << file;
    }
    void transparencyOntoWhite() {
        QFETCH(QString, file);
        const VImage picture = full(file);
        const std::vector<double> corner = picture.getpoint(0, 0);
        for (double sample : corner)
            QVERIFY2(sample >= 250, qPrintable(QString::number(sample)));
        const std::vector<double> centre = picture.getpoint(picture.width() / 2, picture.height() / 2);
        QVERIFY(centre[0] + centre[1] + centre[2] < 3 * 250);
    }

    // Shrinking works on every format, and the estimate gives the same size the batch writes.
    void shrunkAndEstimated_data() {
        QTest::addColumn<QString>("file");
        for (const char* file : {"heic/phone_portrait_grid_irot_p3.heic", "avif/lavif_sofa_grid1x5_420.avif",
                                 "webp/orient6.webp", "jxl/orient8.jxl"})
            QTest::newRow(file) << file;
    }
    void shrunkAndEstimated() {
        QFETCH(QString, file);
        const QString path = kModern + u'/' + file;
        const auto header = ImageCodec::ReadHeader(path);
        QVERIFY2(header, qPrintable(header.error()));
        const auto quarter = ResizePicture(path, percent(25));
        QVERIFY2(quarter, qPrintable(quarter.error()));
        QCOMPARE(quarter->width, int(header->width * 0.25f));
        QCOMPARE(quarter->height, int(header->height * 0.25f));
        // Shrunk on load or not, the small picture is the big one scaled.
        const VImage big = full(file);
        const VImage scaled = big.resize(double(quarter->width) / big.width(),
                                         VImage::option()->set("vscale", double(quarter->height) / big.height()));
        const double difference = meanDifference(quarter->pixels, scaled);
        QVERIFY2(difference < 6, qPrintable(QString::number(difference)));

        CompressSettings compress;
        const auto estimate = MakePictureBytes(PictureJob{path, QString(), percent(25), compress});
        QVERIFY2(estimate, qPrintable(estimate.error()));
        QCOMPARE(QSize(estimate->width, estimate->height), QSize(quarter->width, quarter->height));
        QVERIFY(!estimate->bytes.isEmpty());
    }

    // A JPEG XL picture's decoding is held to the time limit between libjxl's tasks: past the limit it stops
    // inside the decoder and fails with the time-limit message. No other step runs in the load, so the stop
    // is the decoder's. With time to spare, the same opening decodes the picture.
    void jxlDecodingStoppedAtTheTimeLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath("large.jxl");
        solid(3000, 2000, {20, 40, 60}).jxlsave(fileName(path).constData(), VImage::option()->set("effort", 3));
        const auto opened = OpenedPicture::Open(path);
        QVERIFY2(opened, qPrintable(opened.error()));
        const auto stopped = opened->Load(1, std::chrono::milliseconds(1));
        QVERIFY(!stopped);
        QCOMPARE(stopped.error(), ImageCodec::TimeLimitText(PictureFormat::Jxl, std::chrono::milliseconds(1)));
        const auto loaded = opened->Load(1, std::chrono::hours(1));
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(QSize(loaded->image.width(), loaded->image.height()), QSize(3000, 2000));
    }
};

QTEST_GUILESS_MAIN(TestModern)
#include "test_modern.moc"
