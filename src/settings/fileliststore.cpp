/*
 * Keeps the saved file list on disk as an IniDocument, with no copy held between calls. The count
 * readers load and parse the whole file on each call and cap its Count with BoundedCount.
 * AppendFileListPath loads the list, adds one key and saves it. SaveFileList builds a fresh
 * document, commits it through QSaveFile and then writes the list's maxima to the profile.
 */
#include "settings/fileliststore.h"

#include "program/filesize.h"
#include "program/text.h"
#include "settings/datafiles.h"
#include "settings/inifile.h"
#include "settings/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace quolmir {

namespace {

const QString kFileListSection = QStringLiteral("FileList");
const QString kTotalSection = QStringLiteral("Total");
const QString kCountKey = QStringLiteral("Count");

QString FileKey(qint64 index) {
    return QStringLiteral("File%1").arg(index);
}

void SayCannotOpen(QList<RaisedMessage>& said) {
    CountMessage(said, Text::tr("Can't open file list path"));
}

// The stored count, kept within reach of the keys the file really holds.
int BoundedCount(const IniDocument& list) {
    // Example: Count "5000" with 10 FileList keys gives min(5000, 10 + 1000) = 1010; a Count of
    // "-3", or none, gives 0.
    const qint64 stored = ReadLeadingInt(list.Value(kTotalSection, kCountKey));
    const qint64 reachable = list.KeyCount(kFileListSection) + kMaxRowsPastStoredPaths;
    return int(std::clamp<qint64>(stored, 0, std::min<qint64>(reachable, std::numeric_limits<int>::max())));
}

void AppendPath(IniDocument& list, const QString& path) {
    // The next key follows the stored Count, not the keys present: with Count "2" the path goes
    // under File2 and Count becomes 3.
    const qint64 count = std::max(0, ReadLeadingInt(list.Value(kTotalSection, kCountKey)));
    list.SetValue(kFileListSection, FileKey(count), path);
    list.SetValue(kTotalSection, kCountKey, QString::number(count + 1));
}

// Width before the first capital X of a "%dX%d" size text, height after it.
void RaiseMaxima(const QString& sizeText, FileListSaveResult& result) {
    // Only a capital X splits: "640X480" gives 640 and 480, but "640x480" gives width 640 and
    // height 0, since ReadLeadingInt stops at the x.
    const QStringView text(sizeText);
    const qsizetype x = text.indexOf(u'X');
    const int width = ReadLeadingInt(x < 0 ? text : text.first(x));
    const int height = x < 0 ? 0 : ReadLeadingInt(text.sliced(x + 1));
    result.maxWidth = std::max(result.maxWidth, width);
    result.maxHeight = std::max(result.maxHeight, height);
}

} // namespace

bool ResetFileListStore() {
    // An IniDocument with no lines serializes to FF FE alone. An empty path makes the save fail,
    // so the cannot-open message follows whatever GetFileListPath said.
    return CallAndShow([](auto& said) {
        if (SaveIniFile(GetFileListPath(said), IniDocument(IniDocument::Encoding::Utf16Le)))
            return true;
        SayCannotOpen(said);
        return false;
    });
}

void AppendFileListPath(const QString& path) {
    const QString file = GetFileListPath();
    // A missing file starts a new UTF-16 list, and so does an empty path, which QFileInfo never
    // finds. An existing file keeps the encoding it was read with.
    std::optional<IniDocument> list = QFileInfo::exists(file)
                                          ? LoadIniFile(file)
                                          : std::optional<IniDocument>(IniDocument::Encoding::Utf16Le);
    if (!list)
        return; // an unreadable list is kept rather than replaced by one path
    AppendPath(*list, path);
    // The result is dropped; with an empty path nothing is written.
    SaveIniFile(file, *list);
}

namespace {

// The front ends' reading of the list (see datafiles.h): shows what it said.
IniDocument ReadFileList() {
    // An unreadable list comes back as an empty document, so callers see Count 0 and no paths.
    return CallAndShow([](auto& said) { return OpenIniForRead(GetFileListPath(said), said); });
}

} // namespace

int ReadFileListCount() {
    return BoundedCount(ReadFileList());
}

