#pragma once

#include "imaging/codec.h"
#include "imaging/preview.h"
#include "imaging/scale/geometry.h"
#include "imaging/scale/resize.h"
#include "imaging/write/compress.h"
#include "settings/profile.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quolmir {

class JobBase;
struct PictureBytes;

// A selected picture opened once and decoded and scaled as the batch does for its resize settings: what
// every estimate of it under other compression settings and output options is encoded from.
struct SelectionPixels {
    OpenedPicture picture;
    ResizedPicture resized;
};

// What the decoding of a selection hands on: the preview's pixels (when asked for), then the output's
// pixels or why there are none. Each comes in a step of its own, the preview's first.
struct SelectionDecoded {
    std::optional<Result<PreviewPixels>> preview;
    std::optional<Result<std::shared_ptr<const SelectionPixels>>> output;
};

// The work of decoding a selection: opens the picture at path once. When the output is at least the
// preview's size both ways, the picture is decoded once, exactly as the batch decodes it, and the preview is
// scaled down from the output's pixels. A smaller output is decoded by the batch at a coarser scale than a
// good preview needs, so then the preview is decoded at its own size first and the output's pixels after, from
// the same opening. A picture whose output cannot be made (a size no output can have, pixels past the
// limits at that size) still gets its own preview. The output's pixels keep their transparency or are laid
// onto white as `transparency` says (PictureTransparency of the output format); the preview's are on white
// either way. previewBox empty: no preview. Runs on a worker thread; hand is called on it. `stop` is looked
// at between the steps.
void DecodeSelection(const QString& path, const ResizeSettings& resize, const DecodeLimits& limits,
                     Transparency transparency, QSize previewBox, const std::atomic<bool>* stop,
                     const std::function<void(SelectionDecoded)>& hand);

// The estimate's line for what the batch made of a picture asked to be `asked` pixels: "1600 x 1200 -> about
// 412 KB", then as they apply the format chosen per picture (" as AVIF"), " (the original)" for a source
// never-bigger kept, how the output looks when it was scored (", looks excellent: 87"), the size reached
// when it was made smaller to fit (", made smaller to 800 x 600") and ", bigger than the original".
QString EstimateLine(const PictureBytes& made, const CompressSettings& compress, QSize asked);

// The line under the preview: what the batch would write for the previewed picture under the window's
// current settings and output options (EstimateLine). With a preview area set, it also decodes the
// preview's picture (previewDecoded), from the same decoding as the estimate.
//
// With a preview area set, each estimate's bytes are decoded again in the same job, fitted into that area,
// and handed on (outputDecoded): what the output will look like. Any change of the request withdraws the
// output shown so far (outputWithdrawn) until the next one is decoded.
//
// A new selection is decoded at once, as a job on the preview's pool (StartJob), and its pixels at the
// output's size are kept (one picture's at a time); the encodings run as jobs on the estimate's pool, from
// those pixels, so a change of the level, the size target, the look, the effort, the scaling down, the score
// shown, the output options or of the format to one that treats transparency alike decodes nothing again. A
// change of the resize settings, or of the format between JPEG (laid onto white) and the others
// (transparency kept), decodes again, the preview aside. Settings changes wait until the settings have been
// still for a moment, so typing in a field does not queue a job per keystroke. A newer request cancels and
// drops the older one's jobs (the look mode's several encodings too): the result of a selection or of
// settings the user has moved on from never arrives. User-interface thread only.
class PreviewEstimate : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 250;

    explicit PreviewEstimate(QObject* parent = nullptr);
    ~PreviewEstimate() override;

    // The size of the preview to make along with each new selection's estimate; empty (by default): none.
    void SetPreviewArea(QSize box) { box_ = box; }

    // The picture and settings to estimate, decoded within limits; an empty path clears the text. The same
    // request again keeps the answer already given or coming.
    void Request(const QString& path, const ResizeSettings& resize, const CompressSettings& compress,
                 const OutputOptions& options = {}, const DecodeLimits& limits = {});
    QString Text() const { return text_; }

Q_SIGNALS:
    void textChanged(const QString& text);
    // The preview's pixels of the picture at path, or why there are none; once for each selection.
    void previewDecoded(const QString& path, const quolmir::Result<quolmir::PreviewPixels>& decoded);
    // The estimate's output of the picture at path decoded for the preview area, or why it could not be.
    void outputDecoded(const QString& path, const quolmir::Result<quolmir::PreviewPixels>& decoded);
    // The output handed on before no longer matches the request.
    void outputWithdrawn();

private:
    void settled();
    void startDecode();
    void startEncode();
    void dropDecode();
    void dropEncode();
    void setText(const QString& text);

    QString path_;
    ResizeSettings resize_;
    CompressSettings compress_;
    OutputOptions options_;
    DecodeLimits limits_;
    QSize box_;
    bool valid_ = false;          // path_ and the settings describe a request already made
    bool previewWanted_ = false;  // the preview of path_ has not been handed on yet
    // The output's pixels of path_ under resize_, limits_ and the transparency of compress_'s format, or why
    // there are none, once decoded.
    std::optional<Result<std::shared_ptr<const SelectionPixels>>> decoded_;
    QString text_;
    QTimer quiet_;
    JobBase* decode_ = nullptr; // the decoding under way
    JobBase* encode_ = nullptr; // the encoding under way
};

} // namespace quolmir
