#include "filelist/folderscan.h"

#include <QFile>
#include <QQueue>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quolmir {

bool IsPictureFileName(const QString& path) {
    for (const char* suffix : kPictureSuffixes)
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// The path of an entry of folder, written as Qt writes the paths of a folder's entries (one trailing '/' of
// the folder dropped, none doubled), so that a picture's path, which decides its shard, stays as it was.
QString entryPath(const QString& folder, const QString& name) {
    QString prefix = folder;
    if (prefix.size() > 1 && prefix.endsWith(u'/'))
        prefix.chop(1);
    return prefix.endsWith(u'/') ? prefix + name : prefix + u'/' + name;
}

// An entry of a folder: its name as the program names it, its bytes, and its type as the folder tells it
// (DT_UNKNOWN where the file system does not).
struct Entry {
    QString name;
    QByteArray bytes;
    unsigned char type = DT_UNKNOWN;
};

// The entries of an open folder: the ones the program can name in the order Qt's name sort gives (by UTF-16
// code units), and apart, in byte order, those it cannot (bytes that are not UTF-8). 0, or the error that
// stopped the reading.
int readEntries(int folderFd, std::vector<Entry>* named, std::vector<Entry>* unkept) {
    const int fd = ::dup(folderFd);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        QString name = QFile::decodeName(bytes);
        const bool keepable = QFile::encodeName(name) == bytes;
        (keepable ? named : unkept)->push_back({std::move(name), std::move(bytes), entry->d_type});
    }
    ::closedir(dir);
    std::sort(named->begin(), named->end(),
              [](const Entry& a, const Entry& b) { return a.name.compare(b.name) < 0; });
    std::sort(unkept->begin(), unkept->end(), [](const Entry& a, const Entry& b) { return a.bytes < b.bytes; });
    return error;
}

enum class Kind { Other, Picture, Folder, Unreachable };

// What an entry of the folder is: a picture (a regular file named like one, or a link to one), a folder of
// its own (never a link to one), or something else. Unreachable, with the error, when the folder does not let
// it be looked at; an entry gone in the meantime and a dangling link are Other. A plain file not named like a
// picture is passed over without a look, as most files of a large tree are.
Kind kindOf(int folderFd, const Entry& entry, bool pictureName, int* error) {
    if (entry.type == DT_REG && !pictureName)
        return Kind::Other;
    struct stat st {};
    if (::fstatat(folderFd, entry.bytes.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return errno == ENOENT ? Kind::Other : Kind::Unreachable;
    }
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISLNK(st.st_mode) && ::fstatat(folderFd, entry.bytes.constData(), &st, 0) != 0)
        return Kind::Other;
    return S_ISREG(st.st_mode) && pictureName ? Kind::Picture : Kind::Other;
}

} // namespace

void ScanFolder(const QString& folder, const std::function<bool(const QString&)>& onPicture,
                const QString& skipFolder, const std::function<void(const QString&)>& onUnkeptName,
                const std::function<void(const QString&, int)>& onUnreadFolder) {
    const auto unread = [&](const QString& path, int error) {
        if (onUnreadFolder)
            onUnreadFolder(path, error);
    };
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
        // Opened once: the entries are looked at relative to it, whatever happens to the path meanwhile.
        const int fd = ::open(QFile::encodeName(current).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT && errno != ENOTDIR) // gone, or no folder (any more): nothing to walk
                unread(current, errno);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !visited.emplace(st.st_dev, st.st_ino).second) {
            ::close(fd);
            continue;
        }
        std::vector<Entry> named, unkept;
        int problem = readEntries(fd, &named, &unkept);
        // A path the system takes has fewer than PATH_MAX bytes (PATH_MAX counts the final NUL).
        const qsizetype folderBytes = QFile::encodeName(entryPath(current, QString())).size();
        bool stopped = false;
        for (const Entry& entry : named) {
            int error = 0;
            const Kind kind = kindOf(fd, entry, IsPictureFileName(entry.name), &error);
            if (kind == Kind::Unreachable) {
                problem = problem ? problem : error;
            } else if (kind != Kind::Other && folderBytes + entry.bytes.size() >= PATH_MAX) {
                problem = problem ? problem : ENAMETOOLONG;
            } else if (kind == Kind::Folder) {
                queue.enqueue(entryPath(current, entry.name));
            } else if (kind == Kind::Picture && !onPicture(entryPath(current, entry.name))) {
                stopped = true;
                break;
            }
        }
        // Names the program cannot keep: a picture, or a folder, which stands for the pictures in it.
        for (const Entry& entry : unkept) {
            if (stopped || !onUnkeptName)
                break;
            int error = 0;
            const Kind kind = kindOf(fd, entry, IsPictureFileName(entry.name), &error);
            if (kind == Kind::Picture || kind == Kind::Folder)
                onUnkeptName(entryPath(current, entry.name));
        }
        ::close(fd);
        if (stopped)
            return;
        if (problem)
            unread(current, problem);
    }
}

} // namespace quolmir
