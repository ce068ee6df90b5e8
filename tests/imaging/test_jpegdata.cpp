#include "imaging/jpegdata.h"
#include "imaging/resize.h"

#include "damagedjpegs.h"
#include "memorybombs.h"
#include "pictures.h"
#include "resizesettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;
using namespace damagedjpegs;
using namespace testpictures;

class TestJpegData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // Whether a JPEG holds its whole picture is told from its data: a file cut off in its scan data fails,
    // at every scale it may be decoded at; a whole picture lacking only its end marker is written, like the
    // complete file; garbled scan data that libjpeg decodes is written with a warning.
    void completenessFromTheData_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QString>("error");   // empty: written
        QTest::addColumn<QString>("warning"); // of a written picture
        const QByteArray baseline = photo(false);
        const QByteArray progressive = photo(true);
        const QString cutShort = QStringLiteral("cut short");
        QTest::newRow("complete") << baseline << QString() << QString();
        QTest::newRow("baseline cut at 90 %") << cut(baseline, 0.9) << cutShort << QString();
        QTest::newRow("baseline cut at 30 %") << cut(baseline, 0.3) << cutShort << QString();
        QTest::newRow("progressive cut at 90 %") << cut(progressive, 0.9) << cutShort << QString();
        QTest::newRow("progressive without its later scans") << withoutLaterScans(progressive) << cutShort << QString();
        QTest::newRow("baseline lacking its end marker") << withoutEnd(baseline) << QString() << QString();
        QTest::newRow("progressive lacking its end marker") << withoutEnd(progressive) << QString() << QString();
        QTest::newRow("garbled scan data") << garbled(baseline) << QString() << QStringLiteral("JPEG data is damaged");
    }
    void completenessFromTheData() {
        QFETCH(QByteArray, jpeg);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.jpg");
        memorybombs::writeBytes(path, jpeg);
        for (int percent : {100, 40, 10}) {
            const auto r = ResizePicture(path, testsettings::percent(percent));
            if (!error.isEmpty()) {
                QVERIFY2(!r && r.error().contains(error), r ? "written" : qPrintable(r.error()));
                continue;
            }
            QVERIFY2(r.ok(), r ? "" : qPrintable(r.error()));
            QVERIFY2(warning.isEmpty() ? r->warning.isEmpty() : r->warning.contains(warning), qPrintable(r->warning));
            if (warning.isEmpty()) {
                const vips::VImage reference = ramp(640, 480).resize(percent / 100.0);
                QVERIFY(meanDifference(r->pixels, reference.crop(0, 0, r->width, r->height)) < 8);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestJpegData)
#include "test_jpegdata.moc"
