/*
 * Checks the exact text of the batch summary: the headline of counts, the sizes line, the line
 * about pictures that grew or were kept, and the scores line. Each test fills a default
 * BatchSummary with the fields its rows vary, calls one Summary* function and compares the whole
 * string. init sets the English catalogue and the C locale before every row, and cleanup returns
 * to the system locale, so a row that switches the locale or the catalogue leaves nothing behind
 * for the next one.
 */
#include "batch/summarytext.h"
#include "program/translations.h"

#include <QTest>

using namespace quolmir;

class TestSummaryText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As in the windows: the English catalogue gives the counted texts their singular. Numbers are written
    // as the locale writes them: the tables below are in the C locale's, whatever the machine's is.
    void init() {
        InstallTranslations(QLocale(QLocale::English));
        QLocale::setDefault(QLocale::c());
    }
    // Only the locale is restored here; the catalogue a row installs stays until the next init
    // reinstalls English, so a new test must not expect English from cleanup alone.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // A German user reads "1,2 MB" and "6,3 s", a French one the same, even in English windows; the counts
    // are grouped as the locale groups them.
    void numbersFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<QString>("expected");
        // 47395635 / 1048576 is 45.2 MB and 3250585 / 1048576 is 3.1 MB; 3250585 / 47395635 is
        // about 6.86 %, shown rounded as 7. Only the decimal mark changes with the locale.
        QTest::newRow("German") << "de_DE" << qint64(47395635) << "45,2 MB in, 3,1 MB out (7 %), 6,3 s.";
        QTest::newRow("French") << "fr_FR" << qint64(47395635) << "45,2 MB in, 3,1 MB out (7 %), 6,3 s.";
        QTest::newRow("English") << "en_GB" << qint64(47395635) << "45.2 MB in, 3.1 MB out (7 %), 6.3 s.";
        // Under 1024 bytes the input is shown in bytes, grouped as German groups them; 3250585 /
        // 1000 is 325058.5 %, shown as 325.059.
        QTest::newRow("German bytes") << "de_DE" << qint64(1000)
                                      << "1.000 bytes in, 3,1 MB out (325.059 %), 6,3 s.";
    }
    void numbersFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(qint64, in);
        // Set after init, so this row's locale replaces the C locale until cleanup.
        QLocale::setDefault(QLocale(locale));
        BatchSummary summary;
        summary.sourceBytes = in;
        // Output size and time stay fixed across rows, so only the input and the locale change the
        // line; 6290 ms is shown as 6.3 s.
        summary.outputBytes = 3250585;
        summary.written = 12;
        summary.elapsedMs = 6290;
        QTEST(SummarySizesLine(summary), "expected");
    }

    // The counts in German and French take those languages' own singular and plural.
    void headlineInOtherLanguages_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("notDone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de one") << "de" << 1 << 1 << "1 Bild geschrieben. Abgebrochen: 1 Bild nicht bearbeitet.";
        QTest::newRow("de many") << "de" << 3 << 2 << "3 Bilder geschrieben. Abgebrochen: 2 Bilder nicht bearbeitet.";
        // French takes the singular for zero as well as for one, so 0 gives "image écrite" and not
        // the plural.
        QTest::newRow("fr none") << "fr" << 0 << 1 << "0 image écrite. Annulé : 1 image non traitée.";
        QTest::newRow("fr many") << "fr" << 2 << 5 << "2 images écrites. Annulé : 5 images non traitées.";
    }
    void headlineInOtherLanguages() {
        QFETCH(QString, locale);
        QFETCH(int, written);
        QFETCH(int, notDone);
        QFETCH(QString, expected);
        // Fails the row if the catalogue for that language cannot be installed, rather than
        // comparing against English text.
        QVERIFY(InstallTranslations(QLocale(locale)));
        BatchSummary summary;
        summary.written = written;
        summary.notDone = notDone;
        summary.cancelled = true;
        QCOMPARE(SummaryHeadline(summary), expected);
    }

    void headline_data() {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("notDone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << 1 << 0 << 0 << 0 << "1 picture written.";
        QTest::newRow("all kinds") << 3 << 1 << 2 << 0 << "3 pictures written, 1 skipped, 2 failed.";
        QTest::newRow("nothing") << 0 << 0 << 0 << 0 << "0 pictures written.";
        QTest::newRow("cancelled") << 2 << 0 << 0 << 1 << "2 pictures written. Cancelled: 1 picture not done.";
    }
    void headline() {
        QFETCH(int, written);
        QFETCH(int, skipped);
        QFETCH(int, failed);
        QFETCH(int, notDone);
        BatchSummary summary;
        summary.written = written;
        summary.skipped = skipped;
        summary.failed = failed;
        summary.notDone = notDone;
        // Cancelled is derived from the count, so only the row with pictures not done gets the
        // "Cancelled:" sentence.
        summary.cancelled = notDone > 0;
        QTEST(SummaryHeadline(summary), "expected");
    }

    void sizes_data() {
        QTest::addColumn<qint64>("in");
        QTest::addColumn<qint64>("out");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mega to kilo") << qint64(47395635) << qint64(3250585) << 12
                                      << "45.2 MB in, 3.1 MB out (7 %), 6.3 s.";
        // 1023 is still below 1024 and stays in bytes; 1023 / 1000 is 102.3 %, shown as 102.
        QTest::newRow("bytes") << qint64(1000) << qint64(1023) << 1 << "1000 bytes in, 1023 bytes out (102 %), 6.3 s.";
        // 3 × 1024³ bytes is shown as GB with two decimals. 1024 bytes is exactly 1.0 KB, and 1024
        // over three gigabytes rounds to 0 %.
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << qint64(1024) << 9
                                   << "3.00 GB in, 1.0 KB out (0 %), 6.3 s.";
        // With nothing written, the line gives only the time, whatever the byte counts are.
        QTest::newRow("none written") << qint64(0) << qint64(0) << 0 << "Nothing written, 6.3 s.";
    }
    void sizes() {
        QFETCH(qint64, in);
        QFETCH(qint64, out);
        QFETCH(int, written);
        BatchSummary summary;
        summary.sourceBytes = in;
        summary.outputBytes = out;
        summary.written = written;
        summary.elapsedMs = 6290;
        QTEST(SummarySizesLine(summary), "expected");
    }

    // Said whether or not the never-bigger option was on; the hint only where a lower level helps.
    void largerLine_data() {
        QTest::addColumn<int>("larger");
        QTest::addColumn<int>("kept");
        QTest::addColumn<qint64>("out");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("expected");
        // No larger pictures and no kept originals give an empty line, not a zero count.
        QTest::newRow("none larger") << 0 << 0 << qint64(500) << 100 << "";
        // Output 900 is below the 1000 source bytes set below, so the batch as a whole shrank and
        // no hint follows.
        QTest::newRow("one larger, batch smaller")
            << 1 << 0 << qint64(900) << 100 << "1 picture came out larger than its original.";
        // Output 3100 is above the 1000 source bytes, so the batch grew; at level 100 the hint
        // also names level 100.
        QTest::newRow("batch grew at 100")
            << 3 << 0 << qint64(3100) << 100
            << "3 pictures came out larger than their originals. Level 100 keeps every detail; a level near 80 "
               "usually halves the size with no visible change.";
        QTest::newRow("batch grew at 90") << 2 << 0 << qint64(1100) << 90
                                          << "2 pictures came out larger than their originals. A level near 80 "
                                             "usually halves the size with no visible change.";
        // Below 80 a lower level is not offered, so only the count is given.
        QTest::newRow("batch grew at 70: no hint") << 2 << 0 << qint64(1100) << 70
                                                   << "2 pictures came out larger than their originals.";
        // Level -1 stands for a run by file size, where a level hint does not apply.
        QTest::newRow("batch grew in size mode: no hint") << 2 << 0 << qint64(1100) << -1
                                                          << "2 pictures came out larger than their originals.";
        QTest::newRow("originals kept") << 0 << 2 << qint64(800) << 100
                                        << "2 originals were kept as they were, as a new JPEG would have been "
                                           "bigger.";
    }
    void largerLine() {
        QFETCH(int, larger);
        QFETCH(int, kept);
        QFETCH(qint64, out);
        QFETCH(int, level);
        BatchSummary summary;
        // Fixed for every row: the hint depends on outputBytes against these 1000 source bytes,
        // and on the level.
        summary.written = 4;
        summary.sourceBytes = 1000;
        summary.outputBytes = out;
        summary.larger = larger;
        summary.keptOriginal = kept;
        summary.level = level;
        QTEST(SummaryLargerLine(summary), "expected");
    }

    // The scores' lowest and median (the middle two's mean for an even count), and the pictures made smaller
    // to fit, when there are any.
    void lookLine_data() {
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<int>("scaledDown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << QList<double>{} << 0 << "";
        // Sorted, this is 85.46, 87.0, 90.04: the lowest is shown as 85.5 with one decimal, and
        // the median is the middle 87.0.
        QTest::newRow("odd count") << QList<double>{90.04, 85.46, 87.0} << 0
                                   << "Scores: lowest 85.5, median 87.0 (how much the pictures look like their "
                                      "originals, out of 100).";
        // Sorted, this is 85, 86, 88, 90: the median is (86 + 88) / 2 = 87.0.
        QTest::newRow("even count") << QList<double>{86.0, 85.0, 90.0, 88.0} << 0
                                    << "Scores: lowest 85.0, median 87.0 (how much the pictures look like their "
                                       "originals, out of 100).";
        QTest::newRow("one made smaller") << QList<double>{} << 1 << "1 picture was made smaller to get under 50 KB.";
        QTest::newRow("both") << QList<double>{70.0} << 3
                              << "Scores: lowest 70.0, median 70.0 (how much the pictures look like their "
                                 "originals, out of 100). 3 pictures were made smaller to get under 50 KB.";
    }
    void lookLine() {
        QFETCH(QList<double>, scores);
        QFETCH(int, scaledDown);
        BatchSummary summary;
        summary.written = 4;
        // The QList from the data column is copied element by element into the summary's own score
        // container.
        summary.scores.assign(scores.begin(), scores.end());
        summary.scaledDown = scaledDown;
        // This limit is the 50 in "under 50 KB" of the scaled-down sentence.
        summary.fileSizeKb = 50;
        QTEST(SummaryLookLine(summary), "expected");
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestSummaryText)
#include "test_summarytext.moc"
