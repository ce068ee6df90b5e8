/*
 * Drives a CTooltipComboBox inside a shown window. The Box fixture fills four items and gives tips
 * to the first three. Tests then read tips through the API, by sending tooltip help events to the
 * closed box and to the open list, and by pressing keys and clicking in the popup. Open must
 * succeed before the list is used, and TooltipAt hides any earlier tooltip before asking for a new
 * one. Each case starts with item 1 selected, so key paths and the activated signal count from
 * there.
 */
#include "controls/tooltipcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>

using namespace quolmir;

namespace {

// The tests index items through kItems.size(), so index 3 is the last item and index 4 is out of
// range.
const QStringList kItems = {QStringLiteral("Best Match Both"), QStringLiteral("Exact Match Both"),
                            QStringLiteral("Exact Match Width"), QStringLiteral("Exact Match Height")};

// A box as the owners fill it: the items first, then their tips. Item 3 gets no tip.
struct Box {
    QWidget window;
    CTooltipComboBox* combo = new CTooltipComboBox(&window);
    Box() {
        for (int i = 0; i < kItems.size(); ++i)
            combo->insertItem(i, kItems[i]);
        // Tips go to items 0 to 2 only, so item 3 reads an empty tip.
        for (int i = 0; i < 3; ++i)
            combo->SetItemTip(i, QStringLiteral("tip %1").arg(i));
        combo->SetTooltipText(QStringLiteral("the box"));
        // Every case starts from item 1, which the key and click rows count from.
        combo->setCurrentIndex(1);
        combo->move(10, 10);
        combo->resize(200, combo->sizeHint().height());
        window.resize(240, 80);
        window.show();
    }

    QAbstractItemView* Open() {
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // A popup that never gets exposed yields null, which each caller turns into a failure with
        // QVERIFY.
        if (!QTest::qWaitForWindowExposed(list->window()))
            return nullptr;
        return list;
    }

    // The tooltip shown for a pointer resting at pos; empty when none shows.
    static QString TooltipAt(QWidget* widget, QPoint pos) {
        // Hiding first, and waiting until the tooltip is gone, keeps a tooltip left over from the
        // previous item from being read as this one's. If it lingers, the returned text matches no
        // expected tip and the comparison fails.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return QStringLiteral("<old tooltip stayed>");
        QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
        // sendEvent delivers the help event directly, so whatever tooltip the widget shows in
        // answer is checked on the next line.
        QApplication::sendEvent(widget, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

} // namespace

class TestTooltipComboBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setItemTipOnlyForExistingItems_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("result");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 3 << 3;
        // SetItemTip returns the index it set, or -1 when the index names no item; the count check
        // below shows that it never adds an item.
        QTest::newRow("one past the last") << 4 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    void setItemTipOnlyForExistingItems() {
        QFETCH(int, index);
        QFETCH(int, result);
        Box box;
        QCOMPARE(box.combo->SetItemTip(index, QStringLiteral("new")), result);
        QCOMPARE(box.combo->count(), kItems.size());
        for (int i = 0; i < kItems.size(); ++i) {
            // Only the index that took the new tip changes; items 0 to 2 keep their tips and item
            // 3 stays empty.
            const QString expected = i == result ? QStringLiteral("new") : i < 3 ? QStringLiteral("tip %1").arg(i) : QString();
            QCOMPARE(box.combo->ItemTip(i), expected);
            QCOMPARE(box.combo->itemText(i), kItems[i]);
        }
    }

    void openListShowsEachItemsTipWhole() {
        Box box;
        // A 100 character tip checks that the open list shows the whole text, not a shortened one.
        const QString longTip = QString(100, u'x');
        QCOMPARE(box.combo->SetItemTip(2, longTip), 2);
        QAbstractItemView* list = box.Open();
        QVERIFY(list);
        const QStringList expected = {QStringLiteral("tip 0"), QStringLiteral("tip 1"), longTip, QString()};
        for (int i = 0; i < kItems.size(); ++i) {
            const QRect item = list->visualRect(list->model()->index(i, 0));
            // Each item's tip is asked for at the centre of that item's rectangle in the list
            // viewport.
            QCOMPARE(Box::TooltipAt(list->viewport(), item.center()), expected[i]);
        }
        box.combo->hidePopup();
    }

    void closedBoxShowsItsOwnTip() {
        Box box;
        // When closed, the box shows the text given to SetTooltipText rather than the current
        // item's tip.
        QCOMPARE(Box::TooltipAt(box.combo, box.combo->rect().center()), QStringLiteral("the box"));
    }

    void openListKeysAndClicks_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("clickItem"); // -1: no click
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("told");
        // Escape closes the list without choosing: the index stays 1 and activated is not emitted.
        QTest::newRow("Escape keeps the selection") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << -1 << 1 << false;
        QTest::newRow("Return chooses") << QList<int>{Qt::Key_Down, Qt::Key_Return} << -1 << 2 << true;
        // Right acts like Down, so two presses from item 1 reach item 3. Left acts like Up, so one
        // press from item 1 reaches item 0.
        QTest::newRow("Right moves down") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << -1 << 3 << true;
        QTest::newRow("Left moves up") << QList<int>{Qt::Key_Left, Qt::Key_Return} << -1 << 0 << true;
        QTest::newRow("click chooses") << QList<int>{} << 3 << 3 << true;
        // Clicking the item that is already selected still emits activated once, with index 1.
        QTest::newRow("click on the same item") << QList<int>{} << 1 << 1 << true;
    }
    void openListKeysAndClicks() {
        QFETCH(QList<int>, keys);
        QFETCH(int, clickItem);
        QFETCH(int, chosen);
        QFETCH(bool, told);
        Box box;
        QSignalSpy activated(box.combo, &QComboBox::activated);
        QAbstractItemView* list = box.Open();
        QVERIFY(list);
        for (int key : keys)
            QTest::keyClick(list, Qt::Key(key));
        if (clickItem >= 0) {
            // The list ignores a release that comes right after it opened (the opening click's own).
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
            const QPoint at = list->visualRect(list->model()->index(clickItem, 0)).center();
            QTest::mouseMove(list->viewport(), at);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        // QTRY_VERIFY polls until the popup has closed, whether a key or a click closed it.
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box.combo->currentIndex(), chosen);
        // activated carries the chosen index as its first argument, and is emitted exactly once
        // when anything is chosen.
        QCOMPARE(activated.size(), told ? 1 : 0);
        if (told)
            QCOMPARE(activated[0][0].toInt(), chosen);
    }
};

QTEST_MAIN(TestTooltipComboBox)
#include "test_tooltipcombobox.moc"
