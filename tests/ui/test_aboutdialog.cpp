/*
 * Checks the about box: its caption, version, notice and OK texts and its icon, each found by
 * object name; that a click on the link label makes the fake services open the home help page; and
 * that OK, pressed while the box runs modally, accepts it and opens no page. The controls are
 * looked up by the names ControlName gives their ids, so a changed id makes the lookups return
 * null and the QVERIFY fail.
 */
#include "shell/aboutdialog.h"
#include "shell/helppages.h"
#include "shell/resources.h"

#include "../settings/settingsfixture.h"
#include "fakeservices.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quolmir;

class TestAboutDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheProgramsTexts() {
        CAboutDialog box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About Quolmir"));
        auto* version = box.findChild<QLabel*>(ControlName(kAboutVersionId));
        auto* notice = box.findChild<QLabel*>(ControlName(kAboutNoticeId));
        auto* ok = box.findChild<QPushButton*>(ControlName(kAboutOkId));
        QVERIFY(version && notice && ok);
        QCOMPARE(version->text(), QStringLiteral("Quolmir V2.1"));
        QVERIFY(notice->text().contains(QStringLiteral("Quolmir")));
        // The notice has to fit on one line, so a line break anywhere in its text fails the test.
        QVERIFY(!notice->text().contains(u'\n'));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        auto* icon = box.findChild<QLabel*>(QStringLiteral("aboutIcon"));
        QVERIFY(icon && !icon->pixmap().isNull());
    }

    void clickOnTheLinkOpensTheHomePage() {
        TempHome home;
        FakeServices services;
        CAboutDialog box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* link = box.findChild<QLabel*>(ControlName(kAboutLinkId));
        QVERIFY(link);

        // The link is the label's whole text, drawn from its left edge.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, link->height() / 2));

        // Exactly one page is opened, and it is the home page; a second or a different request
        // fails the comparison.
        QCOMPARE(services.openedPages, QStringList{HelpPageUrl(HelpPage::Home)});
        QVERIFY(services.openedPages.first().endsWith(QStringLiteral("/home.html")));
    }

    void okClosesTheBox() {
        FakeServices services;
        bool accepted = false;
        // ShowAboutBox blocks in the box's own modal loop, so the click is queued first with a
        // zero-delay timer that runs inside that loop; the result is read there, while the box
        // still exists.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QTest::mouseClick(box->findChild<QPushButton*>(ControlName(kAboutOkId)), Qt::LeftButton);
            accepted = box->result() == QDialog::Accepted;
        });
        ShowAboutBox(nullptr);
        QVERIFY(accepted);
        // OK only closes the box: no help page is opened on the way.
        QVERIFY(services.openedPages.isEmpty());
    }
};

QTEST_MAIN(TestAboutDialog)
#include "test_aboutdialog.moc"
