/*
 * Tests how the file list store saves rows to FileList.txt, reads them back, and writes the
 * derived width, height and file-size maxima into the profile. Before each test, init gives it a
 * fresh TempHome, so the list and profile files live in a temporary folder. Cleanup drops that
 * TempHome and restores the environment. RecordingProgress logs each progress call and can ask the
 * save to stop at a chosen position. Tests check the exact stored bytes, the three readers and
 * LoadFileList, the returned messages, and what a RecordingSink has collected.
 */
#include "recordingsink.h"
#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "settings/profile.h"
#include "settingsfixture.h"

#include <QFileInfo>
#include <QTest>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quolmir;

namespace {

// Every row gets the size text "0X0", which the "unmeasured pictures" case shows adds nothing to
// the width and height maxima.
QList<FileListRow> RowsOf(const QStringList& paths) {
    QList<FileListRow> rows;
    for (const QString& path : paths)
        rows.append({path, QStringLiteral("0X0")});
    return rows;
}

// Records what a save reports, in order, and asks to stop when the bar reaches cancelAt.
class RecordingProgress : public JobProgress {
  public:
    // With the default -1 the save is never asked to stop in these tests, since the positions they
    // record start at 0.
    int cancelAt = -1;
    // Runs on every position before the cancel check, so a test can inspect FileList.txt in the
    // middle of a save.
    std::function<void(int)> onPosition;
    QStringList calls;

    void SetCaption(const QString& caption) override { calls.append(QStringLiteral("caption '%1'").arg(caption)); }
    void SetRange(int count) override { calls.append(QStringLiteral("range %1").arg(count)); }
    // The call is logged before the flag is set, so with cancelAt 2 the log ends with "position 2"
    // and Cancelled is true from then on.
    void SetPosition(int position) override {
        calls.append(QStringLiteral("position %1").arg(position));
        if (onPosition)
            onPosition(position);
        if (position == cancelAt)
            cancelled_ = true;
    }
    bool Cancelled() const override { return cancelled_; }
    void SetStatus(const QString& text) override { calls.append(QStringLiteral("status ") + text); }

  private:
    bool cancelled_ = false;
};

// Reduces messages to their texts so they can be compared with a plain string list.
QStringList Texts(const QList<RaisedMessage>& messages) {
    QStringList texts;
    for (const RaisedMessage& message : messages)
        texts.append(message.text);
    return texts;
}

} // namespace

class TestFileListStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> home_;

    // The three profile values a save writes, as text, in the order width, height, file size.
    QStringList maxima() const {
        return {ReadProfileValue(u"Resize", u"MaxWidth"), ReadProfileValue(u"Resize", u"MaxHeight"),
                ReadProfileValue(u"Compress", u"MaxFileSize")};
    }

  private Q_SLOTS:
    // A new TempHome per test gives each its own files. Resetting it in cleanup restores HOME and
    // the XDG variables before the next test.
    void init() { home_ = std::make_unique<TempHome>(); }
    void cleanup() { home_.reset(); }

    // Non-Latin letters, an emoji, blanks at both ends, quotes, a repeated path and a
    // 4000-character name must all come back unchanged and in order. Both copies of the duplicate
    // are kept.
    void pathsRoundTrip() {
        const QStringList paths = {
            QString::fromUtf8("/home/zoë/Ωραία/фото.jpg"),
            QString::fromUtf8("/data/写真/صورة/😀.png"),
            QStringLiteral(" /blank at both ends.bmp "),
            QStringLiteral("\"/quoted.gif\""),
            QStringLiteral("/same.jpg"),
            QStringLiteral("/same.jpg"),
            "/" + QString(4000, u'l') + ".tif",
        };
        // Made before the save so that it catches anything raised during the save or the reads.
        RecordingSink sink;
        const FileListSaveResult result = SaveFileList(RowsOf(paths), nullptr);
        QVERIFY(result.written);
        QCOMPARE(result.rowsStored, paths.size());
        QVERIFY(TempHome::ReadBytes(home_->fileListPath()).startsWith("\xFF\xFE"));
        QCOMPARE(ReadFileListCount(), paths.size());
        QCOMPARE(ReadFileListPaths(), paths);
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(ReadFileListPath(i), paths.at(i));
        QStringList loaded;
        LoadFileList([&](const QString& path) { loaded.append(path); });
        QCOMPARE(loaded, paths);
        QCOMPARE(sink.messages(), QStringList());
    }

    // Fixes the stored form: UTF-16 LE with the FF FE mark, CRLF line ends, keys numbered from
    // File0, then a [Total] section with Count.
    void storedLayout() {
        SaveFileList(RowsOf({"/a.jpg", "/b.jpg"}), nullptr);
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()),
                 Utf16File("[FileList]\r\nFile0=/a.jpg\r\nFile1=/b.jpg\r\n[Total]\r\nCount=2\r\n"));
    }

    void emptyListSavesOnlyTheMark() {
        // Non-zero maxima and a one-row list are stored first, so the empty save must visibly
        // reset all three to "0" and shrink the file to the mark alone.
        ProfileChanges().SetListMaxima(5, 6, 7).Write();
        SaveFileList(RowsOf({"/a.jpg"}), nullptr);
        const FileListSaveResult result = SaveFileList({}, nullptr);
        QVERIFY(result.written);
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()), QByteArray("\xFF\xFE", 2));
        QCOMPARE(maxima(), (QStringList{"0", "0", "0"}));
        RecordingSink sink;
        QCOMPARE(ReadFileListCount(), 0);
        QCOMPARE(ReadFileListPaths(), QStringList());
        QCOMPARE(sink.messages(), QStringList());
    }

    // Width and height are maxima over all rows. Width is the digits before the first capital X
    // and height the digits after it, each ending at the first non-digit, so "12abcX7px" gives 12
    // and 7. A small x splits nothing, so height stays 0. Negative sizes leave both maxima at 0.
    void maximaFromSizeTexts_data() {
        QTest::addColumn<QStringList>("sizeTexts");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("from different pictures") << QStringList{"800X600", "1024X300"} << 1024 << 600;
        QTest::newRow("unmeasured pictures") << QStringList{"0X0", "0X0"} << 0 << 0;
        QTest::newRow("empty texts") << QStringList{"", ""} << 0 << 0;
        QTest::newRow("numbers end at letters") << QStringList{"12abcX7px"} << 12 << 7;
        QTest::newRow("small x is no separator") << QStringList{"800x600"} << 800 << 0;
        QTest::newRow("negative never raises") << QStringList{"-5X-5"} << 0 << 0;
        QTest::newRow("first capital X splits") << QStringList{"3X4X5"} << 3 << 4;
    }
    void maximaFromSizeTexts() {
        QFETCH(QStringList, sizeTexts);
        QFETCH(int, width);
        QFETCH(int, height);
        // Every row names a file that does not exist, so the stored file-size maximum stays "0".
        QList<FileListRow> rows;
        for (const QString& text : sizeTexts)
            rows.append({QStringLiteral("/missing/picture.jpg"), text});
        const FileListSaveResult result = SaveFileList(rows, nullptr);
        QCOMPARE(result.maxWidth, width);
        QCOMPARE(result.maxHeight, height);
        QCOMPARE(maxima(), (QStringList{QString::number(width), QString::number(height), "0"}));
    }

    void largestFileSizeFromTheDisk() {
        const QString small = home_->path(QStringLiteral("small.jpg"));
        const QString large = home_->path(QStringLiteral("large.jpg"));
        // The sizes are 2048 and 10239 bytes. The expected "9" matches 10239 divided by 1024 and
        // rounded down, and the missing gone.jpg adds nothing.
        TempHome::WriteBytes(small, QByteArray(2048, 's'));
        TempHome::WriteBytes(large, QByteArray(10239, 'l'));
        SaveFileList(RowsOf({small, home_->path(QStringLiteral("gone.jpg")), large}), nullptr);
        QCOMPARE(ReadProfileValue(u"Compress", u"MaxFileSize"), QStringLiteral("9"));
    }

    void cancelStoresTheRowsBeforeIt() {
        QList<FileListRow> rows;
        // Row i gets width 100*(i+1) and height 50, so the first two rows give maxima 200 and 50.
        for (int i = 0; i < 5; ++i)
            rows.append(
                {QStringLiteral("/p%1.jpg").arg(i), QStringLiteral("%1X%2").arg(100 * (i + 1)).arg(50)});
        RecordingProgress progress;
        progress.cancelAt = 2;
        const FileListSaveResult result = SaveFileList(rows, &progress);
        QVERIFY(result.written);
        QCOMPARE(result.rowsStored, 2);
        // The caption and range come first, then a position and the row's path for each row.
        // Cancelling at position 2 stops before row 2 is stored, so only rows 0 and 1 are kept.
        QCOMPARE(progress.calls,
                 (QStringList{"caption '      Saving File List......'", "range 5", "position 0", "status /p0.jpg",
                              "position 1", "status /p1.jpg", "position 2"}));
        QCOMPARE(ReadFileListCount(), 2);
        QCOMPARE(ReadFileListPaths(), (QStringList{"/p0.jpg", "/p1.jpg"}));
        QCOMPARE(maxima(), (QStringList{"200", "50", "0"}));
    }

    // Until the new list is complete, FileList.txt holds the old one.
    void oldListStaysWhileSaving() {
        SaveFileList(RowsOf({"/old.jpg"}), nullptr);
        const QByteArray old = TempHome::ReadBytes(home_->fileListPath());
        RecordingProgress progress;
        QByteArray seen;
        // At position 2 two new rows have been handled, yet FileList.txt must still hold the old
        // bytes.
        progress.onPosition = [&](int position) {
            if (position == 2)
                seen = TempHome::ReadBytes(home_->fileListPath());
        };
        SaveFileList(RowsOf({"/n0.jpg", "/n1.jpg", "/n2.jpg"}), &progress);
        QCOMPARE(seen, old);
        QCOMPARE(ReadFileListPaths(), (QStringList{"/n0.jpg", "/n1.jpg", "/n2.jpg"}));
    }

    // A child process saves a long list under a file-size limit: it is killed while writing the new file
    // (a crash between write and rename), or its write fails as on a full disk.
    void interruptedSaveKeepsTheOldList_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("killed while writing") << true;
        QTest::newRow("disk full") << false;
    }
    void interruptedSaveKeepsTheOldList() {
        QFETCH(bool, killed);
        const QStringList oldPaths = {"/old0.jpg", "/old1.jpg"};
        SaveFileList(RowsOf(oldPaths), nullptr);
        const QByteArray old = TempHome::ReadBytes(home_->fileListPath());
        QStringList newPaths;
        // Each row is at least 107 characters, stored as UTF-16, so 500 rows far exceed the
        // child's 4096-byte file-size limit.
        for (int i = 0; i < 500; ++i)
            newPaths.append(QStringLiteral("/new/%1/").arg(i) + QString(100, u'n'));
        const QList<FileListRow> rows = RowsOf(newPaths);

        // Forking keeps the file-size limit and a possible kill to the child, while the parent
        // checks what is left on disk.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // No core dump is written when the child is killed.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // Ignoring SIGXFSZ turns the oversize write into a failed write rather than a kill, as
            // on a full disk.
            if (!killed)
                signal(SIGXFSZ, SIG_IGN);
            const rlimit smallFiles{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &smallFiles);
            RecordingSink sink;
            const FileListSaveResult saved = SaveFileList(rows, nullptr);
            const bool reported =
                Texts(saved.messages) == QStringList{"Can't open file list path"} && sink.messages().isEmpty();
            const bool written = saved.written;
            // Exit code 1 means the save claimed success. Code 3 means it returned only the
            // expected message and showed nothing through the sink. Code 2 means anything else.
            // _exit skips the exit handlers of the parent's copied state.
            _exit(written ? 1 : reported ? 3 : 2);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        if (killed) {
            // Exceeding RLIMIT_FSIZE with SIGXFSZ at its default action terminates the child with
            // that signal.
            QVERIFY(WIFSIGNALED(status));
            QCOMPARE(WTERMSIG(status), SIGXFSZ);
        } else {
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 3);
        }
        // In both cases the parent still finds the old list byte for byte.
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()), old);
        QCOMPARE(ReadFileListPaths(), oldPaths);
    }

    void saveWithoutDataFolder() {
        // Compared with the state before, so the test holds whether or not the root already has
        // such a file, and the save must not fall back to writing it there.
        const bool rootHadList = QFileInfo::exists(QStringLiteral("/FileList.txt"));
        home_->blockDataFolder();
        RecordingSink sink;
        RecordingProgress progress;
        const FileListSaveResult result = SaveFileList(RowsOf({"/a.jpg"}), &progress);
        QVERIFY(!result.written);
        // No progress calls means the save gives up before setting its caption. Both failures come
        // back in the result.
        QCOMPARE(progress.calls, QStringList());
        // Returned with the result for the caller to show, never shown from the thread that saves.
        QCOMPARE(Texts(result.messages),
                 (QStringList{"Sorry,Cannot create config file folder.", "Can't open file list path"}));
        QCOMPARE(sink.messages(), QStringList());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/FileList.txt")), rootHadList);
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("paths");
        // A missing, negative or non-numeric Count reads as no rows. A larger Count pads with
        // empty paths and a smaller one cuts the list. A key without "=" reads as empty. A stray
        // trailing byte is ignored. A file without the mark is read as UTF-8.
        const QString head = QStringLiteral("[FileList]\r\nFile0=/a\r\nFile1=/b\r\n[Total]\r\n");
        QTest::newRow("negative count") << Utf16File(head + "Count=-5\r\n") << QStringList();
        QTest::newRow("count not a number") << Utf16File(head + "Count=abc\r\n") << QStringList();
        QTest::newRow("count beyond the keys gives empty paths")
            << Utf16File(head + "Count=4\r\n") << QStringList{"/a", "/b", "", ""};
        QTest::newRow("count below the keys") << Utf16File(head + "Count=1\r\n") << QStringList{"/a"};
        QTest::newRow("no count") << Utf16File(QStringLiteral("[FileList]\r\nFile0=/a\r\n")) << QStringList();
        QTest::newRow("key without equals")
            << Utf16File(QStringLiteral("[FileList]\r\nFile0\r\nFile1=/b\r\n[Total]\r\nCount=2"))
            << QStringList{"", "/b"};
        QTest::newRow("odd-length utf-16")
            << Utf16File(head + "Count=2\r\n") + 'x' << QStringList{"/a", "/b"};
        QTest::newRow("lone FE byte") << QByteArray("\xFE", 1) << QStringList();
        QTest::newRow("utf-8 written by hand")
            << QByteArray("[FileList]\nFile0=/\xC3\xA9\n[Total]\nCount=1\n") << QStringList{"/é"};
        QTest::newRow("as created at start-up") << QByteArray("[FileList]") << QStringList();
    }
    void damagedFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, paths);
        TempHome::WriteBytes(home_->fileListPath(), file);
        QCOMPARE(ReadFileListCount(), paths.size());
        QCOMPARE(ReadFileListPaths(), paths);
    }

    // A huge stored count cannot make a reader loop for ages: it stops a fixed distance past the keys.
    void hugeCountIsBounded() {
        TempHome::WriteBytes(
            home_->fileListPath(),
            Utf16File("[FileList]\r\nFile0=/a\r\nFile1=/b\r\n[Total]\r\nCount=1000000000000\r\n"));
        // The count is capped at the two stored keys plus kMaxRowsPastStoredPaths, and the padded
        // paths past the keys are empty.
        QCOMPARE(ReadFileListCount(), 2 + kMaxRowsPastStoredPaths);
        const QStringList paths = ReadFileListPaths();
        QCOMPARE(paths.size(), 2 + kMaxRowsPastStoredPaths);
        QCOMPARE(paths.mid(0, 3), (QStringList{"/a", "/b", ""}));
    }

    void missingListLoadsEmpty() {
        RecordingSink sink;
        int added = 0;
        // With no file nothing is added, and one message naming the path is raised.
        LoadFileList([&](const QString&) { ++added; });
        QCOMPARE(added, 0);
        QCOMPARE(sink.messages(), QStringList{"Can not open file " + home_->fileListPath() + " for read\n"});
    }

    void resetThenAppend() {
        // Reset leaves only the mark. Each append adds the next File key and rewrites Count,
        // giving the full layout after two paths.
        QVERIFY(ResetFileListStore());
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()), QByteArray("\xFF\xFE", 2));
        AppendFileListPath(QString::fromUtf8("/α.jpg"));
        AppendFileListPath(QStringLiteral("/b.jpg"));
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()),
                 Utf16File(QString::fromUtf8(
                     "[FileList]\r\nFile0=/α.jpg\r\nFile1=/b.jpg\r\n[Total]\r\nCount=2\r\n")));
    }

    void createIfMissing() {
        // When the file is absent, its header is written as plain bytes without the mark. An
        // existing saved list is left untouched.
        QVERIFY(CreateFileListIfMissing());
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()), QByteArray("[FileList]"));
        SaveFileList(RowsOf({"/a.jpg"}), nullptr);
        const QByteArray saved = TempHome::ReadBytes(home_->fileListPath());
        QVERIFY(CreateFileListIfMissing());
        QCOMPARE(TempHome::ReadBytes(home_->fileListPath()), saved);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFileListStore)
#include "test_filelist_store.moc"
