#pragma once

// A chain of folders deeper than any path may name, for tests of what lies beyond the system's limit on the
// length of a path (PATH_MAX).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deepfolders {

// Folders below `top`, one inside the other, each named by 200 letters, `levels` deep, with a copy of the
// picture `picture` (or an empty file) as p.png in each but the deepest: made one level at a time relative to
// the one above, as no path may name the deepest. Returns the names of the levels.
inline QStringList make(const QString& top, int levels, const QString& picture = {}) {
    QByteArray bytes;
    if (!picture.isEmpty()) {
        QFile file(picture);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QStringList names;
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        const QByteArray name(200, char('a' + i % 26));
        names << QString::fromLatin1(name);
        const int file = ::openat(fd, "p.png", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0) {
            if (::write(file, bytes.constData(), size_t(bytes.size())) != bytes.size())
                qFatal("cannot write a picture in the deep folders");
            ::close(file);
        }
        const int next = ::mkdirat(fd, name.constData(), 0755) == 0
                             ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(fd);
        fd = next;
    }
    if (fd >= 0)
        ::close(fd);
    return names;
}

// Removes the chain, which Qt's removal cannot reach the bottom of.
inline void remove(const QString& top) {
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), top});
}

} // namespace deepfolders
