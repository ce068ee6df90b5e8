/*
 * Decodes a selected picture once into preview and output pixels, then encodes those pixels as the
 * batch would, giving the estimate line and a decoded view of the output. Request compares new
 * settings with the last ones to decide whether to do nothing, encode again, or decode again. A
 * new selection starts decoding at once, while a settings change waits on a single-shot quiet
 * timer. Decoding runs on the preview pool and keeps its output pixels in decoded_. Encoding runs
 * on the estimate pool from decoded_ and reports through setText and outputDecoded, and each start
 * drops the previous job of its kind.
 */
#include "promode/outputestimate.h"

#include "batch/picturejob.h"
#include "controls/lookchoice.h"
#include "imaging/preview.h"
#include "imaging/write/encode.h"
#include "jobs/job.h"
#include "program/text.h"

#include <sys/resource.h>
#include <unistd.h>

namespace quolmir {

namespace {

// An estimate's encodings (a dozen of them in size mode) take a second or more for a large photo and cannot
// be stopped half way; the decoding of the next selection must not wait for a core behind them. So the
// estimate's worker runs at a lower scheduling priority (Linux keeps the nice value per thread).
void lowerThisThreadsPriority() {
    // thread_local, so a thread that runs several estimates calls setpriority only on its first.
    thread_local bool lowered = false;
    if (!lowered) {
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        lowered = true;
    }
}

// Every field that changes the decoded output pixels; together with the limits and transparency it
// decides whether decoded_ can be reused.
bool sameSettings(const ResizeSettings& a, const ResizeSettings& b) {
    return a.mode == b.mode && a.percent == b.percent && a.width == b.width && a.height == b.height &&
           a.matchMode == b.matchMode;
}

// Any difference here means a new encoding, but not a new decoding.
bool sameSettings(const CompressSettings& a, const CompressSettings& b) {
    return a.mode == b.mode && a.level == b.level && a.fileSizeKb == b.fileSizeKb && a.format == b.format &&
           a.effort == b.effort && a.lookScore == b.lookScore && a.scoreOutput == b.scoreOutput &&
           a.autoFormat == b.autoFormat && a.autoFormats == b.autoFormats && a.scaleDownToFit == b.scaleDownToFit;
}

// The folder tree plays no part in one picture's bytes.
bool sameSettings(const OutputOptions& a, const OutputOptions& b) {
    return a.keepDetails == b.keepDetails && a.neverBigger == b.neverBigger;
}

bool sameSettings(const DecodeLimits& a, const DecodeLimits& b) {
    return a.memory == b.memory && a.threads == b.threads;
}

// A null flag means nothing can stop the work.
bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

using OutputPixels = Result<std::shared_ptr<const SelectionPixels>>;

// What an estimate's job hands on, one at a time: the batch's bytes (for the text), then how they look.
struct EstimateStep {
    // At most one is set per step: made comes first, and output follows only when made succeeded
    // and a preview box was given.
    std::optional<Result<PictureBytes>> made;
    std::optional<Result<PreviewPixels>> output;
};

} // namespace

// Example: asked 1600 x 1200, made scaled down to 800 x 600. The line shows 1600 x 1200, because a
// scaled-down picture reports the asked size, and then adds ", made smaller to 800 x 600".
QString EstimateLine(const PictureBytes& made, const CompressSettings& compress, QSize asked) {
    OutputEstimate estimate;
    estimate.width = made.scaledDown ? asked.width() : made.width;
    estimate.height = made.scaledDown ? asked.height() : made.height;
    estimate.bytes = made.bytes.size();
    QString text = EstimateText(estimate);
    if (compress.autoFormat)
        text += Text::tr(" as %1").arg(OutputFormatTitle(made.format));
    if (made.keptOriginal)
        text += Text::tr(" (the original)");
    if (made.score)
        text += QStringLiteral(", ") + LooksText(*made.score);
    if (made.scaledDown)
        text += Text::tr(", made smaller to %1 x %2").arg(made.width).arg(made.height);
    // A kept original is the source itself, so it is never called bigger than itself.
    if (!made.keptOriginal && made.bytes.size() > made.sourceBytes)
        text += Text::tr(", bigger than the original");
    return text;
}

void DecodeSelection(const QString& path, const ResizeSettings& resize, const DecodeLimits& limits,
                     Transparency transparency, QSize previewBox, const std::atomic<bool>* stop,
                     const std::function<void(SelectionDecoded)>& hand) {
    // An empty box (either side zero) leaves preview unset in every handed result.
    const bool wantPreview = !previewBox.isEmpty();
    // Hands one result carrying the error as the output and, when wanted, as the preview, so the
    // receiver always gets an output.
    const auto failed = [&](const QString& error) {
        SelectionDecoded decoded;
        if (wantPreview)
            decoded.preview = Result<PreviewPixels>::Failure(error);
        decoded.output = OutputPixels::Failure(error);
        hand(std::move(decoded));
    };
    const auto opened = OpenedPicture::Open(path, limits);
    if (!opened)
        return failed(opened.error());
    if (stopped(stop))
        return failed(QStringLiteral("stopped"));
    const OpenedPicture& picture = opened.value();
    const PictureHeader& header = picture.header();
    // Decodes the preview at its own size straight from the opened picture, as a result of its own
    // ahead of the output.
    const auto ownPreview = [&] {
        SelectionDecoded decoded;
        decoded.preview = DecodePreview(picture, previewBox.width(), previewBox.height(), stop);
        hand(std::move(decoded));
    };

    // A target size the settings cannot give still gets its own preview, then an output failure
    // carrying the size error.
    const auto target = CheckedTargetSize(header, resize);
    if (!target) {
        if (wantPreview)
            ownPreview();
        SelectionDecoded decoded;
        decoded.output = OutputPixels::Failure(target.error());
        return hand(std::move(decoded));
    }
    const PreviewSize previewSize = PreviewPixelSize(header.width, header.height, previewBox.width(),
                                                     previewBox.height());
    // Example: if the preview comes out 330 x 247, a 1600 x 1200 target yields the preview from
    // the output pixels. A 200 x 150 target is smaller, so the preview is decoded on its own
    // first.
    const bool previewFromOutput = wantPreview && previewSize.width > 0 &&
                                   int(target->width) >= previewSize.width &&
                                   int(target->height) >= previewSize.height;
    // Keeps the failure path at the end from decoding the preview a second time.
    bool previewHanded = false;
    if (wantPreview && !previewFromOutput) {
        ownPreview();
        previewHanded = true;
    }
    // Checked again before the full-size decoding, since an own preview may have taken a while.
    if (stopped(stop))
        return failed(QStringLiteral("stopped"));

    SelectionDecoded decoded;
    // When previewFromOutput is set, the preview and the output travel in one result. The const
    // shared_ptr lets every encoding job read the same pixels.
    auto resized = ResizePicture(picture, target.value(), transparency);
    if (resized) {
        if (previewFromOutput)
            decoded.preview = PreviewFromPixels(resized->pixels, header.width, header.height, previewBox.width(),
                                                previewBox.height());
        decoded.output = OutputPixels(std::make_shared<const SelectionPixels>(
            SelectionPixels{picture, std::move(resized.value())}));
        return hand(std::move(decoded));
    }
    // The output failure is still handed on, with a preview only if none went before and the work
    // was not stopped.
    decoded.output = OutputPixels::Failure(resized.error());
    // What the output's decoding could not do, a smaller one for the preview still may (a picture past the
    // memory limit at full scale, say).
    if (wantPreview && !previewHanded && !stopped(stop))
        decoded.preview = DecodePreview(picture, previewBox.width(), previewBox.height(), stop);
    hand(std::move(decoded));
}

PreviewEstimate::PreviewEstimate(QObject* parent) : QObject(parent) {
    // Each Request restarts the countdown, so settled runs only after kQuietMs (250 ms) with no
    // change.
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &PreviewEstimate::settled);
}

