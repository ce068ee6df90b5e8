/*
 * Exercises the profile layer on top of the INI code, each test inside a fresh TempHome.
 * GetDataFolder, GetProfilePath and GetDefaultOutputFolder find and create folders. Reads come in
 * two forms: page settings keep the stored texts for display, and run settings turn them into
 * numbers and enums with stricter matching. ProfileChanges gathers several setters and commits
 * them with one Write, which must keep the user's own lines. Messages go to a RecordingSink, whose
 * list each test compares exactly, so counts and repeats matter.
 */
#include "recordingsink.h"
#include "settings/datafiles.h"
#include "settings/profile.h"
#include "settingsfixture.h"

#include <QFileInfo>
#include <QTest>
#include <memory>

using namespace quolmir;

// Lets these enums serve as QTest column types and be compared with QCOMPARE.
Q_DECLARE_METATYPE(quolmir::OutputFormat)
Q_DECLARE_METATYPE(quolmir::EncodeEffort)
Q_DECLARE_METATYPE(quolmir::CompressMode)

class TestProfile : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> home_;

    // Writes raw bytes as the profile, so each test controls the encoding, line ends and key
    // spelling exactly.
    void writeProfile(const QByteArray& bytes) { TempHome::WriteBytes(home_->profilePath(), bytes); }

  private Q_SLOTS:
    // init runs before every test function and every data row, so each starts with no profile and
    // no folders.
    void init() { home_ = std::make_unique<TempHome>(); }
    void cleanup() { home_.reset(); }

    // Asking for the data folder creates it, and each later request makes it again if it was
    // removed.
    void foldersCreatedOnDemand() {
        RecordingSink sink;
        QCOMPARE(GetDataFolder(), home_->dataFolder());
        QVERIFY(QFileInfo(home_->dataFolder()).isDir());
        QCOMPARE(GetProfilePath(), home_->profilePath());
        QCOMPARE(GetFileListPath(), home_->fileListPath());

        // The removal is what makes the next line prove that GetProfilePath recreates the folder.
        QVERIFY(QDir(home_->dataFolder()).removeRecursively());
        QCOMPARE(GetProfilePath(), home_->profilePath()); // the folder comes back with the next request
        QVERIFY(QFileInfo(home_->dataFolder()).isDir());

        // The default output folder is Documents/Quolmir under the test home, created on request.
        QCOMPARE(GetDefaultOutputFolder(), home_->path(QStringLiteral("home/Documents/Quolmir")));
        QVERIFY(QFileInfo(GetDefaultOutputFolder()).isDir());
        QCOMPARE(sink.messages(), QStringList());
    }

    // With the data folder blocked, every call that needs it reports the folder message again;
    // nothing is remembered between calls.
    void dataFolderThatCannotBeMade() {
        // The profile path becomes empty, and an empty folder joined with the file name would
        // point at /Profile.txt; checking its existence before and after proves nothing was
        // written there.
        const bool rootHadProfile = QFileInfo::exists(QStringLiteral("/Profile.txt"));
        home_->blockDataFolder();
        RecordingSink sink;
        QCOMPARE(GetDataFolder(), QString());
        QCOMPARE(sink.messages(), QStringList{"Sorry,Cannot create config file folder."});
        // Cleared so the list below holds only the messages of the calls that follow.
        sink.clear();

        QCOMPARE(GetProfilePath(), QString());
        QVERIFY(!WriteProfileValue(QStringLiteral("Output"), QStringLiteral("Path"), QStringLiteral("/x")));
        QVERIFY(!CreateProfileIfMissing());
        QCOMPARE(ReadOutputFolder(), QString());
        // The six messages trace the calls in order: GetProfilePath 1, WriteProfileValue 2
        // (folder, then write with an empty path), CreateProfileIfMissing 1, ReadOutputFolder 2
        // (folder, then open with an empty path).
        QCOMPARE(sink.messages(), (QStringList{
                                      "Sorry,Cannot create config file folder.",
                                      "Sorry,Cannot create config file folder.",
                                      "Can't write file ",
                                      "Sorry,Cannot create config file folder.",
                                      "Sorry,Cannot create config file folder.",
                                      "Can not open file  for read\n",
                                  }));
        QCOMPARE(QFileInfo::exists(QStringLiteral("/Profile.txt")), rootHadProfile);
    }

    void outputFolderThatCannotBeMade() {
        // A plain file named Documents stands where a folder would be needed, so the output folder
        // cannot be made.
        TempHome::WriteBytes(home_->path(QStringLiteral("home/Documents")), "a file");
        RecordingSink sink;
        QCOMPARE(GetDefaultOutputFolder(), QString());
        QCOMPARE(sink.messages(), QStringList{"Sorry,Cannot create output file folder."});
    }

    // A missing profile gives one open message; page reads fall back to percent mode and "100",
    // and an int read gives 0.
    void missingProfileGivesMessageAndDefaults() {
        RecordingSink sink;
        const ResizePageSettings page = ReadResizePageSettings();
        QCOMPARE(sink.messages(), QStringList{"Can not open file " + home_->profilePath() + " for read\n"});
        QCOMPARE(page.mode, ResizeMode::ByPercent);
        QCOMPARE(page.percent, QStringLiteral("100"));
        QCOMPARE(ReadProfileInt(u"Resize", u"Percent"), 0);
    }

    void emptyProfileDefaults() {
        // CreateProfileIfMissing makes an empty file, and the check below shows it writes no keys.
        QVERIFY(CreateProfileIfMissing());
        QCOMPARE(TempHome::ReadBytes(home_->profilePath()), QByteArray());
        RecordingSink sink;
        const ResizePageSettings resize = ReadResizePageSettings();
        QCOMPARE(resize.mode, ResizeMode::ByPercent);
        QCOMPARE(resize.percent, QStringLiteral("100"));
        QCOMPARE(resize.width, QString());
        QCOMPARE(resize.height, QString());
        QCOMPARE(resize.matchMode, MatchMode::BestMatchBoth);
        const CompressPageSettings compress = ReadCompressPageSettings();
        QCOMPARE(compress.mode, CompressMode::ByLevel);
        QCOMPARE(compress.level, QStringLiteral("100"));
        QCOMPARE(compress.fileSizeKb, QStringLiteral("100"));
        // The run reads the stored texts only: an empty mode is not "Percent" nor "Level".
        const ResizeSettings run = ReadResizeSettingsForRun();
        QCOMPARE(run.mode, ResizeMode::ByValue);
        QCOMPARE(run.percent, 0);
        QCOMPARE(run.matchMode, QString());
        // By the same rule, a compress mode that is not exactly "Level" gives BySize.
        QCOMPARE(ReadCompressSettingsForRun().mode, CompressMode::BySize);
        const ListMaximaTexts maxima = ReadListMaximaTexts();
        QCOMPARE(maxima.width, QString());
        QCOMPARE(sink.messages(), QStringList());
    }

    void createProfileKeepsAnExistingOne() {
        writeProfile("[Output]\r\nPath=/p\r\n");
        QVERIFY(CreateProfileIfMissing());
        QCOMPARE(ReadOutputFolder(), QStringLiteral("/p"));
    }

    // Both readers match mode names exactly, case included. They differ only on an empty text,
    // which the page shows as its default and the run treats as the other mode.
    void modeTexts_data() {
        QTest::addColumn<QString>("resizeMode");
        QTest::addColumn<ResizeMode>("pageMode");
        QTest::addColumn<ResizeMode>("runMode");
        QTest::addColumn<QString>("compressMode");
        QTest::addColumn<CompressMode>("pageCompress");
        QTest::addColumn<CompressMode>("runCompress");
        QTest::newRow("stored names") << "Percent" << ResizeMode::ByPercent << ResizeMode::ByPercent
                                      << "Level" << CompressMode::ByLevel << CompressMode::ByLevel;
        QTest::newRow("other names") << "Value" << ResizeMode::ByValue << ResizeMode::ByValue << "Size"
                                     << CompressMode::BySize << CompressMode::BySize;
        QTest::newRow("other letter case") << "percent" << ResizeMode::ByValue << ResizeMode::ByValue
                                           << "LEVEL" << CompressMode::BySize << CompressMode::BySize;
        QTest::newRow("empty") << "" << ResizeMode::ByPercent << ResizeMode::ByValue << ""
                               << CompressMode::ByLevel << CompressMode::BySize;
        QTest::newRow("unknown") << "Whatever" << ResizeMode::ByValue << ResizeMode::ByValue << "7"
                                 << CompressMode::BySize << CompressMode::BySize;
    }
    void modeTexts() {
        QFETCH(QString, resizeMode);
        QFETCH(ResizeMode, pageMode);
        QFETCH(ResizeMode, runMode);
        QFETCH(QString, compressMode);
        QFETCH(CompressMode, pageCompress);
        QFETCH(CompressMode, runCompress);
        writeProfile(
            ("[Resize]\r\nMode=" + resizeMode + "\r\n[Compress]\r\nMode=" + compressMode + "\r\n").toUtf8());
        QCOMPARE(ReadResizePageSettings().mode, pageMode);
        QCOMPARE(ReadResizeSettingsForRun().mode, runMode);
        QCOMPARE(ReadCompressPageSettings().mode, pageCompress);
        QCOMPARE(ReadCompressSettingsForRun().mode, runCompress);
    }

    // The column holds texts: MatchMode values here are the names as stored. The page picks the
    // first name that begins with the stored text, ignoring case, and falls back to BestMatchBoth.
    void matchModeLookup_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("page");
        QTest::newRow("whole name") << "Exact Match Height" << MatchMode::ExactMatchHeight;
        QTest::newRow("beginning in other case") << "exact match w" << MatchMode::ExactMatchWidth;
        // "EXACT" begins several names; the first in order, ExactMatchBoth, is chosen.
        QTest::newRow("shared beginning gives the first") << "EXACT" << MatchMode::ExactMatchBoth;
        QTest::newRow("empty") << "" << MatchMode::BestMatchBoth;
        // A text longer than every name cannot be a beginning of any, so the default is used.
        QTest::newRow("longer than a name") << "Exact Match Both!" << MatchMode::BestMatchBoth;
        QTest::newRow("unknown") << "Nearest" << MatchMode::BestMatchBoth;
    }
    void matchModeLookup() {
        QFETCH(QString, stored);
        QFETCH(QString, page);
        writeProfile(("[Resize]\r\nMode=Value\r\nMatchMode=" + stored + "\r\n").toUtf8());
        QCOMPARE(ReadResizePageSettings().matchMode, page);
        // The run keeps the stored text as it stands and does no lookup.
        QCOMPARE(ReadResizeSettingsForRun().matchMode, stored); // the run compares the text exactly
    }

    // Run numbers use ReadLeadingInt rules: "12abc" gives 12, " 640" gives 640, "x" gives 0, and
    // 99999999999 clamps to 2147483647.
    void numbersForTheRun() {
        writeProfile("[Resize]\r\nPercent=12abc\r\nWidth= 640\r\nHeight=-3\r\n"
                     "[Compress]\r\nLevel=x\r\nFileSize=99999999999\r\n");
        const ResizeSettings resize = ReadResizeSettingsForRun();
        QCOMPARE(resize.percent, 12);
        QCOMPARE(resize.width, 640);
        QCOMPARE(resize.height, -3);
        const CompressSettings compress = ReadCompressSettingsForRun();
        QCOMPARE(compress.level, 0);
        QCOMPARE(compress.fileSizeKb, 2147483647);
        // The page shows the texts as they stand.
        QCOMPARE(ReadResizePageSettings().percent, QStringLiteral("12abc"));
        QCOMPARE(ReadCompressPageSettings().level, QStringLiteral("x"));
    }

    // The output format and the encoder's effort: their names in any letter case; missing, JPEG and faster;
    // a text no format or effort has, the same with a message, said once for each text however often the
    // profile is read (the pages and each run read it). Stored as their names.
    void formatAndEffort_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("effort");
        QTest::addColumn<OutputFormat>("expectedFormat");
        QTest::addColumn<EncodeEffort>("expectedEffort");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("missing") << QString() << QString() << OutputFormat::Jpeg << EncodeEffort::Faster
                                 << QStringList();
        QTest::newRow("names") << "webp" << "smaller" << OutputFormat::Webp << EncodeEffort::Smaller
                               << QStringList();
        QTest::newRow("other letter case") << " JXL " << "Faster" << OutputFormat::Jxl << EncodeEffort::Faster
                                           << QStringList();
        QTest::newRow("unknown") << "gif" << "slowest" << OutputFormat::Jpeg << EncodeEffort::Faster
                                 << QStringList{
                                        "The profile names an output format this program does not know: "
                                        "\"gif\". The pictures are written as JPEG.",
                                        "The profile names an encoder effort this program does not know: "
                                        "\"slowest\". \"faster\" is used."};
    }
    void formatAndEffort() {
        QFETCH(QString, format);
        QFETCH(QString, effort);
        QFETCH(OutputFormat, expectedFormat);
        QFETCH(EncodeEffort, expectedEffort);
        QFETCH(QStringList, said);
        QByteArray profile = "[Compress]\r\nMode=Level\r\n";
        // A null format leaves both Format and Effort out of the profile; they are written only
        // together.
        if (!format.isNull())
            profile += "Format=" + format.toUtf8() + "\r\nEffort=" + effort.toUtf8() + "\r\n";
        writeProfile(profile);
        RecordingSink sink;
        // Three rounds of page and run reads check that each unknown text is reported only once in
        // total.
        for (int i = 0; i < 3; ++i) {
            const CompressSettings run = ReadCompressSettingsForRun();
            const CompressPageSettings page = ReadCompressPageSettings();
            QCOMPARE(run.format, expectedFormat);
            QCOMPARE(page.format, expectedFormat);
            QCOMPARE(run.effort, expectedEffort);
            QCOMPARE(page.effort, expectedEffort);
        }
        QCOMPARE(sink.messages(), said);

        // Setters chain on the builder and Write returns whether the profile was saved; the names
        // are stored in lower case.
        QVERIFY(ProfileChanges().SetOutputFormat(OutputFormat::Avif).SetEncodeEffort(EncodeEffort::Smaller).Write());
        QVERIFY(TempHome::ReadBytes(home_->profilePath()).contains("Format=avif\r\nEffort=smaller\r\n"));
        QCOMPARE(ReadCompressSettingsForRun().format, OutputFormat::Avif);
    }

    // The look mode's keys, the automatic format and the two switches, as the page and the run read them:
    // a target by score or by name; an unknown target or list of formats is the default with its message,
    // said once however often the profile is read; "auto" in any case chooses per picture, from AutoFormats
    // or from JPEG, WebP and AVIF, and names the first of them as the format; a switch is on only as "1".
    void lookAndAutomaticKeys_data() {
        QTest::addColumn<QByteArray>("compress");
        QTest::addColumn<CompressMode>("pageMode");
        QTest::addColumn<CompressMode>("runMode");
        QTest::addColumn<int>("lookScore");
        QTest::addColumn<bool>("autoFormat");
        QTest::addColumn<QList<OutputFormat>>("autoFormats");
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<bool>("scaleDown");
        QTest::addColumn<bool>("showScore");
        QTest::addColumn<QStringList>("said");
        // The list used when no AutoFormats key is given, or when it cannot be used.
        const QList<OutputFormat> browsers{OutputFormat::Jpeg, OutputFormat::Webp, OutputFormat::Avif};
        // LookScore and AutoFormats take their defaults (85 and the browser list) even when their
        // mode or automatic format is off.
        QTest::newRow("none of them") << QByteArray("Mode=Level\r\nLevel=80\r\nFormat=webp\r\n")
                                      << CompressMode::ByLevel << CompressMode::ByLevel << 85 << false
                                      << browsers << OutputFormat::Webp << false << false << QStringList();
        QTest::newRow("look by score") << QByteArray("Mode=Look\r\nLookScore=77\r\n") << CompressMode::ByLook
                                       << CompressMode::ByLook << 77 << false << browsers << OutputFormat::Jpeg
                                       << false << false << QStringList();
        // The look name is trimmed and matched case-blind: " Very-High " gives 80.
        QTest::newRow("look by name") << QByteArray("Mode=Look\r\nLookScore= Very-High \r\n")
                                      << CompressMode::ByLook << CompressMode::ByLook << 80 << false << browsers
                                      << OutputFormat::Jpeg << false << false << QStringList();
        // The mode name is case-sensitive, so "look" falls to BySize; the look key itself is still
        // read, giving 90.
        QTest::newRow("look mode in other case is the size mode")
            << QByteArray("Mode=look\r\nLookScore=visually-lossless\r\n") << CompressMode::BySize
            << CompressMode::BySize << 90 << false << browsers << OutputFormat::Jpeg << false << false
            << QStringList();
        QTest::newRow("unknown look") << QByteArray("Mode=Look\r\nLookScore=splendid\r\n") << CompressMode::ByLook
                                      << CompressMode::ByLook << 85 << false << browsers << OutputFormat::Jpeg
                                      << false << false
                                      << QStringList{"The profile names a look this program does not know: "
                                                     "\"splendid\". \"Excellent\" (85) is used."};
        // A score above 100 is treated like an unknown name.
        QTest::newRow("score past 100") << QByteArray("Mode=Look\r\nLookScore=101\r\n") << CompressMode::ByLook
                                        << CompressMode::ByLook << 85 << false << browsers << OutputFormat::Jpeg
                                        << false << false
                                        << QStringList{"The profile names a look this program does not know: "
                                                       "\"101\". \"Excellent\" (85) is used."};
        QTest::newRow("automatic, no list") << QByteArray("Mode=Size\r\nFormat=auto\r\n") << CompressMode::BySize
                                            << CompressMode::BySize << 85 << true << browsers
                                            << OutputFormat::Jpeg << false << false << QStringList();
        // " AUTO" is trimmed and matched case-blind. The list keeps the first order and drops the
        // repeated avif, and its first entry becomes the format.
        QTest::newRow("automatic with a list")
            << QByteArray("Mode=Look\r\nFormat= AUTO\r\nAutoFormats=avif, JXL,avif\r\n") << CompressMode::ByLook
            << CompressMode::ByLook << 85 << true << QList<OutputFormat>{OutputFormat::Avif, OutputFormat::Jxl}
            << OutputFormat::Avif << false << false << QStringList();
        // One unknown name rejects the whole list, and the message quotes the stored text
        // unchanged.
        QTest::newRow("unknown list") << QByteArray("Mode=Look\r\nFormat=auto\r\nAutoFormats=webp,gif\r\n")
                                      << CompressMode::ByLook << CompressMode::ByLook << 85 << true << browsers
                                      << OutputFormat::Jpeg << false << false
                                      << QStringList{"The profile names formats to choose from that this "
                                                     "program does not know: \"webp,gif\". JPEG, WebP and AVIF "
                                                     "are used."};
        // The list is read even without "auto", but the run's Candidates are only the plain
        // format.
        QTest::newRow("a list without auto")
            << QByteArray("Mode=Level\r\nFormat=png\r\nAutoFormats=avif\r\n") << CompressMode::ByLevel
            << CompressMode::ByLevel << 85 << false << QList<OutputFormat>{OutputFormat::Avif}
            << OutputFormat::Png << false << false << QStringList();
        QTest::newRow("switches on") << QByteArray("Mode=Size\r\nScaleDownToFit=1\r\nShowScore=1\r\n")
                                     << CompressMode::BySize << CompressMode::BySize << 85 << false << browsers
                                     << OutputFormat::Jpeg << true << true << QStringList();
        // Only "1" turns a switch on; "yes" and "true" leave it off.
        QTest::newRow("switches in other words")
            << QByteArray("Mode=Size\r\nScaleDownToFit=yes\r\nShowScore=true\r\n") << CompressMode::BySize
            << CompressMode::BySize << 85 << false << browsers << OutputFormat::Jpeg << false << false
            << QStringList();
    }
    void lookAndAutomaticKeys() {
        QFETCH(QByteArray, compress);
        QFETCH(CompressMode, pageMode);
        QFETCH(CompressMode, runMode);
        QFETCH(int, lookScore);
        QFETCH(bool, autoFormat);
        QFETCH(QList<OutputFormat>, autoFormats);
        QFETCH(OutputFormat, format);
        QFETCH(bool, scaleDown);
        QFETCH(bool, showScore);
        QFETCH(QStringList, said);
        writeProfile("[Compress]\r\n" + compress);
        RecordingSink sink;
        for (int i = 0; i < 3; ++i) {
            const CompressPageSettings page = ReadCompressPageSettings();
            const CompressSettings run = ReadCompressSettingsForRun();
            QCOMPARE(page.mode, pageMode);
            QCOMPARE(run.mode, runMode);
            QCOMPARE(page.lookScore, lookScore);
            QCOMPARE(run.lookScore, lookScore);
            QCOMPARE(page.autoFormat, autoFormat);
            QCOMPARE(run.autoFormat, autoFormat);
            QCOMPARE(page.autoFormats, autoFormats);
            QCOMPARE(run.autoFormats, autoFormats);
            QCOMPARE(page.format, format);
            QCOMPARE(run.format, format);
            // Candidates are the automatic list when the format is automatic, and otherwise just
            // the one format.
            QCOMPARE(run.Candidates(), autoFormat ? autoFormats : QList<OutputFormat>{format});
            QCOMPARE(page.scaleDownToFit, scaleDown);
            QCOMPARE(run.scaleDownToFit, scaleDown);
            QCOMPARE(page.showScore, showScore);
            // The page's showScore and the run's scoreOutput come from the same ShowScore key.
            QCOMPARE(run.scoreOutput, showScore);
        }
        QCOMPARE(sink.messages(), said);
    }

    // What the pages write reads back the same; a plain format after the automatic one ends the choice per
    // picture but keeps the list for the next time.
    void lookAndAutomaticKeysWritten() {
        writeProfile("[Compress]\r\nMode=Level\r\nLevel=60\r\n");
        QVERIFY(ProfileChanges()
                    .SetCompressMode(CompressMode::ByLook)
                    .SetLookScore(70)
                    .SetAutomaticFormat({OutputFormat::Webp, OutputFormat::Avif})
                    .SetScaleDownToFit(true)
                    .SetShowScore(true)
                    .Write());
        // Level=60 is kept and Mode is rewritten in place. The new keys follow in setter order,
        // SetAutomaticFormat writing two of them: Format=auto and the AutoFormats list.
        QCOMPARE(TempHome::ReadBytes(home_->profilePath()),
                 QByteArray("[Compress]\r\nMode=Look\r\nLevel=60\r\nLookScore=70\r\nFormat=auto\r\n"
                            "AutoFormats=webp,avif\r\nScaleDownToFit=1\r\nShowScore=1\r\n"));
        CompressSettings run = ReadCompressSettingsForRun();
        QCOMPARE(run.mode, CompressMode::ByLook);
        QCOMPARE(run.lookScore, 70);
        QVERIFY(run.autoFormat);
        QCOMPARE(run.autoFormats, (QList<OutputFormat>{OutputFormat::Webp, OutputFormat::Avif}));
        QVERIFY(run.scaleDownToFit);
        QVERIFY(run.scoreOutput);

        QVERIFY(ProfileChanges().SetOutputFormat(OutputFormat::Png).SetScaleDownToFit(false).SetShowScore(false).Write());
        run = ReadCompressSettingsForRun();
        QVERIFY(!run.autoFormat);
        QCOMPARE(run.format, OutputFormat::Png);
        QCOMPARE(run.autoFormats, (QList<OutputFormat>{OutputFormat::Webp, OutputFormat::Avif}));
        QVERIFY(!run.scaleDownToFit);
        QVERIFY(!run.scoreOutput);
        QCOMPARE(ReadCompressPageSettings().autoFormats, run.autoFormats);
    }

    // A profile from before these keys reads as it always did, every field of the run's settings alike.
    void profileWithoutTheNewKeysReadsAsBefore() {
        writeProfile("[Compress]\r\nMode=Size\r\nLevel=55\r\nFileSize=300\r\nFormat=avif\r\nEffort=smaller\r\n");
        RecordingSink sink;
        const CompressSettings run = ReadCompressSettingsForRun();
        // A default-constructed CompressSettings supplies the defaults the new fields must match.
        const CompressSettings plain;
        QCOMPARE(run.mode, CompressMode::BySize);
        QCOMPARE(run.level, 55);
        QCOMPARE(run.fileSizeKb, 300);
        QCOMPARE(run.format, OutputFormat::Avif);
        QCOMPARE(run.effort, EncodeEffort::Smaller);
        QCOMPARE(run.lookScore, plain.lookScore);
        QCOMPARE(run.autoFormat, false);
        QCOMPARE(run.autoFormats, plain.autoFormats);
        QCOMPARE(run.scaleDownToFit, false);
        QCOMPARE(run.scoreOutput, false);
        QCOMPARE(run.Candidates(), QList<OutputFormat>{OutputFormat::Avif});
        const CompressPageSettings page = ReadCompressPageSettings();
        QCOMPARE(page.mode, CompressMode::BySize);
        QCOMPARE(page.level, QStringLiteral("55"));
        QCOMPARE(page.fileSizeKb, QStringLiteral("300"));
        // The page shows the default look score, 85, when no LookScore key exists.
        QCOMPARE(page.lookScore, 85);
        QVERIFY(!page.autoFormat && !page.scaleDownToFit && !page.showScore);
        QCOMPARE(sink.messages(), QStringList());
    }

    // The memory limit of a run: a size as typed, or 0 (the program's own share) for anything else.
    void memoryLimit_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint64>("bytes");
        // A missing key and an unparsable size both give 0.
        QTest::newRow("not set") << QByteArray() << qint64(0);
        QTest::newRow("megabytes") << QByteArray("512M") << qint64(512) * 1024 * 1024;
        QTest::newRow("bytes") << QByteArray("300000000") << qint64(300000000);
        QTest::newRow("junk") << QByteArray("lots") << qint64(0);
    }
    void memoryLimit() {
        QFETCH(QByteArray, stored);
        QFETCH(qint64, bytes);
        // The "not set" row writes the section without the key, so the lookup finds the section
        // but no value.
        writeProfile(stored.isNull() ? QByteArray("[Batch]\r\n") : "[Batch]\r\nMemoryLimit=" + stored + "\r\n");
        QCOMPARE(ReadMemoryLimit(), bytes);
    }

    void outputFolderKeepsEveryCharacter_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("several scripts") << QString::fromUtf8("/home/zoë/Фото/写真/صور/😀");
        QTest::newRow("300 characters") << "/" + QString(299, u'd');
        QTest::newRow("blanks at the ends") << " /out ";
    }
    void outputFolderKeepsEveryCharacter() {
        QFETCH(QString, folder);
        QVERIFY(ProfileChanges().SetOutputFolder(folder).SetOpenFolderAfterDone(true).Write());
        QCOMPARE(ReadOutputFolder(), folder);
        const QByteArray bytes = TempHome::ReadBytes(home_->profilePath());
        // The profile is written as UTF-8 without either byte-order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.startsWith("\xFF\xFE"));
        // True is stored as the text "Yes".
        QCOMPARE(ReadProfileValue(u"Output", u"OpenFolderAfterDone"), QStringLiteral("Yes"));
    }

    // [resize] is found case-blind and mode=Percent is rewritten in place with its lower-case key.
    // Percent and Width are appended after extra=1, before the blank line.
    void changesKeepTheUsersLines() {
        writeProfile("; my notes\n[resize]\nmode=Percent\nextra=1\n\n[Other]\nk=v\n");
        QVERIFY(ProfileChanges()
                    .SetResizePercent(40)
                    .SetResizeWidth(0)
                    .SetResizeMode(ResizeMode::ByValue)
                    .SetMatchMode(MatchMode::ExactMatchWidth)
                    .SetCompressLevel(80)
                    .SetCompressMode(CompressMode::BySize)
                    .SetOpenFolderAfterDone(false)
                    .Write());
        // Sections that did not exist are appended at the end in the order first used, Compress
        // then Output, and false is stored as "No".
        QCOMPARE(TempHome::ReadBytes(home_->profilePath()),
                 QByteArray("; my notes\r\n[resize]\r\nmode=Value\r\nextra=1\r\nPercent=40\r\nWidth=0\r\n"
                            "MatchMode=Exact Match Width\r\n\r\n[Other]\r\nk=v\r\n"
                            "[Compress]\r\nLevel=80\r\nMode=Size\r\n[Output]\r\nOpenFolderAfterDone=No\r\n"));
    }

    void writeOneValue() {
        RecordingSink sink;
        QVERIFY(
            WriteProfileValue(QStringLiteral("Resize"), QStringLiteral("MaxWidth"), QStringLiteral("1024")));
        QCOMPARE(ReadListMaximaTexts().width, QStringLiteral("1024"));
        // The value reads back with differently cased section and key names.
        QCOMPARE(ReadProfileInt(u"RESIZE", u"maxwidth"), 1024);
        QCOMPARE(sink.messages(), QStringList());
    }

    // A profile that cannot be read is not replaced by a file holding only the new key.
    void unreadableProfileIsNotReplaced() {
        // A folder at the profile path makes the profile unreadable.
        QVERIFY(QDir().mkpath(home_->profilePath()));
        RecordingSink sink;
        // Write must fail rather than create a profile holding only the new key, and it reports
        // the write failure once.
        QVERIFY(!ProfileChanges().SetResizePercent(5).Write());
        QVERIFY(QFileInfo(home_->profilePath()).isDir());
        QCOMPARE(sink.messages(), QStringList{"Can't write file "});
    }

    // The sizes MemoryLimit and --memory-limit take.
    void memorySizesAsTyped_data() {
        // Units are binary: k is 1024 and M is 1 << 20, an optional B is allowed, and G is 2048 <<
        // 20. Zero, negative, unit-only, overflowing and fractional texts are all rejected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("bytes") << "300000000" << qint64(300000000);
        QTest::newRow("K") << "64k" << 64 * qint64(1024);
        QTest::newRow("MB") << "512MB" << (qint64(512) << 20);
        QTest::newRow("G") << "2G" << (qint64(2048) << 20);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("negative") << "-5M" << qint64(-1);
        QTest::newRow("unit only") << "M" << qint64(-1);
        QTest::newRow("huge") << "99999999999999T" << qint64(-1);
        QTest::newRow("fraction") << "1.5G" << qint64(-1);
    }
    void memorySizesAsTyped() {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        // value_or(-1) turns a rejected size into -1, a value no accepted size can take, because 0
        // is rejected too.
        QCOMPARE(ParseMemorySize(text).value_or(-1), bytes);
    }
};

// Builds a main that creates a QCoreApplication and runs every test slot of TestProfile.
QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
