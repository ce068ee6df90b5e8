/*
 * Loads settings files into IniDocument after checking that the path names a regular file of
 * bounded size, and writes them whole through QSaveFile. It also wraps loading in forms that add
 * the "Can not open file" message. ReadLeadingInt is the number reader the settings code shares.
 */
#include "settings/inifile.h"

#include "program/text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace quolmir {

namespace {
// Far beyond any profile or saved list; a larger file is not something this program wrote.
constexpr qint64 kMaxFileBytes = qint64(128) << 20;
} // namespace

std::optional<IniDocument> LoadIniFile(const QString& path) {
    return LoadIniFile(path, nullptr);
}

std::optional<IniDocument> LoadIniFile(const QString& path, QString* why) {
    // Stores the reason only when the caller asked for one; every failure path returns through it.
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (path.isEmpty())
        return fail(Text::tr("it has no place (no data folder)"));
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Text::tr("it does not exist"));
    // Only regular files: opening a FIFO or a device would block or never end.
    if (info.isDir())
        return fail(Text::tr("it is a folder"));
    if (!info.isFile())
        return fail(Text::tr("it is not a regular file"));
    if (info.size() > kMaxFileBytes)
        return fail(Text::tr("it is larger than %1 MB").arg(kMaxFileBytes >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // One byte past the limit is asked for, so a file that grew after the size check is refused
    // rather than parsed cut short.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > kMaxFileBytes)
        return fail(Text::tr("it is larger than %1 MB").arg(kMaxFileBytes >> 20));
    return IniDocument::Parse(bytes);
}

bool WriteAndCommit(QSaveFile& file, const QByteArray& bytes) {
    // A short write cancels the save file, so the target keeps its old content.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ReplaceFileContents(const QString& path, const QByteArray& bytes) {
    // An empty path means no data folder: nothing is created.
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && WriteAndCommit(file, bytes);
}

bool SaveIniFile(const QString& path, const IniDocument& document) {
    return ReplaceFileContents(path, document.Serialize());
}

IniDocument OpenIniForRead(const QString& path, QList<RaisedMessage>& said) {
    std::optional<IniDocument> document = LoadIniFile(path);
    if (!document) {
        // LoadIniFile's reason is dropped and the message names only the path. The empty document
        // reads as UTF-8 with no keys.
        CountMessage(said, Text::tr("Can not open file %1 for read\n").arg(path));
        return {};
    }
    return std::move(*document);
}

IniDocument OpenIniForRead(const QString& path) {
    return CallAndShow([&](auto& said) { return OpenIniForRead(path, said); });
}

QString ReadIniValue(const QString& path, QStringView section, QStringView key, QList<RaisedMessage>& said) {
    return OpenIniForRead(path, said).Value(section, key);
}

QString ReadIniValue(const QString& path, QStringView section, QStringView key) {
    return CallAndShow([&](auto& said) { return ReadIniValue(path, section, key, said); });
}

int ReadLeadingInt(QStringView text) {
    qsizetype i = 0;
    // The blanks skipped are the space and tab through carriage return, as C's isspace counts
    // them.
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Examples: "  -12abc" gives -12, "3000000000" gives 2147483647, and "-3000000000" gives
    // INT_MIN. The magnitude stops at 2^31, so it cannot overflow and -2147483648 still fits.
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(kLimit, magnitude * 10 + (text[i].unicode() - u'0'));
    if (negative)
        return int(-magnitude);
    return int(std::min(magnitude, kLimit - 1));
}

} // namespace quolmir
