#include "shell/resources.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace quolmir;

class TestIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Drawn from SVG: each must come out at the sizes the windows ask for, with something on it. A missing
    // SVG icon engine gives null pixmaps here.
    void iconsDrawAtEverySize_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        for (int id : {kProgramIconId, kNextIconId, kBackIconId, kStartIconId})
            for (int size : {16, 48, 256})
                QTest::addRow("%d at %d", id, size) << id << size;
    }
    void iconsDrawAtEverySize() {
        QFETCH(int, id);
        QFETCH(int, size);
        const QIcon icon = ProgramIcon(id);
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        // Opaque in the middle, transparent in the corner: a drawn picture, not an empty or square one.
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    void unknownNumberIsNoIcon() {
        QVERIFY(IconResourcePath(146).isEmpty());
        QVERIFY(ProgramIcon(146).isNull());
    }
};

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
