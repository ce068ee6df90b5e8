/*
 * Tests the status bar's link area through mouse events. BarInWindow puts a 20-pixel-high bar at
 * the bottom of a 500x60 window, gives it the link URL and sets the link stretch ends directly to
 * 120 and 350. MoveTo sends button-less moves so the bar can react to hovering. A FakeServices
 * instance collects the pages the bar asks to open, which the click tests compare against the URL.
 * The other tests check that a press released off the bar opens nothing, that pane text keeps its
 * leading blanks, and that the cursor and text colour turn link-like only over the stretch.
 */
#include "shell/linkstatusbar.h"
#include "shell/resources.h"

#include "fakeservices.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace quolmir;

namespace {
// The only page a click may ask for; it is compared against FakeServices' recorded openedPages.
const QString kUrl = QStringLiteral("file:///tmp/help/home.html");
constexpr int kHeight = 20;

// A pointer move with no button held, as the window system delivers it to a widget that tracks the mouse.
void MoveTo(QWidget& widget, QPoint at) {
    // The global position comes from mapToGlobal, so the event looks like one the window system
    // delivers.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// A bar across the bottom of a window, its link stretch from x 120 to 350.
struct BarInWindow {
    QWidget window;
    CHyperLinkStatusBar bar{&window};

    BarInWindow() {
        window.resize(500, 60);
        bar.setGeometry(0, 40, 500, kHeight);
        bar.SetLinkUrl(kUrl);
        // Both ends are exclusive: the data rows treat x 120 and x 350 as outside the link.
        bar.linkLeft = 120;
        bar.linkRight = 350;
    }
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};
} // namespace

class TestStatusBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickOpensTheLinkOnlyStrictlyInsideTheStretch_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");
        // The rows probe the exclusive ends (120 and 350 open nothing, 121 and 349 do), the top
        // and bottom pixel rows (0 and kHeight - 1), points outside the stretch on either side,
        // and a right button.
        QTest::newRow("at linkLeft") << QPoint(120, 10) << Qt::LeftButton << false;
        QTest::newRow("at linkRight") << QPoint(350, 10) << Qt::LeftButton << false;
        QTest::newRow("just inside the left end") << QPoint(121, 10) << Qt::LeftButton << true;
        QTest::newRow("just inside the right end") << QPoint(349, 10) << Qt::LeftButton << true;
        QTest::newRow("top row") << QPoint(200, 0) << Qt::LeftButton << true;
        QTest::newRow("bottom row") << QPoint(200, kHeight - 1) << Qt::LeftButton << true;
        QTest::newRow("left of the stretch") << QPoint(30, 10) << Qt::LeftButton << false;
        QTest::newRow("right of the stretch") << QPoint(420, 10) << Qt::LeftButton << false;
        QTest::newRow("right button") << QPoint(200, 10) << Qt::RightButton << false;
    }
    void clickOpensTheLinkOnlyStrictlyInsideTheStretch() {
        QFETCH(QPoint, at);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);
        FakeServices services;
        BarInWindow shown;
        // The pane text has 40 leading blanks, as in the pane-text test below.
        shown.bar.SetPaneText(QString(40, u' ') + QStringLiteral("Quolmir"));
        QVERIFY(shown.show());

        QTest::mouseClick(&shown.bar, button, {}, at);

        QCOMPARE(services.openedPages, opens ? QStringList{kUrl} : QStringList{});
    }

    void pressOnTheBarReleasedOutsideItOpensNothing() {
        FakeServices services;
        BarInWindow shown;
        QVERIFY(shown.show());

        QTest::mousePress(&shown.bar, Qt::LeftButton, {}, QPoint(200, 10));
        // The bar sits at y 40 in its window, so a release at y -15 in bar coordinates falls above
        // the bar, outside it.
        QTest::mouseRelease(&shown.bar, Qt::LeftButton, {}, QPoint(200, -15));

        QVERIFY(services.openedPages.isEmpty());
    }

    void paneTextKeepsItsLeadingBlanks() {
        CHyperLinkStatusBar bar;
        const QString text = QString(40, u' ') + QStringLiteral("Quolmir");
        bar.SetPaneText(text);
        QCOMPARE(bar.PaneText(), text);
    }

    void pointerAndTextLookLikeALinkOnlyOverTheStretch() {
        BarInWindow shown;
        QVERIFY(shown.show());
        CHyperLinkStatusBar& bar = shown.bar;

        auto* pane = bar.findChild<QLabel*>(ControlName(kStatusPaneId));
        QVERIFY(pane);

        // At 200 the bar shows a hand cursor and the Link text role. At 120, the excluded left
        // end, it shows an arrow cursor and WindowText. At (349, 19), the inner corner, it shows
        // the hand again.
        MoveTo(bar, QPoint(200, 10));
        QCOMPARE(bar.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(pane->foregroundRole(), QPalette::Link);
        MoveTo(bar, QPoint(120, 10));
        QCOMPARE(bar.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(pane->foregroundRole(), QPalette::WindowText);
        MoveTo(bar, QPoint(349, 19));
        QCOMPARE(bar.cursor().shape(), Qt::PointingHandCursor);
    }
};

QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
