#include "filelist/folderscan.h"

#include <QDir>
#include <QFile>
#include <QQueue>

#include <algorithm>
#include <set>
#include <vector>

#include <dirent.h>
#include <utility>

#include <sys/stat.h>

namespace quolmir {

bool IsPictureFileName(const QString& path) {
    for (const char* suffix : kPictureSuffixes)
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// Qt leaves out of a folder's entries the names it cannot turn into text and back (bytes that are not
// UTF-8); the folder is read again here for them, in name order: pictures, and folders, whose pictures
// cannot be named either.
void reportUnkeptNames(const QString& folder, const std::function<void(const QString&)>& onUnkeptName) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        const QString path = folder + u'/' + QFile::decodeName(name);
        struct stat st {};
        const QByteArray native = QFile::encodeName(folder) + '/' + name;
        if (::stat(native.constData(), &st) != 0)
            continue;
        // A folder of such a name cannot be walked: it stands for the pictures in it.
        if ((S_ISREG(st.st_mode) && IsPictureFileName(path)) || S_ISDIR(st.st_mode))
            onUnkeptName(path);
    }
}

} // namespace

void ScanFolder(const QString& folder, const std::function<bool(const QString&)>& onPicture,
                const QString& skipFolder, const std::function<void(const QString&)>& onUnkeptName) {
    std::set<std::pair<dev_t, ino_t>> visited;
    // The folder to skip, as if walked already; never the folder itself that is walked.
    struct stat skip {}, root {};
    if (!skipFolder.isEmpty() && ::stat(QFile::encodeName(skipFolder).constData(), &skip) == 0 &&
        S_ISDIR(skip.st_mode) && ::stat(QFile::encodeName(folder).constData(), &root) == 0 &&
        (skip.st_dev != root.st_dev || skip.st_ino != root.st_ino))
        visited.emplace(skip.st_dev, skip.st_ino);
    QQueue<QString> queue;
    queue.enqueue(folder);
    while (!queue.isEmpty()) {
        const QString current = queue.dequeue();
        struct stat st {};
        if (::stat(QFile::encodeName(current).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!visited.emplace(st.st_dev, st.st_ino).second)
            continue;
        const QDir dir(current);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                queue.enqueue(entry.filePath());
            } else if (entry.isFile() && IsPictureFileName(entry.filePath())) {
                if (!onPicture(entry.filePath()))
                    return;
            }
        }
        if (onUnkeptName)
            reportUnkeptNames(current, onUnkeptName);
    }
}

} // namespace quolmir
