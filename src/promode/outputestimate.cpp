#include "promode/outputestimate.h"

#include "batch/picturejob.h"
#include "core/text.h"
#include "imaging/preview.h"
#include "promode/backgroundwork.h"

#include <sys/resource.h>
#include <unistd.h>

namespace quolmir {

namespace {

// An estimate is a full decode and encode of the picture, a second or more for a large photo, and cannot
// be stopped half way; the preview's decode of the next selection must not wait for a core behind it. So
// the estimate's worker runs at a lower scheduling priority (Linux keeps the nice value per thread).
void lowerThisThreadsPriority() {
    thread_local bool lowered = false;
    if (!lowered) {
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        lowered = true;
    }
}

bool sameSettings(const ResizeSettings& a, const ResizeSettings& b) {
    return a.mode == b.mode && a.percent == b.percent && a.width == b.width && a.height == b.height &&
           a.matchMode == b.matchMode;
}

bool sameSettings(const CompressSettings& a, const CompressSettings& b) {
    return a.mode == b.mode && a.level == b.level && a.fileSizeKb == b.fileSizeKb;
}

// The folder tree plays no part in one picture's bytes.
bool sameSettings(const OutputOptions& a, const OutputOptions& b) {
    return a.keepDetails == b.keepDetails && a.neverBigger == b.neverBigger;
}

bool sameSettings(const DecodeLimits& a, const DecodeLimits& b) {
    return a.memory == b.memory && a.threads == b.threads;
}

QString estimateText(const PictureBytes& made) {
    OutputEstimate estimate;
    estimate.width = made.width;
    estimate.height = made.height;
    estimate.bytes = made.bytes.size();
    const QString text = EstimateText(estimate);
    if (made.keptOriginal)
        return text + Text::tr(" (the original)");
    if (made.bytes.size() > made.sourceBytes)
        return text + Text::tr(", bigger than the original");
    return text;
}

} // namespace

PreviewEstimate::PreviewEstimate(QObject* parent)
    : QObject(parent), stop_(std::make_shared<std::atomic<bool>>(true)),
      delivery_(std::make_unique<BackgroundDelivery>(this)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &PreviewEstimate::start);
}

PreviewEstimate::~PreviewEstimate() {
    stop_->store(true);
    delivery_->Detach();
}

void PreviewEstimate::Request(const QString& path, const ResizeSettings& resize, const CompressSettings& compress,
                              const OutputOptions& options, const DecodeLimits& limits) {
    if (valid_ && path == path_ && sameSettings(resize, resize_) && sameSettings(compress, compress_) &&
        sameSettings(options, options_) && sameSettings(limits, limits_))
        return;
    stop_->store(true);
    path_ = path;
    resize_ = resize;
    compress_ = compress;
    options_ = options;
    limits_ = limits;
    valid_ = true;
    setText(QString());
    if (path_.isEmpty()) {
        quiet_.stop();
        return;
    }
    quiet_.start();
}

void PreviewEstimate::start() {
    stop_ = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> stop = stop_;
    // The batch's own work for the picture, with nowhere to write it.
    const PictureJob job{path_, QString(), resize_, compress_, options_, QString(), limits_};
    delivery_->Start(
        PreviewEstimatePool(), stop,
        [job](const std::atomic<bool>* stopFlag) {
            lowerThisThreadsPriority();
            return MakePictureBytes(job, stopFlag);
        },
        [this, stop](const Result<PictureBytes>& made) {
            if (stop->load())
                return;
            setText(made ? estimateText(made.value()) : Text::tr("No output: ") + made.error());
        });
}

void PreviewEstimate::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged(text_);
}

} // namespace quolmir