PreviewEstimate::~PreviewEstimate() = default;

void PreviewEstimate::Request(const QString& path, const ResizeSettings& resize, const CompressSettings& compress,
                              const OutputOptions& options, const DecodeLimits& limits) {
    // valid_ false means no request has been made yet, so the first call always counts as a new
    // path.
    const bool newPath = !valid_ || path != path_;
    // Transparency is compared instead of the format, so a switch between formats that treat
    // transparency alike keeps decoded_.
    const bool samePixels = !newPath && sameSettings(resize, resize_) && sameSettings(limits, limits_) &&
                            TransparencyFor(compress) == TransparencyFor(compress_);
    // The same request again: the answer given or under way stays, and no signal is sent.
    if (samePixels && sameSettings(compress, compress_) && sameSettings(options, options_))
        return;
    // Any other change makes the current encoding stale, so it is dropped and the text and the
    // shown output are cleared.
    dropEncode();
    path_ = path;
    resize_ = resize;
    compress_ = compress;
    options_ = options;
    limits_ = limits;
    valid_ = true;
    setText(QString());
    Q_EMIT outputWithdrawn();
    // Only changes that affect the pixels throw away the decoding; a compression-only change keeps
    // decoded_.
    if (!samePixels) {
        dropDecode();
        decoded_.reset();
    }
    // A settings change on the same path leaves previewWanted_ alone, so a preview already shown
    // is not decoded again.
    if (newPath)
        previewWanted_ = !box_.isEmpty();
    if (path_.isEmpty()) {
        quiet_.stop();
        return;
    }
    // Decodes at once for a new path, or for new pixel settings while the preview is still owed,
    // so the preview never waits for the quiet time.
    if (newPath || (!samePixels && previewWanted_)) {
        // A new selection: its preview waits for nothing, and its estimate follows straight from the same
        // decoding. A selection moved on from is dropped with its jobs.
        quiet_.stop();
        startDecode();
        return;
    }
    // Otherwise the work waits for the settings to stay still, and settled picks it up.
    quiet_.start();
}

