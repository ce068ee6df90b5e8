/*
 * Finds or creates the Quolmir folders under the platform's generic data and documents locations,
 * builds the profile and file-list paths inside the data folder, and reads and rewrites profile
 * keys. Most lookups come in two forms: one that adds failure messages to the caller's list, and
 * one that runs the first through CallAndShow. Every profile write loads the whole INI file,
 * changes it and saves it, all while holding one mutex.
 */
#include "settings/datafiles.h"

#include "program/text.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace quolmir {

namespace {

QString QuolmirFolderIn(QStandardPaths::StandardLocation location, const QString& failureMessage,
                        QList<RaisedMessage>& said) {
    const QString base = QStandardPaths::writableLocation(location);
    // No writable location gives an empty result with no message. Only a failed mkpath adds the
    // failure message. Callers treat an empty result as failure.
    if (base.isEmpty())
        return {};
    const QString folder = base + QStringLiteral("/Quolmir");
    // An existing folder is used as it is, and mkpath also creates any missing parent folders.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        CountMessage(said, failureMessage);
        return {};
    }
    return folder;
}

QString DataFilePath(const QString& name, QList<RaisedMessage>& said) {
    const QString folder = GetDataFolder(said);
    // An empty folder gives an empty path rather than "/name", which would point at the root.
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

// Profile writes read, change and replace the whole file; two of them at once would lose one's key.
QMutex g_profileWriteMutex;

} // namespace

QString GetDataFolder(QList<RaisedMessage>& said) {
    return QuolmirFolderIn(QStandardPaths::GenericDataLocation, Text::tr("Sorry,Cannot create config file folder."),
                           said);
}

QString GetDataFolder() {
    return CallAndShow([](auto& said) { return GetDataFolder(said); });
}

QString GetDefaultOutputFolder(QList<RaisedMessage>& said) {
    return QuolmirFolderIn(QStandardPaths::DocumentsLocation, Text::tr("Sorry,Cannot create output file folder."),
                           said);
}

QString GetDefaultOutputFolder() {
    return CallAndShow([](auto& said) { return GetDefaultOutputFolder(said); });
}

QString GetProfilePath(QList<RaisedMessage>& said) {
    return DataFilePath(QStringLiteral("Profile.txt"), said);
}

QString GetProfilePath() {
    return CallAndShow([](auto& said) { return GetProfilePath(said); });
}

QString GetFileListPath(QList<RaisedMessage>& said) {
    return DataFilePath(QStringLiteral("FileList.txt"), said);
}

QString GetFileListPath() {
    return CallAndShow([](auto& said) { return GetFileListPath(said); });
}

QString ReadProfileValue(QStringView section, QStringView key) {
    return CallAndShow([&](auto& said) { return ReadIniValue(GetProfilePath(said), section, key, said); });
}

int ReadProfileInt(QStringView section, QStringView key) {
    return ReadLeadingInt(ReadProfileValue(section, key));
}

bool UpdateProfile(const std::function<void(IniDocument&)>& change, QList<RaisedMessage>& said) {
    // The lock is held across the whole read, change and save, so two updates cannot each load the
    // same old file and lose one of their keys.
    const QMutexLocker lock(&g_profileWriteMutex);
    const QString path = GetProfilePath(said);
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
    // An empty path, a file that could not be read and a failed save all end here with false and
    // the same message.
    if (!written)
        CountMessage(said, Text::tr("Can't write file "));
    return written;
}

bool UpdateProfile(const std::function<void(IniDocument&)>& change) {
    return CallAndShow([&](auto& said) { return UpdateProfile(change, said); });
}

bool WriteProfileValue(const QString& section, const QString& key, const QString& value) {
    // Goes through UpdateProfile, so setting one key keeps every other key in the file.
    return UpdateProfile([&](IniDocument& document) { document.SetValue(section, key, value); });
}

bool CreateProfileIfMissing() {
    return CallAndShow([](auto& said) {
        // Takes the same mutex as UpdateProfile, so it cannot save an empty profile in the middle
        // of another write. An existing file returns true without being touched.
        const QMutexLocker lock(&g_profileWriteMutex);
        const QString path = GetProfilePath(said);
        if (path.isEmpty())
            return false;
        return QFileInfo::exists(path) || SaveIniFile(path, IniDocument());
    });
}

} // namespace quolmir