QString ReadFileListPath(int index) {
    if (index < 0)
        return {};
    // Each call reads and parses the whole file; ReadFileListPaths reads it once for all indexes.
    return ReadFileList().Value(kFileListSection, FileKey(index));
}

QStringList ReadFileListPaths() {
    const IniDocument list = ReadFileList();
    const int count = BoundedCount(list);
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i)
        paths.append(list.Value(kFileListSection, FileKey(i)));
    return paths;
}

SavedFileList ReadSavedFileList() {
    SavedFileList saved;
    // Shows nothing from the load: its reason goes into saved.error.
    const std::optional<IniDocument> list = LoadIniFile(GetFileListPath(), &saved.error);
    if (!list)
        return saved;
    // A list this program wrote has its sections; text without them (binary junk, another file) is none.
    if (!list->HasSection(kFileListSection) && !list->HasSection(kTotalSection)) {
        QFile file(GetFileListPath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
        if (!bytes.trimmed().isEmpty() && bytes != QByteArray("\xFF\xFE", 2)) {
            saved.error = Text::tr("it holds no file list");
            return saved;
        }
    }
    // Example: Count "1500" with File0..File2 gives count 1003, so 1000 empty entries in the loop
    // plus 497 past the cap make 1497 missing.
    const qint64 stored = std::max(0, ReadLeadingInt(list->Value(kTotalSection, kCountKey)));
    const int count = BoundedCount(*list);
    saved.paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString path = list->Value(kFileListSection, FileKey(i));
        if (path.isEmpty())
            ++saved.missing;
        else
            saved.paths.append(std::move(path));
    }
    saved.missing += stored - count;
    return saved;
}

void LoadFileList(const std::function<void(const QString&)>& addPath) {
    for (const QString& path : ReadFileListPaths())
        addPath(path);
}

FileListSaveResult SaveFileList(const QList<FileListRow>& rows, JobProgress* progress) {
    FileListSaveResult result;
    // The replacement is opened before anything else: when it cannot be made, the old list stays and
    // nothing more is written.
    const QString path = GetFileListPath(result.messages);
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        SayCannotOpen(result.messages);
        return result;
    }

    // Without a caller's progress the calls go to a local JobProgress, so the loop needs no null
    // checks.
    JobProgress nobody;
    JobProgress& shown = progress ? *progress : nobody;
    const int rowCount = int(std::min<qsizetype>(rows.size(), std::numeric_limits<int>::max()));
    shown.SetCaption(QStringLiteral("      Saving File List......"));
    shown.SetRange(rowCount);

    IniDocument list(IniDocument::Encoding::Utf16Le);
    for (int i = 0; i < rowCount; ++i) {
        // This is set before the cancel check: a cancel at row i leaves the position at i, with
        // rows 0 to i-1 stored.
        shown.SetPosition(i);
        if (shown.Cancelled())
            break;
        const FileListRow& row = rows.at(i);
        AppendPath(list, row.path);
        shown.SetStatus(row.path);
        result.rowsStored = i + 1;
        const quint64 kilobytes = FileSizeKB(row.path);
        // Sizes are capped at INT_MAX before taking the maximum, so the int field cannot wrap.
        result.maxFileSizeKb = int(std::max<quint64>(
            quint64(result.maxFileSizeKb), std::min<quint64>(kilobytes, std::numeric_limits<int>::max())));
        RaiseMaxima(row.sizeText, result);
    }

    // The maxima go to the profile only once the list is committed; a failed profile write adds
    // its message but leaves written true.
    result.written = WriteAndCommit(file, list.Serialize());
    if (result.written)
        ProfileChanges()
            .SetListMaxima(result.maxWidth, result.maxHeight, result.maxFileSizeKb)
            .Write(result.messages);
    else
        SayCannotOpen(result.messages);
    return result;
}

bool CreateFileListIfMissing() {
    const QString path = GetFileListPath();
    if (path.isEmpty())
        return false;
    // An existing file is kept unread. A new one is UTF-8 without a byte-order mark, and appends
    // keep that encoding until a save or reset writes UTF-16.
    return QFileInfo::exists(path) || ReplaceFileContents(path, QByteArrayLiteral("[FileList]"));
}

} // namespace quolmir
