/*
 * Exercises the INI layer in three parts. IniDocument::Parse turns raw bytes into a document,
 * Value looks a key up and SetValue edits the document in place. Serialize then gives bytes back
 * in the document's encoding with CRLF line ends. ReadLeadingInt turns the start of a text into an
 * int, and ReadIniValue, LoadIniFile and SaveIniFile work on real files inside a TempHome. Most
 * checks are QTest data tables: each *_data slot adds rows that its partner slot fetches and
 * checks, one row at a time.
 */
#include "recordingsink.h"
#include "settings/inidocument.h"
#include "settings/inifile.h"
#include "settingsfixture.h"

#include <QTest>
#include <climits>
#include <sys/stat.h>

using namespace quolmir;

// Each private slot is a QTest test function, and a slot named X_data supplies the rows for slot
// X.
class TestIni : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The expected text is what Value returns, and an empty string stands for a key that was not
    // found, so a missing key and an empty value cannot be told apart here.
    void value_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // CRLF line ends, blanks around the equals sign and a trailing blank after 640, so the
        // rows can show trimming and case-blind matching on one file.
        const QByteArray resize = "[Resize]\r\nMode=Value\r\nWidth = 640 \r\n";
        QTest::newRow("plain") << resize << "Resize"
                               << "Mode"
                               << "Value";
        QTest::newRow("section in other case") << resize << "RESIZE"
                                               << "Mode"
                                               << "Value";
        QTest::newRow("key in other case") << resize << "Resize"
                                           << "mode"
                                           << "Value";
        QTest::newRow("blanks around value dropped") << resize << "Resize"
                                                     << "Width"
                                                     << "640";
        QTest::newRow("missing key") << resize << "Resize"
                                     << "Height"
                                     << "";
        QTest::newRow("missing section") << resize << "Compress"
                                         << "Mode"
                                         << "";
        QTest::newRow("LF line ends") << QByteArray("[a]\nk=v\n") << "a"
                                      << "k"
                                      << "v";
        QTest::newRow("no final line end") << QByteArray("[a]\r\nk=v") << "a"
                                           << "k"
                                           << "v";
        // Blanks outside the brackets, inside them, and on both sides of the key name are all
        // trimmed before names are compared.
        QTest::newRow("blanks around names") << QByteArray("  [ a ]  \n  k  =v\n") << "a"
                                             << "k"
                                             << "v";
        // Lookups ignore case, so K repeats k; the first line wins and 1 is returned.
        QTest::newRow("first key wins") << QByteArray("[a]\nk=1\nK=2\n") << "a"
                                        << "k"
                                        << "1";
        // Only the first section whose name matches is searched; the later [A] is ignored even
        // though it holds the key.
        QTest::newRow("first section wins") << QByteArray("[a]\nk=1\n[A]\nk=2\n") << "a"
                                            << "k"
                                            << "1";
        // Follows from the rule above: k lives only in the second [a], and that section is never
        // searched, so the lookup comes back empty.
        QTest::newRow("key only in a later section of the name") << QByteArray("[a]\nx=1\n[a]\nk=2\n") << "a"
                                                                 << "k"
                                                                 << "";
        // The value is trimmed first and the quote pair is stripped after, so the blanks inside
        // the quotes survive.
        QTest::newRow("double quotes stripped") << QByteArray("[a]\nk=\" v \"\n") << "a"
                                                << "k"
                                                << " v ";
        QTest::newRow("single quotes stripped") << QByteArray("[a]\nk='v'\n") << "a"
                                                << "k"
                                                << "v";
        // Quotes are stripped only when both ends carry the same quote character.
        QTest::newRow("unmatched quotes kept") << QByteArray("[a]\nk=\"v'\n") << "a"
                                               << "k"
                                               << "\"v'";
        // A value made of one quote character is not a pair, so it is kept as it is.
        QTest::newRow("lone quote kept") << QByteArray("[a]\nk=\"\n") << "a"
                                         << "k"
                                         << "\"";
        QTest::newRow("comment is no key") << QByteArray("[a]\n;k=1\nk=2\n") << "a"
                                           << "k"
                                           << "2";
        QTest::newRow("line without equals is no key") << QByteArray("[a]\nk\nk=2\n") << "a"
                                                       << "k"
                                                       << "2";
        QTest::newRow("equals inside the value") << QByteArray("[a]\nk=x=y\n") << "a"
                                                 << "k"
                                                 << "x=y";
        // Lines before the first header belong to no section and cannot be found under any name.
        QTest::newRow("key before any section") << QByteArray("k=1\n[a]\n") << "a"
                                                << "k"
                                                << "";
        // "[b" has no closing bracket, so it is not a header; k=1 still belongs to [a].
        QTest::newRow("header without closing bracket") << QByteArray("[a]\n[b\nk=1\n") << "a"
                                                        << "k"
                                                        << "1";
        QTest::newRow("utf-8") << QByteArray("[a]\nk=D\xC3\xA9j\xC3\xA0 \xE6\x97\xA5\n") << "a"
                               << "k" << QString::fromUtf8("Déjà 日");
        QTest::newRow("utf-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF[a]\nk=v\n") << "a"
                                                      << "k"
                                                      << "v";
        // Utf16File comes from the fixture; the emoji takes a surrogate pair in UTF-16, so the
        // decoder must join the two halves.
        QTest::newRow("utf-16") << Utf16File(QString::fromUtf8("[a]\r\nk=Ж😀\r\n")) << "a"
                                << "k" << QString::fromUtf8("Ж😀");
        // A value below the cap comes back whole.
        QTest::newRow("300 characters read whole") << "[a]\nk=" + QByteArray(300, 'p') + "\n"
                                                   << "a"
                                                   << "k" << QString(300, u'p');
        // Values are cut to 4095 characters: 5000 'p' in, 4095 out.
        QTest::newRow("cut at 4095 characters") << "[a]\nk=" + QByteArray(5000, 'p') + "\n"
                                                << "a"
                                                << "k" << QString(4095, u'p');
    }
    void value() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(IniDocument::Parse(file).Value(section, key), expected);
    }

    // In every expected "after" row Serialize writes CRLF line ends, whatever ends the input used.
    void setValue_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // An empty document gets a new header followed by the key.
        QTest::newRow("into a new file") << QByteArray() << "Resize"
                                         << "Mode"
                                         << "Value" << QByteArray("[Resize]\r\nMode=Value\r\n");
        // The key line is rewritten as Key=Value with the file's own spelling (MODE), and its
        // blanks and trailing "; old" are dropped. Every other line, the lower-case header
        // included, is kept as it was.
        QTest::newRow("in place, other lines kept")
            << QByteArray("; mine\n[resize]\n  MODE = Percent ; old\n\nodd line\n") << "Resize"
            << "Mode"
            << "Value" << QByteArray("; mine\r\n[resize]\r\nMODE=Value\r\n\r\nodd line\r\n");
        // The section is found case-blind ("A" matches [a]). The new key goes right after x=1,
        // before the blank line and the comment that lead into [b].
        QTest::newRow("new key after the last key of its section")
            << QByteArray("[a]\nx=1\n\n; about b\n[b]\ny=2\n") << "A"
            << "k"
            << "v" << QByteArray("[a]\r\nx=1\r\nk=v\r\n\r\n; about b\r\n[b]\r\ny=2\r\n");
        // A section with no keys gets the new key directly after its header.
        QTest::newRow("new key in a section without keys") << QByteArray("[a]\n[b]\n") << "a"
                                                           << "k"
                                                           << "v" << QByteArray("[a]\r\nk=v\r\n[b]\r\n");
        // A missing section is appended after everything else, including a trailing comment.
        QTest::newRow("new section at the end")
            << QByteArray("[a]\nx=1\n; tail\n") << "b"
            << "k"
            << "v" << QByteArray("[a]\r\nx=1\r\n; tail\r\n[b]\r\nk=v\r\n");
        // A header with no line end gains CRLF before the new key is added.
        QTest::newRow("header without line end") << QByteArray("[FileList]") << "FileList"
                                                 << "File0"
                                                 << "p" << QByteArray("[FileList]\r\nFile0=p\r\n");
        // Matching ignores case, so "K" changes only the first k and leaves the duplicate alone.
        QTest::newRow("only the first of two equal keys changes")
            << QByteArray("[a]\nk=1\nk=2\n") << "a"
            << "K"
            << "3" << QByteArray("[a]\r\nk=3\r\nk=2\r\n");
        // Reading trims blanks, so a value with blanks at its ends is written inside double quotes
        // to survive the next read.
        QTest::newRow("value that reading would trim is quoted")
            << QByteArray() << "a"
            << "k"
            << " v " << QByteArray("[a]\r\nk=\" v \"\r\n");
        // Each CR and each LF becomes one space: "x\r\ny=1\n" gives "x  y=1 " (two spaces for the
        // CRLF, one at the end for the LF). The result ends in a blank, so it is quoted.
        QTest::newRow("line breaks become spaces") << QByteArray() << "a"
                                                   << "k"
                                                   << "x\r\ny=1\n"
                                                   << QByteArray("[a]\r\nk=\"x  y=1 \"\r\n");
    }
    void setValue() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // Parse, edit, then Serialize: the whole round trip is compared byte for byte.
        IniDocument document = IniDocument::Parse(before);
        document.SetValue(section, key, value);
        QCOMPARE(document.Serialize(), after);
    }

    // Whatever a value holds, it reads back as written (the format has no room for line breaks).
    void valueRoundTrip_data() {
        // Each row holds a value that would change if written bare: blanks that reading trims,
        // quote pairs it strips, a leading ';' or brackets that look like a comment or a header,
        // and the length cap.
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks at both ends") << "  folder  ";
        QTest::newRow("tab at the end") << "folder\t";
        QTest::newRow("quoted") << "\"folder\"";
        QTest::newRow("single-quoted") << "'x'";
        QTest::newRow("quote at one end") << "\"folder";
        QTest::newRow("semicolon and equals") << ";a=b";
        QTest::newRow("brackets") << "[Total]";
        QTest::newRow("several scripts") << QString::fromUtf8("/home/é/Ωμέγα/Юля/日本/مرحبا/😀");
        QTest::newRow("4095 characters") << QString(4095, u'q');
    }
    void valueRoundTrip() {
        QFETCH(QString, value);
        // The same value is written in both encodings. Parse must detect the encoding from the
        // bytes Serialize produced alone.
        for (auto encoding : {IniDocument::Encoding::Utf8, IniDocument::Encoding::Utf16Le}) {
            IniDocument document(encoding);
            document.SetValue(QStringLiteral("a"), QStringLiteral("k"), value);
            const IniDocument reread = IniDocument::Parse(document.Serialize());
            QCOMPARE(reread.encoding(), encoding);
            QCOMPARE(reread.Value(u"a", u"k"), value);
        }
    }

    // An edited document keeps the encoding it was read in.
    void encodingKept() {
        IniDocument utf16 = IniDocument::Parse(Utf16File(QStringLiteral("[a]\r\nk=1\r\n")));
        utf16.SetValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
        QCOMPARE(utf16.Serialize(), Utf16File(QStringLiteral("[a]\r\nk=2\r\n")));

        // A UTF-8 file with a byte-order mark is written back as UTF-8 without the mark (see the
        // expected bytes below).
        IniDocument utf8 = IniDocument::Parse("\xEF\xBB\xBF[a]\nk=1\n");
        utf8.SetValue(QStringLiteral("a"), QStringLiteral("k"), QString::fromUtf8("é"));
        QCOMPARE(utf8.Serialize(), QByteArray("[a]\r\nk=\xC3\xA9\r\n"));

        // Only the first mark is one; a second is text and must not become a mark on the next read.
        const QByteArray twoMarks("\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n");
        QCOMPARE(IniDocument::Parse(twoMarks).Serialize(), twoMarks);

        // An empty UTF-16LE document still serializes to its two-byte mark, while a
        // default-constructed document serializes to no bytes at all.
        QCOMPARE(IniDocument(IniDocument::Encoding::Utf16Le).Serialize(), QByteArray("\xFF\xFE", 2));
        QCOMPARE(IniDocument().Serialize(), QByteArray());
    }

    // Damaged files read as far as they make sense, and a value written into them reads back.
    void malformed_data() {
        // Each row must parse without failing, keep any value within kMaxValueChars, and still
        // accept a new key that reads back.
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lone FE byte") << QByteArray("\xFE", 1);
        QTest::newRow("lone FF byte") << QByteArray("\xFF", 1);
        // A UTF-16 mark followed by an odd trailing byte.
        QTest::newRow("mark and an odd byte") << QByteArray("\xFF\xFE[", 3);
        QTest::newRow("odd-length utf-16") << Utf16File(QStringLiteral("[a]\r\nk=1")) + 'x';
        // A high surrogate with no low half after it.
        QTest::newRow("lone surrogate in utf-16") << Utf16File(QString(QChar(0xD800)) + "\r\n[a]");
        QTest::newRow("invalid utf-8") << QByteArray("[a]\n\xC3\x28\xF8\xFF=\x80\n");
        // The length is passed because the literal holds NUL bytes and would otherwise stop at the
        // first one.
        QTest::newRow("nul bytes") << QByteArray("[a]\0k=\0\n\0", 9);
        // A fixed seed and fixed shift steps make the junk the same on every run; only the low
        // byte of each state is appended.
        QTest::newRow("binary junk") << [] {
            QByteArray junk;
            quint32 x = 2463534242u;
            for (int i = 0; i < 4096; ++i) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                junk.append(char(x));
            }
            return junk;
        }();
        // 2 << 20 = 2097152 equals signs on one line with no final line end; the value read must
        // still be cut to the cap.
        QTest::newRow("huge line") << "[a]\nk=" + QByteArray(2 << 20, '=');
        QTest::newRow("only brackets") << QByteArray("[]\n]]]\n[[[\n[");
        QTest::newRow("only line ends") << QByteArray("\r\r\n\n\r");
    }
    void malformed() {
        QFETCH(QByteArray, file);
        IniDocument document = IniDocument::Parse(file);
        // The content of k is undefined for junk, so only its length bound is checked.
        QVERIFY(document.Value(u"a", u"k").size() <= IniDocument::kMaxValueChars);
        document.SetValue(QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("7"));
        // The section was written as "Total" and is read as "total", so case-blind lookup must
        // hold after the damaged content is serialized.
        QCOMPARE(IniDocument::Parse(document.Serialize()).Value(u"total", u"count"), QStringLiteral("7"));
    }

    // The rows show the rules: leading spaces and tabs are skipped, and a sign must be followed
    // directly by a digit. Reading stops at the first non-digit, results outside int clamp to
    // INT_MAX or INT_MIN, and only ASCII digits count.
    void readLeadingInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("digits then letters") << "12abc" << 12;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("leading blanks") << " \t 42" << 42;
        QTest::newRow("minus") << "-5" << -5;
        QTest::newRow("plus") << "+5" << 5;
        QTest::newRow("sign then blank") << "- 5" << 0;
        QTest::newRow("blank inside") << "1 2" << 1;
        QTest::newRow("largest") << "2147483647" << INT_MAX;
        QTest::newRow("too large saturates") << "1000000000000" << INT_MAX;
        QTest::newRow("too small saturates") << "-99999999999" << INT_MIN;
        QTest::newRow("other digits are no digits") << QString::fromUtf8("١٢") << 0;
    }
    void readLeadingInt() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(ReadLeadingInt(text), expected);
    }

    // Each kind of path must give an empty value and exactly one message.
    void filesThatCannotBeRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo"; // opening it for reading would block for ever
    }
    void filesThatCannotBeRead() {
        QFETCH(QString, kind);
        TempHome home;
        const QString path = home.path(QStringLiteral("Profile.txt"));
        // The "missing" kind creates nothing, so the path simply does not exist.
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        // mkfifo takes the path in the local 8-bit encoding; 0 means the FIFO was made.
        if (kind == u"fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // The sink is made just before the read, so its messages hold only what ReadIniValue
        // reports.
        RecordingSink sink;
        QCOMPARE(ReadIniValue(path, u"Resize", u"Mode"), QString());
        // The message text is exact, including the path and the trailing newline.
        QCOMPARE(sink.messages(), QStringList{"Can not open file " + path + " for read\n"});
        if (kind == u"folder")
            QVERIFY(!SaveIniFile(path, IniDocument()));
    }

    void saveReplacesTheWholeFile() {
        TempHome home;
        const QString path = home.path(QStringLiteral("x.ini"));
        TempHome::WriteBytes(path, "[old]\nk=1\n");
        // LoadIniFile's result is dereferenced directly; the file was just written, so it is
        // expected to load.
        IniDocument document = *LoadIniFile(path);
        document.SetValue(QStringLiteral("old"), QStringLiteral("k"), QStringLiteral("2"));
        QVERIFY(SaveIniFile(path, document));
        QCOMPARE(TempHome::ReadBytes(path), QByteArray("[old]\r\nk=2\r\n"));
        // Hidden entries are listed too, so any leftover temporary file next to x.ini would fail
        // the check.
        QCOMPARE(QDir(home.path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{"x.ini"});
    }
};

// Builds a main that creates a QCoreApplication and runs every test slot of TestIni.
QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
