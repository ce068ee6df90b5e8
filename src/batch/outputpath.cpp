#include "batch/outputpath.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace quolmir {

namespace {
QString lowerAsciiLetters(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}
} // namespace

QString BuildOutputPath(const QString& outputFolder, const QString& sourcePath) {
    if (outputFolder.isEmpty())
        return {};
    QString name = lowerAsciiLetters(sourcePath.mid(sourcePath.lastIndexOf(u'/') + 1));
    const int dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.left(dot + 1) + QStringLiteral("jpg");
    else if (!name.endsWith(QStringLiteral("jpg")))
        name += QStringLiteral(".jpg");
    return outputFolder.endsWith(u'/') ? outputFolder + name : outputFolder + u'/' + name;
}

QString FolderOfPath(const QString& path) {
    const int slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

bool EnsureFolder(const QString& path) {
    QString folder = FolderOfPath(path);
    if (folder.isEmpty())
        folder = path.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder);
}

bool IsSameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsOutputUpToDate(const QString& source, const QString& output) {
    struct stat src {}, out {};
    if (::stat(QFile::encodeName(source).constData(), &src) != 0 ||
        ::stat(QFile::encodeName(output).constData(), &out) != 0 || !S_ISREG(out.st_mode))
        return false;
    if (out.st_mtim.tv_sec != src.st_mtim.tv_sec)
        return out.st_mtim.tv_sec > src.st_mtim.tv_sec;
    return out.st_mtim.tv_nsec >= src.st_mtim.tv_nsec;
}

} // namespace quolmir

#include <QSet>

#include <set>
#include <utility>

namespace quolmir {

QStringList BuildBatchOutputPaths(const QString& outputFolder, const QStringList& sources) {
    QStringList outputs;
    outputs.reserve(sources.size());
    QSet<QString> taken;
    for (const QString& source : sources) {
        outputs.append(BuildOutputPath(outputFolder, source));
        taken.insert(outputs.back());
    }
    // Every name some picture has of its own is reserved first, so that a renamed copy never takes the
    // name of a later picture that would have had it anyway.
    QSet<QString> given;
    for (QString& output : outputs) {
        if (output.isEmpty() || !given.contains(output)) {
            given.insert(output);
            continue;
        }
        const int slash = output.lastIndexOf(u'/');
        const int dot = output.lastIndexOf(u'.');
        const QString stem = dot > slash ? output.left(dot) : output;
        const QString extension = dot > slash ? output.mid(dot) : QString();
        QString candidate;
        for (int n = 2;; ++n) {
            candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
            if (!taken.contains(candidate) && !given.contains(candidate))
                break;
        }
        output = candidate;
        given.insert(output);
    }
    return outputs;
}

QList<bool> OutputsOverwritingSources(const QStringList& sources, const QStringList& outputs) {
    std::set<std::pair<dev_t, ino_t>> sourceFiles;
    for (const QString& source : sources) {
        struct stat st {};
        if (::stat(QFile::encodeName(source).constData(), &st) == 0)
            sourceFiles.emplace(st.st_dev, st.st_ino);
    }
    QList<bool> overwrites;
    overwrites.reserve(outputs.size());
    for (const QString& output : outputs) {
        struct stat st {};
        overwrites.append(::stat(QFile::encodeName(output).constData(), &st) == 0 &&
                          sourceFiles.count({st.st_dev, st.st_ino}) > 0);
    }
    return overwrites;
}

} // namespace quolmir
