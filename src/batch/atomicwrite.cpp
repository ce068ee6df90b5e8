#include "batch/atomicwrite.h"

#include "program/text.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quolmir {

namespace {

constexpr char kMark[] = ".quolmir-";
constexpr char kEnd[] = ".tmp";
constexpr int kRandomDigits = 8;
// No write takes this long: a temporary file untouched for a day is a leftover whoever made it.
constexpr std::time_t kAbandonedAfterSeconds = 24 * 60 * 60;

QString systemError(int error) {
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

// This machine's name as it goes into temporary names: letters, digits, dots and dashes only.
const QByteArray& hostName() {
    static const QByteArray name = [] {
        char buffer[HOST_NAME_MAX + 1] = {};
        QByteArray host = gethostname(buffer, sizeof buffer - 1) == 0 ? QByteArray(buffer) : QByteArray();
        for (char& c : host)
            if (!(std::isalnum(uchar(c)) || c == '.' || c == '-'))
                c = '_';
        return host.isEmpty() ? QByteArray("host") : host.left(64);
    }();
    return name;
}

QByteArray temporaryName(const QByteArray& finalName, qint64 pid, quint32 random) {
    const QByteArray tail = kMark + hostName() + '-' + QByteArray::number(pid) + '-' +
                            QByteArray::number(random, 16).rightJustified(kRandomDigits, '0') + kEnd;
    // The final name is only a hint for whoever finds the file: cut to fit, at a character's start.
    qsizetype room = NAME_MAX - 1 - tail.size();
    QByteArray hint = finalName;
    if (hint.size() > room) {
        while (room > 0 && (uchar(hint[room]) & 0xC0) == 0x80)
            --room;
        hint.truncate(std::max<qsizetype>(room, 0));
    }
    return '.' + hint + tail;
}

struct TemporaryParts {
    QByteArray host;
    qint64 pid = 0;
};

// The parts of a name temporaryName made, or nothing for every other name.
std::optional<TemporaryParts> partsOf(const QByteArray& name) {
    if (!name.startsWith('.') || !name.endsWith(kEnd))
        return std::nullopt;
    const qsizetype mark = name.lastIndexOf(kMark);
    if (mark < 0)
        return std::nullopt;
    const QByteArray rest =
        name.mid(mark + qsizetype(std::strlen(kMark)),
                 name.size() - mark - qsizetype(std::strlen(kMark)) - qsizetype(std::strlen(kEnd)));
    const qsizetype lastDash = rest.lastIndexOf('-');
    const qsizetype pidDash = lastDash > 0 ? rest.lastIndexOf('-', lastDash - 1) : -1;
    if (pidDash <= 0)
        return std::nullopt;
    const QByteArray random = rest.mid(lastDash + 1);
    const QByteArray pid = rest.mid(pidDash + 1, lastDash - pidDash - 1);
    if (random.size() != kRandomDigits || !std::all_of(random.begin(), random.end(), [](char c) {
            return std::isxdigit(uchar(c)) && !std::isupper(uchar(c));
        }))
        return std::nullopt;
    if (pid.isEmpty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return std::isdigit(uchar(c)); }))
        return std::nullopt;
    bool ok = false;
    TemporaryParts parts{rest.left(pidDash), pid.toLongLong(&ok)};
    if (!ok || parts.pid <= 0)
        return std::nullopt;
    return parts;
}

bool processHasEnded(qint64 pid) {
    return pid != qint64(getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Stale leftovers are looked for once per folder while the program runs, before its first write there.
void removeStaleOnce(const QByteArray& folder) {
    static std::mutex mutex;
    static QSet<QByteArray> done;
    {
        std::lock_guard lock(mutex);
        if (done.contains(folder))
            return;
        done.insert(folder);
    }
    RemoveStaleTemporaryFiles(QFile::decodeName(folder));
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

} // namespace

QString WriteFileAtomically(const QString& path, const QByteArray& bytes, TemporaryFile temporary) {
    // The name itself is replaced: rename() puts the new file in place of a symbolic link there, and never
    // writes to the file it names. In a folder others may write to, a link planted under an output's name
    // must not lead the write onto a file elsewhere (or create the file a dangling one names).
    const QByteArray finalPath = QFile::encodeName(path);
    const qsizetype slash = finalPath.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : finalPath.left(slash);
    const QByteArray finalName = finalPath.mid(slash + 1);
    removeStaleOnce(folder);

    const auto failure = [&](int error) {
        return Text::tr("cannot write %1: %2").arg(path, systemError(error));
    };
    QByteArray temporaryPath; // once the new file has a name
    const auto newName = [&] {
        return folder + '/' + temporaryName(finalName, getpid(), QRandomGenerator::global()->generate());
    };

    int fd = -1;
    if (temporary == TemporaryFile::Unnamed)
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporaryPath = newName();
        fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(errno);
        if (fd < 0)
            temporaryPath.clear();
    }
    if (fd < 0)
        return failure(EEXIST);

    int error = 0;
    struct stat existing {};
    if (!writeAll(fd, bytes))
        error = errno;
    else if (::lstat(finalPath.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
             ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    else if (::fdatasync(fd) != 0)
        error = errno;
    // An unnamed file is given a name of the same kind only now, just before it takes the final one.
    for (int attempt = 0; !error && unnamed && temporaryPath.isEmpty() && attempt < 100; ++attempt) {
        const QByteArray name = newName();
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryPath = name;
        } else if (errno != EEXIST) {
            // No way to name it here (no /proc): the file is written again, named from the start.
            ::close(fd);
            return WriteFileAtomically(path, bytes, TemporaryFile::Named);
        }
    }
    if (!error && temporaryPath.isEmpty())
        error = EEXIST;
    // Network file systems may report a failed write only when the file is closed.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporaryPath.constData(), finalPath.constData()) != 0)
        error = errno;
    if (error) {
        if (!temporaryPath.isEmpty())
            ::unlink(temporaryPath.constData());
        return failure(error);
    }
    return {};
}

int RemoveStaleTemporaryFiles(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const auto parts = partsOf(name);
        if (!parts)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const bool ended = parts->host == hostName() && processHasEnded(parts->pid);
        const bool abandoned = now - st.st_mtime >= kAbandonedAfterSeconds;
        if ((ended || abandoned) && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

QString TemporaryFileNameForTesting(const QString& path, qint64 pid) {
    const QByteArray bytes = QFile::encodeName(QFileInfo(path).fileName());
    return QFile::decodeName(temporaryName(bytes, pid, 0x0123abcd));
}

} // namespace quolmir
