#include "settings/datafiles.h"

#include "core/messages.h"
#include "core/text.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace quolmir {

namespace {

QString QuolmirFolderIn(QStandardPaths::StandardLocation location, const QString& failureMessage) {
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        return {};
    const QString folder = base + QStringLiteral("/Quolmir");
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        ShowMessage(failureMessage);
        return {};
    }
    return folder;
}

QString DataFilePath(const QString& name) {
    const QString folder = GetDataFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

// Profile writes read, change and replace the whole file; two of them at once would lose one's key.
QMutex g_profileWriteMutex;

} // namespace

QString GetDataFolder() {
    return QuolmirFolderIn(QStandardPaths::GenericDataLocation,
                           Text::tr("Sorry,Cannot create config file folder."));
}

QString GetDefaultOutputFolder() {
    return QuolmirFolderIn(QStandardPaths::DocumentsLocation,
                           Text::tr("Sorry,Cannot create output file folder."));
}

QString GetProfilePath() {
    return DataFilePath(QStringLiteral("Profile.txt"));
}

QString GetFileListPath() {
    return DataFilePath(QStringLiteral("FileList.txt"));
}

QString ReadProfileValue(QStringView section, QStringView key) {
    return ReadIniValue(GetProfilePath(), section, key);
}

int ReadProfileInt(QStringView section, QStringView key) {
    return ReadLeadingInt(ReadProfileValue(section, key));
}

bool UpdateProfile(const std::function<void(IniDocument&)>& change) {
    const QMutexLocker lock(&g_profileWriteMutex);
    const QString path = GetProfilePath();
    bool written = false;
    if (!path.isEmpty()) {
        // A profile that exists but cannot be read is left as it is rather than replaced by one key.
        std::optional<IniDocument> document =
            QFileInfo::exists(path) ? LoadIniFile(path) : std::optional<IniDocument>(IniDocument());
        if (document) {
            change(*document);
            written = SaveIniFile(path, *document);
        }
    }
    if (!written)
        ShowMessage(Text::tr("Can't write file "));
    return written;
}

bool WriteProfileValue(const QString& section, const QString& key, const QString& value) {
    return UpdateProfile([&](IniDocument& document) { document.SetValue(section, key, value); });
}

bool CreateProfileIfMissing() {
    const QMutexLocker lock(&g_profileWriteMutex);
    const QString path = GetProfilePath();
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path) || SaveIniFile(path, IniDocument());
}

} // namespace quolmir
