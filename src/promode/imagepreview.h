#pragma once

#include "imaging/codec.h"
#include "imaging/preview.h"

#include <QPixmap>
#include <QString>
#include <QWidget>


namespace quolmir {

class JobBase;

// The pro mode window's preview: one picture file centred on white, at its natural size when it fits
// strictly inside the control and shrunk with its proportions kept when it does not; "Select Image to
// Preview" when no file is set; plain white for a file that cannot be decoded.
//
// Decoding runs as a job (StartJob, the preview's pool) at the size the picture takes on screen (JPEGs shrink
// while decoding), never on the user-interface thread. The last decoded picture is kept, so a repaint or a
// repeated SetPreviewPath of the same file decodes nothing. Each request is a job of its own, cancelled and
// dropped when the next request comes: a result of a selection the user has moved on from never arrives.
// An owner that decodes the picture for more than the preview (pro mode's estimate) turns the control's own
// decoding off and hands it the pixels (ShowDecoded). The pixmap is made here, on the user-interface thread.
//
// Pro mode also hands it the picture's output as it would be written (ShowOutput): while one is set it is
// shown, fitted by its own size, instead of the file; without one (ClearOutput, a new file), the file is.
class CImagePreviewStatic : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1058;
    static constexpr const char* kPlaceholderText = QT_TRANSLATE_NOOP("Quolmir", "Select Image to Preview");

    explicit CImagePreviewStatic(QWidget* parent = nullptr);
    ~CImagePreviewStatic() override;

    // Starts showing the current path; the owner calls it once the control is in place. 1: done.
    int InitPreview();

    // The file to show; empty for the placeholder. The same path again keeps what is shown or coming.
    void SetPreviewPath(const QString& path);
    // What the decoding of the next file may take (DecodeLimits); by default a quarter of the memory.
    void SetDecodeLimits(const DecodeLimits& limits) { limits_ = limits; }
    QString PreviewPath() const { return path_; }
    // false: the control decodes nothing itself and shows what ShowDecoded hands it; true by default.
    void SetDecodesItself(bool decodes) { decodesItself_ = decodes; }
    // The pixels decoded for path, or why there are none; ignored unless path is the one set.
    void ShowDecoded(const QString& path, const quolmir::Result<quolmir::PreviewPixels>& decoded);

    // The output of path decoded for the control (PreviewFromEncoded), shown instead of the file until it is
    // cleared; ignored unless path is the one set, or when it could not be decoded.
    void ShowOutput(const QString& path, const quolmir::Result<quolmir::PreviewPixels>& decoded);
    void ClearOutput();
    bool ShowsOutput() const { return !outputPixmap_.isNull(); }

    // Whether a decoded picture is on show, and where it is drawn in the control's coordinates.
    bool HasPicture() const { return !pixmap_.isNull() || ShowsOutput(); }
    QRectF PictureRect() const;

Q_SIGNALS:
    // The picture of `path` was painted for the first time after its decoding.
    void picturePainted(const QString& path);
    // The file of `path` could not be decoded; the control stays white.
    void pictureFailed(const QString& path, const QString& reason);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void requestDecode();
    void dropDecode();

    QString path_;
    DecodeLimits limits_;
    QPixmap pixmap_;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    QPixmap outputPixmap_; // the output's look, shown instead of pixmap_ while set
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool pending_ = false;        // a decode of path_ is under way
    bool freshPixmap_ = false;    // pixmap_ has not been painted yet
    bool initialised_ = false;
    bool decodesItself_ = true;
    JobBase* decode_ = nullptr; // the request under way
};

} // namespace quolmir
