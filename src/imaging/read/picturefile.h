#pragma once

#include "imaging/result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include <vips/vips8>

namespace quolmir {

// A picture file opened once, for everything that reads it: telling its format, its header, the checks of its
// data and its decoder. Each reader reads at a place of its own (pread), so none moves another's place in the
// file, and libvips reads through a source over the same open file. A picture renamed, replaced or deleted
// after it was opened still reads as the picture that was opened and measured, and a file that grows meanwhile
// reads as long as it was. A file whose end is a hole (sparse: a download set to its full length and cut off,
// or bytes appended by seeking past the end) reads as ending where its data ends: those zeros were never
// written, hold no picture, and would only cost the readers time; a file of terabytes of them reads in an
// instant. Nothing here holds more than a block of the file at a time.
class PictureFile {
public:
    // Opens a regular file for reading; a FIFO or a device named like a picture would block or never end.
    // The failure is the user's message ("the file does not exist").
    static Result<std::shared_ptr<PictureFile>> Open(const QString& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    const QString& path() const { return path_; }
    // The bytes there are to read: the file's length when it was opened, less a trailing hole.
    qint64 size() const { return size_; }
    // The file's length when it was opened, a trailing hole and all: its size as the user sees it.
    qint64 length() const { return length_; }
    // The open descriptor, for handing the file to a helper process; it stays the PictureFile's.
    int descriptor() const { return fd_; }

    // Up to length bytes from offset; fewer at the end of the file or on a read error. Callers ask for what
    // they know the need of (a header, a block), never for a length the file itself gives.
    QByteArray read(qint64 offset, qint64 length) const;
    // Reads length bytes from offset into data: false when the file has fewer there or cannot be read.
    bool readInto(qint64 offset, char* data, qint64 length) const;
    // The last error a read of this file met (errno), 0 when none has failed.
    int readError() const { return readError_.load(); }

    // The file as a random-access device read from its start, with a place of its own.
    std::unique_ptr<QIODevice> device() const;

    // The libvips source over this open file, made once: libvips rewinds it for each loader that reads it.
    // Throws vips::VError when no descriptor is left for it (ReadFailureText).
    vips::VSource source();

private:
    PictureFile(QString path, int fd, qint64 size, qint64 length)
        : path_(std::move(path)), fd_(fd), size_(size), length_(length) {}

    QString path_;
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 length_ = 0;
    mutable std::atomic<int> readError_{0};
    std::optional<vips::VSource> source_;
};

// Why reading a file failed, for errno values a user can act on: "too many files are open at once ..." for
// the limits on open files, the system's own words otherwise.
QString ReadFailureText(int error);

// "the file is damaged or cut short: ...": a file whose structure points to data beyond its end.
QString PastTheEndText();

} // namespace quolmir
