#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <vips/vips8>

namespace quolmir {

class PictureFile;

// What libjpeg said about one picture's data while that picture was decoded. Each picture's decoder keeps
// its own: pictures decoded side by side never take each other's complaints, and none is lost because a
// library reported it late or to the whole process.
class JpegDecodeLog {
  public:
    void warn(const char* message);
    long warnings() const;
    QString first() const; // the first complaint, as libjpeg put it
  private:
    mutable std::mutex mutex_;
    long warnings_ = 0;
    QString first_;
};

// The pixels of a JPEG, decoded by libjpeg row by row as they are asked for, exactly as libvips's own loader
// decodes them (same scale, same settings, Adobe CMYK inverted), with the fields of `header`: the picture
// as libvips opened it at that `shrink`, which gives the size, colour space, resolution, profile and
// metadata. The data is read from the opened `file` a block at a time; `endMarkerMissing` says the file is a
// whole picture but for its end-of-image marker (as told when it was opened), which then stands after its
// last byte. libjpeg's warnings go to `log`; running past the end of the data is an error (the picture was
// cut short). libjpeg may hold at most memoryLimit bytes (0: no limit). Throws vips::VError.
vips::VImage DecodeJpeg(const std::shared_ptr<PictureFile>& file, bool endMarkerMissing, const vips::VImage& header,
                        int shrink, const std::shared_ptr<JpegDecodeLog>& log, qint64 memoryLimit);

} // namespace quolmir