void PreviewEstimate::settled() {
    if (decoded_)
        startEncode();
    else if (!decode_)
        startDecode();
    // Otherwise the decoding under way starts the encoding when it is done.
}

void PreviewEstimate::dropDecode() {
    DropJob(decode_, this);
}

void PreviewEstimate::dropEncode() {
    DropJob(encode_, this);
}

void PreviewEstimate::startDecode() {
    dropDecode();
    const QString path = path_;
    const ResizeSettings resize = resize_;
    const DecodeLimits limits = limits_;
    const Transparency transparency = TransparencyFor(compress_);
    // Empty once the preview has been handed on, so decoding again for new settings decodes only
    // the output.
    const QSize box = previewWanted_ ? box_ : QSize();
    auto* job = StartJob<SelectionDecoded>(
        JobPool::Preview,
        [path, resize, limits, transparency, box](JobContext<SelectionDecoded>& context) {
            if (context.Cancelled())
                return;
            DecodeSelection(path, resize, limits, transparency, box, context.CancelFlag(),
                            [&context](SelectionDecoded decoded) { context.AddResult(std::move(decoded)); });
        },
        this);
    decode_ = job;
    connect(job, &JobBase::resultsReady, this, [this, job, path](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const SelectionDecoded decoded = job->ResultAt(i);
            // Emitted only while still wanted: at most once per selection.
            if (decoded.preview && previewWanted_) {
                previewWanted_ = false;
                Q_EMIT previewDecoded(path, *decoded.preview);
            }
            if (decoded.output) {
                // Kept even when it is a failure; startEncode turns that into the "No output"
                // text.
                decoded_ = decoded.output;
                // While the quiet timer runs, the encoding waits for settled, so settings still
                // being typed are not encoded.
                if (!quiet_.isActive())
                    startEncode();
            }
        }
    });
    connect(job, &JobBase::finished, this, [this, job] {
        // Clearing decode_ tells settled that no decoding is under way; deleteLater is used
        // because the job is this signal's sender.
        decode_ = nullptr;
        job->deleteLater();
    });
}

void PreviewEstimate::startEncode() {
    dropEncode();
    // With no pixels yet this stops here; the decoding's result handler calls again when the
    // pixels arrive.
    if (!decoded_)
        return;
    if (!decoded_->ok()) {
        setText(Text::tr("No output: ") + decoded_->error());
        return;
    }
    // The batch's own work for the picture, with nowhere to write it; then, for the preview, the bytes it
    // made decoded as anyone opening the output would see them.
    const PictureJob picture{path_, QString(), resize_, compress_, options_, QString(), limits_};
    // Captured by the job, so the pixels stay alive while it runs even if decoded_ is replaced.
    const std::shared_ptr<const SelectionPixels> pixels = decoded_->value();
    const QSize box = box_;
    // The resized size, which EstimateLine shows instead of the made size when the encoder scaled
    // down.
    const QSize asked(pixels->resized.width, pixels->resized.height);
    auto* job = StartJob<EstimateStep>(
        JobPool::Estimate,
        [picture, pixels, box](JobContext<EstimateStep>& context) {
            if (context.Cancelled())
                return;
            lowerThisThreadsPriority();
            const Result<PictureBytes> made =
                MakePictureBytes(picture, pixels->picture, pixels->resized, context.CancelFlag());
            // The text is handed before the slower output decoding, so the line appears without
            // waiting for it.
            context.AddResult(EstimateStep{made, std::nullopt});
            // No output decoding follows a failure, a missing preview area, or a cancel.
            if (!made || box.isEmpty() || context.Cancelled())
                return;
            // A kept original is a file of the output's format too.
            context.AddResult(EstimateStep{std::nullopt,
                                           PreviewFromEncoded(made->bytes, made->format, box.width(),
                                                              box.height(), context.CancelFlag())});
        },
        this);
    encode_ = job;
    const QString path = path_;
    const CompressSettings compress = compress_;
    // path and compress are captured as they were at the start, so the line and the signal
    // describe this job's own request.
    connect(job, &JobBase::resultsReady, this, [this, job, path, compress, asked](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const EstimateStep step = job->ResultAt(i);
            if (step.made)
                setText(*step.made ? EstimateLine(step.made->value(), compress, asked)
                                   : Text::tr("No output: ") + step.made->error());
            if (step.output)
                Q_EMIT outputDecoded(path, *step.output);
        }
    });
    connect(job, &JobBase::finished, this, [this, job] {
        encode_ = nullptr;
        job->deleteLater();
    });
}

void PreviewEstimate::setText(const QString& text) {
    // Unchanged text emits nothing, so clearing an already empty text in Request sends no signal.
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged(text_);
}

} // namespace quolmir
