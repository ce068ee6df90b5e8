#include "imaging/read/picturefile.h"

#include "imaging/read/dataend.h"
#include "program/text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quolmir {

namespace {

// Reads count bytes at offset, going on after interruptions; the bytes read, less on an error (*error set).
qint64 readAt(int fd, char* data, qint64 count, qint64 offset, int* error) {
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, data + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            break;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

class DescriptorDevice : public QIODevice {
public:
    DescriptorDevice(int fd, qint64 size, std::atomic<int>* error) : fd_(fd), size_(size), error_(error) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override {
        if (pos < 0 || !QIODevice::seek(pos))
            return false;
        at_ = pos;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        int error = 0;
        const qint64 done = readAt(fd_, data, std::min(maxSize, std::max<qint64>(0, size_ - at_)), at_, &error);
        if (error != 0)
            error_->store(error);
        at_ += done;
        return done == 0 && error != 0 ? -1 : done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int fd_;
    qint64 size_;
    std::atomic<int>* error_;
    qint64 at_ = 0;
};

// Whether a path that no longer names anything (its bytes were not UTF-8) stands for a folder: one along the
// way has such a name, or the last name, read as the program reads names, is one of its folder's subfolders.
bool namesFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.fileName().contains(QChar::ReplacementCharacter))
        return true;
    DIR* dir = ::opendir(QFile::encodeName(info.path()).constData());
    if (!dir)
        return info.path().contains(QChar::ReplacementCharacter);
    bool folder = false;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (QFile::decodeName(entry->d_name) == info.fileName() &&
            ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            folder = true;
    }
    ::closedir(dir);
    return folder;
}

} // namespace

Result<std::shared_ptr<PictureFile>> PictureFile::Open(const QString& path) {
    using R = Result<std::shared_ptr<PictureFile>>;
    // Opened without waiting, so that a FIFO with no writer is refused below instead of blocking the open.
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            // A name whose bytes are not UTF-8 comes to the program with replacement characters, and no
            // longer names the file.
            if (path.contains(QChar::ReplacementCharacter)) {
                if (namesFolder(path))
                    return R::Failure(Text::tr("the folder name is not valid UTF-8, and Quolmir cannot keep such a "
                                               "name nor read the pictures in it; rename the folder"));
                return R::Failure(Text::tr(
                    "the file name is not valid UTF-8, and Quolmir cannot keep such a name; rename the file"));
            }
            return R::Failure(Text::tr("the file does not exist"));
        }
        if (error == EMFILE || error == ENFILE)
            return R::Failure(ReadFailureText(error));
        return R::Failure(Text::tr("cannot open the file: %1").arg(qt_error_string(error)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R::Failure(Text::tr("not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const qint64 size = DataEnd(fd, qint64(st.st_size));
    // libvips reads through a duplicate of the descriptor, which shares its offset.
    ::lseek(fd, 0, SEEK_SET);
    return std::shared_ptr<PictureFile>(new PictureFile(path, fd, size, qint64(st.st_size)));
}

PictureFile::~PictureFile() {
    source_.reset();
    ::close(fd_);
}

QByteArray PictureFile::read(qint64 offset, qint64 length) const {
    if (offset < 0 || offset >= size_ || length <= 0)
        return {};
    QByteArray bytes(std::min(length, size_ - offset), Qt::Uninitialized);
    int error = 0;
    bytes.truncate(readAt(fd_, bytes.data(), bytes.size(), offset, &error));
    if (error != 0)
        readError_.store(error);
    return bytes;
}

bool PictureFile::readInto(qint64 offset, char* data, qint64 length) const {
    if (offset < 0 || length < 0 || length > size_ - offset)
        return false;
    int error = 0;
    const bool whole = readAt(fd_, data, length, offset, &error) == length;
    if (error != 0)
        readError_.store(error);
    return whole;
}

std::unique_ptr<QIODevice> PictureFile::device() const {
    return std::make_unique<DescriptorDevice>(fd_, size_, &readError_);
}

vips::VSource PictureFile::source() {
    // libvips reads through a duplicate of the descriptor, not a second opening of the file. It does not
    // check that it got one: with every descriptor in use it would read from none and say only "read error".
    if (!source_) {
        vips::VSource source = vips::VSource::new_from_descriptor(fd_);
        // Duplicating an open descriptor fails only for want of a free one.
        if (VIPS_CONNECTION(source.get_source())->descriptor < 0)
            throw vips::VError(ReadFailureText(EMFILE).toStdString());
        source_ = source;
    }
    return *source_;
}

QString ReadFailureText(int error) {
    if (error == EMFILE || error == ENFILE)
        return Text::tr("too many files are open at once (the system's limit on open files was reached): "
                        "run fewer pictures side by side, or raise the limit");
    return Text::tr("cannot read the file: %1").arg(qt_error_string(error));
}

QString PastTheEndText() {
    return Text::tr("the file is damaged or cut short: its structure points to data beyond its end");
}

} // namespace quolmir
