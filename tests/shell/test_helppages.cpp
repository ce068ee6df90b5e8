/*
 * Checks that asking for a help page's address copies every page into the help folder under the
 * data folder and returns a file: address to the copy. With a TempHome in place, each test calls
 * HelpPageUrl and then inspects the files on disk. The tests cover the name and contents of each
 * copy, the links between copies, strict parsing under odd folder names, restoring changed copies
 * and the empty result without a data folder.
 */
#include "shell/helppages.h"

#include "../settings/settingsfixture.h"
#include "recordingsink.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace quolmir;

namespace {

// The six pages the tests walk; the first test expects six distinct files from them.
constexpr HelpPage kPages[] = {HelpPage::Home,   HelpPage::Faq,      HelpPage::SelectFiles,
                               HelpPage::Resize, HelpPage::Compress, HelpPage::Output};

// Gives an empty string for any address that is not a file: URL, so a wrong scheme fails the later
// path and size checks.
QString LocalFile(const QString& url) {
    const QUrl address(url);
    return address.isLocalFile() ? address.toLocalFile() : QString();
}

} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPageIsCopiedToTheHelpFolder() {
        TempHome home;
        QStringList files;
        for (HelpPage page : kPages) {
            const QString file = LocalFile(HelpPageUrl(page));
            QCOMPARE(QFileInfo(file).absolutePath(), home.dataFolder() + QStringLiteral("/help"));
            QCOMPARE(QFileInfo(file).fileName(), HelpPageFileName(page));
            QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
            files.append(file);
        }
        // Two pages sharing one file would leave fewer entries than pages, failing the count
        // below.
        files.removeDuplicates();
        QCOMPARE(files.size(), std::size(kPages));
    }

    // The pages link to one another, to their style sheet and to the icon: every local link must resolve.
    void linksBetweenThePagesResolve() {
        TempHome home;
        const QString homeFile = LocalFile(HelpPageUrl(HelpPage::Home));
        const QString folder = QFileInfo(homeFile).absolutePath();
        // Captures each href or src target up to any fragment. Targets with a colon, such as web
        // links, never match. For example, href="faq.html#top" captures faq.html.
        static const QRegularExpression reference(QStringLiteral(R"((?:href|src)="([^"#:]+)(?:#[^"]*)?")"));
        for (HelpPage page : kPages) {
            const QByteArray html = TempHome::ReadBytes(folder + u'/' + HelpPageFileName(page));
            QVERIFY(html.contains("<title>"));
            for (const QRegularExpressionMatch& match : reference.globalMatch(QString::fromUtf8(html))) {
                const QString target = folder + u'/' + match.captured(1);
                QVERIFY2(QFileInfo::exists(target), qPrintable(HelpPageFileName(page) + " -> " + match.captured(1)));
            }
        }
    }

    // The shell reads an address strictly; a data folder under a name with blanks, "#" or "%" must still give
    // an address of the very file.
    void addressSurvivesUnusualFolderNames() {
        TempHome home;
        const QString dataHome = home.path(QStringLiteral("my data #1 100%"));
        // Moves the data folder to a name with a blank, "#" and "%", so the next HelpPageUrl
        // copies the pages there.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        const QString url = HelpPageUrl(HelpPage::Faq);
        const QUrl strict(url, QUrl::StrictMode);
        QVERIFY2(strict.isValid(), qPrintable(url));
        QCOMPARE(strict.toLocalFile(), dataHome + QStringLiteral("/Quolmir/help/faq.html"));
        QVERIFY(QFileInfo::exists(strict.toLocalFile()));
    }

    void aChangedOrDeletedCopyIsRestored() {
        TempHome home;
        const QString faq = LocalFile(HelpPageUrl(HelpPage::Faq));
        const QByteArray original = TempHome::ReadBytes(faq);
        const QString resize = LocalFile(HelpPageUrl(HelpPage::Resize));
        TempHome::WriteBytes(faq, "an older page");
        QVERIFY(QFile::remove(resize));

        // Called only for its side effect: asking for one page restores the other pages' copies
        // too.
        HelpPageUrl(HelpPage::Home);

        QCOMPARE(TempHome::ReadBytes(faq), original);
        QVERIFY(QFileInfo::exists(resize));
    }

    void withoutADataFolderThereIsNoAddress() {
        TempHome home;
        home.blockDataFolder();
        RecordingSink sink;
        // With the data folder blocked, no copy can be made, so the address is empty.
        QCOMPARE(HelpPageUrl(HelpPage::Home), QString());
    }
};

QTEST_MAIN(TestHelpPages)
#include "test_helppages.moc"
