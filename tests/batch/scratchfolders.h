#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A fresh temporary folder for one test function: `in` for copies of the shared pictures (which are never
// written to), `out` for what Quolmir writes. `out` is not made here: making it is part of what is tested.
class ScratchFolders {
    QTemporaryDir dir_; // first: the paths below are made from it

public:
    const QString in;
    const QString out;

    ScratchFolders() : in(dir_.filePath("in")), out(dir_.filePath("out")) { QDir().mkpath(in); }
    bool isValid() const { return dir_.isValid() && QFileInfo(in).isDir(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Copies a file of the shared set into `in`, under its own name unless another is given.
    QString copyIn(const QString& relative, const QString& name = {}) const {
        const QString target = in + u'/' + (name.isEmpty() ? relative.section(u'/', -1) : name);
        if (!QFile::copy(QStringLiteral(QUOLMIR_TESTDATA "/formats/") + relative, target))
            qFatal("cannot copy %s", qPrintable(relative));
        return target;
    }

    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QStringList entriesOf(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};
