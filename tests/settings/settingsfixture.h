#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A text as the bytes of a UTF-16 LE file with its FF FE mark.
inline QByteArray Utf16File(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Points the user's data, documents and configuration folders into a fresh temporary folder for as long as
// it lives, so that Profile.txt, FileList.txt and the output folder of a test are its own.
class TempHome {
  public:
    TempHome() {
        for (const char* name : kVariables)
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    }
    ~TempHome() {
        for (const Saved& s : saved_) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString dataFolder() const { return path(QStringLiteral("data/Quolmir")); }
    QString profilePath() const { return path(QStringLiteral("data/Quolmir/Profile.txt")); }
    QString fileListPath() const { return path(QStringLiteral("data/Quolmir/FileList.txt")); }

    // Makes the data folder impossible to create: its parent is a plain file.
    void blockDataFolder() {
        WriteBytes(path(QStringLiteral("blocker")), "not a folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("blocker/data"))));
    }

    static QByteArray ReadBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteBytes(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(file.section(u'/', 0, -2));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

  private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QTemporaryDir dir_;
    QList<Saved> saved_;
};
