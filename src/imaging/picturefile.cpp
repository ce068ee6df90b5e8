#include "imaging/picturefile.h"

#include "core/text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quolmir {

namespace {

class DescriptorDevice : public QIODevice {
public:
    DescriptorDevice(int fd, qint64 size) : fd_(fd), size_(size) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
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
        qint64 done = 0;
        while (done < maxSize) {
            const ssize_t n = ::pread(fd_, data + done, size_t(maxSize - done), off_t(at_ + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            done += n;
        }
        at_ += done;
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int fd_;
    qint64 size_;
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
        return R::Failure(Text::tr("cannot open the file: %1").arg(qt_error_string(error)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R::Failure(Text::tr("not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::shared_ptr<PictureFile>(new PictureFile(path, fd, qint64(st.st_size)));
}

PictureFile::~PictureFile() {
    source_.reset();
    ::close(fd_);
}

QByteArray PictureFile::read(qint64 offset, qint64 length) const {
    const auto file = device();
    if (!file->seek(offset))
        return {};
    return file->read(std::max<qint64>(0, std::min(length, size_ - offset)));
}

std::unique_ptr<QIODevice> PictureFile::device() const {
    return std::make_unique<DescriptorDevice>(fd_, size_);
}

vips::VSource PictureFile::source() {
    // libvips reads through a duplicate of the descriptor, not a second opening of the file.
    if (!source_)
        source_ = vips::VSource::new_from_descriptor(fd_);
    return *source_;
}

} // namespace quolmir
