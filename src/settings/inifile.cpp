#include "settings/inifile.h"
#include "core/text.h"

#include "core/messages.h"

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
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    // Only regular files: opening a FIFO or a device would block or never end.
    if (!info.isFile() || info.size() > kMaxFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return IniDocument::Parse(bytes);
}

bool WriteAndCommit(QSaveFile& file, const QByteArray& bytes) {
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && WriteAndCommit(file, bytes);
}

bool SaveIniFile(const QString& path, const IniDocument& document) {
    return WriteFileAtomically(path, document.Serialize());
}

IniDocument OpenIniForRead(const QString& path) {
    std::optional<IniDocument> document = LoadIniFile(path);
    if (!document) {
        ShowMessage(Text::tr("Can not open file %1 for read\n").arg(path));
        return {};
    }
    return std::move(*document);
}

QString ReadIniValue(const QString& path, QStringView section, QStringView key) {
    return OpenIniForRead(path).Value(section, key);
}

int ReadLeadingInt(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(kLimit, magnitude * 10 + (text[i].unicode() - u'0'));
    if (negative)
        return int(-magnitude);
    return int(std::min(magnitude, kLimit - 1));
}

} // namespace quolmir
