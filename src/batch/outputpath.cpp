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

#include <algorithm>
#include <vector>

namespace quolmir {

BatchOutputs::BatchOutputs(const QString& outputFolder, const QStringList& sources)
    : folder_(outputFolder), sources_(sources) {
    if (outputFolder.isEmpty())
        return; // no outputs at all
    // The names pictures have of their own, by hash: names are made again and compared only among equal hashes.
    std::vector<std::pair<size_t, int>> byHash(static_cast<size_t>(sources.size()));
    for (int i = 0; i < sources.size(); ++i)
        byHash[size_t(i)] = {qHash(BuildOutputPath(outputFolder, sources[i])), i};
    std::sort(byHash.begin(), byHash.end());
    auto sameHash = [&byHash](size_t hash) {
        return std::equal_range(byHash.begin(), byHash.end(), std::pair<size_t, int>{hash, -1},
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    auto taken = [&](const QString& name) {
        const auto [first, last] = sameHash(qHash(name));
        return std::any_of(first, last, [&](const auto& entry) {
            return BuildOutputPath(outputFolder, sources[entry.second]) == name;
        });
    };

    // The pictures whose name an earlier picture already has, in list order.
    std::vector<int> later;
    for (auto a = byHash.begin(); a != byHash.end();) {
        const auto b = sameHash(a->first).second;
        if (b - a > 1) {
            QSet<QString> seen;
            for (auto it = a; it != b; ++it) { // in list order: the pairs sort by index within a hash
                const QString name = BuildOutputPath(outputFolder, sources[it->second]);
                if (seen.contains(name))
                    later.push_back(it->second);
                else
                    seen.insert(name);
            }
        }
        a = b;
    }
    std::sort(later.begin(), later.end());

    // Every name some picture has of its own stays reserved for it, so that a renamed copy never takes the
    // name of a later picture that would have had it anyway.
    QSet<QString> given;
    for (const int i : later) {
        const QString output = BuildOutputPath(outputFolder, sources[i]);
        const int slash = output.lastIndexOf(u'/');
        const int dot = output.lastIndexOf(u'.');
        const QString stem = dot > slash ? output.left(dot) : output;
        const QString extension = dot > slash ? output.mid(dot) : QString();
        QString candidate;
        for (int n = 2;; ++n) {
            candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
            if (!given.contains(candidate) && !taken(candidate))
                break;
        }
        renamed_.insert(i, candidate);
        given.insert(candidate);
    }
}

QString BatchOutputs::At(int index) const {
    const auto it = renamed_.constFind(index);
    return it != renamed_.constEnd() ? *it : BuildOutputPath(folder_, sources_[index]);
}

qint64 SourceFiles::Add(const QString& source) {
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return 0;
    files_.emplace(st.st_dev, st.st_ino);
    return S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

bool SourceFiles::Contains(const QString& path) const {
    struct stat st {};
    return !files_.empty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           files_.count({st.st_dev, st.st_ino}) > 0;
}

} // namespace quolmir
