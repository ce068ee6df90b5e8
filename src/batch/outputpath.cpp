/*
 * Works out where each source picture's output goes and checks what is on disk before writing.
 * BuildOutputPath names an output from its source. The subfolder functions place that name below
 * the output folder. SubfolderProblem and EnsureSubfolders keep every folder in between a plain,
 * real folder. IsSameFile, IsOutputUpToDate and SourceFiles compare files by their stat data.
 * BatchOutputs gives each picture of a batch a distinct output, renaming later duplicates.
 */
#include "batch/outputpath.h"

#include "program/text.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace quolmir {

namespace {
// Only ASCII A-Z change, whatever the locale: "IMG.JPG" becomes "img.jpg", while a non-ASCII
// capital such as "Ä" stays as it is.
QString lowerAsciiLetters(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

// root as a folder prefix of the paths below it: with one '/' at its end.
QString AsFolderPrefix(const QString& root) {
    return root.endsWith(u'/') ? root : root + u'/';
}
} // namespace

QString BuildOutputPath(const QString& outputFolder, const QString& sourcePath, const QString& suffix) {
    if (outputFolder.isEmpty())
        return {};
    // With no '/', lastIndexOf gives -1, and the +1 takes the whole path as the name.
    QString name = lowerAsciiLetters(sourcePath.mid(sourcePath.lastIndexOf(u'/') + 1));
    const int dot = name.lastIndexOf(u'.');
    // With suffix "jpg": "Photo.TIFF" becomes "photo.jpg" and "README" becomes "readme.jpg", while
    // "xjpg" is kept because it already ends in the suffix.
    if (dot >= 0)
        name = name.left(dot + 1) + suffix;
    else if (!name.endsWith(suffix))
        name += u'.' + suffix;
    // The output folder may be given with or without a trailing '/'; either way exactly one '/'
    // joins it to the name.
    return AsFolderPrefix(outputFolder) + name;
}

QString OutputPathAs(const QString& output, const QString& suffix) {
    if (output.isEmpty())
        return {};
    const int nameStart = output.lastIndexOf(u'/') + 1;
    const int dot = output.lastIndexOf(u'.');
    // A dot counts only inside the file name: "/a.b/c" becomes "/a.b/c.png", not "/a.png".
    return dot >= nameStart ? output.left(dot + 1) + suffix : output + u'.' + suffix;
}

QList<int> CommonFolderStarts(const QStringList& sources) {
    if (sources.isEmpty())
        return {};
    // The common folder starts as the first source's folder and is cut back one level until every
    // source starts with it plus '/'. For "/p/a/1.jpg" and "/p/b/2.jpg" it shrinks from "/p/a" to
    // "/p", and every start is 3.
    QString common = FolderOfPath(sources.first());
    for (const QString& source : sources)
        while (!common.isEmpty() && !source.startsWith(common + u'/'))
            common = FolderOfPath(common);
    QList<int> starts;
    starts.reserve(sources.size());
    for (const QString& source : sources)
        starts.append(!common.isEmpty() ? int(common.size()) + 1 : source.startsWith(u'/') ? 1 : 0);
    return starts;
}

int SubfolderStart(const QString& source, const QString& root) {
    const int ownName = int(source.lastIndexOf(u'/')) + 1;
    if (root.isEmpty())
        return ownName;
    const QString folder = AsFolderPrefix(root);
    // With root "/in", "/in/a/b.jpg" gives 4, so its subfolder is "a". A source outside the root
    // starts at its own name, which means no subfolder.
    return source.startsWith(folder) ? int(folder.size()) : ownName;
}

QString BuildOutputPathInSubfolder(const QString& outputFolder, const QString& sourcePath, int start,
                                   const QString& suffix) {
    const int slash = int(sourcePath.lastIndexOf(u'/'));
    // A start at or past the last '/' leaves no subfolder between them, so the flat name is used.
    if (outputFolder.isEmpty() || start >= slash)
        return BuildOutputPath(outputFolder, sourcePath, suffix);
    const QString subfolder = sourcePath.mid(start, slash - start);
    return BuildOutputPath(AsFolderPrefix(outputFolder) + subfolder, sourcePath, suffix);
}

QString SubfolderProblem(const QString& root, const QString& output) {
    const QString prefix = AsFolderPrefix(root);
    if (!output.startsWith(prefix))
        return Text::tr("the output %1 is not in the output folder %2").arg(output, root);
    // With root "/out", "/out/a/b/x.jpg" gives "a/b".
    const QString between = FolderOfPath(output.mid(prefix.size()));
    // An output that sits right in the root is fine. "/out//x.jpg" also yields an empty between,
    // but its rest starts with '/', so it is split below into one empty part and refused.
    if (between.isEmpty() && !output.mid(prefix.size()).startsWith(u'/'))
        return {};
    for (const QString& part : between.split(u'/'))
        if (part.isEmpty() || part == u"." || part == u"..")
            return Text::tr("the subfolder \"%1\" would lead out of the output folder").arg(between);
    return {};
}

bool EnsureSubfolders(const QString& root, const QString& output) {
    const QString prefix = AsFolderPrefix(root);
    // The subfolder check runs before anything is made, so a bad path creates no folders.
    if (!EnsureFolder(prefix) || !SubfolderProblem(root, output).isEmpty())
        return false;
    const QString between = FolderOfPath(output.mid(prefix.size()));
    if (between.isEmpty())
        return true;
    // The root without its trailing '/'; each part is appended after a '/'.
    QString folder = prefix.chopped(1);
    for (const QString& part : between.split(u'/')) {
        folder += u'/' + part;
        const QByteArray name = QFile::encodeName(folder);
        struct stat st {};
        // A missing folder is made. EEXIST is tolerated because another worker may make the same
        // folder at the same moment. The 0777 mode is narrowed by the umask.
        if (::lstat(name.constData(), &st) != 0 && (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST))
            return false;
        // Looked at again after making it: only a real folder, not a link to one, is gone into.
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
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
    // mkpath also makes every missing parent.
    return QDir().mkpath(folder);
}

bool IsSameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    // stat follows links. A path that does not exist gives false, never a match.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsOutputUpToDate(const QString& source, const QString& output) {
    struct stat src {}, out {};
    // The output itself, not what a link there names: a link is no output of ours, and is replaced.
    if (::stat(QFile::encodeName(source).constData(), &src) != 0 ||
        ::lstat(QFile::encodeName(output).constData(), &out) != 0 || !S_ISREG(out.st_mode))
        return false;
    // Seconds decide first, then nanoseconds. Equal times count as up to date.
    if (out.st_mtim.tv_sec != src.st_mtim.tv_sec)
        return out.st_mtim.tv_sec > src.st_mtim.tv_sec;
    return out.st_mtim.tv_nsec >= src.st_mtim.tv_nsec;
}

} // namespace quolmir

