#pragma once

#include "imaging/result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

#include <vips/vips8>

namespace quolmir {

// A picture file opened once, for everything that reads it: telling its format, its header, the checks of its
// data and its decoder. Each reader reads at a place of its own (pread), so none moves another's place in the
// file, and libvips reads through a source over the same open file. A picture renamed, replaced or deleted
// after it was opened still reads as the picture that was opened and measured.
class PictureFile {
public:
    // Opens a regular file for reading; a FIFO or a device named like a picture would block or never end.
    // The failure is the user's message ("the file does not exist").
    static Result<std::shared_ptr<PictureFile>> Open(const QString& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    const QString& path() const { return path_; }
    qint64 size() const { return size_; }
    // The open descriptor, for handing the file to a helper process; it stays the PictureFile's.
    int descriptor() const { return fd_; }

    // Up to length bytes from offset; fewer at the end of the file or on a read error.
    QByteArray read(qint64 offset, qint64 length) const;
    QByteArray readAll() const { return read(0, size_); }

    // The file as a random-access device read from its start, with a place of its own.
    std::unique_ptr<QIODevice> device() const;

    // The libvips source over this open file, made once: libvips rewinds it for each loader that reads it.
    vips::VSource source();

private:
    PictureFile(QString path, int fd, qint64 size) : path_(std::move(path)), fd_(fd), size_(size) {}

    QString path_;
    int fd_ = -1;
    qint64 size_ = 0;
    std::optional<vips::VSource> source_;
};

} // namespace quolmir
