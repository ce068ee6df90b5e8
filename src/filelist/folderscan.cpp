#include "filelist/folderscan.h"

#include <QDir>
#include <QFile>
#include <QQueue>

#include <set>
#include <utility>

#include <sys/stat.h>

namespace quolmir {

bool IsPictureFileName(const QString& path) {
    for (const char* suffix : kPictureSuffixes)
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

void ScanFolder(const QString& folder, const std::function<bool(const QString&)>& onPicture) {
    std::set<std::pair<dev_t, ino_t>> visited;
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
    }
}

} // namespace quolmir