#include <QSet>

#include <algorithm>
#include <vector>

namespace quolmir {

QString BatchOutputs::OwnName(int index) const {
    // Without subfolder starts, every picture gets a flat name in the output folder.
    return starts_.isEmpty() ? BuildOutputPath(folder_, sources_[index], suffix_)
                             : BuildOutputPathInSubfolder(folder_, sources_[index], starts_[index], suffix_);
}

BatchOutputs::BatchOutputs(const QString& outputFolder, const QStringList& sources, const QList<int>& subfolderStarts,
                           const QString& suffix)
    : folder_(outputFolder), sources_(sources), starts_(subfolderStarts), suffix_(suffix) {
    // renamed_ stays empty here, so At falls back to OwnName, which is empty for an empty folder.
    if (outputFolder.isEmpty())
        return; // no outputs at all
    // The names pictures have of their own, by hash: names are made again and compared only among equal hashes.
    std::vector<std::pair<size_t, int>> byHash(static_cast<size_t>(sources.size()));
    for (int i = 0; i < sources.size(); ++i)
        byHash[size_t(i)] = {qHash(OwnName(i)), i};
    // Sorting the pairs orders them by hash, and by index within each hash.
    std::sort(byHash.begin(), byHash.end());
    auto sameHash = [&byHash](size_t hash) {
        // The comparator looks only at the hash, so the -1 index in the probe plays no part.
        return std::equal_range(byHash.begin(), byHash.end(), std::pair<size_t, int>{hash, -1},
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    // True when the name is some picture's own name. Pictures sharing a hash but not a name do not
    // count.
    auto taken = [&](const QString& name) {
        const auto [first, last] = sameHash(qHash(name));
        return std::any_of(first, last, [&](const auto& entry) {
            return OwnName(entry.second) == name;
        });
    };

    // The pictures whose name an earlier picture already has, in list order.
    std::vector<int> later;
    // Each group of equal hashes is walked once. Inside a group, the first picture with a name
    // keeps it and later ones are collected.
    for (auto a = byHash.begin(); a != byHash.end();) {
        const auto b = sameHash(a->first).second;
        if (b - a > 1) {
            QSet<QString> seen;
            for (auto it = a; it != b; ++it) { // in list order: the pairs sort by index within a hash
                const QString name = OwnName(it->second);
                if (seen.contains(name))
                    later.push_back(it->second);
                else
                    seen.insert(name);
            }
        }
        a = b;
    }
    // The groups come out in hash order, so sorting restores list order; the earliest duplicate
    // then gets the lowest free number.
    std::sort(later.begin(), later.end());

    // Every name some picture has of its own stays reserved for it, so that a renamed copy never takes the
    // name of a later picture that would have had it anyway.
    QSet<QString> given;
    for (const int i : later) {
        const QString output = OwnName(i);
        const int slash = output.lastIndexOf(u'/');
        const int dot = output.lastIndexOf(u'.');
        // For "/out/photo.jpg" the stem is "/out/photo" and the extension ".jpg", giving
        // "/out/photo (2).jpg". A name with no dot gets " (2)" at its end.
        const QString stem = dot > slash ? output.left(dot) : output;
        const QString extension = dot > slash ? output.mid(dot) : QString();
        QString candidate;
        // For example, if two pictures are "a.jpg" and a third's own name is "a (2).jpg", the
        // second picture gets "a (3).jpg".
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
    return it != renamed_.constEnd() ? *it : OwnName(index);
}

qint64 SourceFiles::Add(const QString& source) {
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return 0;
    // Every source that exists is held, but only a regular file reports a size.
    files_.emplace(st.st_dev, st.st_ino);
    return S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

bool SourceFiles::Contains(const QString& path) const {
    struct stat st {};
    // With no files held, the stat is skipped.
    return !files_.empty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           files_.count({st.st_dev, st.st_ino}) > 0;
}

} // namespace quolmir
