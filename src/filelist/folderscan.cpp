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

// The names in an open folder: the ones the program can name in the order Qt's name sort gives (by UTF-16
// code units), and apart, in byte order, those it cannot (bytes that are not UTF-8). 0, or the error that
// stopped the reading.
int readNames(int folderFd, QStringList* names, std::vector<QByteArray>* unkept) {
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
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == name)
            names->append(decoded);
        else
            unkept->push_back(name);
    }
    ::closedir(dir);
    std::sort(names->begin(), names->end(),
              [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    std::sort(unkept->begin(), unkept->end());
    return error;
}

enum class Kind { Other, Picture, Folder, Unreachable };

// What an entry of the folder is: a picture (a regular file named like one, or a link to one), a folder of
// its own (never a link to one), or something else. Unreachable, with the error, when the folder does not let
// it be looked at; an entry gone in the meantime and a dangling link are Other.
Kind kindOf(int folderFd, const QByteArray& name, const QString& path, int* error) {
    struct stat st {};
    if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return errno == ENOENT ? Kind::Other : Kind::Unreachable;
    }
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISLNK(st.st_mode) && ::fstatat(folderFd, name.constData(), &st, 0) != 0)
        return Kind::Other;
    return S_ISREG(st.st_mode) && IsPictureFileName(path) ? Kind::Picture : Kind::Other;
}

// Whether a path is too long for the system to open by it (PATH_MAX counts the final NUL).
bool tooLong(const QString& path) {
    return QFile::encodeName(path).size() >= PATH_MAX;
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
        QStringList names;
        std::vector<QByteArray> unkept;
        int problem = readNames(fd, &names, &unkept);
        bool stopped = false;
        for (const QString& name : names) {
            const QString path = entryPath(current, name);
            int error = 0;
            const Kind kind = kindOf(fd, QFile::encodeName(name), path, &error);
            if (kind == Kind::Unreachable) {
                problem = problem ? problem : error;
            } else if (kind != Kind::Other && tooLong(path)) {
                problem = problem ? problem : ENAMETOOLONG;
            } else if (kind == Kind::Folder) {
                queue.enqueue(path);
            } else if (kind == Kind::Picture && !onPicture(path)) {
                stopped = true;
                break;
            }
        }
        // Names the program cannot keep: a picture, or a folder, which stands for the pictures in it.
        for (const QByteArray& name : unkept) {
            if (stopped || !onUnkeptName)
                break;
            const QString path = entryPath(current, QFile::decodeName(name));
            int error = 0;
            const Kind kind = kindOf(fd, name, path, &error);
            if (kind == Kind::Picture || kind == Kind::Folder)
                onUnkeptName(path);
        }
        ::close(fd);
        if (stopped)
            return;
        if (problem)
            unread(current, problem);
    }
}

} // namespace quolmir
